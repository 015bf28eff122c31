// Prints the words the page may show as they stand, in every language, as
// one JSON object: {"languages": [{"tag", "name"}], "words": {tag:
// {"MessageId": "text"}}}, with every message of the table that takes no
// argument and has no plural forms. pack_page.mjs fills the page with them.
#include <cstdio>
#include <string>
#include <string_view>

#include "core/language.h"
#include "core/message.h"
#include "core/message_text.h"

namespace orvendel {
namespace {

struct NamedId {
    std::string_view Name;
    MessageId Id;
};

// A text with plural forms needs its count, so the session words it.
constexpr NamedId kIds[] = {
#define ORVENDEL_MESSAGE(Id, English) {#Id, MessageId::Id},
#define ORVENDEL_PLURAL(Id, Singular, Plural)
#include "core/message_table.inc"
#undef ORVENDEL_PLURAL
#undef ORVENDEL_MESSAGE
};

bool TakesArguments(std::string_view Template) {
    for (std::size_t i = 0; i + 1 < Template.size(); ++i) {
        if (Template[i] != '%') continue;
        if (Template[i + 1] >= '1' && Template[i + 1] <= '9') return true;
        ++i;  // %% and a lone % are text
    }
    return false;
}

std::string Json(std::string_view Text) {
    std::string quoted = "\"";
    for (const char c : Text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
            quoted += escaped;
        } else {
            quoted += c;
        }
    }
    return quoted + '"';
}

}  // namespace
}  // namespace orvendel

namespace orvendel {
namespace {

std::string WordsIn(Language Lang) {
    MessageStyle style;
    style.Lang = Lang;
    std::string json = "{";
    for (const NamedId& named : kIds) {
        if (TakesArguments(MessageTemplate(named.Id))) continue;
        if (json.size() > 1) json += ",\n";
        json += Json(named.Name) + ": " + Json(MessageText(Message(named.Id), style));
    }
    return json + "}";
}

}  // namespace
}  // namespace orvendel

int main() {
    using namespace orvendel;
    std::string languages, words;
    for (const LanguageFacts& facts : Languages()) {
        const std::string separator = languages.empty() ? "" : ",\n";
        languages += separator + "{\"tag\": " + Json(facts.Tag) + ", \"name\": " + Json(facts.Autonym) + "}";
        words += separator + Json(facts.Tag) + ": " + WordsIn(facts.Lang);
    }
    const std::string json = "{\"languages\": [" + languages + "],\n\"words\": {" + words + "}}\n";
    std::fputs(json.c_str(), stdout);
    return 0;
}
