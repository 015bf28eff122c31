#include "platform/windows/win32_error.h"

#include <cerrno>
#include <utility>

#include "core/wide_text.h"

namespace orvendel {

namespace {

struct ErrnoFor {
    DWORD Code;
    int Errno;
};

constexpr ErrnoFor kErrnoTable[] = {
    {ERROR_FILE_NOT_FOUND, ENOENT},    {ERROR_PATH_NOT_FOUND, ENOENT}, {ERROR_BAD_NETPATH, ENOENT},
    {ERROR_ACCESS_DENIED, EACCES},     {ERROR_DISK_FULL, ENOSPC},      {ERROR_HANDLE_DISK_FULL, ENOSPC},
    {ERROR_FILE_EXISTS, EEXIST},       {ERROR_ALREADY_EXISTS, EEXIST}, {ERROR_WRITE_PROTECT, EROFS},
    {ERROR_NOT_ENOUGH_MEMORY, ENOMEM}, {ERROR_OUTOFMEMORY, ENOMEM},
};

struct ReasonFor {
    DWORD Code;
    MessageId Reason;
};

// Errors whose system text misleads or says too little: Windows' own words
// for a file held open by another program speak of a "process".
constexpr ReasonFor kReasonTable[] = {
    {ERROR_SHARING_VIOLATION, MessageId::AnotherProgramUsesIt},
    {ERROR_LOCK_VIOLATION, MessageId::AnotherProgramUsesIt},
};

Message SystemText(DWORD Code) {
    wchar_t* text = nullptr;
    const DWORD length =
        ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, Code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    if (length == 0) return Message(MessageId::WindowsErrorNumber).Number(Code);
    std::string reason = Utf8FromWide({text, length});
    ::LocalFree(text);
    // The system's sentence ends in a full stop and a line break; the message adds its own.
    while (!reason.empty() &&
           (reason.back() == '\n' || reason.back() == '\r' || reason.back() == ' ' || reason.back() == '.')) {
        reason.pop_back();
    }
    return Message::Plain(std::move(reason));
}

}  // namespace

FileError Win32FileError(MessageId Action, const std::string& Path, DWORD Code) {
    for (const ReasonFor& entry : kReasonTable) {
        if (entry.Code == Code) return FileError(Action, Path, Message(entry.Reason));
    }
    for (const ErrnoFor& entry : kErrnoTable) {
        if (entry.Code == Code) return FileError::FromErrno(Action, Path, entry.Errno);
    }
    return FileError(Action, Path, SystemText(Code));
}

}  // namespace orvendel
