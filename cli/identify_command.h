#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cli/report_style.h"

// orvendel-cli identify: each image's cartridge, digest and known dump, as
// text blocks, one JSON array, or (Quiet) nothing but errors. Returns the
// exit status.
int RunIdentify(const std::vector<std::string>& Images, orvendel::ReportStyle Style, std::ostream& Out,
                std::ostream& Err);
