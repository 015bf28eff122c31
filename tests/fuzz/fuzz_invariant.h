#pragma once

#include <cstdio>
#include <cstdlib>

namespace orvendel {

// Stops the fuzzer, which keeps the input, when an invariant does not hold.
inline void Require(bool Condition, const char* What) {
    if (Condition) return;
    std::fprintf(stderr, "broken invariant: %s\n", What);
    std::abort();
}

}  // namespace orvendel
