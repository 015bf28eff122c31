#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/cart_identification.h"

namespace orvendel {

// What the program needs to know of a chosen cartridge image.
struct Cartridge {
    std::string SerialNumber;
    std::string Title;
    CartType Type = CartType::Unknown;
    std::uint64_t Length = 0;
};

// Both header fields lie below this offset.
inline constexpr std::size_t kCartHeaderEnd = 0x18E;

// Identifies an image from its first bytes (as many as it has, up to
// kCartHeaderEnd) and its length.
Cartridge IdentifyCartridgeHeader(std::string_view Head, std::uint64_t Length);

}  // namespace orvendel
