#include "command_line.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "combine_command.h"
#include "core/program_folders.h"
#include "exit_status.h"
#include "identify_command.h"

namespace {

constexpr char kVersion[] = "orvendel-cli " ORVENDEL_VERSION;
constexpr char kUsage[] =
    "Usage: orvendel-cli identify [--json] IMAGE...\n"
    "       orvendel-cli combine [--combine-dat FILE] [--overwrite] ROM1 ROM2 OUTPUT\n"
    "Run 'orvendel-cli --help' for more.";

}  // namespace

int RunCommandLine(int argc, char** argv) {
    CLI::App app{"Identifies Mega Drive cartridge images and combines Sonic & Knuckles with a lock-on cartridge.",
                 "orvendel-cli"};
    app.set_version_flag("--version", kVersion);
    app.require_subcommand(1);
    // Windows paths may start with "/", which CLI11 would take for an option there.
    app.allow_windows_style_options(false);

    std::vector<std::string> images;
    bool json = false;
    CLI::App* identify = app.add_subcommand(
        "identify", "Name each image's cartridge, size, CRC32 and SHA-1, and the known dump it matches.");
    identify->set_version_flag("--version", kVersion);
    identify->add_flag("--json", json, "One JSON array on standard output");
    identify->add_option("IMAGE", images, "Cartridge images: plain or SMD files, zip or 7z archives, ARCHIVE#MEMBER")
        ->required();

    CombineOptions options;
    std::string combineDat;
    CLI::App* combine = app.add_subcommand(
        "combine", "Write Sonic & Knuckles (ROM1) locked on to ROM2 as one image OUTPUT.");
    combine->set_version_flag("--version", kVersion);
    CLI::Option* datOption = combine->add_option(
        "--combine-dat", combineDat,
        "Lock-on data for Sonic 2 (default: Combine.DAT beside the program or in the data folders)")
                                  ->option_text("FILE");
    combine->add_flag("--overwrite", options.Overwrite, "Replace OUTPUT if it exists");
    combine
        ->add_option("ROM1", options.Rom1Path,
                     "Sonic & Knuckles image: a plain or SMD file, a zip or 7z archive, or ARCHIVE#MEMBER")
        ->required();
    combine->add_option("ROM2", options.Rom2Path, "Image to lock on, given as ROM1")->required();
    combine->add_option("OUTPUT", options.OutputPath, "Combined image to write")->required();

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "orvendel-cli: " << e.what() << "\n" << kUsage << "\n";
        return kExitUsage;
    }

    if (identify->parsed()) return RunIdentify(images, json, std::cout, std::cerr);
    if (*datOption) options.CombineDatPath = combineDat;
    options.ProgramFolder = orvendel::PlatformProgramFolder(argv[0]);
    options.ProgressBar = ::isatty(STDERR_FILENO) == 1;
    return RunCombine(options, std::cout, std::cerr);
}
