#pragma once

#include <windows.h>

#include <string>

#include "core/file_error.h"

namespace orvendel {

// "<Action> "<Path>": <reason>." for a Win32 error code. The errors POSIX
// also knows are told in the same words as there, a file another program
// holds open as such, and others in Windows' words.
FileError Win32FileError(MessageId Action, const std::string& Path, DWORD Code);

}  // namespace orvendel
