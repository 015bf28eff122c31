#pragma once

#include <ostream>
#include <string>
#include <vector>

// orvendel-cli identify: each image's cartridge, digest and known dump, as
// text blocks or, with Json, one JSON array. Returns the exit status.
int RunIdentify(const std::vector<std::string>& Images, bool Json, std::ostream& Out, std::ostream& Err);
