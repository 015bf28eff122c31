#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/message.h"

namespace orvendel {

// What one identify argument stands for, where no shell expands wildcards
// before the program sees them.
using ArgumentExpansion = std::function<std::vector<std::string>(const std::string&)>;

// Parses orvendel-cli's arguments and runs the subcommand; returns the exit
// status. Usage errors give kExitUsage with a short usage line. Expand, when
// given, expands identify's image arguments (never an ARCHIVE#MEMBER).
int RunCommandLine(int argc, char** argv, const ArgumentExpansion& Expand = {});

// What the program says last in a console opened for it alone, which closes
// as it ends: what it is and where the window is, or, for files dropped on it
// (arguments, but no subcommand), where to drop them.
Message OwnConsoleNote(int argc, char** argv);

}  // namespace orvendel
