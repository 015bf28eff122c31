#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// How input and output files reach the disk. Each platform implements these;
// the program links exactly one platform, which defines PlatformFileSystem().

namespace orvendel {

// A regular file opened for reading only; its length is fixed when it is opened.
class ReadableFile {
public:
    virtual ~ReadableFile() = default;
    virtual std::uint64_t Length() const = 0;
    // Up to Count bytes at Offset; fewer only where the file ends. Throws FileError naming the file.
    virtual std::size_t ReadAt(std::uint64_t Offset, char* Buffer, std::size_t Count) = 0;
};

// Whether a commit may replace a file that stands at the destination.
enum class ReplacePolicy { KeepExisting, ReplaceExisting };

// A new file written aside (beside its destination) and put in place only by
// Commit. Destroying an uncommitted one removes every trace of it.
class StagedFile {
public:
    virtual ~StagedFile() = default;
    // Writes all of Count bytes at Offset. Throws FileError naming the destination.
    virtual void WriteAt(std::uint64_t Offset, const char* Buffer, std::size_t Count) = 0;
    // Puts what was written on disk, the long part of a commit, so that the
    // caller may still give up before the file is put in place. Commit
    // flushes in any case. Throws FileError naming the destination.
    virtual void Flush() {}
    // Flushes to disk and puts the file in place. With KeepExisting the commit
    // itself is the existence check: when the name is taken, nothing is
    // replaced, the staged file is gone and OutputExistsError is thrown.
    // Throws FileError otherwise.
    virtual void Commit(ReplacePolicy Policy) = 0;
};

// What stands at a path, for look-ups that must tell "missing" from "there but unusable".
enum class PathKind { Missing, RegularFile, Other };

// One file however it is reached (other names, links, hard links): its device
// and inode, or on Windows its volume and file index.
struct FileIdentity {
    std::uint64_t Volume = 0;
    std::uint64_t Index = 0;

    bool operator==(const FileIdentity&) const = default;
};

class FileSystem {
public:
    virtual ~FileSystem() = default;
    // Devices, folders and pipes are refused before a byte is read. Throws FileError naming Path.
    virtual std::unique_ptr<ReadableFile> OpenForReading(const std::string& Path) = 0;
    // Refuses a destination that exists but is not a writable regular file.
    // Throws FileError naming Path.
    virtual std::unique_ptr<StagedFile> CreateStaged(const std::string& Path) = 0;
    // Links are followed; a name that leads nowhere is Missing.
    virtual PathKind Probe(const std::string& Path) = 0;
    // The file at Path, links followed; none where nothing is there or it
    // cannot be looked at.
    virtual std::optional<FileIdentity> Identify(const std::string& Path) = 0;
};

// Defined by the linked platform.
FileSystem& PlatformFileSystem();

// A test's replacement, else the platform's.
FileSystem& CurrentFileSystem();

// Puts Replacement in place (nullptr: the platform's again) and returns the
// one it replaces, or nullptr when that was the platform's.
FileSystem* ReplaceFileSystem(FileSystem* Replacement);

}  // namespace orvendel
