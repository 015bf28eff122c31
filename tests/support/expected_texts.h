#pragma once

#include <string_view>

namespace orvendel {

// Texts the program must say word for word, spelled out once for the tests,
// apart from the table the program takes them from.
inline constexpr std::string_view kSecondaryDataNotFoundText =
    "The Combine.DAT file was not found. This\n"
    "file is required to combine Sonic 2 with\n"
    "Sonic & Knuckles.";

}  // namespace orvendel
