#pragma once

#include <ostream>
#include <string>

#include "app/combination.h"
#include "cli/report_style.h"
#include "core/message.h"

namespace orvendel {

// A finished combination: the predicted result's name, where it was written,
// and what was written: its size and, unless it was too large to hash, its
// digest and the known dump it matches.
struct CombineSummary {
    Message Result;
    std::string OutputPath;
    WrittenImage Written;
};

// Text: the result, "Output: PATH", size, CRC32 and SHA-1, and the known dump
// when there is one, in the user's language. Json: {"result", "output",
// "size", "crc32", "sha1", "known"}, the result named in English whatever the
// language, known being null for an image that is not listed, and crc32 and
// sha1 null for one too large to hash.
void PrintCombineSummary(std::ostream& Out, const CombineSummary& Report, ReportStyle Style);

}  // namespace orvendel
