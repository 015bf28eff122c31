// Each language's plural rule against its catalogue's Plural-Forms header as
// glibc's gettext evaluates it, and every form the program takes from a
// compiled catalogue against the one glibc takes from the same bytes.
#include "core/plural_rules.h"

#include <gtest/gtest.h>
#include <libintl.h>

#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "core/message_catalogue.h"
#include "core/message_text.h"
#include "tests/support/mo_bytes.h"
#include "tests/support/temp_folder.h"

namespace orvendel {

namespace {

struct CountedText {
    MessageId Id;
    std::string_view Name;
    std::string_view Singular;
    std::string_view Plural;
};

constexpr CountedText kCounted[] = {
#define ORVENDEL_MESSAGE(Id, English)
#define ORVENDEL_PLURAL(Id, Singular, Plural) {MessageId::Id, #Id, Singular, Plural},
#include "core/message_table.inc"
#undef ORVENDEL_PLURAL
#undef ORVENDEL_MESSAGE
};

// Every case the rules tell apart: each last digit and pair of last digits,
// the teens of each hundred, and counts past what 32 bits hold.
std::vector<std::uint64_t> Counts() {
    std::vector<std::uint64_t> counts;
    for (std::uint64_t n = 0; n <= 1000; ++n) counts.push_back(n);
    for (const std::uint64_t base : {std::uint64_t{2097152}, std::uint64_t{1} << 32, std::uint64_t{1000000000000}}) {
        for (std::uint64_t n = 0; n < 200; ++n) counts.push_back(base + n);
    }
    counts.push_back(std::numeric_limits<std::uint64_t>::max());
    return counts;
}

// glibc's gettext in LANGUAGE's language: only the C locale makes it ignore
// LANGUAGE, and C.UTF-8 is not that.
class GlibcGettext : public ::testing::Test {
protected:
    void SetUp() override {
        const char* before = std::setlocale(LC_ALL, nullptr);
        Locale_ = before != nullptr ? before : "C";
        ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr);
        if (const char* language = std::getenv("LANGUAGE")) Language_ = language;
    }
    void TearDown() override {
        std::setlocale(LC_ALL, Locale_.c_str());
        if (Language_.empty()) {
            unsetenv("LANGUAGE");
        } else {
            setenv("LANGUAGE", Language_.c_str(), 1);
        }
    }

    // Domain's catalogue in Catalogue's language, made of Bytes.
    void Install(const std::string& Domain, std::string_view Catalogue, const std::vector<unsigned char>& Bytes) {
        const std::filesystem::path folder = Folder_.Path() / std::string(Catalogue) / "LC_MESSAGES";
        std::filesystem::create_directories(folder);
        WriteFile(folder / (Domain + ".mo"), std::string(Bytes.begin(), Bytes.end()));
        bindtextdomain(Domain.c_str(), Folder_.Path().c_str());
        bind_textdomain_codeset(Domain.c_str(), "UTF-8");
        setenv("LANGUAGE", std::string(Catalogue).c_str(), 1);
    }

private:
    TempFolder Folder_;
    std::string Locale_;
    std::string Language_;
};

std::size_t DeclaredForms(std::string_view Header) {
    const std::size_t at = Header.find("nplurals=");
    return at == std::string_view::npos ? 0 : std::strtoul(Header.data() + at + 9, nullptr, 10);
}

// A catalogue of the language's header and one text whose forms are their
// own numbers: glibc says which form it chose.
TEST_F(GlibcGettext, EveryRuleChoosesTheFormTheCataloguesHeaderChooses) {
    const std::vector<std::uint64_t> counts = Counts();
    for (const CompiledCatalogue& compiled : CompiledCatalogues()) {
        SCOPED_TRACE(compiled.Name);
        const std::string domain = "orvendel-" + std::string(compiled.Name);
        Install(domain, compiled.Name, {compiled.Bytes.begin(), compiled.Bytes.end()});
        const std::string header = dgettext(domain.c_str(), "");
        ASSERT_NE(header.find("Plural-Forms:"), std::string::npos) << header;

        const PluralRule* rule = nullptr;
        for (const PluralRule& known : PluralRules()) {
            if (known.Catalogue == compiled.Name) rule = &known;
        }
        ASSERT_NE(rule, nullptr);
        EXPECT_EQ(rule->Forms, DeclaredForms(header)) << header;

        const std::string numbered = domain + "-numbered";
        Install(numbered, compiled.Name,
                MoBytes({{"", header},
                         {std::string("form\0forms", 10), std::string("0\0"
                                                                      "1\0"
                                                                      "2\0"
                                                                      "3\0"
                                                                      "4\0"
                                                                      "5",
                                                                      11)}}));
        for (const std::uint64_t n : counts) {
            ASSERT_EQ(std::to_string(rule->FormOf(n)), dngettext(numbered.c_str(), "form", "forms", n)) << "n = " << n;
        }
    }
}

// Untranslated, gettext says the singular for 1 alone: so does English.
TEST_F(GlibcGettext, EnglishTakesTheSingularForOneAlone) {
    Install("orvendel-none", "en", MoBytes({}));
    const PluralRule* english = PluralRuleOf(Language::English);
    ASSERT_NE(english, nullptr);
    EXPECT_EQ(english->Forms, 2u);
    for (const std::uint64_t n : Counts()) {
        const std::string said = dngettext("orvendel-none", "form", "forms", n);
        ASSERT_EQ(english->FormOf(n), said == "form" ? 0u : 1u) << "n = " << n;
    }
}

// The forms are read from the catalogue's bytes as glibc reads them.
TEST_F(GlibcGettext, EveryTextWithACountSaysTheFormGlibcFindsInTheCatalogue) {
    const std::vector<std::uint64_t> counts = Counts();
    for (const LanguageFacts& language : Languages()) {
        if (language.Lang == Language::English) continue;
        SCOPED_TRACE(language.Catalogue);
        const CompiledCatalogue* compiled = nullptr;
        for (const CompiledCatalogue& candidate : CompiledCatalogues()) {
            if (candidate.Name == language.Catalogue) compiled = &candidate;
        }
        ASSERT_NE(compiled, nullptr);
        const std::string domain = "orvendel-texts-" + std::string(language.Catalogue);
        Install(domain, language.Catalogue, {compiled->Bytes.begin(), compiled->Bytes.end()});
        for (const CountedText& text : kCounted) {
            const std::string key = std::string(text.Name) + '\x04' + std::string(text.Singular);
            const std::string plural(text.Plural);
            for (const std::uint64_t n : counts) {
                const char* found = dngettext(domain.c_str(), key.c_str(), plural.c_str(), n);
                ASSERT_TRUE(found != key.c_str() && found != plural.c_str()) << text.Name << " is not translated";
                ASSERT_EQ(MessageTemplate(text.Id, language.Lang, n), std::string_view(found))
                    << text.Name << ", n = " << n;
            }
        }
    }
}

}  // namespace

}  // namespace orvendel
