/*
 * Forwards file operations to the platform's file system and calls test hooks around opening,
 * flushing and committing. Reading is hooked at the open alone, while a staged file is wrapped so
 * that its later flush and commit can report the path it was created for. The wrapper keeps a
 * reference to the file system object, which must therefore outlive the staged files it creates.
 */
#include "tests/support/hooked_file_system.h"

namespace orvendel {

namespace {

class HookedStagedFile : public StagedFile {
public:
    HookedStagedFile(std::unique_ptr<StagedFile> File, const HookedFileSystem& System, std::string Path)
        : File_(std::move(File)), System_(System), Path_(std::move(Path)) {}

    void WriteAt(std::uint64_t Offset, const char* Buffer, std::size_t Count) override {
        File_->WriteAt(Offset, Buffer, Count);
    }
    void Flush() override {
        File_->Flush();
        // Hooks are looked up at the time of the call, so one set after the staged file was
        // created still runs. A flush that throws skips its hook.
        if (System_.AfterFlush) System_.AfterFlush(Path_);
    }
    void Commit(ReplacePolicy Policy) override {
        if (System_.BeforeCommit) System_.BeforeCommit(Path_);
        File_->Commit(Policy);
        if (System_.AfterCommit) System_.AfterCommit(Path_);
    }

private:
    std::unique_ptr<StagedFile> File_;
    const HookedFileSystem& System_;
    std::string Path_;
};

}  // namespace

HookedFileSystem::HookedFileSystem() { ReplaceFileSystem(this); }

HookedFileSystem::~HookedFileSystem() { ReplaceFileSystem(nullptr); }

std::unique_ptr<ReadableFile> HookedFileSystem::OpenForReading(const std::string& Path) {
    if (BeforeOpen) BeforeOpen(Path);
    return PlatformFileSystem().OpenForReading(Path);
}

std::unique_ptr<StagedFile> HookedFileSystem::CreateStaged(const std::string& Path) {
    return std::make_unique<HookedStagedFile>(PlatformFileSystem().CreateStaged(Path), *this, Path);
}

PathKind HookedFileSystem::Probe(const std::string& Path) { return PlatformFileSystem().Probe(Path); }

std::optional<FileIdentity> HookedFileSystem::Identify(const std::string& Path) {
    return PlatformFileSystem().Identify(Path);
}

}  // namespace orvendel
