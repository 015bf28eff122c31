#include <cstring>

#include "core/errno_reason.h"

namespace orvendel {

// The WebAssembly C library has its reasons in English alone.
std::string PlatformErrnoReason(int Errno, Language) { return std::strerror(Errno); }

}  // namespace orvendel
