#pragma once

// What orvendel-cli tells the shell.
enum ExitStatus : int {
    kExitSuccess = 0,
    kExitRefused = 1,     // the rules refuse it, or an image could not be identified
    kExitUsage = 2,       // the command line is wrong
    kExitFileError = 3,   // a file could not be opened, read or written
};
