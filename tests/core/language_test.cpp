#include "core/language.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <ostream>
#include <string>

namespace orvendel {

namespace {

struct EnvironmentCase {
    std::map<std::string, std::string> Variables;
    Language Expected;
};

// GoogleTest finds this by argument-dependent lookup to print a failing row, so it has to stay in
// the namespace of the struct.
void PrintTo(const EnvironmentCase& Case, std::ostream* Out) {
    for (const auto& [variable, value] : Case.Variables) *Out << variable << "=" << value << " ";
}

class LanguageFromEnvironmentTest : public testing::TestWithParam<EnvironmentCase> {};

TEST_P(LanguageFromEnvironmentTest, ChoosesAsGettextPrograms) {
    const EnvironmentCase& given = GetParam();
    // An unset variable gives nullptr, as getenv does, but one set to nothing gives an empty
    // string: the row with an empty LC_ALL expects LANG to decide. The pointers reach into the
    // parameter's map, which outlives the call.
    const Language chosen = LanguageFromEnvironment([&given](const char* Name) -> const char* {
        const auto found = given.Variables.find(Name);
        return found == given.Variables.end() ? nullptr : found->second.c_str();
    });
    EXPECT_EQ(chosen, given.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LanguageFromEnvironmentTest,
    testing::Values(EnvironmentCase{{}, Language::English},
                    EnvironmentCase{{{"LANG", "de_DE.UTF-8"}}, Language::German},
                    EnvironmentCase{{{"LANG", "de_AT@euro"}}, Language::German},
                    EnvironmentCase{{{"LANG", "pt_BR.UTF-8"}}, Language::PortugueseBrazil},
                    // Portuguese from Portugal reads the Brazilian catalogue rather than English.
                    EnvironmentCase{{{"LANG", "pt_PT.UTF-8"}}, Language::PortugueseBrazil},
                    EnvironmentCase{{{"LANG", "sv_SE.UTF-8"}}, Language::English},
                    EnvironmentCase{{{"LANG", "C.UTF-8"}}, Language::English},
                    EnvironmentCase{{{"LC_ALL", "it_IT.UTF-8"}, {"LANG", "de_DE.UTF-8"}}, Language::Italian},
                    EnvironmentCase{{{"LC_MESSAGES", "ru_RU.UTF-8"}, {"LANG", "de_DE.UTF-8"}}, Language::Russian},
                    EnvironmentCase{{{"LC_ALL", ""}, {"LANG", "es_ES.UTF-8"}}, Language::Spanish},
                    EnvironmentCase{{{"LANGUAGE", "ja:de"}, {"LANG", "fr_FR.UTF-8"}}, Language::Japanese},
                    EnvironmentCase{{{"LANGUAGE", "sv:ru"}, {"LANG", "fr_FR.UTF-8"}}, Language::Russian},
                    // A list naming only languages without a catalogue leaves the texts untranslated.
                    EnvironmentCase{{{"LANGUAGE", "sv"}, {"LANG", "fr_FR.UTF-8"}}, Language::English},
                    // The C locale means untranslated, whatever LANGUAGE says.
                    EnvironmentCase{{{"LANGUAGE", "de"}, {"LANG", "C"}}, Language::English},
                    EnvironmentCase{{{"LANGUAGE", "de"}}, Language::English},
                    EnvironmentCase{{{"LANGUAGE", "de"}, {"LC_ALL", "POSIX"}, {"LANG", "fr_FR"}}, Language::English},
                    // C.UTF-8 is not the C locale: LANGUAGE counts there.
                    EnvironmentCase{{{"LANGUAGE", "de"}, {"LANG", "C.UTF-8"}}, Language::German},
                    EnvironmentCase{{{"LANGUAGE", "ja"}, {"LC_ALL", "C.utf8"}}, Language::Japanese}),
    // Named by the variables set, as "LANG_de_DE_UTF_8".
    [](const testing::TestParamInfo<EnvironmentCase>& Info) {
        std::string name = "Case" + std::to_string(Info.index);
        for (const auto& [variable, value] : Info.param.Variables) name += "_" + variable + "_" + value;
        for (char& c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        }
        return name;
    });

TEST(FirstSpokenLanguage, TakesTheFirstPreferenceWithACatalogue) {
    EXPECT_EQ(FirstSpokenLanguage({"sv-SE", "ja-JP", "de"}), Language::Japanese);
    // English ends the search like any other match, so de is not reached.
    EXPECT_EQ(FirstSpokenLanguage({"en-US", "de"}), Language::English);
    EXPECT_EQ(FirstSpokenLanguage({"zh-CN"}), Language::English);
    EXPECT_EQ(FirstSpokenLanguage({"FR-ca"}), Language::French);
    EXPECT_EQ(FirstSpokenLanguage({}), Language::English);
}

// A language's value doubles as its index in the table, so a row out of place or repeated fails
// here.
TEST(Languages, EachListedOnceInTheOrderOfItsValue) {
    for (std::size_t i = 0; i < Languages().size(); ++i) {
        EXPECT_EQ(static_cast<std::size_t>(Languages()[i].Lang), i);
        EXPECT_EQ(LanguageOfName(Languages()[i].Tag), Languages()[i].Lang);
        EXPECT_EQ(LanguageOfName(Languages()[i].Catalogue), Languages()[i].Lang);
    }
}

}  // namespace

}  // namespace orvendel
