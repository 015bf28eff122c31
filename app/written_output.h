#pragma once

#include <string>

#include "app/combination.h"

namespace orvendel {

// What a completed combination wrote, one fact to a line: the output path,
// the size, CRC32 and SHA-1 (or why they were not worked out), the known dump
// when there is one, then the secondary data warning when there is one.
std::string DescribeWrittenOutput(const CombineReport& Report);

}  // namespace orvendel
