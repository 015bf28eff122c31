/*
 * Serves files by path. Opening and staging go to the two file classes, while what a path is and
 * which file it names are found here by opening it without access rights and asking the handle.
 * Both questions share the file fully and close the handle before returning. A Win32 call that
 * fails is told in the result, not thrown.
 */
#include "platform/windows/windows_file_system.h"

#include "platform/windows/wide_path.h"
#include "platform/windows/win32_calls.h"
#include "platform/windows/windows_readable_file.h"
#include "platform/windows/windows_staged_file.h"

namespace orvendel {

std::unique_ptr<ReadableFile> WindowsFileSystem::OpenForReading(const std::string& Path) {
    return WindowsReadableFile::Open(Path);
}

std::unique_ptr<StagedFile> WindowsFileSystem::CreateStaged(const std::string& Path) {
    return WindowsStagedFile::Create(Path);
}

// Opened without access, so that links are followed and devices such as NUL,
// which have file attributes, show what they are.
PathKind WindowsFileSystem::Probe(const std::string& Path) {
    Win32Calls& calls = CurrentWin32Calls();
    // Backup semantics let a folder be opened too; without them it would fail here.
    const HANDLE handle = calls.Open(SystemPath(Path), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        // Any other error, such as access denied, does not show that the name is free, so it must
        // not count as missing.
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? PathKind::Missing : PathKind::Other;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const bool regular = calls.Type(handle) == FILE_TYPE_DISK && calls.Information(handle, &info) &&
                         (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    calls.Close(handle);
    return regular ? PathKind::RegularFile : PathKind::Other;
}

// The volume's serial number and the file's index, which hard links share.
std::optional<FileIdentity> WindowsFileSystem::Identify(const std::string& Path) {
    Win32Calls& calls = CurrentWin32Calls();
    const HANDLE handle = calls.Open(SystemPath(Path), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = calls.Information(handle, &info);
    calls.Close(handle);
    if (!known) return std::nullopt;
    // High 2 and low 5 give 0x200000005. The cast comes first because a 32-bit value cannot be
    // shifted by 32.
    return FileIdentity{info.dwVolumeSerialNumber,
                        (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

FileSystem& PlatformFileSystem() {
    // Built on first use and kept until the program ends; callers share it and do not own it.
    static WindowsFileSystem system;
    return system;
}

}  // namespace orvendel
