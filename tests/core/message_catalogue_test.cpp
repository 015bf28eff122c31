#include "core/message_catalogue.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/message_text.h"
#include "core/plural_rules.h"
#include "tests/support/mo_bytes.h"

namespace orvendel {

namespace {

struct TableEntry {
    MessageId Id;
    std::string_view Name;
    std::string_view English;
};

constexpr TableEntry kTable[] = {
#define ORVENDEL_MESSAGE(Id, English) {MessageId::Id, #Id, English},
#define ORVENDEL_PLURAL(Id, Singular, Plural) {MessageId::Id, #Id, ORVENDEL_PLURAL_FORMS(Singular, Plural)},
#include "core/message_table.inc"
#undef ORVENDEL_PLURAL
#undef ORVENDEL_MESSAGE
};

// The places a text fills, %1 to %9.
std::multiset<char> PlacesOf(std::string_view Text) {
    std::multiset<char> places;
    // Testing i + 1 keeps the look at the next character in range, and unlike size() - 1 it does
    // not wrap around for an empty text. "%2 of %1, %2" yields 1, 2, 2, which Distinct reduces to
    // 1, 2.
    for (std::size_t i = 0; i + 1 < Text.size(); ++i) {
        if (Text[i] == '%' && Text[i + 1] >= '1' && Text[i + 1] <= '9') places.insert(Text[++i]);
    }
    return places;
}

std::set<char> Distinct(const std::multiset<char>& Places) { return {Places.begin(), Places.end()}; }

// The forms of a text that holds them separated by NULs.
std::vector<std::string_view> FormsOf(std::string_view Text) {
    std::vector<std::string_view> forms;
    for (std::size_t i = 0; !TemplateForm(Text, i).empty(); ++i) forms.push_back(TemplateForm(Text, i));
    return forms;
}

TEST(MessageCatalogue, EveryLanguageHasEveryMessageWithTheSamePlaces) {
    for (const LanguageFacts& language : Languages()) {
        if (language.Lang == Language::English) continue;
        const PluralRule* rule = PluralRuleOf(language.Lang);
        ASSERT_NE(rule, nullptr) << language.Catalogue;
        for (const TableEntry& entry : kTable) {
            SCOPED_TRACE(std::string(language.Catalogue) + " " + std::string(entry.Name));
            const std::string_view translated = TranslatedTemplate(entry.Id, language.Lang);
            EXPECT_FALSE(translated.empty());
            // A text with a count has as many forms as the language's rule.
            const std::vector<std::string_view> forms = FormsOf(translated);
            EXPECT_EQ(forms.size(), HasPluralForms(entry.Id) ? rule->Forms : 1);
            const std::string_view english = TemplateForm(entry.English, 0);
            for (const std::string_view form : forms) {
                // A place may be said twice, where the language needs it, but none is lost or added.
                EXPECT_EQ(Distinct(PlacesOf(form)), Distinct(PlacesOf(english))) << form;
                // Lines given as list items keep their form.
                EXPECT_EQ(form.starts_with('\n'), english.starts_with('\n')) << form;
                EXPECT_EQ(form.ends_with('\n'), english.ends_with('\n')) << form;
            }
        }
    }
}

std::string KeyOf(MessageId Id, std::string_view English) {
    // In gettext catalogues the byte 4 separates a context, here the message's name, from the
    // English text.
    return std::string(kTable[static_cast<std::size_t>(Id)].Name) + '\x04' + std::string(English);
}

// An English text changed without bringing the catalogues into step leaves
// them keyed by the old words: their translation of those is not shown.
TEST(MessageCatalogue, ATranslationOfOtherEnglishWordsIsNotUsed) {
    const std::string_view current = MessageTemplate(MessageId::FileIsEmpty);
    const std::string_view changed = MessageTemplate(MessageId::ItAlreadyExists);
    const std::vector<unsigned char> catalogue = MoBytes({
        {KeyOf(MessageId::FileIsEmpty, current), "in step"},
        {KeyOf(MessageId::ItAlreadyExists, std::string(changed) + " before it changed"), "out of date"},
    });
    const std::vector<std::string_view> texts = CatalogueTemplates(catalogue);
    // Stops the test before the indexing below could run past the end.
    ASSERT_EQ(texts.size(), std::size(kTable));
    EXPECT_EQ(texts[static_cast<std::size_t>(MessageId::FileIsEmpty)], "in step");
    EXPECT_EQ(texts[static_cast<std::size_t>(MessageId::ItAlreadyExists)], std::string_view());
}

// A text with a count is keyed by its singular and plural together, and
// holds every form; one keyed by the singular alone is from before it had
// plural forms.
TEST(MessageCatalogue, ReadsEveryFormOfATextWithACount) {
    const std::string_view english = kTable[static_cast<std::size_t>(MessageId::ImageSize)].English;
    const std::string forms("one\0few\0many", 12);
    EXPECT_EQ(CatalogueTemplates(MoBytes({{KeyOf(MessageId::ImageSize, english), forms}}))
                  .at(static_cast<std::size_t>(MessageId::ImageSize)),
              forms);
    EXPECT_EQ(CatalogueTemplates(MoBytes({{KeyOf(MessageId::ImageSize, TemplateForm(english, 0)), "singular"}}))
                  .at(static_cast<std::size_t>(MessageId::ImageSize)),
              std::string_view());
    EXPECT_EQ(TemplateForm(forms, 0), "one");
    EXPECT_EQ(TemplateForm(forms, 2), "many");
    EXPECT_EQ(TemplateForm(forms, 3), std::string_view());
    EXPECT_EQ(TemplateForm("plain", 0), "plain");
    EXPECT_EQ(TemplateForm("plain", 1), std::string_view());
}

TEST(MessageCatalogue, EnglishIsTheTableItself) {
    for (const TableEntry& entry : kTable) {
        EXPECT_TRUE(TranslatedTemplate(entry.Id, Language::English).empty());
        EXPECT_EQ(MessageTemplate(entry.Id, Language::English), TemplateForm(entry.English, 0));
    }
}

TEST(MessageText, RendersInTheStyleLanguageOrTheUserLanguage) {
    const Message said = Message(MessageId::FileProblem)
                             .Part(Message(MessageId::CouldNotOpen))
                             .File("a.bin")
                             .Part(Message(MessageId::FileIsEmpty));
    MessageStyle german;
    german.Lang = Language::German;
    const std::string germanText = MessageText(said, german);
    EXPECT_NE(germanText.find(std::string(TranslatedTemplate(MessageId::FileIsEmpty, Language::German))),
              std::string::npos);
    EXPECT_NE(germanText.find("a.bin"), std::string::npos);

    EXPECT_EQ(MessageText(said), "Could not open \"a.bin\": the file is empty.");
    // The user language is shared by the whole process, so it is set back below; EXPECT, unlike
    // ASSERT, lets a failing test still get there.
    SetUserLanguage(Language::German);
    EXPECT_EQ(MessageText(said), germanText);
    SetUserLanguage(Language::English);
}

}  // namespace

}  // namespace orvendel
