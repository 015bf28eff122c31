// Prints the words the page may show as they stand, in every language, as
// one JSON object: {"languages": [{"tag", "name"}], "words": {tag:
// {"MessageId": "text"}}, "extensions": {"images", "archives"}}, with every
// message of the table that takes no argument and has no plural forms.
// pack_page.mjs fills the page with them, and gives the hosted page's
// manifest the extensions the open dialog offers.
#include <cstdio>
#include <string>
#include <string_view>

#include "app/json_writer.h"
#include "core/language.h"
#include "core/message.h"
#include "core/message_text.h"
#include "formats/image_inspection.h"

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

void WriteWordsIn(JsonWriter& Json, Language Lang) {
    MessageStyle style;
    style.Lang = Lang;
    Json.BeginObject(kJsonLines);
    for (const NamedId& named : kIds) {
        if (TakesArguments(MessageTemplate(named.Id))) continue;
        Json.Key(named.Name).String(MessageText(Message(named.Id), style));
    }
    Json.EndObject();
}

template <typename List>
void WriteList(JsonWriter& Json, const List& Names) {
    Json.BeginArray();
    for (std::string_view name : Names) Json.String(name);
    Json.EndArray();
}

}  // namespace
}  // namespace orvendel

int main() {
    using namespace orvendel;
    JsonWriter json;
    json.BeginObject(kJsonLines).Key("languages").BeginArray(kJsonLines);
    for (const LanguageFacts& facts : Languages()) {
        json.BeginObject().Key("tag").String(facts.Tag).Key("name").String(facts.Autonym).EndObject();
    }
    json.EndArray().Key("words").BeginObject(kJsonLines);
    for (const LanguageFacts& facts : Languages()) WriteWordsIn(json.Key(facts.Tag), facts.Lang);
    json.EndObject().Key("extensions").BeginObject();
    WriteList(json.Key("images"), kImageExtensions);
    WriteList(json.Key("archives"), kArchiveExtensions);
    const std::string text = json.EndObject().EndObject().Text() + "\n";
    std::fputs(text.c_str(), stdout);
    return 0;
}
