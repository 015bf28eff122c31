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

constexpr std::string_view kNoBreakSpace = "\xC2\xA0";  // U+00A0 in UTF-8

// The argument of the place Pattern names at At ("%1"); nothing where no
// place, or no argument, is there.
const Message::Arg* PlaceAt(std::string_view Pattern, std::size_t At, const Message& Said) {
    if (At + 1 >= Pattern.size() || Pattern[At] != '%' || Pattern[At + 1] < '1' || Pattern[At + 1] > '9')
        return nullptr;
    const auto index = static_cast<std::size_t>(Pattern[At + 1] - '1');
    return index < Said.Args().size() ? &Said.Args()[index] : nullptr;
}

bool IsDigit(char Character) { return Character >= '0' && Character <= '9'; }

// A number, or a digest: not a file's name, nor a message of its own.
bool IsValue(const Message::Arg* Given) {
    return Given != nullptr && (Given->Kind == Message::ArgKind::Count || Given->Kind == Message::ArgKind::Text);
}

// The unit the English texts write after a number of their own ("64 MiB");
// the catalogues join theirs with a no-break space themselves.
constexpr std::string_view kUnitAfterDigits = "MiB";

// Whether the space at Space in Pattern joins a number to what it counts
// ("64 MiB", "%1 bytes") or a label to the value after it ("SHA-1: %1",
// "SHA-1 %1"). A number that is part of a name ("ROM 1 as") is not joined.
bool JoinsAValue(std::string_view Pattern, std::size_t Space, const Message& Said) {
    if (Space == 0 || Space + 1 >= Pattern.size()) return false;
    const char before = Pattern[Space - 1];
    const bool endsAPlace = Space >= 2 && Pattern[Space - 2] == '%' && IsDigit(before);
    if (endsAPlace) {
        const Message::Arg* count = PlaceAt(Pattern, Space - 2, Said);
        return count != nullptr && count->Kind == Message::ArgKind::Count;
    }
    if (IsDigit(before) && Pattern.substr(Space + 1).starts_with(kUnitAfterDigits)) return true;
    return (before == ':' || IsDigit(before)) && IsValue(PlaceAt(Pattern, Space + 1, Said));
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
        } else if (pattern[i] == ' ' && Style.KeepValuesWhole && JoinsAValue(pattern, i, Said)) {
            Text += kNoBreakSpace;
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
