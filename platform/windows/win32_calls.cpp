/*
 * Passes each file call straight to Windows, unless another Win32Calls has been put in place.
 * CurrentWin32Calls makes that choice anew on each call, so a replacement also takes effect for
 * files already open, though not for a reference fetched earlier.
 */
#include "platform/windows/win32_calls.h"

namespace orvendel {

namespace {

// Splits a 64-bit offset into the two halves Windows takes: 0x100000005 becomes Offset 5 and
// OffsetHigh 1. The other members stay zero, so no event is named.
OVERLAPPED At(std::uint64_t Offset) {
    OVERLAPPED position{};
    position.Offset = static_cast<DWORD>(Offset);
    position.OffsetHigh = static_cast<DWORD>(Offset >> 32);
    return position;
}

class SystemCalls : public Win32Calls {
public:
    HANDLE Open(const std::wstring& Path, DWORD Access, DWORD Share, DWORD Disposition,
                DWORD FlagsAndAttributes) override {
        return ::CreateFileW(Path.c_str(), Access, Share, nullptr, Disposition, FlagsAndAttributes, nullptr);
    }
    BOOL Information(HANDLE File, BY_HANDLE_FILE_INFORMATION* Info) override {
        return ::GetFileInformationByHandle(File, Info);
    }
    DWORD Type(HANDLE File) override { return ::GetFileType(File); }
    BOOL ReadAt(HANDLE File, std::uint64_t Offset, void* Buffer, DWORD Count, DWORD* Done) override {
        // The position makes the read independent of the file pointer. At or past the end of a
        // file, such a read fails with ERROR_HANDLE_EOF instead of giving zero bytes.
        OVERLAPPED position = At(Offset);
        return ::ReadFile(File, Buffer, Count, Done, &position);
    }
    BOOL WriteAt(HANDLE File, std::uint64_t Offset, const void* Buffer, DWORD Count, DWORD* Done) override {
        OVERLAPPED position = At(Offset);
        return ::WriteFile(File, Buffer, Count, Done, &position);
    }
    BOOL Flush(HANDLE File) override { return ::FlushFileBuffers(File); }
    BOOL DeleteOnClose(HANDLE File, bool Delete) override {
        FILE_DISPOSITION_INFO disposition{};
        disposition.DeleteFile = Delete ? TRUE : FALSE;
        return ::SetFileInformationByHandle(File, FileDispositionInfo, &disposition, sizeof disposition);
    }
    BOOL Close(HANDLE File) override { return ::CloseHandle(File); }
    BOOL Move(const std::wstring& From, const std::wstring& To, DWORD Flags) override {
        return ::MoveFileExW(From.c_str(), To.c_str(), Flags);
    }
    BOOL Delete(const std::wstring& Path) override { return ::DeleteFileW(Path.c_str()); }
    DWORD Attributes(const std::wstring& Path) override { return ::GetFileAttributesW(Path.c_str()); }
    void Sleep(DWORD Milliseconds) override { ::Sleep(Milliseconds); }
};

// Not owned: whoever puts an object here keeps it alive until it is replaced.
Win32Calls* replacement = nullptr;

}  // namespace

Win32Calls& CurrentWin32Calls() {
    static SystemCalls system;
    return replacement != nullptr ? *replacement : system;
}

// Handing the returned pointer back in restores what was there before, so replacements can be
// nested.
Win32Calls* ReplaceWin32Calls(Win32Calls* Replacement) {
    Win32Calls* previous = replacement;
    replacement = Replacement;
    return previous;
}

}  // namespace orvendel
