#pragma once

#include <ostream>
#include <string>

namespace orvendel {

struct InstallDataOptions {
    std::string Path;        // the file offered
    std::string DataFolder;  // the user's data folder, where combine looks for it
    bool Overwrite = false;  // a Combine.DAT there with other data may be replaced
};

// orvendel-cli install-data FILE: copies FILE as the secondary data file into
// the data folder. A file that is not the known lock-on data is installed all
// the same, with a warning; one with the same data there already is not copied
// again, and one with other data there is refused without Overwrite. Returns
// the exit status.
int RunInstallData(const InstallDataOptions& Options, std::ostream& Out, std::ostream& Err);

}  // namespace orvendel
