#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "input_file.h"

struct archive;

// One member as the archive's directory describes it.
struct ArchiveMember {
    std::string Name;
    bool Regular = false;           // a file, not a folder or a link
    std::optional<std::uint64_t> Size;  // unpacked size, when the archive records it
};

// Reads an archive's members front to back through libarchive, unpacking the
// current member's data in pieces the caller chooses.
class ArchiveReader {
public:
    // Opens Path as any input file is opened, so devices and pipes are
    // refused before libarchive sees them. Throws FileError naming Path with
    // the reason, libarchive's where it has one.
    explicit ArchiveReader(const std::string& Path);
    ArchiveReader(const ArchiveReader&) = delete;
    ArchiveReader& operator=(const ArchiveReader&) = delete;
    ~ArchiveReader();

    const std::string& Path() const { return Path_; }

    // Moves to the next member; empty after the last one.
    // Throws FileError naming the archive.
    std::optional<ArchiveMember> NextMember();
    // Moves to the first member named Name. Throws FileError when the archive
    // holds none.
    ArchiveMember FindMember(const std::string& Name);

    // Unpacks the next bytes of the current member, at most Count; 0 only at
    // its end. Throws FileError naming the member and the archive.
    std::size_t ReadData(char* Buffer, std::size_t Count);
    // Unpacks until Count bytes are in Buffer or the member ends; returns how many.
    std::size_t ReadDataFully(char* Buffer, std::size_t Count);

    // Whether a file starting with Head is in a format this reader opens.
    static bool HasArchiveSignature(std::string_view Head);

private:
    // libarchive reads the file through these, with this reader as client.
    // ReadBlock returns libarchive's la_ssize_t, whose header this one does without.
    static std::ptrdiff_t ReadBlock(::archive* Archive, void* Client, const void** Block);
    static std::int64_t Seek(::archive* Archive, void* Client, std::int64_t Offset, int Whence);
    static std::int64_t Skip(::archive* Archive, void* Client, std::int64_t Request);

    [[noreturn]] void Fail(const std::string& Name) const;

    std::string Path_;
    InputFile File_;
    std::uint64_t FilePosition_ = 0;
    std::vector<char> Block_;
    std::string ReadFailure_;  // the file's own error, kept whole for the message
    std::string Member_;
    ::archive* Archive_ = nullptr;
};

// How messages and lists name a member: "ARCHIVE#MEMBER".
std::string MemberDisplayName(const std::string& ArchivePath, const std::string& Member);
