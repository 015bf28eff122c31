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

namespace orvendel {

// A commit that would have replaced a file nobody allowed it to replace; the
// file was left as it is.
class OutputExistsError : public FileError {
public:
    explicit OutputExistsError(const std::string& Path);
    const std::string& Path() const { return Path_; }

private:
    std::string Path_;
};

}  // namespace orvendel
