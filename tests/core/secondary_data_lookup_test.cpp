#include "core/secondary_data_lookup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "child_process.h"
#include "temp_folder.h"

namespace orvendel {

namespace {

namespace fs = std::filesystem;

const std::string kNotFound =
    "The Combine.DAT file was not found. This\n"
    "file is required to combine Sonic 2 with\n"
    "Sonic & Knuckles.";

std::string Message(const SecondaryDataLookup& Lookup) { return SecondaryDataMessage(Lookup.Open()); }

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
    EXPECT_NE(blocked.Problem.find((folder / "a" / "Combine.DAT").string()), std::string::npos) << blocked.Problem;

    EXPECT_EQ(SecondaryDataLookup::ForProgramFolder("/opt/x").Candidates(),
              std::vector<std::string>{"/opt/x/Combine.DAT"});
}

// An environment made of the given variables only.
EnvironmentReader Environment(const std::map<std::string, std::string>& Variables) {
    return [Variables](const char* Name) -> const char* {
        const auto found = Variables.find(Name);
        return found == Variables.end() ? nullptr : found->second.c_str();
    };
}

TEST(SecondaryDataLookup, SearchesTheProgramFolderThenTheDataFolders) {
    struct Case {
        const char* Name;
        std::map<std::string, std::string> Variables;
        std::vector<std::string> Candidates;
        std::string PutFolder;
    };
    const std::string app = "/opt/app/Combine.DAT";
    const Case cases[] = {
        {"both set",
         {{"HOME", "/home/u"}, {"XDG_DATA_HOME", "/data"}, {"XDG_DATA_DIRS", "/a:/b/"}},
         {app, "/data/orvendel/Combine.DAT", "/a/orvendel/Combine.DAT", "/b/orvendel/Combine.DAT"},
         "/data/orvendel/"},
        {"neither set",
         {{"HOME", "/home/u"}},
         {app, "/home/u/.local/share/orvendel/Combine.DAT", "/usr/local/share/orvendel/Combine.DAT",
          "/usr/share/orvendel/Combine.DAT"},
         "/home/u/.local/share/orvendel/"},
        {"both empty",
         {{"HOME", "/home/u"}, {"XDG_DATA_HOME", ""}, {"XDG_DATA_DIRS", ""}},
         {app, "/home/u/.local/share/orvendel/Combine.DAT", "/usr/local/share/orvendel/Combine.DAT",
          "/usr/share/orvendel/Combine.DAT"},
         "/home/u/.local/share/orvendel/"},
        {"relative entries skipped",
         {{"HOME", "/home/u"}, {"XDG_DATA_HOME", "data"}, {"XDG_DATA_DIRS", "rel::/c"}},
         {app, "/home/u/.local/share/orvendel/Combine.DAT", "/c/orvendel/Combine.DAT"},
         "/home/u/.local/share/orvendel/"},
        {"no home", {{"XDG_DATA_DIRS", "/c"}}, {app, "/c/orvendel/Combine.DAT"}, ""},
    };
    for (const Case& c : cases) {
        const SecondaryDataLookup lookup =
            SecondaryDataLookup::ForInstalledProgram("/opt/app", Environment(c.Variables));
        EXPECT_EQ(lookup.Candidates(), c.Candidates) << c.Name;
        EXPECT_EQ(lookup.PutFolder(), c.PutFolder) << c.Name;
    }
}

// Files in scratch folders standing for each place: the earliest place that
// holds one decides, and with none the message says where to put it.
TEST(SecondaryDataLookup, FindsTheFileInTheFirstPlaceThatHoldsIt) {
    TempFolder folder;
    const std::map<std::string, std::string> variables{
        {"XDG_DATA_HOME", (folder / "home").string()},
        {"XDG_DATA_DIRS", (folder / "a").string() + ":" + (folder / "b").string()}};
    const SecondaryDataLookup lookup =
        SecondaryDataLookup::ForInstalledProgram((folder / "app").string(), Environment(variables));
    const std::string putFolder = (folder / "home" / "orvendel").string() + "/";
    EXPECT_EQ(Message(lookup), kNotFound + "\nPut it in " + putFolder);

    const char* places[] = {"b/orvendel", "a/orvendel", "home/orvendel", "app"};
    for (const char* place : places) {
        fs::create_directories(folder / place);
        WriteFile(folder / place / "Combine.DAT", place);
        const SecondaryDataAttempt found = lookup.Open();
        ASSERT_TRUE(found.File) << place;
        EXPECT_EQ(found.File->Path(), (folder / place / "Combine.DAT").string());
    }
}

// Missing gives the three lines alone; a file that is there but unusable is
// not called missing: it is named with the reason, alone.
TEST(SecondaryDataLookup, MessageNamesAnUnusableFileAndWhy) {
    TempFolder folder;
    const fs::path path = folder / "Combine.DAT";
    const SecondaryDataLookup lookup({path.string()});
    const std::string notRegular = "Could not open \"" + path.string() + "\": it is not a regular file.";

    EXPECT_EQ(Message(lookup), kNotFound);
    EXPECT_EQ(Message(SecondaryDataLookup({(folder / "no-folder" / "Combine.DAT").string()})), kNotFound);

    fs::create_directory(path);
    EXPECT_EQ(Message(lookup), notRegular);
    fs::remove(path);

    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    EXPECT_EQ(Message(lookup), notRegular);
}

// Root reads anything, so the look is made by an unprivileged child.
std::string MessageAsUnprivilegedUser(const SecondaryDataLookup& Lookup) {
    return RunInChildProcess([&] {
               const std::string error = DropPrivileges();
               return error.empty() ? Message(Lookup) : error;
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
    const auto gaveUp = AcquireSecondaryData(lookup, [&](const std::string& Message) {
        asked.push_back(Message);
        return false;
    });
    EXPECT_FALSE(gaveUp);
    EXPECT_EQ(asked, std::vector<std::string>{kNotFound});
    EXPECT_FALSE(fs::exists(path));  // looking never creates it

    asked.clear();
    const auto found = AcquireSecondaryData(lookup, [&](const std::string& Message) {
        asked.push_back(Message);
        if (asked.size() == 2) WriteFile(path, "lock-on data");
        return true;
    });
    ASSERT_TRUE(found);
    EXPECT_EQ(found->Length(), 12u);
    EXPECT_EQ(asked.size(), 2u);
}

}  // namespace

}  // namespace orvendel
