#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/cart_catalogue.h"

namespace orvendel {

// Cartridge images for tests and the benchmark: a real header in filler
// bytes that differ from offset to offset, so misplaced bytes show.

// The header a cartridge of each catalogued type carries, at revision 00, and
// for the unknown type the header of a game of no known type.
struct CartHeaderFields {
    std::string SerialNumber;  // 14 bytes as they stand in the file
    std::string Name;          // written into both 48-byte halves of the title
};
const CartHeaderFields& HeaderOfType(CartType Type);

// Length bytes of filler from Seed, with the fields written where the image
// reaches them. An empty Name leaves the header area as filler.
std::string BuildCartImage(const CartHeaderFields& Header, std::size_t Length, std::uint32_t Seed = 1);
std::string BuildCartImageOfType(CartType Type, std::size_t Length, std::uint32_t Seed = 1);

// A plain image as the format readers meet one: a byte pattern that is neither
// zero nor space, the console name at 0x100 when WithConsoleName, and the
// header (given, or of a catalogued type), all cut off where the image ends.
std::string PlainImage(const std::string& Serial, const std::string& Name, std::size_t Length,
                       bool WithConsoleName = true);
std::string PlainImageOfType(CartType Type, std::size_t Length, bool WithConsoleName = true);

// Filler alone: pseudo-random bytes that never hold ROM 1's substituted
// values at their offsets, so a missing substitution shows.
std::string FillerBytes(std::size_t Length, std::uint32_t Seed);

}  // namespace orvendel
