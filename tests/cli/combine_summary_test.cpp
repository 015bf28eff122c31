/*
 * Checks the combine summary as exact output, printed into a string stream. One table runs a fixed
 * written image through the text, JSON and quiet styles, with and without a known dump. The second
 * test swaps in a result held as a message id and prints it while the user language is French.
 */
#include "cli/combine_summary.h"

#include <gtest/gtest.h>

#include <sstream>

#include "core/language.h"
#include "core/message_text.h"

namespace orvendel {
namespace {

// The third value differs from the CRC32 that Report puts in the digest, so printing the listed
// checksum in place of the computed one would fail.
const KnownDump kDump{"Sonic & Knuckles + Sonic the Hedgehog 3 (World).bin", 4194304, 0x12345678,
                      "0123456789abcdef0123456789abcdef01234567"};

// Null stands for an image that is not listed: text then drops its last line, while JSON keeps the
// key with null.
CombineSummary Report(const KnownDump* Known) {
    WrittenImage written;
    written.Size = 4194304;
    // The leading zeros matter: the CRC32 is expected as eight lower-case digits, 0000abcd.
    written.Digest = ImageDigest{4194304, 0x0000ABCD, "0123456789abcdef0123456789abcdef01234567"};
    written.Known = Known;
    return {Message::Plain("Sonic 3 & Knuckles"), "/out/s3k\x1B[2J\n.bin", written};
}

std::string Printed(const CombineSummary& Report, ReportStyle Style) {
    std::ostringstream out;
    PrintCombineSummary(out, Report, Style);
    return out.str();
}

TEST(CombineSummary, EachStyle) {
    const struct {
        const char* Label;
        const KnownDump* Known;
        ReportStyle Style;
        std::string Expected;
    } cases[] = {
        {"text, not listed", nullptr, ReportStyle::Text,
         "Sonic 3 & Knuckles\nOutput: /out/s3k\\x1B[2J\\x0A.bin\nSize: 4194304 bytes\nCRC32: 0000abcd\n"
         "SHA-1: 0123456789abcdef0123456789abcdef01234567\n"},
        {"text, a known dump", &kDump, ReportStyle::Text,
         "Sonic 3 & Knuckles\nOutput: /out/s3k\\x1B[2J\\x0A.bin\nSize: 4194304 bytes\nCRC32: 0000abcd\n"
         "SHA-1: 0123456789abcdef0123456789abcdef01234567\n"
         "Known dump: Sonic & Knuckles + Sonic the Hedgehog 3 (World).bin\n"},
        {"json, not listed", nullptr, ReportStyle::Json,
         R"({"result": "Sonic 3 & Knuckles", "output": "/out/s3k\u001b[2J\u000a.bin", "size": 4194304, )"
         R"("crc32": "0000abcd", "sha1": "0123456789abcdef0123456789abcdef01234567", "known": null})"
         "\n"},
        {"json, a known dump", &kDump, ReportStyle::Json,
         R"({"result": "Sonic 3 & Knuckles", "output": "/out/s3k\u001b[2J\u000a.bin", "size": 4194304, )"
         R"("crc32": "0000abcd", "sha1": "0123456789abcdef0123456789abcdef01234567", )"
         R"("known": "Sonic & Knuckles + Sonic the Hedgehog 3 (World).bin"})"
         "\n"},
        {"quiet", &kDump, ReportStyle::Quiet, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        EXPECT_EQ(Printed(Report(c.Known), c.Style), c.Expected);
    }
}

// A result named in words is said in the user's language; what scripts read
// names it in English.
TEST(CombineSummary, TheResultsNameInTextIsTheUsersInJsonEnglish) {
    CombineSummary report = Report(nullptr);
    report.Result = Message(MessageId::OutcomeSingleBonusStage);
    SetUserLanguage(Language::French);
    const std::string text = Printed(report, ReportStyle::Text);
    const std::string json = Printed(report, ReportStyle::Json);
    // The language is shared state, so it is set back before the checks and later tests do not run
    // in French.
    SetUserLanguage(Language::English);
    const std::string french(MessageTemplate(MessageId::OutcomeSingleBonusStage, Language::French));
    // Were both names equal, the next check could not tell the languages apart.
    EXPECT_NE(french, "Single Bonus Stage");
    EXPECT_EQ(text.substr(0, french.size() + 1), french + "\n");
    // 33 is the length of the expected prefix, including the comma and space.
    EXPECT_EQ(json.substr(0, 33), R"({"result": "Single Bonus Stage", )");
}

}  // namespace
}  // namespace orvendel
