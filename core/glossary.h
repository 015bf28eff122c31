#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace orvendel {

// One of a language's terms: the English, the word its catalogue uses, and
// the forms that catalogue must not use.
struct GlossaryTerm {
    std::string English;
    std::string Used;
    std::vector<std::string> Rejected;
};

// Where a text uses a form its glossary rejects.
struct RejectedUse {
    const GlossaryTerm* Term;
    std::string_view Form;
    std::size_t At;
};

// A language's glossary, po/glossary/<language>.tsv: one term a line, its
// English, the word used and the rejected forms (separated by |) apart by
// tabs; # starts a comment line.
class Glossary {
public:
    explicit Glossary(std::string_view Text);

    // The lines that are neither a term, a comment nor empty, by number.
    const std::vector<std::size_t>& MalformedLines() const { return MalformedLines_; }

    // Every rejected form Text uses, case-sensitively. A form in a spaced
    // script is found as a whole word, touching no letter or digit of such a
    // script; one holding CJK letters anywhere, since Japanese text runs its
    // words together.
    std::vector<RejectedUse> RejectedIn(std::string_view Text) const;

private:
    std::vector<GlossaryTerm> Terms_;
    std::vector<std::size_t> MalformedLines_;
};

}  // namespace orvendel
