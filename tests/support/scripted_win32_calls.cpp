#include "tests/support/scripted_win32_calls.h"

#include "core/wide_text.h"

namespace orvendel {

bool ScriptedWin32Calls::Fails(const std::string& Call, const std::wstring& Subject) {
    const std::optional<int> error = Script.Enter(Call, Utf8FromWide(Subject));
    if (error) ::SetLastError(static_cast<DWORD>(*error));
    return error.has_value();
}

HANDLE ScriptedWin32Calls::Open(const std::wstring& Path, DWORD Access, DWORD Share, DWORD Disposition, DWORD Flags) {
    if (Fails("open", Path)) return INVALID_HANDLE_VALUE;
    const HANDLE handle = Real_.Open(Path, Access, Share, Disposition, Flags);
    if (handle != INVALID_HANDLE_VALUE) Open_[handle] = Path;
    return handle;
}

BOOL ScriptedWin32Calls::Information(HANDLE File, BY_HANDLE_FILE_INFORMATION* Info) {
    return Fails("information") ? FALSE : Real_.Information(File, Info);
}

DWORD ScriptedWin32Calls::Type(HANDLE File) { return Fails("type") ? FILE_TYPE_UNKNOWN : Real_.Type(File); }

BOOL ScriptedWin32Calls::ReadAt(HANDLE File, std::uint64_t Offset, void* Buffer, DWORD Count, DWORD* Done) {
    if (Fails("read")) return FALSE;
    return Real_.ReadAt(File, Offset, Buffer, static_cast<DWORD>(Script.LimitOf("read", Count)), Done);
}

BOOL ScriptedWin32Calls::WriteAt(HANDLE File, std::uint64_t Offset, const void* Buffer, DWORD Count, DWORD* Done) {
    if (Fails("write")) return FALSE;
    return Real_.WriteAt(File, Offset, Buffer, static_cast<DWORD>(Script.LimitOf("write", Count)), Done);
}

BOOL ScriptedWin32Calls::Flush(HANDLE File) { return Fails("flush") ? FALSE : Real_.Flush(File); }

BOOL ScriptedWin32Calls::DeleteOnClose(HANDLE File, bool Delete) {
    return Fails(Delete ? "mark" : "unmark") ? FALSE : Real_.DeleteOnClose(File, Delete);
}

BOOL ScriptedWin32Calls::Close(HANDLE File) {
    Open_.erase(File);
    // The handle is gone even when closing reports an error.
    const BOOL closed = Real_.Close(File);
    return Fails("close") ? FALSE : closed;
}

BOOL ScriptedWin32Calls::Move(const std::wstring& From, const std::wstring& To, DWORD Flags) {
    if (Fails("move", To)) return FALSE;
    if (RefuseMoveOntoOpenFile) {
        for (const auto& [handle, path] : Open_) {
            if (path == To) {
                ::SetLastError(ERROR_SHARING_VIOLATION);
                return FALSE;
            }
        }
    }
    return Real_.Move(From, To, Flags);
}

BOOL ScriptedWin32Calls::Delete(const std::wstring& Path) { return Fails("delete", Path) ? FALSE : Real_.Delete(Path); }

DWORD ScriptedWin32Calls::Attributes(const std::wstring& Path) {
    return Fails("attributes", Path) ? INVALID_FILE_ATTRIBUTES : Real_.Attributes(Path);
}

void ScriptedWin32Calls::Sleep(DWORD) { Script.Enter("sleep"); }

}  // namespace orvendel
