/*
 * Starts a program with CreateProcessW, waits for it once with a time limit, and returns its exit
 * code with what it wrote. Windows passes arguments as one string, so they are quoted and joined
 * here for the child to split again. The outputs go to files in the scratch folder through
 * inherited handles and are read and removed after the child has ended.
 */
#include <windows.h>

#include "platform/windows/wide_path.h"
#include "process_runner.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

// One argument as CommandLineToArgvW reads it back: quoted when it must be,
// backslashes doubled only where a quote follows them.
std::wstring Quoted(const std::wstring& Argument) {
    // An empty argument needs its quotes, or it would vanish between two spaces.
    if (!Argument.empty() && Argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) return Argument;
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : Argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // A run of backslashes is written only once the character after it is known. Before a
        // quote, one backslash becomes 1 * 2 + 1 = 3: two that read back as one, and one that
        // escapes the quote.
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    // The closing quote follows these, so an argument ending in one backslash gets two; a single
    // one would escape that quote.
    quoted.append(backslashes * 2, L'\\');
    return quoted + L"\"";
}

// Inheritable, so that the child writes to it as its standard output or error.
HANDLE InheritableFile(const fs::path& Path, DWORD Access, DWORD Disposition) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return ::CreateFileW(Path.wstring().c_str(), Access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, Disposition,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

ProgramRun RunProgram(const std::string& Program, const std::vector<std::string>& Arguments,
                      const std::vector<std::string>& Environment, const fs::path& Scratch,
                      std::chrono::milliseconds Timeout) {
    const std::wstring program = orvendel::WideFromUtf8(Program);
    std::wstring commandLine = Quoted(program);
    for (const std::string& argument : Arguments) commandLine += L" " + Quoted(orvendel::WideFromUtf8(argument));
    std::wstring environment;
    for (const std::string& variable : Environment) environment += orvendel::WideFromUtf8(variable) + L'\0';
    // Each variable ends with a null, and this further one ends the block.
    environment += L'\0';

    const fs::path out = Scratch / ".stdout", err = Scratch / ".stderr";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = InheritableFile(L"NUL", GENERIC_READ, OPEN_EXISTING);
    startup.hStdOutput = InheritableFile(out, GENERIC_WRITE, CREATE_ALWAYS);
    startup.hStdError = InheritableFile(err, GENERIC_WRITE, CREATE_ALWAYS);
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into the command line, hence the mutable data(). TRUE lets the
    // child inherit the three handles.
    const BOOL started = ::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                          CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW, environment.data(), nullptr,
                                          &startup, &process);
    // The child has its own copies by now, so the parent's are closed whether or not the start
    // succeeded.
    for (HANDLE handle : {startup.hStdInput, startup.hStdOutput, startup.hStdError}) ::CloseHandle(handle);
    ProgramRun run;
    if (!started) return run;
    run.Started = true;

    // TerminateProcess only asks for the end, so a second wait follows before the exit code and
    // files are read. The code 137 equals the 128 + 9 of a POSIX kill.
    if (::WaitForSingleObject(process.hProcess, static_cast<DWORD>(Timeout.count())) == WAIT_TIMEOUT) {
        ::TerminateProcess(process.hProcess, 137);
        ::WaitForSingleObject(process.hProcess, INFINITE);
        run.TimedOut = true;
    }
    DWORD status = 0;
    ::GetExitCodeProcess(process.hProcess, &status);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    run.Status = static_cast<int>(status);
    run.Out = ReadFile(out);
    run.Err = ReadFile(err);
    fs::remove(out);
    fs::remove(err);
    return run;
}

std::vector<std::string> CurrentEnvironment() {
    std::vector<std::string> environment;
    wchar_t* block = ::GetEnvironmentStringsW();
    // The entries lie one after another, each with its own null; an empty entry marks the end.
    for (const wchar_t* entry = block; *entry != L'\0'; entry += std::wcslen(entry) + 1) {
        // Entries such as "=C:=C:\\" hold each drive's current folder; they are passed on as they are.
        environment.push_back(orvendel::Utf8FromWide(entry));
    }
    ::FreeEnvironmentStringsW(block);
    return environment;
}
