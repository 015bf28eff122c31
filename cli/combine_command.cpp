#include "combine_command.h"

#include <cstdlib>

#include "app/combination.h"
#include "app/exit_status.h"
#include "app/secondary_data_check.h"
#include "cli/combine_summary.h"
#include "cli/image_argument.h"
#include "cli/terminal_progress_sink.h"
#include "cli/text_escapes.h"
#include "core/file_system.h"
#include "core/lock_on_rules.h"

namespace {

using namespace orvendel;

// A refusal or failure already reported; carries the exit status.
struct Stop {
    int Status;
};

[[noreturn]] void Fail(std::ostream& Err, int Status, std::string_view Message) {
    Err << TerminalLines(Message) << "\n";
    throw Stop{Status};
}

// Identified from the header alone: hashing waits for the copy.
AcceptedImage Choose(std::ostream& Err, RomSlot Slot, const std::string& Argument) {
    ImageChoice choice = ChooseArgument(Argument, Slot, false);
    if (choice.Status != ChoiceStatus::Accepted) {
        Fail(Err, ExitStatusOf(choice.Status), ChoiceProblemText(Argument, choice));
    }
    return std::move(choice.Image);
}

std::string OutputExistsMessage(const std::string& Path) {
    return "Will not replace \"" + TerminalText(Path) + "\": it already exists (give --overwrite to replace it).";
}

SecondaryDataLookup LookupFor(const CombineOptions& Options) {
    if (Options.CombineDatPath) return SecondaryDataLookup({*Options.CombineDatPath});
    return SecondaryDataLookup::ForInstalledProgram(Options.ProgramFolder, std::getenv);
}

// Message's own lines stay; the places looked at are escaped one by one.
std::string NotFoundMessage(const SecondaryDataLookup& Lookup, std::string Message) {
    Message += "\nLooked for it at:";
    for (const std::string& candidate : Lookup.Candidates()) Message += "\n  " + TerminalText(candidate);
    return Message;
}

// Finds the secondary data file before anything is written. One that is not
// the known lock-on data is used all the same, with a warning.
void CheckSecondaryDataFirst(std::ostream& Err, const SecondaryDataLookup& Lookup, bool Quiet) {
    const SecondaryDataCheck check = CheckSecondaryData(Lookup);
    if (!check.Found) {
        Fail(Err, check.Unusable ? kExitFileError : kExitRefused,
             NotFoundMessage(Lookup, TerminalLines(check.Message)));
    }
    if (!check.Warning.empty() && !Quiet)
        Err << "Warning: " << TerminalText(check.Warning) << "; combining with it anyway.\n";
}

void ReportFailure(std::ostream& Err, const SecondaryDataLookup& Lookup, const CombineReport& Report) {
    switch (Report.Outcome) {
        case CombineOutcome::Completed:
            return;
        case CombineOutcome::Abandoned:
            // The file was there a moment ago and has gone since.
            Fail(Err, kExitRefused, NotFoundMessage(Lookup, TerminalLines(Report.Message)));
        case CombineOutcome::Failed:
            Fail(Err, kExitFileError, TerminalText(Report.Message));
        case CombineOutcome::OutputExists:
            // It appeared while this run wrote.
            Fail(Err, kExitRefused, OutputExistsMessage(Report.OutputPath));
    }
}

int Combine(const CombineOptions& Options, std::ostream& Out, std::ostream& Err) {
    // A courtesy before the work: the writer's commit is what makes sure. Any
    // other thing at the path is left to the writer, which names the reason.
    if (!Options.Overwrite && CurrentFileSystem().Probe(Options.OutputPath) == PathKind::RegularFile) {
        Fail(Err, kExitRefused, OutputExistsMessage(Options.OutputPath));
    }
    const CombineRequest request{Choose(Err, RomSlot::Rom1, Options.Rom1Path),
                                 Choose(Err, RomSlot::Rom2, Options.Rom2Path), Options.OutputPath,
                                 Options.Overwrite ? ReplacePolicy::ReplaceExisting : ReplacePolicy::KeepExisting};

    const SecondaryDataLookup lookup = LookupFor(Options);
    const bool quiet = Options.Report == ReportStyle::Quiet;
    if (NeedsSecondaryData(request.Rom2.Identity.Cart.Type)) CheckSecondaryDataFirst(Err, lookup, quiet);

    TerminalProgressSink progress(Err, Options.ProgressBar && !quiet);
    const CombineReport report = orvendel::Combine(request, lookup, progress);
    progress.Finish();
    ReportFailure(Err, lookup, report);
    PrintCombineSummary(Out, {report.ResultTitle, Options.OutputPath, report.Written}, Options.Report);
    return kExitSuccess;
}

}  // namespace

int RunCombine(const CombineOptions& Options, std::ostream& Out, std::ostream& Err) {
    try {
        return Combine(Options, Out, Err);
    } catch (const Stop& stop) {
        return stop.Status;
    }
}
