#include "cli/command_line.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/exit_status.h"
#include "cli/argument_problem.h"
#include "cli/combine_command.h"
#include "cli/identify_command.h"
#include "cli/image_argument.h"
#include "cli/install_data_command.h"
#include "cli/report_style.h"
#include "cli/terminal_message.h"
#include "core/message_text.h"
#include "core/platform_language.h"
#include "core/program_folders.h"

namespace orvendel {

namespace {

constexpr char kVersion[] = "orvendel-cli " ORVENDEL_VERSION;
constexpr char kVersionFlag[] = "-v,--version";
constexpr char kIdentify[] = "identify";
constexpr char kCombine[] = "combine";
constexpr char kInstallData[] = "install-data";

ReportStyle StyleOf(bool Json, bool Quiet) {
    if (Json) return ReportStyle::Json;
    return Quiet ? ReportStyle::Quiet : ReportStyle::Text;
}

int UsageError(const Message& Problem) {
    std::cerr << TerminalMessage(Message(MessageId::CliUsageError).Part(Problem).Part(Message(MessageId::CliUsage)))
              << "\n";
    return kExitUsage;
}

// A help text for CLI11, which takes words as they stand.
std::string Help(MessageId Id) { return MessageText(Message(Id)); }

// A word CLI11 puts a colon after ("Usage", a group's name), written as the
// language writes it before one ("Utilisation" and a no-break space in
// French), without the colon CLI11 adds.
std::string Heading(MessageId Word) {
    std::string heading = MessageText(Message(MessageId::CliHelpHeading).Part(Message(Word)));
    if (!heading.empty() && heading.back() == ':') heading.pop_back();
    return heading;
}

// The help's headings and the options every command has, in the user's
// language; CLI11's own words where that is English.
void TranslateHelp(CLI::App& App) {
    const std::shared_ptr<CLI::FormatterBase> formatter = App.get_formatter();
    formatter->label("Usage", Heading(MessageId::CliHelpUsage));
    formatter->label("OPTIONS", Help(MessageId::CliHelpOptionsPlace));
    formatter->label("SUBCOMMAND", Help(MessageId::CliHelpSubcommandPlace));
    formatter->label("Positionals", Heading(MessageId::CliHelpPositionals));
    formatter->label("REQUIRED", Help(MessageId::CliHelpRequired));
    formatter->label("Excludes", Heading(MessageId::CliHelpExcludes));
    // The group first: the help flag is made again, under the group it names.
    App.option_defaults()->group(Heading(MessageId::CliHelpOptions));
    App.set_help_flag("-h,--help", Help(MessageId::CliHelpFlag));
}

// What every subcommand shares with the program: the help's words, the
// version flag and the group its options are listed under.
CLI::App* AddSubcommand(CLI::App& App, const char* Name, MessageId About) {
    CLI::App* command = App.add_subcommand(Name, Help(About));
    command->group(Heading(MessageId::CliHelpSubcommands));
    TranslateHelp(*command);
    command->set_version_flag(kVersionFlag, kVersion, Help(MessageId::CliVersionFlag));
    return command;
}

// A positional argument. Its name says what it holds, so CLI11's type word
// ("TEXT", in English whatever the language) is left out of the help.
template <typename Value>
CLI::Option* AddPositional(CLI::App& Command, const char* Name, Value& Into, const std::string& About) {
    return Command.add_option(Name, Into, About)->type_name("");
}

}  // namespace

int RunCommandLine(int argc, char** argv, const ArgumentExpansion& Expand) {
    SetUserLanguage(PlatformUserLanguage());
    CLI::App app{Help(MessageId::CliAbout), "orvendel-cli"};
    TranslateHelp(app);
    app.set_version_flag(kVersionFlag, kVersion, Help(MessageId::CliVersionFlag));
    app.require_subcommand(1);
    // Windows paths may start with "/", which CLI11 would take for an option there.
    app.allow_windows_style_options(false);

    std::vector<std::string> images;
    bool identifyJson = false, identifyQuiet = false;
    CLI::App* identify = AddSubcommand(app, kIdentify, MessageId::CliIdentifyAbout);
    CLI::Option* identifyJsonOption = identify->add_flag("--json", identifyJson, Help(MessageId::CliIdentifyJson));
    identify->add_flag("--quiet", identifyQuiet, Help(MessageId::CliIdentifyQuiet))->excludes(identifyJsonOption);
    AddPositional(*identify, "IMAGE", images, Help(MessageId::CliIdentifyImages))->required();

    CombineOptions options;
    std::string secondaryDataPath, outputPath;
    bool combineJson = false, combineQuiet = false;
    CLI::App* combine = AddSubcommand(app, kCombine, MessageId::CliCombineAbout);
    CLI::Option* datOption =
        combine->add_option("--combine-dat", secondaryDataPath, Help(MessageId::CliCombineDat))->option_text("FILE");
    combine->add_flag("--overwrite", options.Overwrite, Help(MessageId::CliOverwrite));
    CLI::Option* combineJsonOption = combine->add_flag("--json", combineJson, Help(MessageId::CliCombineJson));
    combine->add_flag("--quiet", combineQuiet, Help(MessageId::CliCombineQuiet))->excludes(combineJsonOption);
    AddPositional(*combine, "ROM1", options.Rom1Path, Help(MessageId::CliRom1))->required();
    AddPositional(*combine, "ROM2", options.Rom2Path, Help(MessageId::CliRom2))->required();
    CLI::Option* outputOption =
        AddPositional(*combine, "OUTPUT", outputPath,
                      MessageText(Message(MessageId::CliOutputDefault).Part(Message(MessageId::CliOutput))));

    std::string dataFile;
    bool installOverwrite = false;
    CLI::App* installData = AddSubcommand(app, kInstallData, MessageId::CliInstallDataAbout);
    installData->add_flag("--overwrite", installOverwrite, Help(MessageId::CliInstallDataOverwrite));
    AddPositional(*installData, "FILE", dataFile, Help(MessageId::CliInstallDataFile))->required();

    if (const std::optional<Message> problem = ArgumentProblem(app, argc, argv)) return UsageError(*problem);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        return UsageError(ParseProblem(app, e, argc, argv));
    }

    if (identify->parsed() && Expand) images = ExpandImageArguments(images, Expand);
    if (identify->parsed()) return RunIdentify(images, StyleOf(identifyJson, identifyQuiet), std::cout, std::cerr);
    if (installData->parsed()) {
        // Only the user's data folder matters here, not the program's own.
        const std::string folder = PlatformSecondaryDataLookup({}).PutFolder();
        return RunInstallData({dataFile, folder, installOverwrite}, std::cout, std::cerr);
    }
    options.Report = StyleOf(combineJson, combineQuiet);
    if (*datOption) options.SecondaryDataPath = secondaryDataPath;
    if (*outputOption) options.OutputPath = outputPath;
    options.ProgramFolder = PlatformProgramFolder(argv[0]);
    options.ProgressBar = ::isatty(STDERR_FILENO) == 1;
    return RunCombine(options, std::cout, std::cerr);
}

Message OwnConsoleNote(int argc, char** argv) {
    // Explorer passes dropped files as whole paths, so a word that is no
    // option and no subcommand is one of them.
    bool subcommand = false, word = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        subcommand = subcommand || argument == kIdentify || argument == kCombine || argument == kInstallData;
        word = word || !argument.starts_with("-");
    }
    const bool dropped = word && !subcommand;
    return Message(MessageId::CliOwnConsole)
        .Part(Message(dropped ? MessageId::CliDroppedFiles : MessageId::CliWhatItIs))
        .Part(Message(MessageId::CliPressEnter));
}

}  // namespace orvendel
