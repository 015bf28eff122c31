#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace orvendel {

// A file operation that failed: what was being done, to which file, and why.
// Every message has the one shape "<Action> "<Path>": <Reason>.".
class FileError : public std::runtime_error {
public:
    // Reason without its final full stop; one that ends in a list of lines
    // gets none.
    FileError(const std::string& Action, const std::string& Path, const std::string& Reason);

    // The system's reason for Errno.
    static FileError FromErrno(const std::string& Action, const std::string& Path, int Errno);

    const std::string& Action() const { return Action_; }
    const std::string& Path() const { return Path_; }
    const std::string& Reason() const { return Reason_; }

private:
    std::string Action_;
    std::string Path_;
    std::string Reason_;
};

// A file that held more or fewer bytes than it announced when it was opened.
// One that announced none, as /proc files do, has a size that cannot be known.
FileError ChangedWhileReadError(const std::string& Path, std::uint64_t AnnouncedLength);

// A commit that would have replaced a file nobody allowed it to replace; the
// file was left as it is.
class OutputExistsError : public FileError {
public:
    explicit OutputExistsError(const std::string& Path) : FileError("Will not replace", Path, "it already exists") {}
};

// A file that is no longer what it was when the user chose it.
class ChangedSinceChosenError : public FileError {
public:
    explicit ChangedSinceChosenError(const std::string& Path)
        : FileError("Could not use", Path, "it changed since it was chosen; select it again") {}
};

}  // namespace orvendel
