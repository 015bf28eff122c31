#pragma once

#include "core/language.h"

namespace orvendel {

// The language the user reads, as the system says it: the environment's
// locale on POSIX, the display language on Windows. The linked platform
// defines it.
Language PlatformUserLanguage();

}  // namespace orvendel
