/*
 * Chooses the user's language from environment variables read through std::getenv.
 */
#include <cstdlib>

#include "core/platform_language.h"

namespace orvendel {

Language PlatformUserLanguage() {
    return LanguageFromEnvironment([](const char* Name) { return std::getenv(Name); });
}

}  // namespace orvendel
