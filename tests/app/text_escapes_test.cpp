/*
 * Fixes how names and other text from files are shown on a terminal and inside JSON. Control
 * characters, bytes that are not valid UTF-8 and bidirectional controls become visible escapes,
 * while other UTF-8 text passes through unchanged. One function keeps line feeds, for text made of
 * several lines, and two read their input byte by byte as Latin-1 instead of UTF-8.
 */
#include "app/text_escapes.h"

#include <gtest/gtest.h>

#include <string>

namespace orvendel {
namespace {

struct EscapeCase {
    const char* Label;
    std::string Text;
    std::string Terminal;
    std::string Json;
};

TEST(TextEscapes, NamesFromFilesAndArchives) {
    const EscapeCase cases[] = {
        {"plain, a backslash kept", "Sonic & Knuckles\\1.bin", "Sonic & Knuckles\\1.bin",
         R"("Sonic & Knuckles\\1.bin")"},
        {"escape sequence and line feed", "a\x1B[2J\nb", R"(a\x1B[2J\x0Ab)", R"("a\u001b[2J\u000ab")"},
        {"delete and a C1 control", "a\x7F\xC2\x9B", R"(a\x7F\xC2\x9B)", R"("a\u007f\u009b")"},
        {"UTF-8 of two, three and four bytes", "\xC3\x9F\xE2\x82\xAC\xF0\x9F\x8E\xAE",
         "\xC3\x9F\xE2\x82\xAC\xF0\x9F\x8E\xAE", "\"\xC3\x9F\xE2\x82\xAC\xF0\x9F\x8E\xAE\""},
        {"Latin-1 byte", "caf\xE9.bin", R"(caf\xE9.bin)", R"("caf\\xE9.bin")"},
        {"overlong slash", "\xC0\xAF", R"(\xC0\xAF)", R"("\\xC0\\xAF")"},
        {"encoded surrogate", "\xED\xA0\x80", R"(\xED\xA0\x80)", R"("\\xED\\xA0\\x80")"},
        {"sequence cut short at the end", "a\xE2\x82", R"(a\xE2\x82)", R"("a\\xE2\\x82")"},
        {"quote", "say \"hi\"", "say \"hi\"", R"("say \"hi\"")"},
        {"right-to-left override", "a\xE2\x80\xAEnib.exe", R"(a\xE2\x80\xAEnib.exe)", R"("a\u202enib.exe")"},
        {"Arabic letter mark, marks and embeddings", "\xD8\x9C\xE2\x80\x8E\xE2\x80\x8F\xE2\x80\xAA",
         R"(\xD8\x9C\xE2\x80\x8E\xE2\x80\x8F\xE2\x80\xAA)", R"("\u061c\u200e\u200f\u202a")"},
        {"isolates, first and last", "\xE2\x81\xA6x\xE2\x81\xA9", R"(\xE2\x81\xA6x\xE2\x81\xA9)", R"("\u2066x\u2069")"},
        {"neighbours of the bidirectional controls kept", "\xE2\x80\x8D\xE2\x80\xAF\xE2\x81\xAA\xD8\x9B",
         "\xE2\x80\x8D\xE2\x80\xAF\xE2\x81\xAA\xD8\x9B", "\"\xE2\x80\x8D\xE2\x80\xAF\xE2\x81\xAA\xD8\x9B\""},
    };
    for (const EscapeCase& c : cases) {
        SCOPED_TRACE(c.Label);
        EXPECT_EQ(TerminalText(c.Text), c.Terminal);
        EXPECT_EQ(JsonString(c.Text), c.Json);
    }
}

TEST(TextEscapes, LinesKeepTheirOwnLineFeeds) { EXPECT_EQ(TerminalLines("one\x1B[2J\ntwo\n"), "one\\x1B[2J\ntwo\n"); }

TEST(TextEscapes, HeaderBytesAreLatin1) {
    // The length is given because the text holds a zero byte, at which a plain literal would end:
    // 5 + 3 = 8 bytes. Here 0x9B is a control character by itself, and 0xDF is a letter that comes
    // out as the two bytes of its UTF-8 form.
    EXPECT_EQ(HeaderTerminalText(std::string("SONIC\x00\x9B\xDF", 8)), "SONIC\\x00\\x9B\xC3\x9F");
    EXPECT_EQ(JsonLatin1String(std::string("A\x00\xDF", 3)), "\"A\\u0000\xC3\x9F\"");
}

}  // namespace
}  // namespace orvendel
