#include "core/secondary_data_lookup.h"

#include <filesystem>

#include "core/file_error.h"
#include "core/file_system.h"

namespace orvendel {

namespace {

constexpr std::string_view kNotFoundText =
    "The Combine.DAT file was not found. This\n"
    "file is required to combine Sonic 2 with\n"
    "Sonic & Knuckles.";

// Only a name that leads nowhere counts as missing; everything else that
// stops the file from opening is a reason the user must see.
bool IsMissing(const std::string& Path) { return CurrentFileSystem().Probe(Path) == PathKind::Missing; }

// An unset, empty or relative value counts as unset.
std::string AbsoluteValue(const EnvironmentReader& GetEnv, const char* Name) {
    const char* value = GetEnv(Name);
    if (value == nullptr || value[0] != '/') return {};
    return value;
}

std::string UserDataFolder(const EnvironmentReader& GetEnv) {
    std::string folder = AbsoluteValue(GetEnv, "XDG_DATA_HOME");
    if (!folder.empty()) return folder;
    const std::string home = AbsoluteValue(GetEnv, "HOME");
    return home.empty() ? std::string() : home + "/.local/share";
}

std::vector<std::string> SystemDataFolders(const EnvironmentReader& GetEnv) {
    const char* value = GetEnv("XDG_DATA_DIRS");
    const std::string list = value == nullptr || value[0] == '\0' ? "/usr/local/share:/usr/share" : value;
    std::vector<std::string> folders;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = list.find(':', start);
        std::string entry = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!entry.empty() && entry[0] == '/') folders.push_back(std::move(entry));
        if (end == std::string::npos) return folders;
        start = end + 1;
    }
}

// The program's own subfolder of a data folder.
std::filesystem::path OwnFolder(const std::string& DataFolder) {
    return std::filesystem::path(DataFolder) / "orvendel";
}

}  // namespace

SecondaryDataLookup::SecondaryDataLookup(std::vector<std::string> Candidates, std::string PutFolder)
    : Candidates_(std::move(Candidates)), PutFolder_(std::move(PutFolder)) {}

SecondaryDataLookup SecondaryDataLookup::ForProgramFolder(const std::string& ProgramFolder) {
    return SecondaryDataLookup({(std::filesystem::path(ProgramFolder) / kSecondaryDataFileName).string()});
}

SecondaryDataLookup SecondaryDataLookup::ForInstalledProgram(const std::string& ProgramFolder,
                                                             const EnvironmentReader& GetEnv) {
    std::vector<std::string> candidates = ForProgramFolder(ProgramFolder).Candidates();
    std::string putFolder;
    const std::string userFolder = UserDataFolder(GetEnv);
    if (!userFolder.empty()) {
        candidates.push_back((OwnFolder(userFolder) / kSecondaryDataFileName).string());
        putFolder = (OwnFolder(userFolder) / "").string();
    }
    for (const std::string& folder : SystemDataFolders(GetEnv)) {
        candidates.push_back((OwnFolder(folder) / kSecondaryDataFileName).string());
    }
    return SecondaryDataLookup(std::move(candidates), std::move(putFolder));
}

SecondaryDataAttempt SecondaryDataLookup::Open() const {
    for (const std::string& candidate : Candidates_) {
        if (IsMissing(candidate)) continue;
        try {
            return {InputFile(candidate), {}, {}};
        } catch (const FileError& error) {
            return {std::nullopt, error.what(), {}};
        }
    }
    return {std::nullopt, {}, PutFolder_};
}

// An unusable file is where the user already put it, so its reason is what
// helps: it was found, and another folder would not help.
std::string SecondaryDataMessage(const SecondaryDataAttempt& Attempt) {
    if (!Attempt.Problem.empty()) return Attempt.Problem;
    std::string message(kNotFoundText);
    if (!Attempt.PutFolder.empty()) message += "\nPut it in " + Attempt.PutFolder;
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

}  // namespace orvendel
