/*
 * Checks the translated message templates against the English table, the reading of a compiled
 * catalogue, and the language in which a message is rendered. The table is expanded here from the
 * same list of messages, so a new message is covered without touching the tests. For the reader, a
 * small catalogue is built in memory with one entry in step and one out of date.
 */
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

namespace orvendel {

namespace {

struct TableEntry {
    MessageId Id;
    std::string_view Name;
    std::string_view English;
};

// The macro turns each line of the list into an entry, with #Id giving the name as a string.
// Entries stand in list order, and the tests below index the table by the value of a MessageId, so
// the two orders must agree.
constexpr TableEntry kTable[] = {
#define ORVENDEL_MESSAGE(Id, English) {MessageId::Id, #Id, English},
#include "core/message_table.inc"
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

TEST(MessageCatalogue, EveryLanguageHasEveryMessageWithTheSamePlaces) {
    for (const LanguageFacts& language : Languages()) {
        // English has no translated templates, so the check for an empty one would fail for it.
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

// A catalogue as msgfmt compiles one, without the hash table a reader may
// do without: the header's words, the table of keys, that of translations,
// then the strings, each ending in a NUL its length leaves out.
std::vector<unsigned char> MoBytes(const std::vector<std::pair<std::string, std::string>>& Entries) {
    std::vector<unsigned char> bytes;
    const auto word = [&](std::size_t Value) {
        // Writes the lowest byte first, making every word little-endian whatever the host.
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<unsigned char>(Value >> (8 * i)));
    };
    // The header is seven words, 28 bytes, and each table takes 8 bytes an entry, a length and an
    // offset. With two entries the translations' table starts at 44 and the strings at 60.
    const std::size_t count = Entries.size(), keys = 28, translations = keys + 8 * count;
    for (const std::size_t value :
         {std::size_t{0x950412de}, std::size_t{0}, count, keys, translations, std::size_t{0}, std::size_t{0}}) {
        word(value);
    }
    std::size_t offset = translations + 8 * count;
    // The offsets hold only if the strings are written below in this same order, all keys and then
    // all translations; the extra 1 is for the NUL. Entries are not sorted here, so the caller's
    // order is the order in the catalogue.
    for (const bool translated : {false, true}) {
        for (const auto& [key, text] : Entries) {
            const std::string& string = translated ? text : key;
            word(string.size());
            word(offset);
            offset += string.size() + 1;
        }
    }
    for (const bool translated : {false, true}) {
        for (const auto& [key, text] : Entries) {
            const std::string& string = translated ? text : key;
            bytes.insert(bytes.end(), string.begin(), string.end());
            bytes.push_back(0);
        }
    }
    return bytes;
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

TEST(MessageCatalogue, EnglishIsTheTableItself) {
    for (const TableEntry& entry : kTable) {
        // An empty result means no translation; MessageTemplate then gives the English of the
        // table.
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
    // The user language is shared by the whole process, so it is set back below; EXPECT, unlike
    // ASSERT, lets a failing test still get there.
    SetUserLanguage(Language::German);
    EXPECT_EQ(MessageText(said), germanText);
    SetUserLanguage(Language::English);
}

}  // namespace

}  // namespace orvendel
