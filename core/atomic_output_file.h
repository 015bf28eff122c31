#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Writes a new file in the destination's folder and puts it in place only on
// Commit, so the destination holds either its old bytes or the whole new
// file. The file has no name until Commit where the file system allows
// (O_TMPFILE), so a killed process leaves nothing behind; elsewhere it has a
// short hidden name that destroying an uncommitted file removes.
class AtomicOutputFile {
public:
    // Refuses a destination that exists but is not a writable regular file.
    // A symbolic link is followed, also to a target that does not exist yet.
    // Throws FileError naming Path.
    explicit AtomicOutputFile(const std::string& Path);
    AtomicOutputFile(const AtomicOutputFile&) = delete;
    AtomicOutputFile& operator=(const AtomicOutputFile&) = delete;
    ~AtomicOutputFile();

    // Writes all of Count bytes at Offset. Throws FileError naming the destination.
    void WriteAt(std::uint64_t Offset, const char* Buffer, std::size_t Count);

    // Flushes to disk, names the file and renames it over the destination.
    // Throws FileError.
    void Commit();

private:
    void OpenTemporary(unsigned Mode);
    void NameTemporary();
    [[noreturn]] void DiscardAndThrow(int Errno);
    void Discard() noexcept;

    std::string Path_;      // as the user named it, for messages
    std::string Target_;    // where the file goes, links resolved
    std::string Folder_;    // Target_'s folder
    std::string TempPath_;  // empty while the file has no name
    int Fd_ = -1;
};
