#pragma once

#include <string>

#include "core/language.h"

namespace orvendel {

// The system's reason for Errno, as UTF-8 in Lang where the system has it in
// that language, and in the system's English where not: never in a language
// other than the sentence around it. The linked platform defines it.
std::string PlatformErrnoReason(int Errno, Language Lang);

}  // namespace orvendel
