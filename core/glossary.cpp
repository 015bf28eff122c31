/*
 * Parses a tab-separated term list and searches texts for the forms it rejects. The constructor
 * does all the parsing, and a search only reads its result. Each use found points into the
 * Glossary's own terms and strings, so the Glossary must outlive it.
 */
#include "core/glossary.h"

#include <utility>

#include "core/code_points.h"
#include "core/text_split.h"

namespace orvendel {

namespace {

bool StandsAlone(std::string_view Text, std::size_t At, std::size_t Length) {
    return !IsSpacedWordCharacter(CodePointBefore(Text, At).Value) &&
           !IsSpacedWordCharacter(CodePointAt(Text, At + Length).Value);
}

}  // namespace

Glossary::Glossary(std::string_view Text) {
    const std::vector<std::string_view> lines = SplitText(Text, '\n');
    for (std::size_t number = 1; number <= lines.size(); ++number) {
        std::string_view line = lines[number - 1];
        // A file with CRLF line ends would otherwise leave the carriage return in its last field.
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (line.empty() || line.starts_with('#')) continue;
        const std::vector<std::string_view> fields = SplitText(line, '\t');
        if (fields.size() < 2 || fields.size() > 3 || fields[0].empty() || fields[1].empty()) {
            MalformedLines_.push_back(number);
            continue;
        }
        GlossaryTerm term{std::string(fields[0]), std::string(fields[1]), {}};
        if (fields.size() == 3 && !fields[2].empty()) {
            for (const std::string_view form : SplitText(fields[2], '|')) {
                // An empty form would match at every position, so it is reported and dropped; the
                // term stays with its other forms.
                if (form.empty())
                    MalformedLines_.push_back(number);
                else
                    term.Rejected.emplace_back(form);
            }
        }
        Terms_.push_back(std::move(term));
    }
}

std::vector<RejectedUse> Glossary::RejectedIn(std::string_view Text) const {
    std::vector<RejectedUse> uses;
    for (const GlossaryTerm& term : Terms_) {
        for (const std::string& form : term.Rejected) {
            const bool anywhere = HasCjkLetter(form);
            // Stepping one byte on, not past the match, also finds overlapping uses: "A A" in "A A
            // A" at 0 and 2.
            for (std::size_t at = Text.find(form); at != std::string_view::npos; at = Text.find(form, at + 1)) {
                if (anywhere || StandsAlone(Text, at, form.size())) uses.push_back({&term, form, at});
            }
        }
    }
    return uses;
}

}  // namespace orvendel
