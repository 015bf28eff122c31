#include "platform/windows/own_console.h"

#include <windows.h>

#include <cwchar>

namespace orvendel {

namespace {

// Wine's own library exports what Windows' does not.
bool UnderWine() {
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

}  // namespace

bool IsOwnConsole(unsigned long ProcessesOnConsole, bool InputIsConsole, bool UnderWine) {
    return ProcessesOnConsole == 1 && InputIsConsole && !UnderWine;
}

bool HasOwnConsole() {
    // Two places are enough to tell one process from several.
    DWORD processes[2] = {};
    const DWORD count = ::GetConsoleProcessList(processes, 2);
    DWORD mode = 0;
    const bool inputIsConsole = ::GetConsoleMode(::GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
    return IsOwnConsole(count, inputIsConsole, UnderWine());
}

void WaitForEnter() {
    const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
    // Keys pressed while the program worked do not close the console unread.
    ::FlushConsoleInputBuffer(input);
    wchar_t line[64];
    DWORD got = 0;
    // Line input returns at Enter; a longer line arrives in several reads.
    while (::ReadConsoleW(input, line, 64, &got, nullptr) && got > 0) {
        if (std::wmemchr(line, L'\n', got) != nullptr || std::wmemchr(line, L'\r', got) != nullptr) return;
    }
}

}  // namespace orvendel
