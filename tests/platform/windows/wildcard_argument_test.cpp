// Wildcards in an argument, expanded as Windows programs expand them.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/wide_text.h"
#include "platform/windows/wildcard_argument.h"
#include "tests/support/temp_folder.h"

namespace orvendel {
namespace {

namespace fs = std::filesystem;

// The folder mixes names that differ in case, extension and script with a directory that also ends
// in .bin, so a wrong rule for any of these changes an expected list below.
TEST(WildcardArgument, MatchingFilesInTheirFolderSortedByName) {
    const TempFolder folder("orvendel-wildcards");
    for (const char* name : {"b.bin", "A.bin", "c.BIN", "ab.bin", "notes.txt", "a.smd"}) WriteFile(folder / name, "x");
    // Built from a u8string so that the path reads the bytes as UTF-8; plain char text could be
    // read in another code page and give another name.
    WriteFile(folder.Path() / std::u8string(u8"\u00e9t\u00e9 \u30bd\u30cb\u30c3\u30af.bin"), "x");
    fs::create_directory(folder / "folder.bin");
    const std::string dir = Utf8FromWide(folder.Path().wstring());
    const std::string slashed = Utf8FromWide(folder.Path().generic_wstring());
    // Compared with UTF-8 results, so this needs narrow literals to be encoded in UTF-8.
    const std::string summer = "\u00e9t\u00e9 \u30bd\u30cb\u30c3\u30af.bin";
    struct Case {
        const char* Label;
        std::string Argument;
        std::vector<std::string> Expanded;
    };
    // The lists are compared in order. In *b.?in the star may stand for nothing, so b.bin matches
    // as well as ab.bin.
    for (const Case& c : {
             Case{"* in any case, files only, names beyond ASCII",
                  dir + "\\*.bin",
                  {dir + "\\A.bin", dir + "\\ab.bin", dir + "\\b.bin", dir + "\\c.BIN", dir + "\\" + summer}},
             Case{"? for one character", dir + "\\?.bin", {dir + "\\A.bin", dir + "\\b.bin", dir + "\\c.BIN"}},
             Case{"both", dir + "\\*b.?in", {dir + "\\ab.bin", dir + "\\b.bin"}},
             Case{"the folder as it was written", slashed + "/*.smd", {slashed + "/a.smd"}},
             Case{"no match stands as it was", dir + "\\*.zip", {dir + "\\*.zip"}},
             Case{"no wildcard stands as it was, found or not", dir + "\\missing.bin", {dir + "\\missing.bin"}},
             Case{"wildcards in the folder part are not expanded", slashed + "*/b.bin", {slashed + "*/b.bin"}},
         }) {
        SCOPED_TRACE(c.Label);
        EXPECT_EQ(ExpandWildcard(c.Argument), c.Expanded);
    }
}

}  // namespace
}  // namespace orvendel
