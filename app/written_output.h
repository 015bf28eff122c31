#pragma once

#include <string>

#include "core/known_dumps.h"
#include "formats/image_digest.h"

namespace orvendel {

// What a completed combination wrote, as the user is told it.
struct WrittenOutput {
    std::string Path;
    ImageDigest Digest;                // of the bytes written
    const KnownDump* Known = nullptr;  // the published dump they match
    std::string SecondaryDataWarning;  // empty unless the lock-on data was not the known one
};

// One fact to a line: the output path, the size, CRC32 and SHA-1, the known
// dump when there is one, then the warning when there is one.
std::string DescribeWrittenOutput(const WrittenOutput& Output);

}  // namespace orvendel
