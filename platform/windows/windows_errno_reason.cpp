#include <cstring>

#include "core/errno_reason.h"

namespace orvendel {

// The C runtime has its reasons in English alone.
std::string PlatformErrnoReason(int Errno, Language) { return std::strerror(Errno); }

}  // namespace orvendel
