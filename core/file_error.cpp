#include "file_error.h"

#include <cstring>

FileError FileError::FromErrno(const std::string& Action, const std::string& Path, int Errno) {
    return FileError(Action + " \"" + Path + "\": " + std::strerror(Errno) + ".");
}
