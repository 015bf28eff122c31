#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "core/message.h"

namespace orvendel {

// A file operation that failed: what was being done (Action, one of the
// Files section's actions), to which file, and why. Said as the message
// FileProblem, "<Action> "<Path>": <Reason>.", or FileProblemListed when the
// reason ends in a list of lines; what() is its text in the user's language.
class FileError : public std::runtime_error {
public:
    // A plain reason loses its final full stop, which the message adds.
    FileError(MessageId Action, std::string Path, Message Reason);

    // The system's reason for Errno, in the user's language where the system
    // has it (PlatformErrnoReason).
    static FileError FromErrno(MessageId Action, std::string Path, int Errno);

    MessageId Action() const { return Action_; }
    const std::string& Path() const { return Path_; }
    const Message& Reason() const { return Reason_; }

    // The whole message: action, path and reason.
    Message Text() const;

private:
    struct PreparedReason {
        Message Said;
        bool Listed = false;
    };
    FileError(MessageId Action, std::string Path, PreparedReason Reason);
    static PreparedReason Prepared(Message Reason);

    MessageId Action_;
    std::string Path_;
    Message Reason_;
    bool Listed_ = false;
};

// A file that held more or fewer bytes than it announced when it was opened.
// One that announced none, as /proc files do, has a size that cannot be known.
FileError ChangedWhileReadError(const std::string& Path, std::uint64_t AnnouncedLength);

// A commit that would have replaced a file nobody allowed it to replace; the
// file was left as it is. Reason may add what the user can do about it.
class OutputExistsError : public FileError {
public:
    explicit OutputExistsError(const std::string& Path, MessageId Reason = MessageId::ItAlreadyExists)
        : FileError(MessageId::WillNotReplace, Path, Message(Reason)) {}
};

// A file that is no longer what it was when the user chose it.
class ChangedSinceChosenError : public FileError {
public:
    explicit ChangedSinceChosenError(const std::string& Path)
        : FileError(MessageId::CouldNotUse, Path, Message(MessageId::ChangedSinceChosen)) {}
};

}  // namespace orvendel
