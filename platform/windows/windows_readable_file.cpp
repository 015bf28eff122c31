/*
 * Opens a regular file and serves reads at given offsets from one handle, held from Open until the
 * destructor. Open closes the handle itself on each refusal, because no object owns it yet. Calls
 * go through CurrentWin32Calls, and failures become FileErrors that name the path.
 */
#include "platform/windows/windows_readable_file.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "core/file_error.h"
#include "core/partial_transfer.h"
#include "platform/windows/wide_path.h"
#include "platform/windows/win32_calls.h"
#include "platform/windows/win32_error.h"

namespace orvendel {

namespace {

// Keeps a request within a DWORD: 4 GiB cast directly would ask for 0 bytes.
constexpr DWORD kLargestRead = 1u << 30;

}  // namespace

std::unique_ptr<WindowsReadableFile> WindowsReadableFile::Open(const std::string& Path) {
    Win32Calls& calls = CurrentWin32Calls();
    // Folders open only with backup semantics; they are refused below with the same words as devices.
    const HANDLE handle =
        calls.Open(SystemPath(Path), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS);
    if (handle == INVALID_HANDLE_VALUE) throw Win32FileError(MessageId::CouldNotOpen, Path, ::GetLastError());
    BY_HANDLE_FILE_INFORMATION info{};
    // Only disk files are asked for their information; for others info stays zeroed and the check
    // below refuses them.
    const bool isDisk = calls.Type(handle) == FILE_TYPE_DISK;
    if (isDisk && !calls.Information(handle, &info)) {
        // Taken before Close, which may overwrite it.
        const DWORD error = ::GetLastError();
        calls.Close(handle);
        throw Win32FileError(MessageId::CouldNotRead, Path, error);
    }
    if (!isDisk || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        calls.Close(handle);
        throw FileError(MessageId::CouldNotOpen, Path, Message(MessageId::NotRegularFile));
    }
    // High 1 and low 5 make 4294967301. The length is taken once, so later growth does not show.
    const std::uint64_t length = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    return std::unique_ptr<WindowsReadableFile>(new WindowsReadableFile(Path, handle, length));
}

WindowsReadableFile::WindowsReadableFile(std::string Path, HANDLE Handle, std::uint64_t Length)
    : Path_(std::move(Path)), Handle_(Handle), Length_(Length) {}

WindowsReadableFile::~WindowsReadableFile() {
    // Only read from, so a failing close loses nothing.
    CurrentWin32Calls().Close(Handle_);
}

std::size_t WindowsReadableFile::ReadAt(std::uint64_t Offset, char* Buffer, std::size_t Count) {
    return TransferWhole(Count, [&](std::size_t Done, std::size_t Left) -> std::optional<std::size_t> {
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(Left, kLargestRead));
        DWORD got = 0;
        // Each piece names its own offset, so reads do not depend on where an earlier one stopped.
        if (CurrentWin32Calls().ReadAt(Handle_, Offset + Done, Buffer + Done, want, &got)) return got;
        const DWORD error = ::GetLastError();
        // Reading at or past the end counts as 0 bytes, not as a failure.
        if (error == ERROR_HANDLE_EOF) return 0;
        throw Win32FileError(MessageId::CouldNotRead, Path_, error);
    });
}

}  // namespace orvendel
