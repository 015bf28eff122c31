#pragma once

#include <cstdint>
#include <string_view>

namespace orvendel {

// What two digests are compared by, wherever they come from (a file just
// hashed, the known-dump list, the known lock-on data): the size and the
// SHA-1, as the dump lists match them. A CRC32 is shown, never compared; it
// says nothing the SHA-1 and the size do not.
struct DigestKey {
    std::uint64_t Size = 0;
    std::string_view Sha1;  // 40 lower-case hex digits

    bool operator==(const DigestKey&) const = default;
};

}  // namespace orvendel
