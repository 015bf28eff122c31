#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/windows/win32_calls.h"

namespace orvendel {

// Passes every call on to the system's, failing those a test asks to fail,
// while it is in place.
class FaultyWin32Calls : public Win32Calls {
public:
    FaultyWin32Calls();
    ~FaultyWin32Calls() override;

    DWORD FlushError = ERROR_SUCCESS;   // Flush fails with it unless ERROR_SUCCESS
    DWORD MarkError = ERROR_SUCCESS;    // marking a file for removal fails with it
    DWORD UnmarkError = ERROR_SUCCESS;  // taking the mark away fails with it
    std::vector<DWORD> MoveErrors;      // the first moves fail with these, in order
    // Refuse a move onto a file this process holds open, as Windows may.
    bool RefuseMoveOntoOpenFile = false;
    int Pauses = 0;  // Sleep only counts

    HANDLE Open(const std::wstring& Path, DWORD Access, DWORD Share, DWORD Disposition, DWORD Flags) override;
    BOOL Information(HANDLE File, BY_HANDLE_FILE_INFORMATION* Info) override;
    DWORD Type(HANDLE File) override;
    BOOL ReadAt(HANDLE File, std::uint64_t Offset, void* Buffer, DWORD Count, DWORD* Done) override;
    BOOL WriteAt(HANDLE File, std::uint64_t Offset, const void* Buffer, DWORD Count, DWORD* Done) override;
    BOOL Flush(HANDLE File) override;
    BOOL DeleteOnClose(HANDLE File, bool Delete) override;
    BOOL Close(HANDLE File) override;
    BOOL Move(const std::wstring& From, const std::wstring& To, DWORD Flags) override;
    BOOL Delete(const std::wstring& Path) override;
    DWORD Attributes(const std::wstring& Path) override;
    void Sleep(DWORD Milliseconds) override;

private:
    Win32Calls& System_;
    std::map<HANDLE, std::wstring> Open_;  // what each handle this process holds was opened as
};

}  // namespace orvendel
