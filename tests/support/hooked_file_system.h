#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/file_system.h"

namespace orvendel {

// The platform's file system, in place while it lives, with a hook at each
// moment another program could change a file behind the program's back.
// Each hook gets the path concerned; an unset hook does nothing.
class HookedFileSystem : public FileSystem {
public:
    HookedFileSystem();
    HookedFileSystem(const HookedFileSystem&) = delete;
    HookedFileSystem& operator=(const HookedFileSystem&) = delete;
    ~HookedFileSystem() override;

    std::function<void(const std::string& Path)> BeforeOpen;    // an input, before it is opened
    std::function<void(const std::string& Path)> AfterFlush;    // the destination, once its bytes are on disk
    std::function<void(const std::string& Path)> BeforeCommit;  // the destination, before the commit
    std::function<void(const std::string& Path)> AfterCommit;   // the destination, after a commit that succeeded

    std::unique_ptr<ReadableFile> OpenForReading(const std::string& Path) override;
    std::unique_ptr<StagedFile> CreateStaged(const std::string& Path) override;
    PathKind Probe(const std::string& Path) override;
    std::optional<FileIdentity> Identify(const std::string& Path) override;
};

}  // namespace orvendel
