#pragma once

#include <string>
#include <vector>

namespace orvendel {

// An argument as Windows programs expand it, since no shell does it for them:
// one with * or ? in its last part stands for the files it matches in its
// folder, sorted by name, each written as the folder part was written and
// then the name. One without a wildcard, or matching no file, stands for
// itself, so that a message can name it. UTF-8 in and out.
std::vector<std::string> ExpandWildcard(const std::string& Argument);

}  // namespace orvendel
