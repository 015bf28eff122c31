// Where the Windows program looks for Combine.DAT, and where it asks for it.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/secondary_data_install.h"
#include "core/wide_text.h"
#include "platform/windows/windows_program_folders.h"
#include "tests/support/temp_folder.h"

namespace orvendel {
namespace {

// Both folders are passed in as arguments, so the cases do not depend on the machine's own
// environment and the paths need not exist.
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
    const std::string roaming = "C:\\Users\\J\u00fcrgen\\AppData\\Roaming";
    const std::string own = roaming + "\\Orvendel\\";
    // The put folder ends in one backslash in each case, whether or not the input had one, so a
    // file name can be appended directly. When application data is empty or relative, only the
    // program's folder is searched and it becomes the put folder too.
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
        SCOPED_TRACE(c.Label);
        const SecondaryDataLookup lookup = WindowsSecondaryDataLookup(c.ProgramFolder, c.AppData);
        EXPECT_EQ(lookup.Candidates(), c.Candidates);
        EXPECT_EQ(lookup.PutFolder(), c.PutFolder);
    }
}

TEST(WindowsProgramFolders, ProgramFolderHoldsTheProgram) {
    const std::string folder = WindowsProgramFolder();
    // Tied to the file name of the test program itself; renaming that program means changing it
    // here.
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(WideFromUtf8(folder + "\\windows_tests.exe")))) << folder;
}

// Users' own folders are named in any script, and install-data copies there.
TEST(WindowsProgramFolders, InstallsCombineDatIntoAFolderNamedInAnyScript) {
    const TempFolder folder("orvendel-install");
    // Only named, never created by the test, so the installation has to make this folder as well
    // as the Orvendel folder inside it.
    const std::filesystem::path roaming = folder.Path() / std::u8string(u8"J\u00fcrgen \u30bd\u30cb\u30c3\u30af");
    const std::string data(262144, 'd');  // lock-on data is of one size
    WriteFile(folder / "dat.bin", data);
    // The program folder given here plays no part in the result, since an absolute application
    // data folder comes first for putting the file.
    const std::string put = WindowsSecondaryDataLookup("D:\\Orvendel", Utf8FromWide(roaming.wstring())).PutFolder();
    const std::string target = InstallSecondaryData(Utf8FromWide((folder / "dat.bin").wstring()), put);
    // The source is called dat.bin, so this also shows that the copy gets the name the lookup
    // searches for.
    EXPECT_EQ(target, put + "Combine.DAT");
    EXPECT_TRUE(ReadFile(roaming / "Orvendel" / "Combine.DAT") == data);
}

}  // namespace
}  // namespace orvendel
