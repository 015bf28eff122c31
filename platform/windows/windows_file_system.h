#pragma once

#include "core/file_system.h"

namespace orvendel {

// Files as Win32 reaches them, paths given in UTF-8.
class WindowsFileSystem : public FileSystem {
public:
    std::unique_ptr<ReadableFile> OpenForReading(const std::string& Path) override;
    std::unique_ptr<StagedFile> CreateStaged(const std::string& Path) override;
    PathKind Probe(const std::string& Path) override;
    std::optional<FileIdentity> Identify(const std::string& Path) override;
};

}  // namespace orvendel
