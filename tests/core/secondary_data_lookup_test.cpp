#include "core/secondary_data_lookup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/message_text.h"
#include "tests/support/child_process.h"
#include "tests/support/expected_texts.h"
#include "tests/support/temp_folder.h"

namespace orvendel {

namespace {

namespace fs = std::filesystem;

const std::string kNotFound(kSecondaryDataNotFoundText);

std::string Said(const SecondaryDataLookup& Lookup) { return MessageText(SecondaryDataMessage(Lookup.Open())); }

TEST(SecondaryDataLookup, FirstExistingCandidateDecides) {
    TempFolder folder;
    fs::create_directories(folder / "a");
    fs::create_directories(folder / "b");
    WriteFile(folder / "b" / "Combine.DAT", "second");
    const SecondaryDataLookup lookup(
        {(folder / "a" / "Combine.DAT").string(), (folder / "b" / "Combine.DAT").string()});

    SecondaryDataAttempt found = lookup.Open();
    ASSERT_TRUE(found.File);
    EXPECT_EQ(found.File->Path(), (folder / "b" / "Combine.DAT").string());

    // An unusable file before a good one is reported, not passed over.
    fs::create_directory(folder / "a" / "Combine.DAT");
    const SecondaryDataAttempt blocked = lookup.Open();
    EXPECT_FALSE(blocked.File);
    ASSERT_TRUE(blocked.Problem);
    const std::string problem = MessageText(*blocked.Problem);
    EXPECT_NE(problem.find((folder / "a" / "Combine.DAT").string()), std::string::npos) << problem;

    EXPECT_EQ(SecondaryDataLookup::ForProgramFolder("/opt/x").Candidates(),
              std::vector<std::string>{"/opt/x/Combine.DAT"});
}

// Missing gives the three lines alone; a file that is there but unusable is
// not called missing: it is named with the reason, alone.
TEST(SecondaryDataLookup, MessageNamesAnUnusableFileAndWhy) {
    TempFolder folder;
    const fs::path path = folder / "Combine.DAT";
    const SecondaryDataLookup lookup({path.string()});
    const std::string notRegular = "Could not open \"" + path.string() + "\": it is not a regular file.";

    EXPECT_EQ(Said(lookup), kNotFound);
    EXPECT_EQ(Said(SecondaryDataLookup({(folder / "no-folder" / "Combine.DAT").string()})), kNotFound);

    fs::create_directory(path);
    EXPECT_EQ(Said(lookup), notRegular);
    fs::remove(path);

    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    EXPECT_EQ(Said(lookup), notRegular);
}

// The folder to put the file in is a file name within the message, so that a
// front end shows it as it shows every path; the lines before it are words.
TEST(SecondaryDataLookup, TheFolderToPutTheFileInIsShownAsAPath) {
    SecondaryDataAttempt notFound;
    notFound.PutFolder = "/data/orvendel/";
    const Message said = SecondaryDataMessage(notFound);
    EXPECT_EQ(MessageText(said), kNotFound + "\nPut it in /data/orvendel/");
    const MessageStyle marked{Language::English,
                              [](std::string_view Path) { return std::string("<").append(Path).append(">"); }};
    EXPECT_EQ(MessageText(said, marked), kNotFound + "\nPut it in </data/orvendel/>");
    EXPECT_EQ(MessageText(SecondaryDataMessage({}), marked), kNotFound);
}

// Root reads anything, so the look is made by an unprivileged child.
std::string MessageAsUnprivilegedUser(const SecondaryDataLookup& Lookup) {
    return RunInChildProcess([&] {
               const std::string error = DropPrivileges();
               return error.empty() ? Said(Lookup) : error;
           })
        .Text;
}

TEST(SecondaryDataLookup, UnreadableFileIsNotCalledMissing) {
    TempFolder folder;
    fs::permissions(folder.Path(), fs::perms::owner_all | fs::perms::others_exec | fs::perms::group_exec);
    const fs::path path = folder / "Combine.DAT";
    WriteFile(path, "lock-on data");
    fs::permissions(path, fs::perms::none);

    const std::string message = MessageAsUnprivilegedUser(SecondaryDataLookup({path.string()}));
    EXPECT_EQ(message, "Could not open \"" + path.string() + "\": " + std::strerror(EACCES) + ".");
}

TEST(SecondaryDataLookup, AsksUntilTheFileOpensOrTheUserGivesUp) {
    TempFolder folder;
    const fs::path path = folder / "Combine.DAT";
    const SecondaryDataLookup lookup({path.string()});

    std::vector<std::string> asked;
    const auto gaveUp = AcquireSecondaryData(lookup, [&](const Message& Asked) {
        asked.push_back(MessageText(Asked));
        return false;
    });
    EXPECT_FALSE(gaveUp);
    EXPECT_EQ(asked, std::vector<std::string>{kNotFound});
    EXPECT_FALSE(fs::exists(path));  // looking never creates it

    asked.clear();
    const auto found = AcquireSecondaryData(lookup, [&](const Message& Asked) {
        asked.push_back(MessageText(Asked));
        if (asked.size() == 2) WriteFile(path, "lock-on data");
        return true;
    });
    ASSERT_TRUE(found);
    EXPECT_EQ(found->Length(), 12u);
    EXPECT_EQ(asked.size(), 2u);
}

}  // namespace

}  // namespace orvendel
