// The name a result is offered under and what the finished message tells.

#include <gtest/gtest.h>

#include "app/result_file_name.h"
#include "app/written_output.h"
#include "core/known_dumps.h"
#include "core/language.h"
#include "core/message_text.h"

namespace orvendel {
namespace {

// Each refused or control character becomes one underscore, so "a/b" gives "a_b", while letters
// outside ASCII stay. Dots and spaces at the end are dropped, and a title with nothing left, such
// as " ..", becomes "Combined".
TEST(ResultFileName, TitleWithRefusedCharactersReplaced) {
    const struct {
        std::string_view Title;
        std::string_view Name;
    } cases[] = {
        {"Sonic 3 & Knuckles", "Sonic 3 & Knuckles.bin"},
        {"Knuckles in Sonic 2", "Knuckles in Sonic 2.bin"},
        {"a/b\\c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j.bin"},
        {"tab\there\nline\x7f", "tab_here_line_.bin"},
        {"Sonic ßETA", "Sonic ßETA.bin"},
        {"Ends with dots. . ", "Ends with dots.bin"},
        {"", "Combined.bin"},
        {" ..", "Combined.bin"},
    };
    for (const auto& c : cases) EXPECT_EQ(ResultFileName(c.Title), c.Name) << c.Title;
}

// The name is the result's in the user's language, as the window shows it:
// whole, as no translation holds a character a file system refuses.
TEST(ResultFileName, TheResultsNameInTheUsersLanguage) {
    const struct {
        CartType Rom2Type;
        Message Title;
    } cases[] = {
        {CartType::Sonic3, Message::Plain("Sonic 3 & Knuckles")},
        {CartType::Sonic2, Message::Plain("Knuckles in Sonic 2")},
        {CartType::Sonic1, Message(MessageId::OutcomeFullBonusStageGame)},
        {CartType::Unknown, Message(MessageId::OutcomeSingleBonusStage)},
    };
    // The expected name is built from the title as MessageText gives it in the same language, so
    // no translation is repeated here. One that held a slash would fail, as its file name would
    // get an underscore.
    for (const LanguageFacts& language : Languages()) {
        SetUserLanguage(language.Lang);
        for (const auto& c : cases) {
            const std::string title = MessageText(c.Title);
            EXPECT_EQ(ResultFileName(c.Rom2Type), title + ".bin") << language.Catalogue;
            EXPECT_EQ(ResultFileNameIn({}, c.Rom2Type, {}), title + ".bin") << language.Catalogue;
        }
    }
    SetUserLanguage(Language::English);
    EXPECT_EQ(ResultFileName(CartType::SonicAndKnuckles), "Single Bonus Stage.bin");
    SetUserLanguage(Language::German);
    // Shows that the name really follows the language; without this the loop above could pass by
    // comparing English with English.
    EXPECT_NE(ResultFileName(CartType::SonicAndKnuckles), "Single Bonus Stage.bin");
    // The language outlives the test, so English is put back for those that follow.
    SetUserLanguage(Language::English);
}

TEST(WrittenOutput, OneFactToALineWithTheKnownDumpAndWarningOnlyWhenThere) {
    // A reference into the list, because the report keeps a pointer to the entry.
    const KnownDump& dump = KnownDumps().front();
    CombineReport report;
    report.Status = CombineStatus::Completed;
    const std::string output = "/out/Sonic 3 & Knuckles.bin";
    report.Written.Size = 4194304;
    // The CRC32 starts with a zero digit, which must still be printed: 0123abcd, eight digits.
    report.Written.Digest = ImageDigest{4194304, 0x0123abcd, std::string(40, 'e')};
    const std::string figures =
        "Written to: /out/Sonic 3 & Knuckles.bin\nSize: 4194304 bytes\nCRC32: 0123abcd\nSHA-1: " + std::string(40, 'e');
    EXPECT_EQ(MessageText(DescribeWrittenOutput(report, output)), figures);

    // The same report is carried on from here, with fields added and later cleared, so the order
    // of these blocks matters.
    report.Written.Known = &dump;
    report.SecondaryDataWarning = Message::Plain("\"x\" is not it");
    EXPECT_EQ(MessageText(DescribeWrittenOutput(report, output)),
              figures + "\nKnown dump: " + std::string(dump.Name) + "\nWarning: \"x\" is not it");

    // Too large to hash: said so, in place of the figures.
    report.Written.Digest.reset();
    report.Written.Known = nullptr;
    report.SecondaryDataWarning.reset();
    // The size is still 4 MiB, far below the 64 MiB named in the text, so it is the missing digest
    // that brings the last line.
    EXPECT_EQ(MessageText(DescribeWrittenOutput(report, output)),
              "Written to: /out/Sonic 3 & Knuckles.bin\nSize: 4194304 bytes\n"
              "Not hashed: images larger than 64 MiB are not checked");
}

}  // namespace
}  // namespace orvendel
