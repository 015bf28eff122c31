#include "core/message_text.h"

#include <array>
#include <cstddef>

#include "core/message_catalogue.h"

namespace orvendel {

namespace {

constexpr std::array kEnglish{
#define ORVENDEL_MESSAGE(Id, English) std::string_view(English),
#include "core/message_table.inc"
#undef ORVENDEL_MESSAGE
};

std::string ArgText(const Message::Arg& Given, const MessageStyle& Style) {
    switch (Given.Kind) {
        case Message::ArgKind::Text:
            return Given.Text;
        case Message::ArgKind::File:
            return Style.ShowFile ? Style.ShowFile(Given.Text) : Given.Text;
        case Message::ArgKind::Part:
            return Given.Inner.empty() ? std::string() : MessageText(Given.Inner.front(), Style);
    }
    return {};
}

}  // namespace

// A text the language's catalogue lacks is said in English.
std::string_view MessageTemplate(MessageId Id, Language Lang) {
    const std::string_view translated = Lang == Language::English ? std::string_view() : TranslatedTemplate(Id, Lang);
    return translated.empty() ? kEnglish.at(static_cast<std::size_t>(Id)) : translated;
}

// A place with no argument is left empty; a % not followed by a digit or
// another % stays as it is.
std::string MessageText(const Message& Said, const MessageStyle& Style) {
    const std::string_view pattern = MessageTemplate(Said.Id(), Style.Lang);
    std::string text;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        if (pattern[i] == '%' && next == '%') {
            text += '%';
            ++i;
        } else if (pattern[i] == '%' && next >= '1' && next <= '9') {
            const auto index = static_cast<std::size_t>(next - '1');
            if (index < Said.Args().size()) text += ArgText(Said.Args()[index], Style);
            ++i;
        } else {
            text += pattern[i];
        }
    }
    return text;
}

}  // namespace orvendel
