#pragma once

#include <span>
#include <string>

namespace orvendel {

// What a combination must write, worked out from the public patch bytes
// alone, so that tests and the benchmark compare the writer with one oracle.

// Replaces, in place, each patch byte that Rom1 reaches.
void PatchRom1(std::span<char> Rom1);

// ROM 1 with its patch bytes replaced, then ROM 2, then the lock-on data.
std::string ExpectedCombinedImage(std::string Rom1, const std::string& Rom2, const std::string& LockOnData = {});

}  // namespace orvendel
