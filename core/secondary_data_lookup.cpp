#include "secondary_data_lookup.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "file_error.h"

namespace {

constexpr std::string_view kNotFoundText =
    "The Combine.DAT file was not found. This\n"
    "file is required to combine Sonic 2 with\n"
    "Sonic & Knuckles.";

// Only a name that leads nowhere counts as missing; everything else that
// stops the file from opening is a reason the user must see.
bool IsMissing(const std::string& Path) {
    struct stat info {};
    if (::stat(Path.c_str(), &info) == 0) return false;
    return errno == ENOENT || errno == ENOTDIR;
}

}  // namespace

SecondaryDataLookup::SecondaryDataLookup(std::vector<std::string> Candidates) : Candidates_(std::move(Candidates)) {}

SecondaryDataLookup SecondaryDataLookup::ForProgramFolder(const std::string& ProgramFolder) {
    return SecondaryDataLookup({(std::filesystem::path(ProgramFolder) / kSecondaryDataFileName).string()});
}

SecondaryDataAttempt SecondaryDataLookup::Open() const {
    for (const std::string& candidate : Candidates_) {
        if (IsMissing(candidate)) continue;
        try {
            return {InputFile(candidate), {}};
        } catch (const FileError& error) {
            return {std::nullopt, error.what()};
        }
    }
    return {};
}

std::string SecondaryDataMessage(const SecondaryDataAttempt& Attempt) {
    std::string message(kNotFoundText);
    if (!Attempt.Problem.empty()) message += "\n" + Attempt.Problem;
    return message;
}

std::optional<InputFile> AcquireSecondaryData(const SecondaryDataLookup& Lookup,
                                              const std::function<bool(const std::string& Message)>& AskRetry) {
    for (;;) {
        SecondaryDataAttempt attempt = Lookup.Open();
        if (attempt.File) return std::move(attempt.File);
        if (!AskRetry(SecondaryDataMessage(attempt))) return std::nullopt;
    }
}
