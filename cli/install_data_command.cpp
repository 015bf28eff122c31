/*
 * Installs a secondary data file in three steps: inspect the offered file, plan against what the
 * folder holds, then copy if the plan says so. Nothing is written before the plan is known. File
 * errors from any step end in one handler, which turns them into a message and an exit status.
 */
#include "cli/install_data_command.h"

#include <optional>

#include "app/exit_status.h"
#include "app/secondary_data_install.h"
#include "cli/terminal_message.h"
#include "core/file_error.h"

namespace orvendel {

namespace {

// Why a Combine.DAT of other data stays: both files named, with their SHA-1s.
Message OtherDataThere(const SecondaryDataOffer& Offer, const SecondaryDataInstallPlan& Plan) {
    // Existing is dereferenced unchecked, so this may be called only for a plan whose step is
    // OtherDataThere.
    const Message reason =
        Message(MessageId::CliOtherDataThere).Text(Plan.Existing->Sha1).File(Offer.Path).Text(Offer.Digest.Sha1);
    // The error is built for its wording and not thrown, so this case exits with kExitRefused, not
    // kExitFileError.
    return FileError(MessageId::WillNotReplace, Plan.Target, reason).Text();
}

int Install(const InstallDataOptions& Options, std::ostream& Out, std::ostream& Err) {
    const SecondaryDataOffer offer = InspectSecondaryData(Options.Path);
    const ReplacePolicy replace = Options.Overwrite ? ReplacePolicy::ReplaceExisting : ReplacePolicy::KeepExisting;
    const SecondaryDataInstallPlan plan = PlanSecondaryDataInstall(offer, Options.DataFolder, replace);
    switch (plan.Step) {
        case SecondaryDataInstallStep::AlreadyThere:
            Out << TerminalMessage(Message(MessageId::CliDataAlreadyThere).File(plan.Target)) << "\n";
            return kExitSuccess;
        case SecondaryDataInstallStep::OtherDataThere:
            Err << TerminalMessage(OtherDataThere(offer, plan)) << "\n";
            return kExitRefused;
        case SecondaryDataInstallStep::Install:
            break;
    }
    // Reached only when a copy will be tried; the warning does not stop it.
    if (const std::optional<Message> warning = SecondaryDataWarning(offer.Path, offer.Digest)) {
        Err << TerminalMessage(Message(MessageId::CliWarningInstallingAnyway).Part(*warning)) << "\n";
    }
    // The policy is the one the plan was made with, so both steps follow the same overwrite rule.
    const std::string target = InstallSecondaryData(Options.Path, Options.DataFolder, replace);
    Out << TerminalMessage(Message(MessageId::CliCopiedTo).File(target)) << "\n";
    return kExitSuccess;
}

}  // namespace

int RunInstallData(const InstallDataOptions& Options, std::ostream& Out, std::ostream& Err) {
    try {
        return Install(Options, Out, Err);
    } catch (const FileError& error) {
        Err << TerminalMessage(error.Text()) << "\n";
        return kExitFileError;
    }
}

}  // namespace orvendel
