#include "core/secondary_data_lookup.h"

#include <filesystem>

#include "core/file_error.h"
#include "core/file_system.h"

namespace orvendel {

namespace {

// Only a name that leads nowhere counts as missing; everything else that
// stops the file from opening is a reason the user must see.
bool IsMissing(const std::string& Path) { return CurrentFileSystem().Probe(Path) == PathKind::Missing; }

}  // namespace

SecondaryDataLookup::SecondaryDataLookup(std::vector<std::string> Candidates, std::string PutFolder)
    : Candidates_(std::move(Candidates)), PutFolder_(std::move(PutFolder)) {}

SecondaryDataLookup SecondaryDataLookup::ForProgramFolder(const std::string& ProgramFolder) {
    return SecondaryDataLookup({(std::filesystem::path(ProgramFolder) / kSecondaryDataFileName).string()});
}

SecondaryDataAttempt SecondaryDataLookup::Open() const {
    for (const std::string& candidate : Candidates_) {
        if (IsMissing(candidate)) continue;
        try {
            return {InputFile(candidate), {}, {}};
        } catch (const FileError& error) {
            return {std::nullopt, error.Text(), {}};
        }
    }
    return {std::nullopt, {}, PutFolder_};
}

// An unusable file is where the user already put it, so its reason is what
// helps: it was found, and another folder would not help.
Message SecondaryDataMessage(const SecondaryDataAttempt& Attempt) {
    if (Attempt.Problem) return *Attempt.Problem;
    const Message notFound(MessageId::SecondaryDataNotFound);
    if (Attempt.PutFolder.empty()) return notFound;
    return Message(MessageId::SecondaryDataNotFoundPutIn).Part(notFound).File(Attempt.PutFolder);
}

std::optional<InputFile> AcquireSecondaryData(const SecondaryDataLookup& Lookup,
                                              const std::function<bool(const Message& Said)>& AskRetry) {
    for (;;) {
        SecondaryDataAttempt attempt = Lookup.Open();
        if (attempt.File) return std::move(attempt.File);
        if (!AskRetry(SecondaryDataMessage(attempt))) return std::nullopt;
    }
}

}  // namespace orvendel
