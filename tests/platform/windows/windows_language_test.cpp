// The Windows programs speak the display language, which under wine comes
// from the locale wine starts in: CTest starts this program in a generated
// one and names the language it must give in ORVENDEL_EXPECTED_LANGUAGE. The
// programs it starts inherit that display language, not any variable.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/message_text.h"
#include "core/platform_language.h"
#include "tests/support/cart_image_builder.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_folder.h"

namespace orvendel {
namespace {

namespace fs = std::filesystem;

constexpr auto kTimeout = std::chrono::seconds(60);

Language Expected() {
    const char* name = std::getenv("ORVENDEL_EXPECTED_LANGUAGE");
    const std::optional<Language> spoken = LanguageOfName(name != nullptr ? name : "");
    if (!spoken || *spoken == Language::English) {
        ADD_FAILURE() << "ORVENDEL_EXPECTED_LANGUAGE must name a language other than English";
        return Language::English;
    }
    return *spoken;
}

std::string Shown(MessageId Id, Language Lang) {
    MessageStyle style;
    style.Lang = Lang;
    return MessageText(Message(Id), style);
}

ProgramRun Started(const char* Program, const std::vector<std::string>& Args, const fs::path& Folder = {}) {
    ProgramRun run = RunProgram(Program, Args, {}, kTimeout, Folder);
    if (run.Status == -1) ADD_FAILURE() << Program << " did not start or did not finish in time";
    return run;
}

TEST(WindowsLanguage, IsTheDisplayLanguageOfTheLocaleWineStartsIn) {
    EXPECT_EQ(FactsOf(PlatformUserLanguage()).Catalogue, FactsOf(Expected()).Catalogue);
}

TEST(WindowsLanguage, TheCommandLineSpeaksIt) {
    const Language lang = Expected();
    const TempFolder folder("orvendel-windows-language");
    WriteFile(folder.Path() / "s3.bin", BuildCartImageOfType(CartType::Sonic3, 4196, 2));
    WriteFile(folder.Path() / "s2.bin", BuildCartImageOfType(CartType::Sonic2, 4196, 3));
    const ProgramRun refused = Started(ORVENDEL_CLI, {"combine", "s3.bin", "s2.bin", "out.bin"}, folder.Path());
    const std::string refusal = Shown(MessageId::Rom1NotSonicAndKnuckles, lang);
    EXPECT_EQ(refused.Err.substr(0, refusal.size()), refusal) << refused.Err;
    EXPECT_EQ(refused.Err.find(Shown(MessageId::Rom1NotSonicAndKnuckles, Language::English)), std::string::npos);

    const ProgramRun help = Started(ORVENDEL_CLI, {"--help"});
    EXPECT_NE(help.Out.find(Shown(MessageId::CliHelpUsage, lang) + ": "), std::string::npos) << help.Out;
    EXPECT_EQ(help.Out.find("Usage: "), std::string::npos) << help.Out;
}

#ifdef ORVENDEL_WINDOW
// Its own words and Qt's: the help's "Usage:" is Qt's.
TEST(WindowsLanguage, TheWindowSpeaksIt) {
    const Language lang = Expected();
    const ProgramRun help = Started(ORVENDEL_WINDOW, {"--help"});
    EXPECT_NE(help.Out.find(Shown(MessageId::WindowDescription, lang)), std::string::npos) << help.Out;
    EXPECT_EQ(help.Out.find("Usage: "), std::string::npos) << help.Out;
    EXPECT_EQ(help.Out.find("Displays this help"), std::string::npos) << help.Out;
}
#endif

}  // namespace
}  // namespace orvendel
