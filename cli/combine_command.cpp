#include "combine_command.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

#include "cli/combine_report.h"
#include "cli/text_escapes.h"
#include "combined_image_writer.h"
#include "exit_status.h"
#include "file_error.h"
#include "image_argument.h"
#include "image_format.h"
#include "image_identity.h"
#include "image_inspection.h"
#include "image_opener.h"
#include "lock_on_rules.h"
#include "plain_image_file.h"
#include "secondary_data_lookup.h"
#include "terminal_progress_sink.h"

namespace {

using orvendel::TerminalLines;
using orvendel::TerminalText;

// A refusal or failure already reported; carries the exit status.
struct Stop {
    int Status;
};

[[noreturn]] void Fail(std::ostream& Err, int Status, std::string_view Message) {
    Err << TerminalLines(Message) << "\n";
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
        Fail(Err, kExitRefused, TerminalText(error.what()));
    } catch (const FileError& error) {
        Fail(Err, kExitFileError, TerminalText(error.what()));
    }
}

// Anything at the output path counts, a dangling link included: it would be
// replaced or written through.
bool OutputExists(const std::string& Path) {
    struct stat info {};
    return ::lstat(Path.c_str(), &info) == 0 || errno != ENOENT;
}

SecondaryDataLookup LookupFor(const CombineOptions& Options) {
    if (Options.CombineDatPath) return SecondaryDataLookup({*Options.CombineDatPath});
    return SecondaryDataLookup::ForInstalledProgram(Options.ProgramFolder, std::getenv);
}

std::string NotFoundMessage(const SecondaryDataLookup& Lookup, std::string Message) {
    Message += "\nLooked for it at:";
    for (const std::string& candidate : Lookup.Candidates()) Message += "\n  " + TerminalText(candidate);
    return Message;
}

// Some users keep lock-on data of their own, so a file that is not the
// published one is used all the same, with a warning.
void WarnUnlessKnownLockOnData(std::ostream& Err, const std::string& Path, bool Quiet) {
    PlainImageFile source(Path);
    const ImageIdentity identity = IdentifyImage(source);
    if (Quiet || (identity.Digest && IsKnownLockOnData(identity.Digest->Sha1, identity.Digest->Size))) return;
    Err << "Warning: \"" << TerminalText(Path) << "\" is not the known lock-on data";
    if (identity.Digest) Err << " (SHA-1 " << identity.Digest->Sha1 << ")";
    Err << "; combining with it anyway.\n";
}

// Finds the secondary data file before anything is written.
void CheckSecondaryData(std::ostream& Err, const SecondaryDataLookup& Lookup, bool Quiet) {
    SecondaryDataAttempt attempt = Lookup.Open();
    if (!attempt.File) {
        attempt.Problem = TerminalText(attempt.Problem);
        attempt.PutFolder = TerminalText(attempt.PutFolder);
        Fail(Err, attempt.Problem.empty() ? kExitRefused : kExitFileError, NotFoundMessage(Lookup, SecondaryDataMessage(attempt)));
    }
    try {
        WarnUnlessKnownLockOnData(Err, attempt.File->Path(), Quiet);
    } catch (const FileError& error) {
        Fail(Err, kExitFileError, TerminalText(error.what()));
    }
}

// The digest of what was written, read back from Path.
ImageDigest DigestOfOutput(std::ostream& Err, const std::string& Path) {
    try {
        PlainImageFile source(Path);
        ImageDigester digester;
        std::string chunk(256 * 1024, '\0');
        while (const std::size_t got = ReadFully(source, chunk.data(), chunk.size()))
            digester.Update(chunk.data(), got);
        return digester.Finish();
    } catch (const FileError& error) {
        Fail(Err, kExitFileError, TerminalText(error.what()));
    }
}

int Combine(const CombineOptions& Options, std::ostream& Out, std::ostream& Err) {
    if (!Options.Overwrite && OutputExists(Options.OutputPath)) {
        Fail(Err, kExitRefused,
             "Will not replace \"" + TerminalText(Options.OutputPath) +
                 "\": it already exists (give --overwrite to replace it).");
    }
    const ChosenImage rom1 = Identify(Err, Options.Rom1Path);
    if (const auto refusal = RefusalAsRom1(rom1.Cart)) Fail(Err, kExitRefused, refusal->Text);
    const ChosenImage rom2 = Identify(Err, Options.Rom2Path);
    if (const auto refusal = RefusalAsRom2(rom2.Cart)) Fail(Err, kExitRefused, refusal->Text);
    const CartType rom2Type = rom2.Cart.Type;

    const SecondaryDataLookup lookup = LookupFor(Options);
    const bool quiet = Options.Report == orvendel::ReportStyle::Quiet;
    if (NeedsSecondaryData(rom2Type)) CheckSecondaryData(Err, lookup, quiet);

    TerminalProgressSink sink(Err, Options.ProgressBar && !quiet, lookup);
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
            Fail(Err, kExitFileError, TerminalText(result.Message));
    }
    const ImageDigest digest = DigestOfOutput(Err, Options.OutputPath);
    const orvendel::CombineReport report{LockOnOutcomeTitle(PredictLockOnOutcome(rom2Type)), Options.OutputPath, digest,
                                         FindKnownDump(digest.Sha1, digest.Size)};
    orvendel::PrintCombineReport(Out, report, Options.Report);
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
