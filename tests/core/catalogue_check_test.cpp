/*
 * Checks the catalogue checker, first on single texts held in memory and at the end on the
 * catalogues built into the program. Check puts one key and its translation behind a header entry
 * and runs CheckCatalogue with the shared glossary. Correct texts must give an empty fault list,
 * and planted errors must give faults with a known phrase. Further tests cover how a fault names
 * its entry and plural form, and what a missing or malformed glossary leads to.
 */
#include "core/catalogue_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/message_catalogue.h"

namespace orvendel {

namespace {

// A glossary of the language's, as po/glossary/<language>.tsv writes one.
constexpr std::string_view kGlossary =
    "# English term\tthe word used\trejected forms\n"
    "ROM\tROM\tROMS|ROMs\n"
    "lock-on\tподключить\tLock-On|Lock-on|LOCK-ON|ロック・オン\n"
    "output\tsortie\t\n";

// One text of a catalogue held in memory, keyed as msgfmt keys it.
struct Text {
    std::string_view Language;
    std::string Translated;
};

std::vector<CatalogueFault> Check(std::string_view Language, std::string_view Key, std::string_view Translated) {
    // The entry with the empty key is the catalogue's header. Its ": " has no no-break space in
    // front, which the French rule flags in a text, so the checker has to leave the header out.
    const std::vector<CatalogueEntry> entries{{"", "Content-Type: text/plain; charset=UTF-8\n"}, {Key, Translated}};
    return CheckCatalogue(Language, entries, kGlossary);
}

std::string Described(std::string_view Language, const std::vector<CatalogueFault>& Faults) {
    std::string described;
    for (const CatalogueFault& fault : Faults) described += DescribeFault(Language, fault) + '\n';
    return described;
}

// What each language writes as it should: its own marks, its no-break
// spaces, a ; of the desktop entry's lists, a Latin word in Japanese text.
TEST(CatalogueCheck, PassesTextsWrittenAsTheLanguageWritesThem) {
    const Text correct[] = {
        {"ru", "«%1» не найден; выберите его снова"},
        {"ru", "Размер:\u00a0%1\u00a0байтов, SHA-1:\u00a0%2, CRC32 и SHA-1 для каждого образа"},
        {"ru", "Sonic;Knuckles;lock-on;ROM;картридж;"},
        {"fr", "%1 «\u202f%2\u202f»\u00a0: %3."},
        {"fr", "Terminé\u202f! Le copier dans %1\u202f? Quoi\u202f?!"},
        {"fr", "désignez-en une sous la forme ARCHIVE#MEMBER\u00a0:%1"},
        {"fr", "Voir https://example.org/a?b ou C:\\Jeux, Sonic;Knuckles;lock-on;ROM;cartouche;"},
        {"fr", "plus de 64\u00a0Mio, exactement %1\u00a0octets, SHA-1\u00a0:\u00a0%2 (SHA-1\u00a0%3)"},
        {"de", "„%1“ enthält 64\u00a0MiB, Größe:\u00a0%2\u00a0Bytes; Sonic-3-ROM"},
        {"ja", "「%1」を結合するには ROM 1 を選択してください。\n次に ROMSET を開きます"},
        {"ja", "%1\u00a0バイトをコピー、64\u00a0MiB、ロックオンデータ"},
        {"es", "«%1» contiene 64\u00a0MiB"},
        {"it", "«%1» contiene %2\u00a0byte"},
        {"pt_BR", "“%1” contém %2\u00a0bytes"},
    };
    for (const Text& text : correct) {
        // The byte 0x04 separates an entry's context from its English text, as gettext does in
        // compiled catalogues.
        const std::vector<CatalogueFault> faults = Check(text.Language, "Sample\x04Sample", text.Translated);
        EXPECT_TRUE(faults.empty()) << Described(text.Language, faults);
    }
}

struct Planted {
    std::string_view Language;
    std::string Translated;
    std::string_view Fault;  // in the problem of every fault found
};

TEST(CatalogueCheck, FindsAPlantedErrorOfEachKindNamingTheEntry) {
    // Rejected forms are matched by case, so Lock-On is a fault while lock-on passes. A Latin word
    // also ends where Japanese letters begin: ROMS is found in "ROMSを", though not in ROMSET.
    const Planted planted[] = {
        {"ru", "выберите три ROMS", "uses \"ROMS\", which the glossary rejects for \"ROM\""},
        {"ru", "данные Lock-On", "uses \"Lock-On\""},
        {"ja", "ROMSを結合します", "uses \"ROMS\""},
        {"ja", "既知のロック・オンデータ", "uses \"ロック・オン\""},
        {"ru", "\"%1\" не найден", "a straight \""},
        {"pt_BR", "\"%1\" não existe", "a straight \""},
        {"de", "„%1 enthält", "„…“ do not pair up"},
        {"ja", "%1」を結合", "「…」 do not pair up"},
        {"ru", "«%1» и «%2", "«…» do not pair up"},
        {"fr", "%1 « %2 »", "need a no-break space"},
        {"fr", "Terminé !", "before : ; ! ?"},
        {"fr", "Taille: %1", "before : ; ! ?"},
        {"fr", "on ne sait pas lequel est visé :%1", "before : ; ! ?"},
        {"fr", "Installer Combine.DAT?", "before : ; ! ?"},
        {"ja", "結合\nするには", "line feed between two CJK letters"},
        {"fr", "plus de 64 Mio", "a number and its unit"},
        {"ru", "Размер:\u00a0%1 байта", "a number and its unit"},
        {"ru", "Размер:\u00a0%1\nбайт", "a number and its unit"},
        {"de", "mehr als 64MiB", "a number and its unit"},
        {"ja", "%1 バイト", "a number and its unit"},
        {"es", "SHA-1: %2", "a label and its value"},
        {"de", "SHA-1\n%2", "a label and its value"},
    };
    for (const Planted& text : planted) {
        SCOPED_TRACE(std::string(text.Language) + " " + text.Translated);
        const std::vector<CatalogueFault> faults = Check(text.Language, "Planted\x04Planted", text.Translated);
        // Without this check an empty list would skip the loop below, and an error that was not
        // found would pass.
        ASSERT_FALSE(faults.empty());
        // Every fault must contain the phrase, so a second fault of another kind in the same text
        // fails the test as well.
        for (const CatalogueFault& fault : faults) {
            EXPECT_EQ(fault.Entry, "Planted");
            EXPECT_NE(fault.Problem.find(text.Fault), std::string::npos) << fault.Problem;
        }
    }
}

TEST(CatalogueCheck, NamesTheFormOfAPluralEntryAndTheEnglishOfOneWithoutContext) {
    using namespace std::string_view_literals;
    // The sv suffix keeps the zero bytes that separate plural forms; a plain literal would end at
    // the first. Of the three Russian forms only the middle one has an ordinary space before its
    // unit, so one fault is expected, at index 1.
    const std::vector<CatalogueFault> plural =
        Check("ru", "ImageSize\x04Size: %1 byte\0Size: %1 bytes"sv,
              "Размер:\u00a0%1\u00a0байт\0Размер:\u00a0%1 байта\0Размер:\u00a0%1\u00a0байтов"sv);
    ASSERT_EQ(plural.size(), 1u);
    // The expected start is 23 characters long: "ru", "ImageSize" and "msgstr[1]:" with a space
    // between each.
    EXPECT_EQ(DescribeFault("ru", plural[0]).substr(0, 23), "ru ImageSize msgstr[1]:");
    EXPECT_NE(plural[0].Problem.find("%1 байта"), std::string::npos);

    // This key has no context, so the fault names the entry by its English text in quotes.
    const std::vector<CatalogueFault> keywords = Check("ru", "Sonic;Knuckles;lock-on;", "Sonic;Knuckles;Lock-On;");
    ASSERT_EQ(keywords.size(), 1u);
    EXPECT_EQ(keywords[0].Entry, "\"Sonic;Knuckles;lock-on;\"");
}

TEST(CatalogueCheck, FailsACatalogueWithoutAGlossaryOrWithAMalformedOne) {
    const std::vector<CatalogueEntry> entries{{"Sample\x04Sample", "ROM"}};
    // A missing glossary is itself a fault that names the expected path, so a language cannot pass
    // unchecked.
    const std::vector<CatalogueFault> none = CheckCatalogue("sv", entries, std::nullopt);
    ASSERT_EQ(none.size(), 1u);
    EXPECT_NE(none[0].Problem.find("po/glossary/sv.tsv"), std::string::npos);

    const std::vector<CatalogueFault> malformed = CheckCatalogue("sv", entries, "# terms\nROM\tROM\tROMS\nimage\n");
    ASSERT_EQ(malformed.size(), 1u);
    EXPECT_NE(malformed[0].Problem.find("line 3"), std::string::npos);
}

// The check reads the catalogues as the program does, header and all.
TEST(CatalogueCheck, ReadsEveryEntryOfTheBuiltInCatalogues) {
    // With no catalogues the loop below would pass without checking anything.
    ASSERT_FALSE(CompiledCatalogues().empty());
    for (const CompiledCatalogue& catalogue : CompiledCatalogues()) {
        SCOPED_TRACE(std::string(catalogue.Name));
        const std::vector<CatalogueEntry> entries = CatalogueEntries(catalogue.Bytes);
        // An empty Text matches any translation. The header is looked up this way, by its empty
        // key alone.
        const auto has = [&](std::string_view Key, std::string_view Text) {
            return std::any_of(entries.begin(), entries.end(), [&](const CatalogueEntry& Entry) {
                return Entry.Key == Key && (Text.empty() || Entry.Text == Text);
            });
        };
        EXPECT_TRUE(has("", ""));
        EXPECT_TRUE(has("Verbatim\x04%1", "%1"));
    }
    // Six bytes are shorter than the header of a .mo file. The reader must answer with an empty
    // list.
    const unsigned char damaged[] = {0xde, 0x12, 0x04, 0x95, 0xff, 0xff};
    EXPECT_TRUE(CatalogueEntries(damaged).empty());
}

}  // namespace

}  // namespace orvendel
