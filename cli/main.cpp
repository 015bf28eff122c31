#include <clocale>

#include "cli/command_line.h"

int main(int argc, char** argv) {
    // The system's own reasons (a file not found, say) in the user's
    // language too, where the system has them.
    std::setlocale(LC_MESSAGES, "");
    return orvendel::RunCommandLine(argc, argv);
}
