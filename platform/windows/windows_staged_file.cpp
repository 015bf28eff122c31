#include "platform/windows/windows_staged_file.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <random>
#include <utility>

#include "core/file_error.h"
#include "core/partial_transfer.h"
#include "platform/windows/wide_path.h"
#include "platform/windows/win32_calls.h"
#include "platform/windows/win32_error.h"

namespace orvendel {

namespace {

constexpr DWORD kLargestWrite = 1u << 30;
// Short and fixed, so that any legal destination name works.
constexpr wchar_t kStagedPrefix[] = L".orvendel-";
constexpr wchar_t kNameCharacters[] = L"abcdefghijklmnopqrstuvwxyz0123456789";
constexpr int kNameAttempts = 100;
// Indexers and virus scanners open a new file for a moment; a commit that
// meets one waits up to about a second.
constexpr int kCommitAttempts = 20;
constexpr DWORD kCommitPause = 50;

std::wstring StagedName(const std::wstring& Target) {
    static std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, std::size(kNameCharacters) - 2);
    std::wstring name = kStagedPrefix;
    for (int i = 0; i < 6; ++i) name += kNameCharacters[pick(random)];
    const std::filesystem::path folder = std::filesystem::path(Target).parent_path();
    return folder.empty() ? name : (folder / name).wstring();
}

void CheckDestination(const std::string& Path, const std::wstring& Target) {
    const DWORD attributes = CurrentWin32Calls().Attributes(Target);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND) return;
        throw Win32FileError(MessageId::CouldNotWrite, Path, error);
    }
    if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0) {
        throw FileError(MessageId::CouldNotWrite, Path, Message(MessageId::NotRegularFileLeftAsItIs));
    }
    // Windows will not replace a read-only file; refused before anything is written.
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0)
        throw Win32FileError(MessageId::CouldNotWrite, Path, ERROR_ACCESS_DENIED);
}

// Windows refuses to replace a file another program holds open with "access
// denied" too; a read-only file, which gives the same, was refused earlier.
bool IsPassing(DWORD Error) {
    return Error == ERROR_SHARING_VIOLATION || Error == ERROR_LOCK_VIOLATION || Error == ERROR_ACCESS_DENIED;
}

}  // namespace

std::unique_ptr<WindowsStagedFile> WindowsStagedFile::Create(const std::string& Path) {
    std::wstring target = SystemPath(Path);
    CheckDestination(Path, target);
    Win32Calls& calls = CurrentWin32Calls();
    for (int attempt = 0;; ++attempt) {
        std::wstring staged = StagedName(target);
        // Readers may look at it while it is written; no one may write it.
        // Sharing its removal lets the commit move it while this handle, which
        // keeps it marked for removal until then, stays open.
        const HANDLE handle = calls.Open(staged, GENERIC_WRITE | DELETE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                         CREATE_NEW, FILE_ATTRIBUTE_NORMAL);
        if (handle != INVALID_HANDLE_VALUE) {
            // Where the mark is refused, only a process that lives removes the file.
            const bool marked = calls.DeleteOnClose(handle, true);
            return std::unique_ptr<WindowsStagedFile>(
                new WindowsStagedFile(Path, std::move(target), std::move(staged), handle, marked));
        }
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_EXISTS || attempt == kNameAttempts)
            throw Win32FileError(MessageId::CouldNotWrite, Path, error);
    }
}

WindowsStagedFile::WindowsStagedFile(std::string Path, std::wstring Target, std::wstring Staged, HANDLE Handle,
                                     bool Marked)
    : Path_(std::move(Path)),
      Target_(std::move(Target)),
      Staged_(std::move(Staged)),
      Handle_(Handle),
      Marked_(Marked) {}

WindowsStagedFile::~WindowsStagedFile() { Discard(); }

void WindowsStagedFile::WriteAt(std::uint64_t Offset, const char* Buffer, std::size_t Count) {
    Flushed_ = false;
    WriteWhole(Path_, Count, [&](std::size_t Done, std::size_t Left) -> std::optional<std::size_t> {
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(Left, kLargestWrite));
        DWORD put = 0;
        if (CurrentWin32Calls().WriteAt(Handle_, Offset + Done, Buffer + Done, want, &put)) return put;
        throw Win32FileError(MessageId::CouldNotWrite, Path_, ::GetLastError());
    });
}

void WindowsStagedFile::Flush() {
    if (!CurrentWin32Calls().Flush(Handle_)) DiscardAndThrow(::GetLastError());
    Flushed_ = true;
}

void WindowsStagedFile::Commit(ReplacePolicy Policy) {
    if (!Flushed_) Flush();
    MoveIntoPlace(Policy);
    // The file is in place and on disk: a failing close loses nothing.
    CurrentWin32Calls().Close(std::exchange(Handle_, INVALID_HANDLE_VALUE));
}

// Without leave to replace, the move itself is the check that the name is
// free, so nothing that appeared meanwhile is ever replaced. The file is
// unmarked only for the move itself, so a process killed while it waits for
// the destination to be let go leaves nothing behind.
void WindowsStagedFile::MoveIntoPlace(ReplacePolicy Policy) {
    Win32Calls& calls = CurrentWin32Calls();
    const DWORD flags =
        MOVEFILE_WRITE_THROUGH | (Policy == ReplacePolicy::ReplaceExisting ? MOVEFILE_REPLACE_EXISTING : 0);
    for (int attempt = 1;; ++attempt) {
        // Moved while still marked, the output would go when the handle closes.
        if (Marked_ && !calls.DeleteOnClose(Handle_, false)) DiscardAndThrow(::GetLastError());
        Marked_ = false;
        if (calls.Move(Staged_, Target_, flags)) {
            Staged_.clear();
            return;
        }
        const DWORD error = ::GetLastError();
        Marked_ = calls.DeleteOnClose(Handle_, true);
        if (Policy == ReplacePolicy::KeepExisting && (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)) {
            Discard();
            throw OutputExistsError(Path_);
        }
        if (!IsPassing(error) || attempt == kCommitAttempts) DiscardAndThrow(WhyNotMoved(error));
        calls.Sleep(kCommitPause);
    }
}

// Windows refuses to replace a file that another program holds open with the
// same "access denied" as one this user may not remove; opening it for
// removal tells the two apart.
DWORD WindowsStagedFile::WhyNotMoved(DWORD Error) const {
    if (Error != ERROR_ACCESS_DENIED) return Error;
    Win32Calls& calls = CurrentWin32Calls();
    const HANDLE probe = calls.Open(Target_, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
    if (probe == INVALID_HANDLE_VALUE)
        return ::GetLastError() == ERROR_SHARING_VIOLATION ? ERROR_SHARING_VIOLATION : Error;
    calls.Close(probe);
    return Error;
}

void WindowsStagedFile::DiscardAndThrow(DWORD Error) {
    Discard();
    throw Win32FileError(MessageId::CouldNotWrite, Path_, Error);
}

// The system removes a marked file as its handle closes; an unmarked one
// is removed by name.
void WindowsStagedFile::Discard() noexcept {
    Win32Calls& calls = CurrentWin32Calls();
    if (Handle_ != INVALID_HANDLE_VALUE) calls.Close(std::exchange(Handle_, INVALID_HANDLE_VALUE));
    if (!Staged_.empty()) {
        if (!Marked_) calls.Delete(Staged_);
        Staged_.clear();
    }
}

}  // namespace orvendel
