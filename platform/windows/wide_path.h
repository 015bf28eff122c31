#pragma once

#include <string>

namespace orvendel {

// Path as the wide-character file calls take it. A path too long for the
// classic limit is made absolute and given the "\\?\" prefix, which lifts it.
std::wstring SystemPath(const std::string& Path);

}  // namespace orvendel
