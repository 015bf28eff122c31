#pragma once

#include <string>

#include "app/combination.h"
#include "core/message.h"

namespace orvendel {

// The size, CRC32 and SHA-1 of what was written (or why they were not worked
// out), and the known dump only when there is one: a new combination is
// rarely listed, so "not in the list" is not worth a line.
Message WrittenFigures(const WrittenImage& Written);

// What a completed combination wrote to OutputPath, one fact to a line: the
// output path, the size, CRC32 and SHA-1 (or why they were not worked out),
// the known dump when there is one, then the secondary data warning when
// there is one.
Message DescribeWrittenOutput(const CombineReport& Report, const std::string& OutputPath);

}  // namespace orvendel
