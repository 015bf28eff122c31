// Where the Windows program looks for Combine.DAT, and where it asks for it.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/windows/wide_path.h"
#include "platform/windows/windows_program_folders.h"

namespace orvendel {
namespace {

// Candidates are compared in order, the program's folder first. PutFolder is expected with its
// closing backslash in every row.
TEST(WindowsProgramFolders, CombineDatBesideTheProgramThenInAppData) {
    struct Case {
        const char* Label;
        std::string ProgramFolder;
        std::string AppData;
        std::vector<std::string> Candidates;
        std::string PutFolder;
    };
    const std::string program = "D:\\Spiele\\Orvendel";
    const std::string programDat = "D:\\Spiele\\Orvendel\\Combine.DAT";
    // The letter outside ASCII has to come through unchanged in the candidates and the put folder.
    const std::string roaming = "C:\\Users\\J\u00fcrgen\\AppData\\Roaming";
    const std::string own = roaming + "\\Orvendel\\";
    // An empty or relative application data folder adds no candidate, and the put folder falls
    // back to the program's own. A closing backslash on the input must not be doubled, and a path
    // starting with two backslashes counts as absolute.
    for (const Case& c : {
             Case{"application data folder", program, roaming, {programDat, own + "Combine.DAT"}, own},
             Case{"with a closing backslash", program + "\\", roaming + "\\", {programDat, own + "Combine.DAT"}, own},
             Case{"network share",
                  program,
                  "\\\\server\\home\\j",
                  {programDat, "\\\\server\\home\\j\\Orvendel\\Combine.DAT"},
                  "\\\\server\\home\\j\\Orvendel\\"},
             Case{"unset", program, "", {programDat}, program + "\\"},
             Case{"relative, so not trusted", program, "Roaming", {programDat}, program + "\\"},
         }) {
        // The expectations below don't stop the loop, so the label tells which row failed.
        SCOPED_TRACE(c.Label);
        const SecondaryDataLookup lookup = WindowsSecondaryDataLookup(c.ProgramFolder, c.AppData);
        EXPECT_EQ(lookup.Candidates(), c.Candidates);
        EXPECT_EQ(lookup.PutFolder(), c.PutFolder);
    }
}

TEST(WindowsProgramFolders, ProgramFolderHoldsTheProgram) {
    const std::string folder = WindowsProgramFolder();
    // Needs the test program to be named windows_tests.exe. The path is widened from UTF-8 because
    // Windows would read a narrow one in its own code page.
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(WideFromUtf8(folder + "\\windows_tests.exe")))) << folder;
}

}  // namespace
}  // namespace orvendel
