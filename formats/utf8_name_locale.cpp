#include "formats/utf8_name_locale.h"

namespace orvendel {

#ifndef _WIN32

namespace {

// Made once and never freed, as every reader on every thread uses it.
locale_t Utf8CharacterType() {
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    return utf8;
}

}  // namespace

Utf8NameLocale::Utf8NameLocale() {
    // Without a UTF-8 locale on the system, names go through as before.
    if (const locale_t utf8 = Utf8CharacterType()) Previous_ = uselocale(utf8);
}

Utf8NameLocale::~Utf8NameLocale() {
    if (Previous_ != static_cast<locale_t>(0)) uselocale(Previous_);
}

#else

Utf8NameLocale::Utf8NameLocale() = default;
Utf8NameLocale::~Utf8NameLocale() = default;

#endif

}  // namespace orvendel
