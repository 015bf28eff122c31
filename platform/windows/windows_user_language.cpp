#include <windows.h>

#include <cwchar>
#include <string>
#include <vector>

#include "core/platform_language.h"
#include "core/wide_text.h"

namespace orvendel {

// The user's display languages in order of preference, as "de-DE" and the
// like, each ended by a null and the list by another.
Language PlatformUserLanguage() {
    ULONG count = 0, length = 0;
    if (!::GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, nullptr, &length) || length == 0) {
        return Language::English;
    }
    std::wstring list(length, L'\0');
    if (!::GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, list.data(), &length)) return Language::English;
    std::vector<std::string> names;
    for (const wchar_t* name = list.c_str(); *name != L'\0'; name += std::wcslen(name) + 1) {
        names.push_back(Utf8FromWide(name));
    }
    return FirstSpokenLanguage(std::vector<std::string_view>(names.begin(), names.end()));
}

}  // namespace orvendel
