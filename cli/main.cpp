#include "cli/command_line.h"

// The program sets no locale: the system's reasons come in the language it
// speaks from a locale of their own (PlatformErrnoReason), and numbers and
// the JSON stay as the C locale writes them.
int main(int argc, char** argv) { return orvendel::RunCommandLine(argc, argv); }
