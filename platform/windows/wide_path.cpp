/*
 * Converts text between UTF-8 and UTF-16 and prepares long paths for Windows. Both conversions
 * first ask for the size and then fill a string of that size. SystemPath converts before it
 * measures, so its limit counts UTF-16 units, not bytes.
 */
#include "platform/windows/wide_path.h"

#include <windows.h>

#include <climits>
#include <stdexcept>

namespace orvendel {

namespace {

// CreateFileW's classic limit, less room for the name a staged file is given beside it.
constexpr std::size_t kClassicLimit = MAX_PATH - 20;

// The conversion calls take an int, which a larger size would not fit.
int Length(std::size_t Size) {
    if (Size > INT_MAX) throw std::length_error("path too long");
    return static_cast<int>(Size);
}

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

std::wstring WideFromUtf8(std::string_view Text) {
    if (Text.empty()) return {};
    const int size = ::MultiByteToWideChar(CP_UTF8, 0, Text.data(), Length(Text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, Text.data(), Length(Text.size()), wide.data(), size);
    return wide;
}

std::string Utf8FromWide(std::wstring_view Text) {
    if (Text.empty()) return {};
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, Text.data(), Length(Text.size()), nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, Text.data(), Length(Text.size()), text.data(), size, nullptr, nullptr);
    return text;
}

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
