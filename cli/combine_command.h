#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "cli/combine_summary.h"

namespace orvendel {

struct CombineOptions {
    std::string Rom1Path;
    std::string Rom2Path;
    std::optional<std::string> OutputPath;         // none: the result's own name, in the working folder
    std::optional<std::string> SecondaryDataPath;  // given: used instead of the lookup
    bool Overwrite = false;
    std::string ProgramFolder;               // where the secondary data file is looked for first
    bool ProgressBar = false;                // drawn on Err
    ReportStyle Report = ReportStyle::Text;  // Quiet: errors alone reach Err
};

// orvendel-cli combine: the window's rules and messages, without dialogs.
// Returns the exit status.
int RunCombine(const CombineOptions& Options, std::ostream& Out, std::ostream& Err);

}  // namespace orvendel
