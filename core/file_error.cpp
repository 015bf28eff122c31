#include "core/file_error.h"

#include <utility>

#include "core/errno_reason.h"
#include "core/message_text.h"

namespace orvendel {

namespace {

// A system's or a library's reason, which may end in a full stop of its own.
Message WithoutFullStop(Message Reason) {
    if (Reason.Id() != MessageId::Verbatim || Reason.Args().size() != 1) return Reason;
    std::string text = Reason.Args().front().Text;
    if (text.empty() || text.back() != '.') return Reason;
    text.pop_back();
    return Message::Plain(std::move(text));
}

Message Whole(MessageId Action, const std::string& Path, const Message& Reason, bool Listed) {
    return Message(Listed ? MessageId::FileProblemListed : MessageId::FileProblem)
        .Part(Message(Action))
        .File(Path)
        .Part(Reason);
}

// A reason that ends in a list of lines has no full stop after it. Lines are
// the words' own: a name with a line feed in it makes none.
bool IsListed(const Message& Reason) {
    MessageStyle namesLeftOut;
    namesLeftOut.ShowFile = [](std::string_view) { return std::string(); };
    return MessageText(Reason, namesLeftOut).find('\n') != std::string::npos;
}

}  // namespace

FileError::FileError(MessageId Action, std::string Path, Message Reason)
    : FileError(Action, std::move(Path), Prepared(std::move(Reason))) {}

FileError::FileError(MessageId Action, std::string Path, PreparedReason Reason)
    : std::runtime_error(MessageText(Whole(Action, Path, Reason.Said, Reason.Listed))),
      Action_(Action),
      Path_(std::move(Path)),
      Reason_(std::move(Reason.Said)),
      Listed_(Reason.Listed) {}

FileError::PreparedReason FileError::Prepared(Message Reason) {
    const bool listed = IsListed(Reason);
    return {listed ? std::move(Reason) : WithoutFullStop(std::move(Reason)), listed};
}

Message FileError::Text() const { return Whole(Action_, Path_, Reason_, Listed_); }

FileError FileError::FromErrno(MessageId Action, std::string Path, int Errno) {
    return FileError(Action, std::move(Path), Message::Plain(PlatformErrnoReason(Errno, UserLanguage())));
}

FileError ChangedWhileReadError(const std::string& Path, std::uint64_t AnnouncedLength) {
    return FileError(MessageId::CouldNotRead, Path,
                     Message(AnnouncedLength == 0 ? MessageId::SizeUnknownInAdvance : MessageId::ChangedWhileRead));
}

}  // namespace orvendel
