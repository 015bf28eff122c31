#include "cli/command_line.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/exit_status.h"
#include "app/text_escapes.h"
#include "cli/combine_command.h"
#include "cli/identify_command.h"
#include "cli/install_data_command.h"
#include "cli/report_style.h"
#include "core/program_folders.h"

namespace orvendel {

namespace {

constexpr char kVersion[] = "orvendel-cli " ORVENDEL_VERSION;
constexpr char kUsage[] =
    "Usage: orvendel-cli identify [--json | --quiet] IMAGE...\n"
    "       orvendel-cli combine [--combine-dat FILE] [--overwrite] [--json | --quiet] ROM1 ROM2 OUTPUT\n"
    "       orvendel-cli install-data FILE\n"
    "Run 'orvendel-cli --help' for more.";
constexpr char kVersionFlag[] = "-v,--version";

// What CLI11 would misread: an option given as "--NAME=" with nothing after
// the sign takes the next argument as its value, and a word that is no
// subcommand is taken for a missing one. Empty when the arguments are sound.
std::string ArgumentProblem(const CLI::App& App, int argc, char** argv) {
    bool subcommandSeen = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--") return {};
        if (argument.starts_with("--") && argument.ends_with("=")) {
            return TerminalText(argument) + " has an empty value";
        }
        if (subcommandSeen || argument.starts_with("-")) continue;
        // The program's own options take no value, so this is the subcommand.
        subcommandSeen = true;
        std::vector<std::string> names;
        for (const CLI::App* command : App.get_subcommands({})) names.push_back(command->get_name());
        if (std::find(names.begin(), names.end(), argument) != names.end()) continue;
        return "Unknown subcommand \"" + TerminalText(argument) + "\"; the subcommands are " +
               CLI::detail::join(names, ", ");
    }
    return {};
}

ReportStyle StyleOf(bool Json, bool Quiet) {
    if (Json) return ReportStyle::Json;
    return Quiet ? ReportStyle::Quiet : ReportStyle::Text;
}

int UsageError(const std::string& Problem) {
    std::cerr << "orvendel-cli: " << Problem << "\n" << kUsage << "\n";
    return kExitUsage;
}

}  // namespace

int RunCommandLine(int argc, char** argv) {
    CLI::App app{"Identifies Mega Drive cartridge images and combines Sonic & Knuckles with a lock-on cartridge.",
                 "orvendel-cli"};
    app.set_version_flag(kVersionFlag, kVersion);
    app.require_subcommand(1);
    // Windows paths may start with "/", which CLI11 would take for an option there.
    app.allow_windows_style_options(false);

    std::vector<std::string> images;
    bool identifyJson = false, identifyQuiet = false;
    CLI::App* identify = app.add_subcommand(
        "identify", "Name each image's cartridge, size, CRC32 and SHA-1, and the known dump it matches.");
    identify->set_version_flag(kVersionFlag, kVersion);
    CLI::Option* identifyJsonOption = identify->add_flag("--json", identifyJson, "One JSON array on standard output");
    identify->add_flag("--quiet", identifyQuiet, "Print nothing but errors; the exit status tells")
        ->excludes(identifyJsonOption);
    identify->add_option("IMAGE", images, "Cartridge images: plain or SMD files, zip or 7z archives, ARCHIVE#MEMBER")
        ->required();

    CombineOptions options;
    std::string secondaryDataPath;
    bool combineJson = false, combineQuiet = false;
    CLI::App* combine =
        app.add_subcommand("combine", "Write Sonic & Knuckles (ROM1) locked on to ROM2 as one image OUTPUT.");
    combine->set_version_flag(kVersionFlag, kVersion);
    CLI::Option* datOption =
        combine
            ->add_option("--combine-dat", secondaryDataPath,
                         "Lock-on data for Sonic 2 (default: Combine.DAT beside the program or in the data folders)")
            ->option_text("FILE");
    combine->add_flag("--overwrite", options.Overwrite, "Replace OUTPUT if it exists");
    CLI::Option* combineJsonOption =
        combine->add_flag("--json", combineJson,
                          "One JSON object on standard output: result, output, size, crc32, "
                          "sha1 and known (the known dump's name or null)");
    combine->add_flag("--quiet", combineQuiet, "Print nothing but errors")->excludes(combineJsonOption);
    combine
        ->add_option("ROM1", options.Rom1Path,
                     "Sonic & Knuckles image: a plain or SMD file, a zip or 7z archive, or ARCHIVE#MEMBER")
        ->required();
    combine->add_option("ROM2", options.Rom2Path, "Image to lock on, given as ROM1")->required();
    combine->add_option("OUTPUT", options.OutputPath, "Combined image to write")->required();

    std::string dataFile;
    CLI::App* installData = app.add_subcommand(
        "install-data", "Copy FILE into your data folder as Combine.DAT, where combine looks for it.");
    installData->set_version_flag(kVersionFlag, kVersion);
    installData->add_option("FILE", dataFile, "The lock-on data for Sonic 2")->required();

    if (const std::string problem = ArgumentProblem(app, argc, argv); !problem.empty()) return UsageError(problem);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        return UsageError(TerminalText(e.what()));
    }

    if (identify->parsed()) return RunIdentify(images, StyleOf(identifyJson, identifyQuiet), std::cout, std::cerr);
    if (installData->parsed()) {
        // Only the user's data folder matters here, not the program's own.
        const std::string folder = PlatformSecondaryDataLookup({}).PutFolder();
        return RunInstallData(dataFile, folder, std::cout, std::cerr);
    }
    options.Report = StyleOf(combineJson, combineQuiet);
    if (*datOption) options.SecondaryDataPath = secondaryDataPath;
    options.ProgramFolder = PlatformProgramFolder(argv[0]);
    options.ProgressBar = ::isatty(STDERR_FILENO) == 1;
    return RunCombine(options, std::cout, std::cerr);
}

}  // namespace orvendel
