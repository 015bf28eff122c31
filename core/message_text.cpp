#include "core/message_text.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>

#include "core/message_catalogue.h"
#include "core/plural_rules.h"

namespace orvendel {

namespace {

// A text with plural forms holds them all, each ending where a NUL does,
// as a compiled catalogue holds its translations.
constexpr std::array kEnglish{
#define ORVENDEL_MESSAGE(Id, English) std::string_view(English),
#define ORVENDEL_PLURAL(Id, Singular, Plural) ORVENDEL_PLURAL_FORMS(Singular, Plural),
#include "core/message_table.inc"
#undef ORVENDEL_PLURAL
#undef ORVENDEL_MESSAGE
};

constexpr std::size_t kNoForm = static_cast<std::size_t>(-1);

// Which of Id's texts Count takes in Lang: the only one of a message without
// plural forms; none where the language has no rule.
std::size_t FormIndex(MessageId Id, Language Lang, std::optional<std::uint64_t> Count) {
    if (!HasPluralForms(Id) || !Count) return 0;
    const PluralRule* rule = PluralRuleOf(Lang);
    return rule != nullptr ? rule->FormOf(*Count) : kNoForm;
}

std::optional<std::uint64_t> CountOf(const Message& Said) {
    for (const Message::Arg& given : Said.Args()) {
        if (given.Kind == Message::ArgKind::Count) return given.Count;
    }
    return std::nullopt;
}

// Messages whose single line feeds wrap them for the window's fixed width.
constexpr MessageId kWrappedForTheWindow[] = {MessageId::SecondaryDataNotFound};

bool WrappedForTheWindow(MessageId Id) {
    return std::find(std::begin(kWrappedForTheWindow), std::end(kWrappedForTheWindow), Id) !=
           std::end(kWrappedForTheWindow);
}

// A lone line feed becomes a space; a blank line between paragraphs stays.
std::string Reflowed(std::string_view Text) {
    std::string flowing(Text);
    for (std::size_t i = 0; i < flowing.size(); ++i) {
        const bool lone = flowing[i] == '\n' && (i == 0 || flowing[i - 1] != '\n') &&
                          (i + 1 == flowing.size() || flowing[i + 1] != '\n');
        if (lone) flowing[i] = ' ';
    }
    return flowing;
}

MessageId WordedAs(MessageId Id, const MessageStyle& Style) {
    for (const auto& [shared, own] : Style.Rewordings) {
        if (shared == Id) return own;
    }
    return Id;
}

void AppendMessage(std::string& Text, const Message& Said, const MessageStyle& Style);

void AppendArg(std::string& Text, const Message::Arg& Given, const MessageStyle& Style) {
    switch (Given.Kind) {
        case Message::ArgKind::Text:
        case Message::ArgKind::Count:
            Text += Given.Text;
            break;
        case Message::ArgKind::File:
            Text += Style.ShowFile ? Style.ShowFile(Given.Text) : Given.Text;
            break;
        case Message::ArgKind::Part:
            if (!Given.Inner.empty()) AppendMessage(Text, Given.Inner.front(), Style);
            break;
    }
}

// Inner messages are written straight into the one text, so that each
// character of a long list is copied once, not once for every level of its
// nesting. A place with no argument is left empty; a % not followed by a
// digit or another % stays as it is.
void AppendMessage(std::string& Text, const Message& Said, const MessageStyle& Style) {
    std::string_view pattern = MessageTemplate(WordedAs(Said.Id(), Style), Style.Lang, CountOf(Said));
    std::string reflowed;
    if (Style.Reflow && WrappedForTheWindow(Said.Id())) pattern = reflowed = Reflowed(pattern);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        if (pattern[i] == '%' && next == '%') {
            Text += '%';
            ++i;
        } else if (pattern[i] == '%' && next >= '1' && next <= '9') {
            const auto index = static_cast<std::size_t>(next - '1');
            if (index < Said.Args().size()) AppendArg(Text, Said.Args()[index], Style);
            ++i;
        } else {
            Text += pattern[i];
        }
    }
}

}  // namespace

// A text the language's catalogue lacks, or lacks the form of, is said in
// English.
std::string_view MessageTemplate(MessageId Id, Language Lang, std::optional<std::uint64_t> Count) {
    if (Lang != Language::English) {
        const std::string_view translated = TemplateForm(TranslatedTemplate(Id, Lang), FormIndex(Id, Lang, Count));
        if (!translated.empty()) return translated;
    }
    return TemplateForm(kEnglish.at(static_cast<std::size_t>(Id)), FormIndex(Id, Language::English, Count));
}

bool HasPluralForms(MessageId Id) {
    return kEnglish.at(static_cast<std::size_t>(Id)).find('\0') != std::string_view::npos;
}

std::string MessageText(const Message& Said, const MessageStyle& Style) {
    std::string text;
    AppendMessage(text, Said, Style);
    return text;
}

}  // namespace orvendel
