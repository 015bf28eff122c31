#include "core/wide_text.h"

#include <gtest/gtest.h>

#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

namespace orvendel {
namespace {

struct Malformed {
    const char* Label;
    std::string Utf8;
    std::wstring Wide;
};

// As Windows reads them: a lead byte and what continues it up to the first
// byte that does not fit are one U+FFFD; a second byte that makes the
// character too long or too large still belongs to it.
const Malformed kMalformed[] = {
    {"a stray continuation byte", "a\x80z", L"a\xFFFDz"},
    {"a lead byte cut short", "a\xE3\x81z", L"a\xFFFDz"},
    {"a lead byte at the end", "a\xF0\x9F\x98", L"a\xFFFD"},
    {"an overlong slash", "\xC0\xAF", L"\xFFFD\xFFFD"},
    {"an overlong three-byte form", "\xE0\x80\xAF", L"\xFFFD\xFFFD"},
    {"an overlong four-byte form", "\xF0\x8F\xBF\xBF", L"\xFFFD\xFFFD\xFFFD"},
    {"beyond U+10FFFF", "\xF4\x90\x80\x80", L"\xFFFD\xFFFD\xFFFD"},
    {"a second byte that fits, a third that does not", "\xE3\x81\xC3\xA9", L"\xFFFD\xE9"},
    {"bytes never in UTF-8", "\xFE\xFF", L"\xFFFD\xFFFD"},
};

// Names as people write them, in every length a character takes.
const char* const kTexts[] = {
    "",
    "plain.bin",
    "S\xC3\xB6nic & Kn\xC3\xBC"
    "ckles",
    "\xE3\x82\xBD\xE3\x83\x8B\xE3\x83\x83\xE3\x82\xAF",
    "\xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF",
};

TEST(WideText, TextMakesTheRoundTripWhole) {
    for (const char* text : kTexts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Utf8FromWide(WideFromUtf8(text)), text);
    }
    EXPECT_EQ(WideFromUtf8("\xC3\xA9\xF0\x9F\x98\x80"), sizeof(wchar_t) == 2 ? L"\xE9\xD83D\xDE00" : L"\xE9\U0001F600");
}

// A name with half a surrogate pair still leads to its file.
TEST(WideText, AHalfSurrogateIsKept) {
    for (const std::wstring& wide :
         {std::wstring(L"a\xD800z"), std::wstring(L"\xDC00"), std::wstring(L"\xDBFF\xDBFF")}) {
        const std::string text = Utf8FromWide(wide);
        EXPECT_EQ(WideFromUtf8(text), wide);
    }
    EXPECT_EQ(Utf8FromWide(L"a\xD800z"), "a\xED\xA0\x80z");
}

TEST(WideText, BytesThatAreNoUtf8BecomeReplacementCharacters) {
    for (const Malformed& c : kMalformed) {
        SCOPED_TRACE(c.Label);
        EXPECT_EQ(WideFromUtf8(c.Utf8), c.Wide);
    }
}

#ifdef _WIN32
// Where no half surrogate is concerned, the text is read and written as
// Windows' own conversions do.
TEST(WideText, AgreesWithWindows) {
    const auto windowsWide = [](const std::string& Text) {
        const int size = ::MultiByteToWideChar(CP_UTF8, 0, Text.data(), static_cast<int>(Text.size()), nullptr, 0);
        std::wstring wide(static_cast<std::size_t>(size), L'\0');
        ::MultiByteToWideChar(CP_UTF8, 0, Text.data(), static_cast<int>(Text.size()), wide.data(), size);
        return wide;
    };
    const auto windowsUtf8 = [](const std::wstring& Wide) {
        const int size =
            ::WideCharToMultiByte(CP_UTF8, 0, Wide.data(), static_cast<int>(Wide.size()), nullptr, 0, nullptr, nullptr);
        std::string text(static_cast<std::size_t>(size), '\0');
        ::WideCharToMultiByte(CP_UTF8, 0, Wide.data(), static_cast<int>(Wide.size()), text.data(), size, nullptr,
                              nullptr);
        return text;
    };
    for (const char* text : kTexts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(WideFromUtf8(text), windowsWide(text));
        EXPECT_EQ(Utf8FromWide(windowsWide(text)), windowsUtf8(windowsWide(text)));
    }
    for (const Malformed& c : kMalformed) {
        SCOPED_TRACE(c.Label);
        EXPECT_EQ(WideFromUtf8(c.Utf8), windowsWide(c.Utf8));
    }
}
#endif

}  // namespace
}  // namespace orvendel
