// The command line's entry point on Windows: the arguments arrive as UTF-16
// and are passed on in UTF-8, as every path in the program is.
#include <windows.h>

#include <iostream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/terminal_message.h"
#include "core/wide_text.h"
#include "platform/windows/own_console.h"
#include "platform/windows/wildcard_argument.h"

int wmain(int argc, wchar_t** argv) {
    // Messages are UTF-8; a console shows them as such.
    ::SetConsoleOutputCP(CP_UTF8);
    std::vector<std::string> arguments;
    arguments.reserve(static_cast<std::size_t>(argc));
    for (int i = 0; i < argc; ++i) arguments.push_back(orvendel::Utf8FromWide(argv[i]));
    std::vector<char*> pointers;
    for (std::string& argument : arguments) pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    const int status = orvendel::RunCommandLine(argc, pointers.data(), orvendel::ExpandWildcard);
    // A console Explorer opened would close before anything could be read.
    if (orvendel::HasOwnConsole()) {
        std::cerr.flush();
        std::cout << orvendel::TerminalMessage(orvendel::OwnConsoleNote(argc, pointers.data())) << std::endl;
        orvendel::WaitForEnter();
    }
    return status;
}
