#pragma once

#include <string_view>

#include <QString>

// Text from the toolkit-free code (names, rules' texts, messages with paths)
// is UTF-8; this is its one way into the window.
inline QString CoreText(std::string_view Text) {
    return QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size()));
}
