/*
 * Builds the ordered list of places to look for the secondary data file, together with the folder
 * to put it in, and finds the folder the program runs from. The search takes its environment
 * through a reader function, and only the last function binds that to the real environment.
 * Unusable values are dropped along the way, so a missing variable shortens the list instead of
 * failing.
 */
#include "platform/posix/posix_program_folders.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "core/program_folders.h"

namespace orvendel {

namespace {

// An unset, empty or relative value counts as unset.
std::string AbsoluteValue(const EnvironmentReader& GetEnv, const char* Name) {
    const char* value = GetEnv(Name);
    if (value == nullptr || value[0] != '/') return {};
    return value;
}

// With XDG_DATA_HOME unusable and HOME set to /home/u, this gives /home/u/.local/share. With
// neither usable it is empty, and the caller then adds no user candidate and leaves putFolder
// empty.
std::string UserDataFolder(const EnvironmentReader& GetEnv) {
    std::string folder = AbsoluteValue(GetEnv, "XDG_DATA_HOME");
    if (!folder.empty()) return folder;
    const std::string home = AbsoluteValue(GetEnv, "HOME");
    return home.empty() ? std::string() : home + "/.local/share";
}

// The defaults stand in only for an unset or empty variable. "/a::b:/c" gives /a and /c, while "b"
// alone gives no folder at all.
std::vector<std::string> SystemDataFolders(const EnvironmentReader& GetEnv) {
    const char* value = GetEnv("XDG_DATA_DIRS");
    const std::string list = value == nullptr || value[0] == '\0' ? "/usr/local/share:/usr/share" : value;
    std::vector<std::string> folders;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = list.find(':', start);
        std::string entry = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!entry.empty() && entry[0] == '/') folders.push_back(std::move(entry));
        // Tested after the push, so the last entry, which no colon follows, is kept.
        if (end == std::string::npos) return folders;
        start = end + 1;
    }
}

// The program's own subfolder of a data folder.
std::filesystem::path OwnFolder(const std::string& DataFolder) {
    return std::filesystem::path(DataFolder) / "orvendel";
}

}  // namespace

SecondaryDataLookup XdgSecondaryDataLookup(const std::string& ProgramFolder, const EnvironmentReader& GetEnv) {
    std::vector<std::string> candidates = SecondaryDataLookup::ForProgramFolder(ProgramFolder).Candidates();
    std::string putFolder;
    const std::string userFolder = UserDataFolder(GetEnv);
    if (!userFolder.empty()) {
        candidates.push_back((OwnFolder(userFolder) / kSecondaryDataFileName).string());
        // Joining an empty name leaves a closing slash, as in /home/u/.local/share/orvendel/.
        putFolder = (OwnFolder(userFolder) / "").string();
    }
    for (const std::string& folder : SystemDataFolders(GetEnv)) {
        candidates.push_back((OwnFolder(folder) / kSecondaryDataFileName).string());
    }
    return SecondaryDataLookup(std::move(candidates), std::move(putFolder));
}

std::string PlatformProgramFolder(const char* Argv0) {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) return self.parent_path().string();
    // Without /proc, Argv0 is taken relative to the current folder; PATH is not searched for a
    // bare name.
    return std::filesystem::absolute(Argv0, ec).parent_path().string();
}

SecondaryDataLookup PlatformSecondaryDataLookup(const std::string& ProgramFolder) {
    return XdgSecondaryDataLookup(ProgramFolder, std::getenv);
}

}  // namespace orvendel
