#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace orvendel {

// The languages the program speaks; English is every text's source. The
// others are those of po/LINGUAS, in its order, with the values
// po/languages.txt gives them.
enum class Language {
    English,
#define ORVENDEL_LANGUAGE(Value, Catalogue, Tag, Autonym) Value,
#include "core/languages.inc"
#undef ORVENDEL_LANGUAGE
};

struct LanguageFacts {
    Language Lang;
    std::string_view Catalogue;  // the catalogue's name, po/<Catalogue>.po, as gettext names locales
    std::string_view Tag;        // the BCP 47 tag browsers and <html lang> use
    std::string_view Autonym;    // its name in itself, as a language menu shows it
};

const std::vector<LanguageFacts>& Languages();
const LanguageFacts& FactsOf(Language Lang);

// The language a locale name ("de_DE.UTF-8", "pt_BR", "fr@euro") or a tag
// ("de-AT", "ja") asks for; nothing for one the program does not speak.
std::optional<Language> LanguageOfName(std::string_view Name);

// The first of Names, in order of preference, that the program speaks;
// English when none.
Language FirstSpokenLanguage(const std::vector<std::string_view>& Names);

// The language a gettext program chooses from LANGUAGE, LC_ALL, LC_MESSAGES
// and LANG, as Variable reads them (nullptr for one not set).
Language LanguageFromEnvironment(const std::function<const char*(const char* Name)>& Variable);

// The language a process's messages are rendered in unless a front end asks
// for another; English until a front end sets it.
Language UserLanguage();
void SetUserLanguage(Language Lang);

}  // namespace orvendel
