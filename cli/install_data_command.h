#pragma once

#include <ostream>
#include <string>

namespace orvendel {

// orvendel-cli install-data FILE: copies FILE as the secondary data file into
// DataFolder, the user's data folder where combine looks for it. A file that is not the
// known lock-on data is installed all the same, with a warning. Returns the
// exit status.
int RunInstallData(const std::string& Path, const std::string& DataFolder, std::ostream& Out, std::ostream& Err);

}  // namespace orvendel
