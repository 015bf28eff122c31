#pragma once

#include <cstddef>
#include <string_view>

namespace orvendel {

// One character of UTF-8 text and the bytes it takes.
struct CodePoint {
    char32_t Value;
    std::size_t Length;
};

// The character that starts at At, or ends just before it; a byte that is no
// UTF-8 reads as U+FFFD, one byte long, and past either end as U+0000, none.
CodePoint CodePointAt(std::string_view Text, std::size_t At);
CodePoint CodePointBefore(std::string_view Text, std::size_t At);

// A letter or digit of a script that spaces its words (Latin, Greek,
// Cyrillic): what a whole word may not touch. Kana and kanji are not, since
// Japanese runs its words together and a Latin word inside it stands apart.
bool IsSpacedWordCharacter(char32_t Character);

// Kana, kanji and hangul: the letters of a run of CJK text, its punctuation
// (、。・「」) left out.
bool IsCjkLetter(char32_t Character);

// Whether Text holds a CJK letter.
bool HasCjkLetter(std::string_view Text);

}  // namespace orvendel
