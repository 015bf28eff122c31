// What the command line decides before any image is read: the note for a
// console of its own, and which image arguments are expanded.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/image_argument.h"
#include "tests/support/temp_folder.h"

namespace orvendel {
namespace {

MessageId NoteFor(std::vector<std::string> Args) {
    Args.insert(Args.begin(), "orvendel-cli.exe");
    std::vector<char*> argv;
    for (std::string& arg : Args) argv.push_back(arg.data());
    const Message note = OwnConsoleNote(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(note.Id(), MessageId::CliOwnConsole);
    EXPECT_EQ(note.Args().at(1).Inner.at(0).Id(), MessageId::CliPressEnter);
    return note.Args().at(0).Inner.at(0).Id();
}

TEST(CommandLine, OwnConsoleNoteTellsDroppedFilesFromADoubleClick) {
    struct Case {
        const char* Label;
        std::vector<std::string> Args;
        MessageId Said;
    };
    for (const Case& c : {
             Case{"double-clicked", {}, MessageId::CliWhatItIs},
             Case{"one file dropped", {"C:\\Games\\S&K.bin"}, MessageId::CliDroppedFiles},
             Case{"two files dropped", {"C:\\Games\\S&K.bin", "D:\\Sonic 3.7z"}, MessageId::CliDroppedFiles},
             Case{"a shortcut asking for the version", {"--version"}, MessageId::CliWhatItIs},
             Case{"a shortcut that runs a subcommand", {"identify", "C:\\Games\\S&K.bin"}, MessageId::CliWhatItIs},
             Case{"a subcommand after an option", {"--help", "combine"}, MessageId::CliWhatItIs},
         }) {
        SCOPED_TRACE(c.Label);
        EXPECT_EQ(NoteFor(c.Args), c.Said);
    }
}

// The member of an archive is a name inside it, never a pattern for files beside it.
TEST(CommandLine, ImageArgumentsExpandedButNotAnArchivesMember) {
    const TempFolder folder("orvendel-expansion");
    WriteFile(folder / "pack.zip", "not read here");
    const std::string pack = (folder / "pack.zip").string();
    const auto expand = [](const std::string& Argument) {
        return std::vector<std::string>{Argument + "-1", Argument + "-2"};
    };
    const std::vector<std::string> expanded = ExpandImageArguments({"*.bin", pack + "#*.bin", "s?.md"}, expand);
    EXPECT_EQ(expanded, (std::vector<std::string>{"*.bin-1", "*.bin-2", pack + "#*.bin", "s?.md-1", "s?.md-2"}));
}

}  // namespace
}  // namespace orvendel
