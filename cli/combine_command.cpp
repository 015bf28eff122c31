#include "cli/combine_command.h"

#include <optional>
#include <variant>
#include <vector>

#include "app/combination.h"
#include "app/combine_form.h"
#include "app/exit_status.h"
#include "app/output_exists.h"
#include "app/output_is_input.h"
#include "app/secondary_data_check.h"
#include "app/text_escapes.h"
#include "cli/combine_summary.h"
#include "cli/image_argument.h"
#include "cli/terminal_message.h"
#include "cli/terminal_progress_sink.h"
#include "core/lock_on_rules.h"
#include "core/message_list.h"
#include "core/program_folders.h"

namespace orvendel {

namespace {

// Why the command stops short: the exit status and what to tell the user,
// escaped for the terminal where it holds names.
struct Problem {
    ExitStatus Status;
    std::string Text;
};

// The user may give --overwrite, whether the file was there before or appears while this run writes.
constexpr OutputExistsSituation kOutputExists = OutputExistsSituation::OverwriteOffered;

SecondaryDataLookup LookupFor(const CombineOptions& Options) {
    if (Options.SecondaryDataPath) return SecondaryDataLookup({*Options.SecondaryDataPath});
    return PlatformSecondaryDataLookup(Options.ProgramFolder);
}

// Why's own lines stay; the places looked at are escaped one by one.
std::string NotFoundMessage(const SecondaryDataLookup& Lookup, const Message& Why) {
    std::vector<Message> places;
    for (const std::string& candidate : Lookup.Candidates()) {
        places.push_back(Message(MessageId::CliListLine).File(candidate));
    }
    return TerminalMessage(Message(MessageId::CliLookedForItAt).Part(Why).Part(MessageList(places)));
}

// Finds the secondary data file before anything is written. One that is not
// the known lock-on data is used all the same, with a warning.
std::optional<Problem> CheckSecondaryDataFirst(std::ostream& Err, const SecondaryDataLookup& Lookup, bool Quiet) {
    const SecondaryDataCheck check = CheckSecondaryData(Lookup);
    // A file that is there but unusable stopped the look: its reason says it all.
    if (check.Unusable) return Problem{kExitFileError, TerminalMessage(check.Message)};
    if (!check.Found) return Problem{kExitRefused, NotFoundMessage(Lookup, check.Message)};
    if (check.Warning && !Quiet) {
        Err << TerminalMessage(Message(MessageId::CliWarningCombiningAnyway).Part(*check.Warning)) << "\n";
    }
    return std::nullopt;
}

std::optional<Problem> ProblemOf(const SecondaryDataLookup& Lookup, const CombineReport& Report) {
    switch (Report.Status) {
        case CombineStatus::Completed:
            return std::nullopt;
        case CombineStatus::Abandoned:
            // The file was there a moment ago and has gone since.
            return Problem{kExitRefused, NotFoundMessage(Lookup, Report.Message)};
        case CombineStatus::Failed:
            return Problem{kExitFileError, TerminalMessage(Report.Message)};
        case CombineStatus::OutputExists:
            // It appeared while this run wrote.
            return Problem{kExitRefused, TerminalMessage(Report.Message)};
    }
    return std::nullopt;
}

// Chooses the image Argument names for Slot; why not, if it was not taken.
std::optional<Problem> Choose(CombineForm& Form, RomSlot Slot, const std::string& Argument) {
    const SlotAnswer answer = ChooseArgument(Form, Slot, Argument);
    if (answer.Status == SlotAnswer::Kind::Accepted) return std::nullopt;
    return Problem{ExitStatusOf(answer), ChoiceProblemText(Form, Slot, answer)};
}

// A courtesy before the work: the writer's commit is what makes sure. Any
// other thing at the path is left to the writer, which names the reason. An
// input there is never replaced, so --overwrite is not offered for it.
std::optional<Problem> ExistingOutputProblem(const CombineOptions& Options, const std::string& OutputPath) {
    if (auto input = OutputIsInputProblem(OutputPath, ParseImageLocation(Options.Rom1Path),
                                          ParseImageLocation(Options.Rom2Path))) {
        return Problem{kExitRefused, TerminalMessage(input->Text())};
    }
    if (Options.Overwrite || !OutputFileFound(OutputPath)) return std::nullopt;
    return Problem{kExitRefused, TerminalMessage(OutputExistsMessage(OutputPath, kOutputExists))};
}

// The two images accepted and where their combination goes, or why not.
std::variant<CombineRequest, Problem> RequestFor(const CombineOptions& Options) {
    if (Options.OutputPath) {
        if (auto problem = ExistingOutputProblem(Options, *Options.OutputPath)) return *problem;
    }
    // Identified from the header alone: hashing waits for the copy.
    CombineForm form({.HeaderAlone = true});
    if (auto problem = Choose(form, RomSlot::Rom1, Options.Rom1Path)) return *problem;
    if (auto problem = Choose(form, RomSlot::Rom2, Options.Rom2Path)) return *problem;
    // Without OUTPUT, the result's own name in the working folder, as the window
    // proposes it: known only now that ROM 2 is.
    const std::string outputPath = Options.OutputPath.value_or(form.ResultFileNameIn({}));
    if (!Options.OutputPath) {
        if (auto problem = ExistingOutputProblem(Options, outputPath)) return *problem;
    }
    return *form.Request(outputPath, Options.Overwrite ? ReplacePolicy::ReplaceExisting : ReplacePolicy::KeepExisting,
                         kOutputExists);
}

// The combination Request sets up, up to its end; its report, or why not.
std::variant<CombineReport, Problem> Run(const CombineOptions& Options, const CombineRequest& Request,
                                         std::ostream& Err) {
    const SecondaryDataLookup lookup = LookupFor(Options);
    const bool quiet = Options.Report == ReportStyle::Quiet;
    if (NeedsSecondaryData(Request.Rom2.Identity.Cart.Type)) {
        if (auto problem = CheckSecondaryDataFirst(Err, lookup, quiet)) return *problem;
    }
    TerminalProgressSink progress(Err, Options.ProgressBar && !quiet);
    CombineReport report = orvendel::Combine(Request, lookup, progress);
    progress.Finish();
    if (auto problem = ProblemOf(lookup, report)) return *problem;
    return report;
}

int Tell(std::ostream& Err, const Problem& Said) {
    Err << Said.Text << "\n";
    return Said.Status;
}

}  // namespace

int RunCombine(const CombineOptions& Options, std::ostream& Out, std::ostream& Err) {
    const auto requested = RequestFor(Options);
    if (const auto* problem = std::get_if<Problem>(&requested)) return Tell(Err, *problem);
    const auto& request = std::get<CombineRequest>(requested);
    const auto outcome = Run(Options, request, Err);
    if (const auto* problem = std::get_if<Problem>(&outcome)) return Tell(Err, *problem);
    const auto& report = std::get<CombineReport>(outcome);
    PrintCombineSummary(Out, {report.ResultTitle, request.OutputPath, report.Written}, Options.Report);
    return kExitSuccess;
}

}  // namespace orvendel
