#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

namespace orvendel {

// What a typography rule looks at in a translated text. Words names what it
// concerns, separated by |: an opening and a closing mark, the marks to
// space, the units, the labels.
enum class TypographyCheck {
    // No straight " anywhere: the language has marks of its own.
    NoStraightQuote,
    // Every opening mark closed, and no closing mark without one open.
    MarksBalanced,
    // A no-break space (U+00A0 or U+202F) after the opening mark and before the closing one.
    NoBreakSpaceInsideMarks,
    // A no-break space (U+00A0 or U+202F) before each mark where it ends a
    // phrase. A mark followed by a letter, a digit, / or \ is inside a token
    // (https://, C:\, the desktop entry's "Sonic;Knuckles"), as is a ; that
    // ends the text (the desktop entry's lists); a placeholder is a word, so
    // "%1 : " and " :%2" need the space as any word does.
    NoBreakSpaceBeforeMarks,
    // No line feed with a CJK letter on either side.
    NoLineFeedInsideCjk,
    // A number (digits, or a placeholder %1...%9, which stands for a number
    // wherever a unit follows it) and a unit after it are joined by U+00A0,
    // neither apart by a plain space or a line feed nor run together.
    NumberJoinedToUnit,
    // A label ("SHA-1", "SHA-1:") and the value after it (a placeholder or
    // digits) are joined by U+00A0, not apart by a plain space or a line feed.
    LabelJoinedToValue,
};

struct TypographyRule {
    std::string_view Languages;  // the catalogues' names, separated by spaces
    TypographyCheck Check;
    std::string_view Words;
    std::string_view Message;
};

// Every rule, one row each.
std::span<const TypographyRule> TypographyRules();

bool AppliesTo(const TypographyRule& Rule, std::string_view Language);

// Where Text breaks Rule: the byte offsets of the marks, line feeds or words
// at fault.
std::vector<std::size_t> TypographyFaults(const TypographyRule& Rule, std::string_view Text);

}  // namespace orvendel
