/*
 * Finds the folder of the running program and builds the ordered list of places for the secondary
 * data file. PlatformSecondaryDataLookup adds the application data folder from the environment to
 * the program folder its caller gives; WindowsSecondaryDataLookup works from those two strings
 * alone.
 */
#include "platform/windows/windows_program_folders.h"

#include <windows.h>

#include <cwchar>
#include <vector>

#include "core/program_folders.h"
#include "core/wide_text.h"

namespace orvendel {

namespace {

constexpr char kOwnFolder[] = "Orvendel";

// Windows takes either separator; a folder is joined with its own kind.
std::string WithSeparator(std::string Folder) {
    if (!Folder.empty() && Folder.back() != '\\' && Folder.back() != '/') Folder += '\\';
    return Folder;
}

// "C:\..." or "\\server\share\...": relative folders are not trusted.
bool IsAbsolute(const std::string& Folder) {
    // The third character matters: "C:data" is relative to the current folder of drive C.
    return (Folder.size() >= 3 && Folder[1] == ':' && (Folder[2] == '\\' || Folder[2] == '/')) ||
           Folder.rfind("\\\\", 0) == 0;
}

}  // namespace

std::string WindowsProgramFolder() {
    std::vector<wchar_t> name(MAX_PATH);
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0) return {};
        // A name that does not fit is cut and its length reported as the full buffer size, so 260
        // of 260 means another try with 520.
        if (length < name.size()) {
            const std::string path = Utf8FromWide({name.data(), length});
            // The separator goes too: "C:\a.exe" gives "C:", which WithSeparator later turns back
            // into "C:\".
            return path.substr(0, path.find_last_of("\\/"));
        }
        name.resize(name.size() * 2);
    }
}

SecondaryDataLookup WindowsSecondaryDataLookup(const std::string& ProgramFolder, const std::string& AppData) {
    std::vector<std::string> candidates{WithSeparator(ProgramFolder) + std::string(kSecondaryDataFileName)};
    // An unset APPDATA arrives as an empty string and ends here as well, leaving one candidate.
    if (!IsAbsolute(AppData)) return SecondaryDataLookup(std::move(candidates), WithSeparator(ProgramFolder));
    const std::string own = WithSeparator(WithSeparator(AppData) + kOwnFolder);
    candidates.push_back(own + std::string(kSecondaryDataFileName));
    return SecondaryDataLookup(std::move(candidates), own);
}

std::string WindowsAppDataFolder() {
    const wchar_t* value = ::_wgetenv(L"APPDATA");
    return value == nullptr ? std::string() : Utf8FromWide(value);
}

}  // namespace orvendel

namespace orvendel {

std::string PlatformProgramFolder(const char*) { return WindowsProgramFolder(); }

SecondaryDataLookup PlatformSecondaryDataLookup(const std::string& ProgramFolder) {
    return WindowsSecondaryDataLookup(ProgramFolder, WindowsAppDataFolder());
}

}  // namespace orvendel
