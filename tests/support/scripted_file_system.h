#pragma once

#include <memory>
#include <string>

#include "core/file_system.h"
#include "tests/support/call_script.h"
#include "tests/support/seam_in_place.h"

namespace orvendel {

// The file system in place before it, in place while it lives, its calls
// scripted by Script at each moment another program could change a file
// behind the program's back. The calls, each given the path concerned:
// "open" (an input), "create", "write", "flush" and "commit" (the
// destination), "probe" and "identify". A failing call throws the FileError
// its action and error make; a failing probe finds something other than a
// file, a failing identify nothing.
class ScriptedFileSystem : public FileSystem {
public:
    ScriptedFileSystem() = default;
    ScriptedFileSystem(const ScriptedFileSystem&) = delete;
    ScriptedFileSystem& operator=(const ScriptedFileSystem&) = delete;

    CallScript Script;

    std::unique_ptr<ReadableFile> OpenForReading(const std::string& Path) override;
    std::unique_ptr<StagedFile> CreateStaged(const std::string& Path) override;
    PathKind Probe(const std::string& Path) override;
    std::optional<FileIdentity> Identify(const std::string& Path) override;

private:
    FileSystem& Real_ = CurrentFileSystem();
    SeamInPlace<FileSystem, ReplaceFileSystem> InPlace_{this};
};

}  // namespace orvendel
