#include "cli/install_data_command.h"

#include "app/exit_status.h"
#include "app/secondary_data_install.h"
#include "app/text_escapes.h"
#include "core/file_error.h"

namespace orvendel {

int RunInstallData(const std::string& Path, const std::string& DataFolder, std::ostream& Out, std::ostream& Err) {
    try {
        const SecondaryDataOffer offer = InspectSecondaryData(Path);
        const std::string warning = SecondaryDataWarning(offer.Path, offer.Digest);
        if (!warning.empty()) Err << "Warning: " << TerminalText(warning) << "; installing it anyway.\n";
        const std::string target = InstallSecondaryData(Path, DataFolder);
        Out << "Copied to " << TerminalText(target) << "\n";
        return kExitSuccess;
    } catch (const FileError& error) {
        Err << TerminalText(error.what()) << "\n";
        return kExitFileError;
    }
}

}  // namespace orvendel
