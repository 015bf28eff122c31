#pragma once

#include <stdexcept>
#include <string>

// A file operation that failed, with a message for the user that names the
// file and the system's reason.
class FileError : public std::runtime_error {
public:
    explicit FileError(const std::string& Message) : std::runtime_error(Message) {}

    // "<Action> "<Path>": <strerror(Errno)>."
    static FileError FromErrno(const std::string& Action, const std::string& Path, int Errno);
};
