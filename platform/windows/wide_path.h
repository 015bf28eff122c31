#pragma once

#include <string>
#include <string_view>

namespace orvendel {

// Paths travel through the program as UTF-8 and reach Windows as UTF-16.
std::wstring WideFromUtf8(std::string_view Text);
std::string Utf8FromWide(std::wstring_view Text);

// Path as the wide-character file calls take it. A path too long for the
// classic limit is made absolute and given the "\\?\" prefix, which lifts it.
std::wstring SystemPath(const std::string& Path);

}  // namespace orvendel
