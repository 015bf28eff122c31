#include "cli/install_data_command.h"

#include "app/exit_status.h"
#include "app/secondary_data_install.h"
#include "core/file_error.h"

namespace orvendel {

int RunInstallData(const std::string& Path, const EnvironmentReader& GetEnv, std::ostream& Out, std::ostream& Err) {
    // Only the user's data folder matters here, not the program's own.
    const std::string folder = SecondaryDataLookup::ForInstalledProgram({}, GetEnv).PutFolder();
    try {
        const SecondaryDataOffer offer = InspectSecondaryData(Path);
        if (!offer.Known) {
            Err << "Warning: \"" << Path << "\" is not the known lock-on data (SHA-1 " << offer.Digest.Sha1
                << "); installing it anyway.\n";
        }
        const std::string target = InstallSecondaryData(Path, folder);
        Out << "Copied to " << target << "\n";
        return kExitSuccess;
    } catch (const FileError& error) {
        Err << error.what() << "\n";
        return kExitFileError;
    }
}

}  // namespace orvendel
