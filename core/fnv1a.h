#pragma once

#include <cstdint>
#include <string_view>

namespace orvendel {

// FNV-1a, 64 bits on every system (std::hash gives 32 on the page): a short
// digest of a name, to tell names apart, never to vouch for bytes.
constexpr std::uint64_t Fnv1a(std::string_view Text) {
    std::uint64_t hash = 0xCBF29CE484222325ull;
    for (const char c : Text) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001B3ull;
    return hash;
}

}  // namespace orvendel
