#include "core/file_error.h"

#include <cstring>

namespace orvendel {

namespace {

// Built in steps: GCC 12 warns wrongly about overlap in a single sum.
std::string Message(const std::string& Action, const std::string& Path, const std::string& Reason) {
    std::string message = Action;
    message += " \"";
    message += Path;
    message += "\": ";
    message += Reason;
    // A reason that ends in a list of lines has no full stop of its own.
    if (Reason.find('\n') == std::string::npos && (Reason.empty() || Reason.back() != '.')) message += '.';
    return message;
}

std::string WithoutFullStop(std::string Reason) {
    if (!Reason.empty() && Reason.back() == '.') Reason.pop_back();
    return Reason;
}

}  // namespace

FileError::FileError(const std::string& Action, const std::string& Path, const std::string& Reason)
    : std::runtime_error(Message(Action, Path, Reason)),
      Action_(Action),
      Path_(Path),
      Reason_(WithoutFullStop(Reason)) {}

FileError FileError::FromErrno(const std::string& Action, const std::string& Path, int Errno) {
    return FileError(Action, Path, std::strerror(Errno));
}

FileError ChangedWhileReadError(const std::string& Path, std::uint64_t AnnouncedLength) {
    return FileError(
        "Could not read", Path,
        AnnouncedLength == 0 ? "its size cannot be known in advance" : "it changed while it was being read");
}

}  // namespace orvendel
