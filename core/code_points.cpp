/*
 * Decodes UTF-8 one character at a time in either direction and sorts characters into classes by
 * tables of ranges. CodePointBefore only looks for the start of a character and leaves the
 * decoding to CodePointAt. Inside the text both give a length of at least 1, even for broken
 * bytes, so a loop that steps by Length, as HasCjkLetter does, comes to an end.
 */
#include "core/code_points.h"

#include <initializer_list>

namespace orvendel {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char Byte) { return (Byte & 0xC0) == 0x80; }

// Both ends belong to the range; a single character has First equal to Last.
struct Range {
    char32_t First;
    char32_t Last;
};

bool InRanges(char32_t Character, std::initializer_list<Range> Ranges) {
    for (const Range& range : Ranges) {
        if (Character >= range.First && Character <= range.Last) return true;
    }
    return false;
}

}  // namespace

CodePoint CodePointAt(std::string_view Text, std::size_t At) {
    if (At >= Text.size()) return {0, 0};
    const auto lead = static_cast<unsigned char>(Text[At]);
    if (lead < 0x80) return {lead, 1};
    // 0 marks 0x80 to 0xBF, continuation bytes that cannot start a character.
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || Text.size() - At < length) return {kReplacement, 1};
    // The shift keeps the lead byte's value bits: 0x1F, 0x0F or 0x07 for two, three or four bytes.
    // For 0xD0 0x96 that gives 0x10, then 0x10 << 6 | 0x16 = 0x416.
    char32_t value = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(Text[At + i]);
        // Only the lead byte is given up, so the next read starts at the byte after it and loses
        // no good character.
        if (!IsContinuation(byte)) return {kReplacement, 1};
        value = value << 6 | (byte & 0x3F);
    }
    return {value, length};
}

CodePoint CodePointBefore(std::string_view Text, std::size_t At) {
    if (At == 0 || At > Text.size()) return {0, 0};
    // Goes back over continuation bytes to at most four bytes before At, the longest character.
    std::size_t start = At - 1;
    while (start > 0 && At - start < 4 && IsContinuation(static_cast<unsigned char>(Text[start]))) --start;
    const CodePoint found = CodePointAt(Text, start);
    // The character found must end exactly at At. For "A" and a stray 0x80 it ends one byte early,
    // so the stray byte is reported by itself.
    if (start + found.Length == At) return found;
    return {kReplacement, 1};
}

// 0x00D7 and 0x00F7, the multiplication and division signs, fall in the gaps between the letters.
bool IsSpacedWordCharacter(char32_t Character) {
    return InRanges(Character, {{U'0', U'9'},
                                {U'A', U'Z'},
                                {U'a', U'z'},
                                {0x00AA, 0x00AA},
                                {0x00B5, 0x00B5},
                                {0x00BA, 0x00BA},
                                {0x00C0, 0x00D6},
                                {0x00D8, 0x00F6},
                                {0x00F8, 0x024F},
                                {0x0370, 0x03FF},
                                {0x0400, 0x052F},
                                {0x1E00, 0x1EFF}});
}

// The gap at 0x30FB is the katakana middle dot; the long vowel mark 0x30FC counts as a letter.
bool IsCjkLetter(char32_t Character) {
    return InRanges(Character, {{0x3005, 0x3007},
                                {0x3041, 0x309F},
                                {0x30A1, 0x30FA},
                                {0x30FC, 0x30FF},
                                {0x3400, 0x4DBF},
                                {0x4E00, 0x9FFF},
                                {0xAC00, 0xD7A3},
                                {0xF900, 0xFAFF},
                                {0xFF66, 0xFF9F},
                                {0x20000, 0x3134F}});
}

bool HasCjkLetter(std::string_view Text) {
    for (std::size_t at = 0; at < Text.size();) {
        const CodePoint found = CodePointAt(Text, at);
        if (IsCjkLetter(found.Value)) return true;
        at += found.Length;
    }
    return false;
}

}  // namespace orvendel
