/*
 * Checks texts against a table of typography rules and returns the byte offsets in the UTF-8 text
 * where a rule is broken. AppliesTo matches a rule to a language, and TypographyFaults picks the
 * finder for the rule's check and hands it the rule's words. The finders keep no state between
 * calls and look at the characters around each match through the code point helpers. Offsets can
 * come grouped by word or mark rather than in rising order.
 */
#include "core/typography_rules.h"

#include "core/code_points.h"
#include "core/text_split.h"

namespace orvendel {

namespace {

using enum TypographyCheck;

// The check decides how the words between the bars are read: an opening and a closing mark, a set
// of single marks, or units or labels searched for one by one.
constexpr TypographyRule kRules[] = {
    {"de fr ru ja es it pt_BR", NoStraightQuote, "\"",
     "a straight \" stands where the language's quotation marks belong"},
    {"de", MarksBalanced, "„|“", "the quotation marks „…“ do not pair up"},
    {"fr", MarksBalanced, "«|»", "the quotation marks « … » do not pair up"},
    {"ru es it", MarksBalanced, "«|»", "the quotation marks «…» do not pair up"},
    {"ja", MarksBalanced, "「|」", "the quotation marks 「…」 do not pair up"},
    {"pt_BR", MarksBalanced, "“|”", "the quotation marks “…” do not pair up"},
    {"fr", NoBreakSpaceInsideMarks, "«|»", "« and » need a no-break space (U+202F) inside them"},
    {"fr", NoBreakSpaceBeforeMarks, ":|;|!|?",
     "a no-break space must come before : ; ! ? (U+00A0 before :, U+202F before ; ! ?)"},
    {"ja", NoLineFeedInsideCjk, "", "a line feed between two CJK letters splits the phrase on screen"},
    {"fr", NumberJoinedToUnit, "Kio|Mio|Gio|octet|octets", "a number and its unit must be joined by U+00A0"},
    {"ru", NumberJoinedToUnit, "КиБ|МиБ|ГиБ|байт|байта|байтов", "a number and its unit must be joined by U+00A0"},
    {"de", NumberJoinedToUnit, "KiB|MiB|GiB|Byte|Bytes", "a number and its unit must be joined by U+00A0"},
    {"ja", NumberJoinedToUnit, "KiB|MiB|GiB|バイト", "a number and its unit must be joined by U+00A0"},
    {"es it pt_BR", NumberJoinedToUnit, "KiB|MiB|GiB|byte|bytes", "a number and its unit must be joined by U+00A0"},
    {"de fr ru ja es it pt_BR", LabelJoinedToValue, "CRC32|SHA-1", "a label and its value must be joined by U+00A0"},
};

constexpr char32_t kNoBreakSpace = 0x00A0;
constexpr char32_t kNarrowNoBreakSpace = 0x202F;

// Matches don't overlap, as the search resumes after each one. An empty word must return early: it
// would match at the same place for ever.
std::vector<std::size_t> Occurrences(std::string_view Text, std::string_view Word) {
    std::vector<std::size_t> found;
    if (Word.empty()) return found;
    for (std::size_t at = Text.find(Word); at != std::string_view::npos; at = Text.find(Word, at + Word.size())) {
        found.push_back(at);
    }
    return found;
}

bool IsNoBreakSpace(char32_t Character) { return Character == kNoBreakSpace || Character == kNarrowNoBreakSpace; }
// A line feed counts too, so a number at the end of one line with its unit on the next is found
// apart.
bool IsBreakingSpace(char32_t Character) { return Character == U' ' || Character == U'\n'; }
bool IsDigit(char Character) { return Character >= '0' && Character <= '9'; }

// Whether a number ends at End: digits standing alone (not the end of a word
// such as CRC32), or a placeholder.
bool NumberEndsAt(std::string_view Text, std::size_t End) {
    std::size_t start = End;
    while (start > 0 && IsDigit(Text[start - 1])) --start;
    if (start == End) return false;
    // A placeholder is a percent sign and one digit from 1 to 9: "%1" ends a number here, "%0" and
    // "%12" do not.
    if (start > 0 && Text[start - 1] == '%') return End - start == 1 && Text[start] != '0';
    return !IsSpacedWordCharacter(CodePointBefore(Text, start).Value);
}

// The bounds are tested before each read, so At may lie at or past the end of Text.
bool ValueStartsAt(std::string_view Text, std::size_t At) {
    return At < Text.size() &&
           (IsDigit(Text[At]) || (Text[At] == '%' && At + 1 < Text.size() && IsDigit(Text[At + 1])));
}

// Keeps the openers still waiting as a stack, so nested pairs balance. In "»a«" the closer at 0
// finds no opener and the opener at 3 is never closed, which gives 0 and 3.
std::vector<std::size_t> UnpairedMarks(std::string_view Text, std::string_view Open, std::string_view Close) {
    std::vector<std::size_t> faults, open;
    for (std::size_t at = 0; at < Text.size(); ++at) {
        if (Text.substr(at).starts_with(Open)) {
            open.push_back(at);
        } else if (Text.substr(at).starts_with(Close)) {
            if (open.empty())
                faults.push_back(at);
            else
                open.pop_back();
        }
    }
    faults.insert(faults.end(), open.begin(), open.end());
    return faults;
}

// Looks after each opening mark and before each closing one; what stands outside the pair is not
// examined.
std::vector<std::size_t> MarksWithoutSpaceInside(std::string_view Text, std::string_view Open, std::string_view Close) {
    std::vector<std::size_t> faults;
    for (const std::size_t at : Occurrences(Text, Open)) {
        if (!IsNoBreakSpace(CodePointAt(Text, at + Open.size()).Value)) faults.push_back(at);
    }
    for (const std::size_t at : Occurrences(Text, Close)) {
        if (!IsNoBreakSpace(CodePointBefore(Text, at).Value)) faults.push_back(at);
    }
    return faults;
}

// Marks are single ASCII characters.
std::vector<std::size_t> MarksWithoutSpaceBefore(std::string_view Text, const std::vector<std::string_view>& Marks) {
    const auto isMark = [&](char32_t Character) {
        for (const std::string_view mark : Marks) {
            // The cast keeps a negative char from widening into a huge code point.
            if (mark.size() == 1 && static_cast<unsigned char>(mark[0]) == Character) return true;
        }
        return false;
    };
    std::vector<std::size_t> faults;
    // Starts at 1 because a mark that opens the text has nothing before it to be spaced from.
    for (std::size_t at = 1; at < Text.size(); ++at) {
        // Stepping by bytes is enough: no byte of a longer UTF-8 character equals an ASCII mark.
        if (!isMark(static_cast<unsigned char>(Text[at]))) continue;
        const char32_t after = CodePointAt(Text, at + 1).Value;
        // A mark that runs straight on into a word or a slash, as the colon in "C:\" does, is no
        // punctuation.
        const bool insideToken = IsSpacedWordCharacter(after) || after == U'/' || after == U'\\';
        const bool endsList = Text[at] == ';' && at + 1 == Text.size();
        if (insideToken || endsList) continue;
        // "?!" is one group: the space goes before its first mark.
        const char32_t before = CodePointBefore(Text, at).Value;
        if (!IsNoBreakSpace(before) && !isMark(before)) faults.push_back(at);
    }
    return faults;
}

// Both neighbours must be CJK letters, so a blank line between paragraphs passes: each of its
// feeds has the other beside it.
std::vector<std::size_t> LineFeedsInsideCjk(std::string_view Text) {
    std::vector<std::size_t> faults;
    for (const std::size_t at : Occurrences(Text, "\n")) {
        if (IsCjkLetter(CodePointBefore(Text, at).Value) && IsCjkLetter(CodePointAt(Text, at + 1).Value)) {
            faults.push_back(at);
        }
    }
    return faults;
}

std::vector<std::size_t> UnitsApartFromNumbers(std::string_view Text, std::string_view Unit) {
    std::vector<std::size_t> faults;
    const bool spacedScript = !HasCjkLetter(Unit);
    for (const std::size_t at : Occurrences(Text, Unit)) {
        // Skips a unit that is only the start of a longer word; otherwise "5 bytes" would be
        // reported for "byte" as well as for "bytes". A unit in CJK letters is exempt, as other
        // letters may follow it without a space.
        if (spacedScript && IsSpacedWordCharacter(CodePointAt(Text, at + Unit.size()).Value)) continue;
        const CodePoint before = CodePointBefore(Text, at);
        // U+202F breaks no line either, but units are to be joined by U+00A0, so it counts as
        // apart.
        const bool apart = IsBreakingSpace(before.Value) || before.Value == kNarrowNoBreakSpace;
        // In "64 MiB" the unit is at 3 and the space is one byte long, so the number is sought
        // ending at 2. With nothing between them, as in "64MiB", it is sought right at the unit
        // and is a fault too.
        if (apart ? NumberEndsAt(Text, at - before.Length) : NumberEndsAt(Text, at)) faults.push_back(at);
    }
    return faults;
}

std::vector<std::size_t> LabelsApartFromValues(std::string_view Text, std::string_view Label) {
    std::vector<std::size_t> faults;
    for (const std::size_t at : Occurrences(Text, Label)) {
        if (IsSpacedWordCharacter(CodePointBefore(Text, at).Value)) continue;
        std::size_t end = at + Label.size();
        const CodePoint next = CodePointAt(Text, end);
        if (IsSpacedWordCharacter(next.Value)) continue;
        // Steps over a no-break space only when a colon follows it, as in French; otherwise that
        // space is what joins the label to its value.
        if (IsNoBreakSpace(next.Value) && CodePointAt(Text, end + next.Length).Value == U':') end += next.Length;
        if (CodePointAt(Text, end).Value == U':') ++end;
        // In "SHA-1: %1" end has moved from 5 to 6, past the colon; a plain space is there and a
        // placeholder at 7, so the label's offset 0 is reported. "SHA-1 of" passes, as no value
        // follows.
        if (IsBreakingSpace(CodePointAt(Text, end).Value) && ValueStartsAt(Text, end + 1)) faults.push_back(at);
    }
    return faults;
}

// Runs Find once for each word, so the faults of the first word all come before those of the
// second.
std::vector<std::size_t> EachWord(std::string_view Text, std::string_view Words,
                                  std::vector<std::size_t> (*Find)(std::string_view, std::string_view)) {
    std::vector<std::size_t> faults;
    for (const std::string_view word : SplitText(Words, '|')) {
        const std::vector<std::size_t> found = Find(Text, word);
        faults.insert(faults.end(), found.begin(), found.end());
    }
    return faults;
}

}  // namespace

std::span<const TypographyRule> TypographyRules() { return kRules; }

// Names are compared whole: "pt" does not match a rule for "pt_BR".
bool AppliesTo(const TypographyRule& Rule, std::string_view Language) {
    for (const std::string_view name : SplitText(Rule.Languages, ' ')) {
        if (name == Language) return true;
    }
    return false;
}

std::vector<std::size_t> TypographyFaults(const TypographyRule& Rule, std::string_view Text) {
    // SplitText returns at least one part, so front and back exist whatever the rule's words are.
    const std::vector<std::string_view> words = SplitText(Rule.Words, '|');
    switch (Rule.Check) {
        case NoStraightQuote:
            return EachWord(Text, Rule.Words, Occurrences);
        case MarksBalanced:
            return UnpairedMarks(Text, words.front(), words.back());
        case NoBreakSpaceInsideMarks:
            return MarksWithoutSpaceInside(Text, words.front(), words.back());
        case NoBreakSpaceBeforeMarks:
            return MarksWithoutSpaceBefore(Text, words);
        case NoLineFeedInsideCjk:
            return LineFeedsInsideCjk(Text);
        case NumberJoinedToUnit:
            return EachWord(Text, Rule.Words, UnitsApartFromNumbers);
        case LabelJoinedToValue:
            return EachWord(Text, Rule.Words, LabelsApartFromValues);
    }
    // A check without a case above reports no faults.
    return {};
}

}  // namespace orvendel
