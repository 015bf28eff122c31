#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/secondary_data_check.h"
#include "core/file_error.h"
#include "core/file_system.h"
#include "formats/image_digest.h"

namespace orvendel {

// A file offered as the secondary data file, by a drop on the window or by
// name on the command line.
struct SecondaryDataOffer {
    std::string Path;
    ImageDigest Digest;
    bool Known = false;  // its bytes are the known lock-on data
};

// Reads and hashes Path. Throws FileError naming it, also for a file that is
// not of the secondary data file's size, which is not read.
SecondaryDataOffer InspectSecondaryData(const std::string& Path);

// Whether a dropped file is meant as the secondary data file rather than as
// an image: its bytes are the known lock-on data, whatever its name, or it
// bears the secondary data file's name in any case. Only a file of the known
// data's size is read; one that cannot be read counts by its name alone.
bool IsSecondaryDataCandidate(const std::string& Path);

// Why Source cannot be installed when no data folder is known.
FileError NoDataFolderError(const std::string& Source);

// What to do with an offer, given the secondary data file already in the
// data folder.
enum class SecondaryDataInstallStep {
    Install,         // none there, or other data that may be replaced
    AlreadyThere,    // the same data: nothing to copy
    OtherDataThere,  // other data, which may not be replaced
};

struct SecondaryDataInstallPlan {
    SecondaryDataInstallStep Step = SecondaryDataInstallStep::Install;
    std::string Target;                   // where the copy goes
    std::optional<ImageDigest> Existing;  // the file there, if any
};

// Compares Offer with the secondary data file in Folder: the same data is left
// as it is, other data replaced only with ReplaceExisting. An empty Folder
// means no data folder is known. Throws FileError naming the file there when
// it cannot be read.
SecondaryDataInstallPlan PlanSecondaryDataInstall(const SecondaryDataOffer& Offer, const std::string& Folder,
                                                  ReplacePolicy Replace);

// Copies Source to the secondary data file's name in Folder, making Folder
// first where needed. Only a file of the secondary data file's size is copied.
// The copy is written aside and put in place whole, so a failed copy leaves
// the folder as it was; with KeepExisting, a file there is not replaced
// (OutputExistsError). Returns the path written. An empty Folder means no
// data folder is known. Throws FileError naming the file and the reason.
std::string InstallSecondaryData(const std::string& Source, const std::string& Folder,
                                 ReplacePolicy Replace = ReplacePolicy::ReplaceExisting);

}  // namespace orvendel
