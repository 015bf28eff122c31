#include "tests/support/scripted_file_system.h"

#include <utility>

#include "core/file_error.h"

namespace orvendel {

namespace {

void Enter(CallScript& Script, const std::string& Call, MessageId Action, const std::string& Path) {
    if (const std::optional<int> error = Script.Enter(Call, Path)) throw FileError::FromErrno(Action, Path, *error);
}

class ScriptedStagedFile : public StagedFile {
public:
    ScriptedStagedFile(std::unique_ptr<StagedFile> File, CallScript& Script, std::string Path)
        : File_(std::move(File)), Script_(Script), Path_(std::move(Path)) {}

    void WriteAt(std::uint64_t Offset, const char* Buffer, std::size_t Count) override {
        Enter(Script_, "write", MessageId::CouldNotWrite, Path_);
        File_->WriteAt(Offset, Buffer, Count);
        Script_.Succeeded("write", Path_);
    }
    void Flush() override {
        Enter(Script_, "flush", MessageId::CouldNotWrite, Path_);
        File_->Flush();
        Script_.Succeeded("flush", Path_);
    }
    void Commit(ReplacePolicy Policy) override {
        Enter(Script_, "commit", MessageId::CouldNotWrite, Path_);
        File_->Commit(Policy);
        Script_.Succeeded("commit", Path_);
    }

private:
    std::unique_ptr<StagedFile> File_;
    CallScript& Script_;
    std::string Path_;
};

}  // namespace

std::unique_ptr<ReadableFile> ScriptedFileSystem::OpenForReading(const std::string& Path) {
    Enter(Script, "open", MessageId::CouldNotOpen, Path);
    std::unique_ptr<ReadableFile> file = Real_.OpenForReading(Path);
    Script.Succeeded("open", Path);
    return file;
}

std::unique_ptr<StagedFile> ScriptedFileSystem::CreateStaged(const std::string& Path) {
    Enter(Script, "create", MessageId::CouldNotWrite, Path);
    auto file = std::make_unique<ScriptedStagedFile>(Real_.CreateStaged(Path), Script, Path);
    Script.Succeeded("create", Path);
    return file;
}

PathKind ScriptedFileSystem::Probe(const std::string& Path) {
    if (Script.Enter("probe", Path)) return PathKind::Other;
    const PathKind kind = Real_.Probe(Path);
    Script.Succeeded("probe", Path);
    return kind;
}

std::optional<FileIdentity> ScriptedFileSystem::Identify(const std::string& Path) {
    if (Script.Enter("identify", Path)) return std::nullopt;
    std::optional<FileIdentity> identity = Real_.Identify(Path);
    Script.Succeeded("identify", Path);
    return identity;
}

}  // namespace orvendel
