#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "cli/report_style.h"
#include "core/known_dumps.h"
#include "formats/image_digest.h"

namespace orvendel {

// A finished combination: the predicted result's name, where it was written,
// and the digest of the bytes written, with the known dump it matches.
struct CombineSummary {
    std::string_view Result;
    std::string OutputPath;
    ImageDigest Digest;
    const KnownDump* Known = nullptr;
};

// Text: the result, "Output: PATH", size, CRC32 and SHA-1, and the known dump
// when there is one. Json: {"result", "output", "size", "crc32", "sha1",
// "known"}, known being null for an image that is not listed.
void PrintCombineSummary(std::ostream& Out, const CombineSummary& Report, ReportStyle Style);

}  // namespace orvendel
