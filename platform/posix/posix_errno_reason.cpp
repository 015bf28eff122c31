#include <libintl.h>
#include <locale.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>

#include "core/errno_reason.h"

namespace orvendel {

namespace {

struct LocaleRelease {
    void operator()(locale_t Locale) const { ::freelocale(Locale); }
};
using OwnedLocale = std::unique_ptr<std::remove_pointer_t<locale_t>, LocaleRelease>;

// glibc's reasons in UTF-8 whatever the terminal's locale: C.UTF-8's
// characters, and the messages of the user's locale ("" reads LC_ALL,
// LC_MESSAGES and LANG, as setlocale does), so that LANGUAGE counts as it
// does for every gettext program. Without that locale on the system,
// C.UTF-8's messages, where LANGUAGE still counts. Nothing global changes:
// numbers and the JSON stay as the C locale writes them.
OwnedLocale UserMessagesLocale() {
    OwnedLocale utf8(::newlocale(LC_ALL_MASK, "C.UTF-8", nullptr));
    if (!utf8) return nullptr;
    if (const locale_t user = ::newlocale(LC_MESSAGES_MASK, "", utf8.get())) {
        static_cast<void>(utf8.release());  // newlocale made user out of it
        return OwnedLocale(user);
    }
    return utf8;
}

// The language of the catalogue glibc takes its reasons from under Locale, as
// the catalogue's header names it; nothing when none is taken.
std::optional<Language> CatalogueLanguage(locale_t Locale) {
    const locale_t previous = ::uselocale(Locale);
    const std::string_view header = ::dgettext("libc", "");
    ::uselocale(previous);
    constexpr std::string_view kField = "Language: ";
    const std::size_t field = header.find(kField);
    if (field == std::string_view::npos) return std::nullopt;
    const std::string_view rest = header.substr(field + kField.size());
    return LanguageOfName(rest.substr(0, rest.find('\n')));
}

// gettext passes over LANGUAGE in the C locale alone, so this is English
// whatever LANGUAGE says.
std::string EnglishReason(int Errno) {
    const OwnedLocale c(::newlocale(LC_ALL_MASK, "C", nullptr));
    return c ? ::strerror_l(Errno, c.get()) : std::strerror(Errno);
}

}  // namespace

// LANGUAGE may put a language glibc has before the one the program speaks
// ("uk:ru", "en_US:de"); the reason then comes in English rather than in a
// third language.
std::string PlatformErrnoReason(int Errno, Language Lang) {
    if (Lang == Language::English) return EnglishReason(Errno);
    const OwnedLocale user = UserMessagesLocale();
    if (!user || CatalogueLanguage(user.get()) != Lang) return EnglishReason(Errno);
    return ::strerror_l(Errno, user.get());
}

}  // namespace orvendel
