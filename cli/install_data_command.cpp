#include "cli/install_data_command.h"

#include <optional>
#include "app/exit_status.h"
#include "app/secondary_data_install.h"

#include "cli/terminal_message.h"
#include "core/file_error.h"

namespace orvendel {

int RunInstallData(const std::string& Path, const std::string& DataFolder, std::ostream& Out, std::ostream& Err) {
    try {
        const SecondaryDataOffer offer = InspectSecondaryData(Path);
        if (const std::optional<Message> warning = SecondaryDataWarning(offer.Path, offer.Digest)) {
            Err << TerminalMessage(Message(MessageId::CliWarningInstallingAnyway).Part(*warning)) << "\n";
        }
        const std::string target = InstallSecondaryData(Path, DataFolder);
        Out << TerminalMessage(Message(MessageId::CliCopiedTo).File(target)) << "\n";
        return kExitSuccess;
    } catch (const FileError& error) {
        Err << TerminalMessage(error.Text()) << "\n";
        return kExitFileError;
    }
}

}  // namespace orvendel
