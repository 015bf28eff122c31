#include "platform/windows/wide_path.h"

#include <windows.h>

#include "core/wide_text.h"

namespace orvendel {

namespace {

// CreateFileW's classic limit, less room for the name a staged file is given beside it.
constexpr std::size_t kClassicLimit = MAX_PATH - 20;

std::wstring FullPath(const std::wstring& Path) {
    const DWORD needed = ::GetFullPathNameW(Path.c_str(), 0, nullptr, nullptr);
    if (needed == 0) return Path;
    std::wstring full(needed, L'\0');
    const DWORD written = ::GetFullPathNameW(Path.c_str(), needed, full.data(), nullptr);
    // The first call counts the closing null and the second does not, so success is always below
    // needed. A larger result means the path outgrew the buffer between the calls, and Path is
    // returned unchanged.
    if (written == 0 || written >= needed) return Path;
    full.resize(written);
    return full;
}

}  // namespace

std::wstring SystemPath(const std::string& Path) {
    std::wstring wide = WideFromUtf8(Path);
    // With MAX_PATH at 260 the limit is 240: 239 units pass through as they are, 240 get the
    // prefix unless they already have it.
    if (wide.size() < kClassicLimit || wide.rfind(L"\\\\?\\", 0) == 0) return wide;
    // Windows does not resolve "..", forward slashes or relative paths behind the prefix, so that
    // must happen first.
    const std::wstring full = FullPath(wide);
    // "\\server\share\..." becomes "\\?\UNC\server\share\...".
    if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

}  // namespace orvendel
