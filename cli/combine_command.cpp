#include "combine_command.h"

#include <filesystem>

#include "combined_image_writer.h"
#include "core/program_folders.h"
#include "exit_status.h"
#include "file_error.h"
#include "image_argument.h"
#include "image_identity.h"
#include "image_inspection.h"
#include "image_opener.h"
#include "lock_on_rules.h"
#include "plain_image_file.h"
#include "secondary_data_lookup.h"
#include "terminal_progress_sink.h"

namespace {

// A refusal or failure already reported; carries the exit status.
struct Stop {
    int Status;
};

[[noreturn]] void Fail(std::ostream& Err, int Status, std::string_view Message) {
    Err << Message << "\n";
    throw Stop{Status};
}

struct ChosenImage {
    ImageLocation Location;
    CartridgeFile Cart;
};

// An archive that offers no single image is refused; one that cannot be read
// is a file error.
ChosenImage Identify(std::ostream& Err, const std::string& Argument) {
    try {
        const ImageLocation location = LocateImage(Argument);
        const OpenedImage image = OpenImage(location);
        return {location, IdentifyImage(*image.Source, false).Cart};
    } catch (const SeveralImagesError& error) {
        Fail(Err, kExitRefused, error.what());
    } catch (const NoCartridgeImageError& error) {
        Fail(Err, kExitRefused, error.what());
    } catch (const FileError& error) {
        Fail(Err, kExitFileError, error.what());
    }
}

// Anything at the output path counts, a dangling link included: it would be
// replaced or written through.
bool OutputExists(const std::string& Path) {
    // Paths are UTF-8 on every system, which only the char8_t forms say to std::filesystem.
    std::error_code ec;
    return std::filesystem::symlink_status(std::u8string(Path.begin(), Path.end()), ec).type() !=
           std::filesystem::file_type::not_found;
}

SecondaryDataLookup LookupFor(const CombineOptions& Options) {
    if (Options.CombineDatPath) return SecondaryDataLookup({*Options.CombineDatPath});
    return orvendel::PlatformSecondaryDataLookup(Options.ProgramFolder);
}

std::string NotFoundMessage(const SecondaryDataLookup& Lookup, std::string Message) {
    Message += "\nLooked for it at:";
    for (const std::string& candidate : Lookup.Candidates()) Message += "\n  " + candidate;
    return Message;
}

// Some users keep lock-on data of their own, so a file that is not the
// published one is used all the same, with a warning.
void WarnUnlessKnownLockOnData(std::ostream& Err, const std::string& Path) {
    PlainImageFile source(Path);
    const ImageIdentity identity = IdentifyImage(source);
    if (identity.Digest && IsKnownLockOnData(identity.Digest->Sha1, identity.Digest->Size)) return;
    Err << "Warning: \"" << Path << "\" is not the known lock-on data";
    if (identity.Digest) Err << " (SHA-1 " << identity.Digest->Sha1 << ")";
    Err << "; combining with it anyway.\n";
}

// Finds the secondary data file before anything is written.
void CheckSecondaryData(std::ostream& Err, const SecondaryDataLookup& Lookup) {
    SecondaryDataAttempt attempt = Lookup.Open();
    if (!attempt.File) {
        Fail(Err, attempt.Problem.empty() ? kExitRefused : kExitFileError, NotFoundMessage(Lookup, SecondaryDataMessage(attempt)));
    }
    try {
        WarnUnlessKnownLockOnData(Err, attempt.File->Path());
    } catch (const FileError& error) {
        Fail(Err, kExitFileError, error.what());
    }
}

void PrintResult(std::ostream& Out, std::ostream& Err, LockOnOutcome Outcome, const std::string& Path) {
    Out << LockOnOutcomeTitle(Outcome) << "\n" << "Output: " << Path << "\n";
    try {
        PlainImageFile source(Path);
        const ImageIdentity identity = IdentifyImage(source);
        std::string summary = DigestSummary(identity);
        // Only a match is worth a line here: a new combination is rarely listed.
        if (identity.Digest && identity.Known == nullptr) summary.erase(summary.rfind('\n'));
        Out << summary << "\n";
    } catch (const FileError& error) {
        Fail(Err, kExitFileError, error.what());
    }
}

int Combine(const CombineOptions& Options, std::ostream& Out, std::ostream& Err) {
    if (!Options.Overwrite && OutputExists(Options.OutputPath)) {
        Fail(Err, kExitRefused,
             "Will not replace \"" + Options.OutputPath + "\": it already exists (give --overwrite to replace it).");
    }
    const ChosenImage rom1 = Identify(Err, Options.Rom1Path);
    if (const auto refusal = RefusalAsRom1(rom1.Cart)) Fail(Err, kExitRefused, refusal->Text);
    const ChosenImage rom2 = Identify(Err, Options.Rom2Path);
    if (const auto refusal = RefusalAsRom2(rom2.Cart)) Fail(Err, kExitRefused, refusal->Text);
    const CartType rom2Type = rom2.Cart.Type;

    const SecondaryDataLookup lookup = LookupFor(Options);
    if (NeedsSecondaryData(rom2Type)) CheckSecondaryData(Err, lookup);

    TerminalProgressSink sink(Err, Options.ProgressBar, lookup);
    // Archive members are unpacked again as they are copied; the output is plain.
    const CombineResult result = CombineImages(OpenerFor(rom1.Location), OpenerFor(rom2.Location), Options.OutputPath,
                                               sink, [&rom2Type] { return rom2Type; });
    sink.Finish();
    switch (result.Outcome) {
        case CombineOutcome::Completed:
            break;
        case CombineOutcome::Abandoned:
            // The file was there a moment ago and has gone since.
            Fail(Err, kExitRefused, NotFoundMessage(lookup, sink.SecondaryProblem()));
        case CombineOutcome::Failed:
            Fail(Err, kExitFileError, result.Message);
    }
    PrintResult(Out, Err, PredictLockOnOutcome(rom2Type), Options.OutputPath);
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
