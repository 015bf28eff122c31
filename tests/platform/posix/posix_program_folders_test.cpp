/*
 * Checks where the lookup searches for Combine.DAT and which folder it names for storing the file.
 * Both tests build the lookup from a program folder and a made-up environment, so the variables of
 * the machine running them don't affect the result. The first compares the candidate paths as
 * text; the second puts real files in scratch folders and opens them through one lookup.
 */
#include "platform/posix/posix_program_folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/message_text.h"
#include "tests/support/expected_texts.h"
#include "tests/support/temp_folder.h"

namespace orvendel {

namespace {

namespace fs = std::filesystem;

const std::string kNotFound(kSecondaryDataNotFoundText);

// An environment made of the given variables only.
EnvironmentReader Environment(const std::map<std::string, std::string>& Variables) {
    // Captured by copy: the reader outlives the caller's map, and the pointers it returns point
    // into its own copy.
    return [Variables](const char* Name) -> const char* {
        const auto found = Variables.find(Name);
        // Null means unset, while a variable set to nothing yields "", so the "both empty" case
        // differs from "neither set".
        return found == Variables.end() ? nullptr : found->second.c_str();
    };
}

TEST(XdgSecondaryDataLookup, SearchesTheProgramFolderThenTheDataFolders) {
    struct Case {
        const char* Name;
        std::map<std::string, std::string> Variables;
        std::vector<std::string> Candidates;
        // Ends in a slash, or is empty when neither XDG_DATA_HOME nor HOME gives a folder.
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
        const SecondaryDataLookup lookup = XdgSecondaryDataLookup("/opt/app", Environment(c.Variables));
        EXPECT_EQ(lookup.Candidates(), c.Candidates) << c.Name;
        EXPECT_EQ(lookup.PutFolder(), c.PutFolder) << c.Name;
    }
}

// Files in scratch folders standing for each place: the earliest place that
// holds one decides, and with none the message says where to put it.
TEST(XdgSecondaryDataLookup, FindsTheFileInTheFirstPlaceThatHoldsIt) {
    TempFolder folder;
    const std::map<std::string, std::string> variables{
        {"XDG_DATA_HOME", (folder / "home").string()},
        {"XDG_DATA_DIRS", (folder / "a").string() + ":" + (folder / "b").string()}};
    const SecondaryDataLookup lookup = XdgSecondaryDataLookup((folder / "app").string(), Environment(variables));
    const std::string putFolder = (folder / "home" / "orvendel").string() + "/";
    // Must run before the loop below creates any file, since it expects the search to fail.
    EXPECT_EQ(MessageText(SecondaryDataMessage(lookup.Open())), kNotFound + "\nPut it in " + putFolder);

    // Last searched comes first. Files from earlier rounds stay, so by the third round a, b and
    // home all hold one and home must win. In search order, app would win every round.
    const char* places[] = {"b/orvendel", "a/orvendel", "home/orvendel", "app"};
    for (const char* place : places) {
        fs::create_directories(folder / place);
        WriteFile(folder / place / "Combine.DAT", place);
        // The same lookup is opened again each round, so it has to notice files added since the
        // previous call.
        const SecondaryDataAttempt found = lookup.Open();
        // Stops the test here on failure, as the next line dereferences File.
        ASSERT_TRUE(found.File) << place;
        EXPECT_EQ(found.File->Path(), (folder / place / "Combine.DAT").string());
    }
}

}  // namespace

}  // namespace orvendel
