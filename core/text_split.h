#pragma once

#include <string_view>
#include <vector>

namespace orvendel {

// Text's parts between Separators, empty ones kept: "a||b" is "a", "", "b".
inline std::vector<std::string_view> SplitText(std::string_view Text, char Separator) {
    std::vector<std::string_view> parts;
    for (std::size_t end = Text.find(Separator);; end = Text.find(Separator)) {
        parts.push_back(Text.substr(0, end));
        if (end == std::string_view::npos) return parts;
        Text.remove_prefix(end + 1);
    }
}

}  // namespace orvendel
