#pragma once

#ifndef _WIN32
#include <locale.h>
#endif

namespace orvendel {

// libarchive converts member names through the C library's character type,
// and in the "C" locale, where a program that sets none runs, it cannot hold
// a name beyond ASCII: such a name comes out as nothing at all. While one of
// these lives, the calling thread alone uses UTF-8 as its character type; the
// program's locale and everything it shows stay as they are. Windows needs
// none: libarchive gives its names in UTF-16 there.
class Utf8NameLocale {
public:
    Utf8NameLocale();
    Utf8NameLocale(const Utf8NameLocale&) = delete;
    Utf8NameLocale& operator=(const Utf8NameLocale&) = delete;
    ~Utf8NameLocale();

private:
#ifndef _WIN32
    locale_t Previous_ = static_cast<locale_t>(0);  // none where no UTF-8 locale could be made
#endif
};

}  // namespace orvendel
