#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Writes a new file beside the destination and puts it in place only on
// Commit, so the destination holds either its old bytes or the whole new
// file. Destroying an uncommitted file removes the temporary file.
class AtomicOutputFile {
public:
    // Refuses a destination that exists but is not a writable regular file.
    // Throws FileError naming Path.
    explicit AtomicOutputFile(const std::string& Path);
    AtomicOutputFile(const AtomicOutputFile&) = delete;
    AtomicOutputFile& operator=(const AtomicOutputFile&) = delete;
    ~AtomicOutputFile();

    // Writes all of Count bytes at Offset. Throws FileError naming the destination.
    void WriteAt(std::uint64_t Offset, const char* Buffer, std::size_t Count);

    // Flushes to disk and renames over the destination. Throws FileError.
    void Commit();

    const std::string& TemporaryPath() const { return TempPath_; }

private:
    void Discard() noexcept;

    std::string Path_;      // as the user named it, for messages
    std::string Target_;    // where the file goes, links resolved
    std::string TempPath_;
    int Fd_ = -1;
};
