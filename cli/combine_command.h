#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "cli/combine_summary.h"

struct CombineOptions {
    std::string Rom1Path;
    std::string Rom2Path;
    std::string OutputPath;
    std::optional<std::string> CombineDatPath;  // given: used instead of the lookup
    bool Overwrite = false;
    std::string ProgramFolder;                                   // where the secondary data file is looked for first
    bool ProgressBar = false;                                    // drawn on Err
    orvendel::ReportStyle Report = orvendel::ReportStyle::Text;  // Quiet: errors alone reach Err
};

// orvendel-cli combine: the window's rules and messages, without dialogs.
// Returns the exit status.
int RunCombine(const CombineOptions& Options, std::ostream& Out, std::ostream& Err);
