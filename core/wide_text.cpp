#include "core/wide_text.h"

namespace orvendel {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr bool kUtf16 = sizeof(wchar_t) == 2;

bool IsHighSurrogate(char32_t Point) { return Point >= 0xD800 && Point < 0xDC00; }
bool IsLowSurrogate(char32_t Point) { return Point >= 0xDC00 && Point < 0xE000; }
bool IsContinuation(unsigned char Byte) { return (Byte & 0xC0) == 0x80; }

void AppendWide(std::wstring& Text, char32_t Point) {
    if (kUtf16 && Point >= 0x10000) {
        Text += static_cast<wchar_t>(0xD800 + ((Point - 0x10000) >> 10));
        Text += static_cast<wchar_t>(0xDC00 + ((Point - 0x10000) & 0x3FF));
    } else {
        Text += static_cast<wchar_t>(Point);
    }
}

void AppendUtf8(std::string& Text, char32_t Point) {
    constexpr unsigned char kLead[] = {0x00, 0xC0, 0xE0, 0xF0};
    const int tail = Point < 0x80 ? 0 : Point < 0x800 ? 1 : Point < 0x10000 ? 2 : 3;
    Text += static_cast<char>(kLead[tail] | (Point >> (6 * tail)));
    for (int i = tail - 1; i >= 0; --i) Text += static_cast<char>(0x80 | ((Point >> (6 * i)) & 0x3F));
}

// The range the byte after a lead byte may take: narrower after E0, F0 and
// F4, so that no character is written longer than it need be nor beyond
// U+10FFFF. After ED it takes the surrogates too (see the header).
struct LeadByte {
    int Tail;  // bytes that follow; 0: not a lead byte
    unsigned char SecondLow;
    unsigned char SecondHigh;
};

LeadByte LeadOf(unsigned char Byte) {
    if (Byte >= 0xC2 && Byte <= 0xDF) return {1, 0x80, 0xBF};
    if (Byte == 0xE0) return {2, 0xA0, 0xBF};
    if (Byte >= 0xE1 && Byte <= 0xEF) return {2, 0x80, 0xBF};
    if (Byte == 0xF0) return {3, 0x90, 0xBF};
    if (Byte >= 0xF1 && Byte <= 0xF3) return {3, 0x80, 0xBF};
    if (Byte == 0xF4) return {3, 0x80, 0x8F};
    return {0, 0, 0};
}

// The character at Text[At], advancing At past it, or past the bytes that
// make one U+FFFD: as Windows reads them, a lead byte and the continuation
// bytes after it up to the first that does not fit, which counts among them
// only when it is the second byte.
char32_t DecodeAt(std::string_view Text, std::size_t& At) {
    const auto lead = static_cast<unsigned char>(Text[At++]);
    if (lead < 0x80) return lead;
    const LeadByte kind = LeadOf(lead);
    if (kind.Tail == 0) return kReplacement;
    char32_t point = lead & (0x3F >> kind.Tail);
    for (int i = 0; i < kind.Tail; ++i) {
        if (At == Text.size()) return kReplacement;
        const auto next = static_cast<unsigned char>(Text[At]);
        if (!IsContinuation(next)) return kReplacement;
        ++At;
        if (i == 0 && (next < kind.SecondLow || next > kind.SecondHigh)) return kReplacement;
        point = (point << 6) | (next & 0x3F);
    }
    return point;
}

}  // namespace

std::wstring WideFromUtf8(std::string_view Text) {
    std::wstring wide;
    wide.reserve(Text.size());
    for (std::size_t at = 0; at < Text.size();) AppendWide(wide, DecodeAt(Text, at));
    return wide;
}

std::string Utf8FromWide(std::wstring_view Text) {
    std::string text;
    text.reserve(Text.size());
    for (std::size_t i = 0; i < Text.size(); ++i) {
        auto point = static_cast<char32_t>(Text[i]);
        if (kUtf16 && IsHighSurrogate(point) && i + 1 < Text.size() && IsLowSurrogate(Text[i + 1])) {
            point = 0x10000 + ((point - 0xD800) << 10) + (static_cast<char32_t>(Text[++i]) - 0xDC00);
        }
        AppendUtf8(text, point);
    }
    return text;
}

}  // namespace orvendel
