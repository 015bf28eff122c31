#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/digest_key.h"

namespace orvendel {

// A published dump of a cartridge or of a lock-on combination.
struct KnownDump {
    std::string_view Name;
    std::uint64_t Size;
    std::uint32_t Crc32;
    std::string_view Sha1;  // 40 lower-case hex digits

    DigestKey Key() const { return {Size, Sha1}; }
};

// Built from data/known_dumps.tsv.
std::span<const KnownDump> KnownDumps();

// Matched by SHA-1 and size; nullptr for an image that is not listed.
const KnownDump* FindKnownDump(std::string_view Sha1, std::uint64_t Size);

// The known-dump list's name for the lock-on data the secondary data file should hold.
inline constexpr std::string_view kSecondaryDataDumpName = "Sonic & Knuckles (World) (Lock-on).bin";

}  // namespace orvendel
