#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <filesystem>

#include "core/wide_text.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_folder.h"

namespace orvendel {

namespace {

// One argument as the C runtime splits a command line back into arguments:
// quoted, with a quote and the backslashes before a quote doubled or escaped.
std::wstring Quoted(const std::wstring& Argument) {
    // Quotes go round every argument, needed or not, which also keeps an empty one from getting
    // lost.
    std::wstring text = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : Argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes count as escapes only before a quote: two of them before a quote become 2 *
        // 2 + 1 = 5, while two before a letter stay two.
        text.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        text += c;
    }
    // Doubled because the closing quote comes next and must not be escaped.
    text.append(backslashes * 2, L'\\');
    return text + L"\"";
}

bool SameName(const std::wstring& A, const std::wstring& B) {
    // The sizes are compared first, as std::equal reads as many characters from B as A has.
    return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](wchar_t X, wchar_t Y) {
               return std::towupper(X) == std::towupper(Y);
           });
}

// This process's environment with Overrides set over it, as the block
// CreateProcessW takes. Windows' names ignore case.
std::wstring EnvironmentWith(const std::map<std::string, std::string>& Overrides) {
    std::wstring block;
    wchar_t* strings = ::GetEnvironmentStringsW();
    for (const wchar_t* entry = strings; *entry != 0; entry += std::wcslen(entry) + 1) {
        const std::wstring text(entry);
        // The search starts at 1 because the entries for the drives' current folders begin with
        // '='. From "=C:=C:\dir" the name is "=C:", not an empty string.
        const std::wstring name = text.substr(0, text.find(L'=', 1));
        bool overridden = false;
        for (const auto& item : Overrides) overridden = overridden || SameName(name, WideFromUtf8(item.first));
        if (!overridden) block += text + L'\0';
    }
    ::FreeEnvironmentStringsW(strings);
    for (const auto& [name, value] : Overrides) block += WideFromUtf8(name) + L"=" + WideFromUtf8(value) + L'\0';
    // The extra null ends the whole block.
    return block + L'\0';
}

// The handle is inheritable, without which the child could not use it as a standard stream.
HANDLE Inheritable(const std::wstring& Path, DWORD Access, DWORD Disposition) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return ::CreateFileW(Path.c_str(), Access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, Disposition,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

ProgramRun RunProgram(const std::string& Program, const std::vector<std::string>& Args,
                      const std::map<std::string, std::string>& Environment, std::chrono::seconds Timeout,
                      const std::filesystem::path& WorkingFolder) {
    const TempFolder captured("orvendel-program-run");
    const std::filesystem::path out = captured / "stdout", err = captured / "stderr";
    std::wstring commandLine = Quoted(WideFromUtf8(Program));
    for (const std::string& argument : Args) commandLine += L" " + Quoted(WideFromUtf8(argument));
    std::wstring environment = EnvironmentWith(Environment);

    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = Inheritable(L"NUL", GENERIC_READ, OPEN_EXISTING);
    startup.hStdOutput = Inheritable(out.wstring(), GENERIC_WRITE, CREATE_ALWAYS);
    startup.hStdError = Inheritable(err.wstring(), GENERIC_WRITE, CREATE_ALWAYS);
    PROCESS_INFORMATION process{};
    const std::wstring folder = WorkingFolder.wstring();
    // The command line has to be a writable buffer. A null folder makes the child start in this
    // process's own.
    const bool started = ::CreateProcessW(WideFromUtf8(Program).c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                          CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW, environment.data(),
                                          folder.empty() ? nullptr : folder.c_str(), &startup, &process);
    // Closed after the start, since the child holds inherited copies.
    for (HANDLE handle : {startup.hStdInput, startup.hStdOutput, startup.hStdError}) ::CloseHandle(handle);
    ProgramRun run;
    if (!started) return run;

    const auto waitMs = static_cast<DWORD>(std::chrono::milliseconds(Timeout).count());
    DWORD status = 0;
    // The exit code 1 given to a killed program is not reported: Status stays -1. The second wait
    // lets the process end before the folder with its open files is removed.
    if (::WaitForSingleObject(process.hProcess, waitMs) != WAIT_OBJECT_0) {
        ::TerminateProcess(process.hProcess, 1);
        ::WaitForSingleObject(process.hProcess, INFINITE);
    } else if (::GetExitCodeProcess(process.hProcess, &status)) {
        // Codes above 0x7FFFFFFF turn negative: 0xC0000005 becomes -1073741819.
        run.Status = static_cast<int>(status);
        run.Out = ReadFile(out);
        run.Err = ReadFile(err);
    }
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return run;
}

}  // namespace orvendel
