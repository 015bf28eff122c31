#pragma once

#include <string>
#include <utility>
#include <vector>

namespace orvendel {

// A catalogue as msgfmt compiles one, without the hash table a reader may
// do without: keys and translations as given, which must be in order of
// their keys for gettext to find them by bisection.
std::vector<unsigned char> MoBytes(const std::vector<std::pair<std::string, std::string>>& Entries);

}  // namespace orvendel
