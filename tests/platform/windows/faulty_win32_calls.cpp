/*
 * Puts itself between the code under test and the system's Win32 calls, so that chosen steps can
 * be made to fail. The constructor keeps the calls in force until then and installs this object in
 * their place; the destructor takes it out again. Calls go through to the kept ones unless a
 * public field asks for an error, which is then left in SetLastError beside a FALSE result, as
 * Windows itself reports it. Open and Close keep a table of open handles that Move consults.
 */
#include "tests/platform/windows/faulty_win32_calls.h"

namespace orvendel {

namespace {

BOOL Fail(DWORD Error) {
    ::SetLastError(Error);
    return FALSE;
}

}  // namespace

// System_ is bound before this object is installed; the other way round it could refer to this
// object, and forwarding would call itself without end.
FaultyWin32Calls::FaultyWin32Calls() : System_(CurrentWin32Calls()) { ReplaceWin32Calls(this); }

FaultyWin32Calls::~FaultyWin32Calls() { ReplaceWin32Calls(nullptr); }

HANDLE FaultyWin32Calls::Open(const std::wstring& Path, DWORD Access, DWORD Share, DWORD Disposition, DWORD Flags) {
    const HANDLE handle = System_.Open(Path, Access, Share, Disposition, Flags);
    // A failed open leaves no entry, so it cannot make a later move look refused.
    if (handle != INVALID_HANDLE_VALUE) Open_[handle] = Path;
    return handle;
}

BOOL FaultyWin32Calls::Information(HANDLE File, BY_HANDLE_FILE_INFORMATION* Info) {
    return System_.Information(File, Info);
}

DWORD FaultyWin32Calls::Type(HANDLE File) { return System_.Type(File); }

BOOL FaultyWin32Calls::ReadAt(HANDLE File, std::uint64_t Offset, void* Buffer, DWORD Count, DWORD* Done) {
    return System_.ReadAt(File, Offset, Buffer, Count, Done);
}

BOOL FaultyWin32Calls::WriteAt(HANDLE File, std::uint64_t Offset, const void* Buffer, DWORD Count, DWORD* Done) {
    return System_.WriteAt(File, Offset, Buffer, Count, Done);
}

BOOL FaultyWin32Calls::Flush(HANDLE File) {
    return FlushError == ERROR_SUCCESS ? System_.Flush(File) : Fail(FlushError);
}

BOOL FaultyWin32Calls::DeleteOnClose(HANDLE File, bool Delete) {
    const DWORD error = Delete ? MarkError : UnmarkError;
    return error == ERROR_SUCCESS ? System_.DeleteOnClose(File, Delete) : Fail(error);
}

BOOL FaultyWin32Calls::Close(HANDLE File) {
    Open_.erase(File);
    return System_.Close(File);
}

BOOL FaultyWin32Calls::Move(const std::wstring& From, const std::wstring& To, DWORD Flags) {
    // Each call uses up one error: with two queued, the third move goes on to the checks below.
    if (!MoveErrors.empty()) {
        const DWORD error = MoveErrors.front();
        MoveErrors.erase(MoveErrors.begin());
        return Fail(error);
    }
    if (RefuseMoveOntoOpenFile) {
        for (const auto& [handle, path] : Open_) {
            if (path == To) return Fail(ERROR_SHARING_VIOLATION);
        }
    }
    return System_.Move(From, To, Flags);
}

BOOL FaultyWin32Calls::Delete(const std::wstring& Path) { return System_.Delete(Path); }

DWORD FaultyWin32Calls::Attributes(const std::wstring& Path) { return System_.Attributes(Path); }

void FaultyWin32Calls::Sleep(DWORD) { ++Pauses; }

}  // namespace orvendel
