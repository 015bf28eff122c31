#include <cstdlib>
#include <filesystem>

#include "core/program_folders.h"

namespace orvendel {

std::string PlatformProgramFolder(const char* Argv0) {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) return self.parent_path().string();
    return std::filesystem::absolute(Argv0, ec).parent_path().string();
}

SecondaryDataLookup PlatformSecondaryDataLookup(const std::string& ProgramFolder) {
    return SecondaryDataLookup::ForInstalledProgram(ProgramFolder, std::getenv);
}

}  // namespace orvendel
