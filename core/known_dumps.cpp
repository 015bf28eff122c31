/*
 * Searches linearly; the result points into the list KnownDumps() spans, not a copy.
 */
#include "core/known_dumps.h"

namespace orvendel {

const KnownDump* FindKnownDump(std::string_view Sha1, std::uint64_t Size) {
    for (const KnownDump& dump : KnownDumps()) {
        if (dump.Key() == DigestKey{Size, Sha1}) return &dump;
    }
    return nullptr;
}

}  // namespace orvendel
