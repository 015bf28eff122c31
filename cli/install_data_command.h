#pragma once

#include <ostream>
#include <string>

#include "core/secondary_data_lookup.h"

namespace orvendel {

// orvendel-cli install-data FILE: copies FILE as the secondary data file into
// the user's data folder, where combine looks for it. A file that is not the
// known lock-on data is installed all the same, with a warning. Returns the
// exit status.
int RunInstallData(const std::string& Path, const EnvironmentReader& GetEnv, std::ostream& Out, std::ostream& Err);

}  // namespace orvendel
