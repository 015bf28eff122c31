#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/file_system.h"

namespace orvendel {

// Writes a new file in the destination's folder and puts it in place only on
// Commit, so the destination holds either its old bytes or the whole new
// file. The file has no name until Commit where the file system allows
// (O_TMPFILE), so a killed process leaves nothing behind; elsewhere, and for
// the moment before it replaces the destination, it has a hidden name that
// tells which process made it. Destroying an uncommitted file removes it, and
// the next output into the folder removes those whose process was killed.
class PosixStagedFile : public StagedFile {
public:
    // Refuses a destination that exists but is not a writable regular file.
    // A symbolic link is followed, also to a target that does not exist yet.
    // Throws FileError naming Path.
    explicit PosixStagedFile(const std::string& Path);
    PosixStagedFile(const PosixStagedFile&) = delete;
    PosixStagedFile& operator=(const PosixStagedFile&) = delete;
    ~PosixStagedFile() override;

    void WriteAt(std::uint64_t Offset, const char* Buffer, std::size_t Count) override;
    void Flush() override;
    void Commit(ReplacePolicy Policy) override;

private:
    void OpenTemporary(unsigned Mode);
    void SetMode(unsigned Mode);
    void NameTemporary();
    void LinkUnnamedIntoPlace();
    void RenameIntoPlace(ReplacePolicy Policy);
    void RenameWithoutReplacing();
    void CloseFile();
    [[noreturn]] void DiscardAndThrow(int Errno);
    [[noreturn]] void DiscardAndRefuse();
    void Discard() noexcept;

    std::string Path_;      // as the user named it, for messages
    std::string Target_;    // where the file goes, links resolved
    std::string Folder_;    // Target_'s folder
    std::string TempPath_;  // empty while the file has no name
    int Fd_ = -1;
    bool Flushed_ = false;  // nothing written since the last flush
};

}  // namespace orvendel
