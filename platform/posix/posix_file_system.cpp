#include "platform/posix/posix_file_system.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/posix/posix_input_file.h"
#include "platform/posix/posix_staged_file.h"
#include "platform/posix/system_calls.h"

namespace orvendel {

std::unique_ptr<ReadableFile> PosixFileSystem::OpenForReading(const std::string& Path) {
    return std::make_unique<PosixInputFile>(Path);
}

std::unique_ptr<StagedFile> PosixFileSystem::CreateStaged(const std::string& Path) {
    return std::make_unique<PosixStagedFile>(Path);
}

// Only a name that leads nowhere counts as missing; everything else that
// stops the file from opening is a reason its user must see.
PathKind PosixFileSystem::Probe(const std::string& Path) {
    struct stat info {};
    if (CurrentSystemCalls().Stat(Path.c_str(), &info) == 0)
        return S_ISREG(info.st_mode) ? PathKind::RegularFile : PathKind::Other;
    return errno == ENOENT || errno == ENOTDIR ? PathKind::Missing : PathKind::Other;
}

std::optional<FileIdentity> PosixFileSystem::Identify(const std::string& Path) {
    struct stat info {};
    if (CurrentSystemCalls().Stat(Path.c_str(), &info) != 0) return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

FileSystem& PlatformFileSystem() {
    static PosixFileSystem system;
    return system;
}

}  // namespace orvendel
