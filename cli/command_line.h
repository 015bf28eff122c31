#pragma once

namespace orvendel {

// Parses orvendel-cli's arguments and runs the subcommand; returns the exit
// status. Usage errors give kExitUsage with a short usage line.
int RunCommandLine(int argc, char** argv);

}  // namespace orvendel
