#include "file_error.h"

#include <cstring>

FileError FileError::FromErrno(const std::string& Action, const std::string& Path, int Errno) {
    return FileError(Action + " \"" + Path + "\": " + std::strerror(Errno) + ".");
}

namespace orvendel {

namespace {

// Built in steps: GCC 12 warns wrongly about overlap in a single sum.
std::string AlreadyExists(const std::string& Path) {
    std::string message = "Will not replace \"";
    message += Path;
    message += "\": it already exists.";
    return message;
}

}  // namespace

OutputExistsError::OutputExistsError(const std::string& Path) : FileError(AlreadyExists(Path)), Path_(Path) {}

}  // namespace orvendel
