// Which consoles close with the program, so that it waits for Enter in them.

#include <gtest/gtest.h>

#include "platform/windows/own_console.h"

namespace orvendel {
namespace {

// The answer is yes only for one process, console input and no Wine together. The second, fourth
// and last rows each change just one of these from the first row, so dropping a condition from
// IsOwnConsole fails a row.
TEST(OwnConsole, OnlyAConsoleOfItsOwnThatItReads) {
    struct Case {
        const char* Label;
        unsigned long Processes;
        bool InputIsConsole;
        bool UnderWine;
        bool Own;
    };
    for (const Case& c : {
             Case{"double-clicked, or files dropped on it", 1, true, false, true},
             Case{"started from cmd or PowerShell", 2, true, false, false},
             Case{"from a batch file run by a prompt", 3, true, false, false},
             Case{"its input redirected from a file or a pipe", 1, false, false, false},
             Case{"a pipe from a prompt", 2, false, false, false},
             Case{"no console at all, as CTest starts it", 0, false, false, false},
             Case{"wine in a Unix terminal", 1, true, true, false},
         }) {
        SCOPED_TRACE(c.Label);
        EXPECT_EQ(IsOwnConsole(c.Processes, c.InputIsConsole, c.UnderWine), c.Own);
    }
}

}  // namespace
}  // namespace orvendel
