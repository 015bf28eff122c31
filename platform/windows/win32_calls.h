#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace orvendel {

// The Win32 calls through which files reach the disk. They follow the calls'
// own convention: failure with the reason in GetLastError(). Tests put calls
// of their own in place to make one fail.
class Win32Calls {
public:
    virtual ~Win32Calls() = default;

    // CreateFileW without security attributes or template.
    virtual HANDLE Open(const std::wstring& Path, DWORD Access, DWORD Share, DWORD Disposition,
                        DWORD FlagsAndAttributes) = 0;
    virtual BOOL Information(HANDLE File, BY_HANDLE_FILE_INFORMATION* Info) = 0;
    virtual DWORD Type(HANDLE File) = 0;
    // ReadFile and WriteFile at Offset, through an OVERLAPPED on a synchronous handle.
    virtual BOOL ReadAt(HANDLE File, std::uint64_t Offset, void* Buffer, DWORD Count, DWORD* Done) = 0;
    virtual BOOL WriteAt(HANDLE File, std::uint64_t Offset, const void* Buffer, DWORD Count, DWORD* Done) = 0;
    virtual BOOL Flush(HANDLE File) = 0;
    // Marks the file open as File to be removed when its last handle closes,
    // also when the process dies, or takes the mark away again
    // (SetFileInformationByHandle, FileDispositionInfo). File needs DELETE access.
    virtual BOOL DeleteOnClose(HANDLE File, bool Delete) = 0;
    virtual BOOL Close(HANDLE File) = 0;
    virtual BOOL Move(const std::wstring& From, const std::wstring& To, DWORD Flags) = 0;
    virtual BOOL Delete(const std::wstring& Path) = 0;
    virtual DWORD Attributes(const std::wstring& Path) = 0;
    virtual void Sleep(DWORD Milliseconds) = 0;
};

// The calls in use: the system's unless a test replaced them.
Win32Calls& CurrentWin32Calls();

// Puts Replacement in place (nullptr: the system's again) and returns the
// one it replaces, or nullptr when that was the system's.
Win32Calls* ReplaceWin32Calls(Win32Calls* Replacement);

}  // namespace orvendel
