#include "core/language.h"

#include <atomic>
#include <string>

namespace orvendel {

namespace {

std::atomic<Language> processLanguage{Language::English};

// The language of a name: "de" of "de_DE.UTF-8@euro" and of "de-DE".
std::string_view BaseOf(std::string_view Name) { return Name.substr(0, Name.find_first_of("_-.@")); }

bool SameLetters(std::string_view Left, std::string_view Right) {
    if (Left.size() != Right.size()) return false;
    for (std::size_t i = 0; i < Left.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(Left[i]) != lower(Right[i])) return false;
    }
    return true;
}

// gettext takes the locale from the first of these that is set and not empty.
std::string_view MessagesLocale(const std::function<const char*(const char*)>& Variable) {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = Variable(name);
        if (value != nullptr && *value != '\0') return value;
    }
    return "C";
}

}  // namespace

const std::vector<LanguageFacts>& Languages() {
    static const std::vector<LanguageFacts> facts{
        {Language::English, "en", "en", "English"},
#define ORVENDEL_LANGUAGE(Value, Catalogue, Tag, Autonym) {Language::Value, Catalogue, Tag, Autonym},
#include "core/languages.inc"
#undef ORVENDEL_LANGUAGE
    };
    return facts;
}

const LanguageFacts& FactsOf(Language Lang) { return Languages().at(static_cast<std::size_t>(Lang)); }

// Portuguese is spoken from the Brazilian catalogue wherever it is asked
// for: a reader in Portugal is better served by it than by English.
std::optional<Language> LanguageOfName(std::string_view Name) {
    for (const LanguageFacts& facts : Languages()) {
        if (SameLetters(BaseOf(Name), BaseOf(facts.Catalogue))) return facts.Lang;
    }
    return std::nullopt;
}

Language FirstSpokenLanguage(const std::vector<std::string_view>& Names) {
    for (const std::string_view name : Names) {
        if (const std::optional<Language> spoken = LanguageOfName(name)) return *spoken;
    }
    return Language::English;
}

// As gettext: LANGUAGE, a list of names split by colons, comes before the
// locale, but counts only where the locale is not C.
Language LanguageFromEnvironment(const std::function<const char*(const char* Name)>& Variable) {
    const std::string_view locale = MessagesLocale(Variable);
    if (locale == "C" || locale == "POSIX" || locale.starts_with("C.")) return Language::English;
    std::vector<std::string_view> names;
    const char* list = Variable("LANGUAGE");
    for (std::string_view rest = list != nullptr ? list : ""; !rest.empty();) {
        const std::size_t colon = rest.find(':');
        names.push_back(rest.substr(0, colon));
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
    if (names.empty()) names.push_back(locale);
    return FirstSpokenLanguage(names);
}

Language UserLanguage() { return processLanguage.load(); }

void SetUserLanguage(Language Lang) { processLanguage.store(Lang); }

}  // namespace orvendel
