#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/windows/win32_calls.h"
#include "tests/support/call_script.h"
#include "tests/support/seam_in_place.h"

namespace orvendel {

// The calls in place before it, in place while it lives, scripted by Script:
// "open", "information", "type", "read", "write", "flush", "mark" and
// "unmark" (the removal mark set and taken away), "close", "move", "delete",
// "attributes" and "sleep", which never sleeps here. Hooks get the path a
// call names, if any; a failing call fails with its Win32 error code.
class ScriptedWin32Calls : public Win32Calls {
public:
    explicit ScriptedWin32Calls(std::vector<std::string>* Log = nullptr) : Script(Log) {}
    ScriptedWin32Calls(const ScriptedWin32Calls&) = delete;
    ScriptedWin32Calls& operator=(const ScriptedWin32Calls&) = delete;

    CallScript Script;
    // Refuse a move onto a file this process holds open, as Windows may.
    bool RefuseMoveOntoOpenFile = false;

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
    // Tells whether Call is to fail, with the last error set to its error.
    bool Fails(const std::string& Call, const std::wstring& Subject = {});

    Win32Calls& Real_ = CurrentWin32Calls();
    std::map<HANDLE, std::wstring> Open_;  // what each handle this process holds was opened as
    SeamInPlace<Win32Calls, ReplaceWin32Calls> InPlace_{this};
};

}  // namespace orvendel
