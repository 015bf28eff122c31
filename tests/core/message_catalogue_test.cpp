#include "core/message_catalogue.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "core/message_text.h"

namespace orvendel {

namespace {

struct TableEntry {
    MessageId Id;
    std::string_view Name;
    std::string_view English;
};

constexpr TableEntry kTable[] = {
#define ORVENDEL_MESSAGE(Id, English) {MessageId::Id, #Id, English},
#include "core/message_table.inc"
#undef ORVENDEL_MESSAGE
};

// The places a text fills, %1 to %9.
std::multiset<char> PlacesOf(std::string_view Text) {
    std::multiset<char> places;
    for (std::size_t i = 0; i + 1 < Text.size(); ++i) {
        if (Text[i] == '%' && Text[i + 1] >= '1' && Text[i + 1] <= '9') places.insert(Text[++i]);
    }
    return places;
}

std::set<char> Distinct(const std::multiset<char>& Places) { return {Places.begin(), Places.end()}; }

TEST(MessageCatalogue, EveryLanguageHasEveryMessageWithTheSamePlaces) {
    for (const LanguageFacts& language : Languages()) {
        if (language.Lang == Language::English) continue;
        for (const TableEntry& entry : kTable) {
            SCOPED_TRACE(std::string(language.Catalogue) + " " + std::string(entry.Name));
            const std::string_view translated = TranslatedTemplate(entry.Id, language.Lang);
            EXPECT_FALSE(translated.empty());
            // A place may be said twice, where the language needs it, but none is lost or added.
            EXPECT_EQ(Distinct(PlacesOf(translated)), Distinct(PlacesOf(entry.English)));
            // Lines given as list items keep their form.
            EXPECT_EQ(translated.starts_with('\n'), entry.English.starts_with('\n'));
            EXPECT_EQ(translated.ends_with('\n'), entry.English.ends_with('\n'));
        }
    }
}

TEST(MessageCatalogue, EnglishIsTheTableItself) {
    for (const TableEntry& entry : kTable) {
        EXPECT_TRUE(TranslatedTemplate(entry.Id, Language::English).empty());
        EXPECT_EQ(MessageTemplate(entry.Id, Language::English), entry.English);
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
    SetUserLanguage(Language::German);
    EXPECT_EQ(MessageText(said), germanText);
    SetUserLanguage(Language::English);
}

}  // namespace

}  // namespace orvendel
