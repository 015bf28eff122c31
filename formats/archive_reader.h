#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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
    // Throws FileError naming Path with libarchive's reason.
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
    [[noreturn]] void Fail(const std::string& Name) const;

    std::string Path_;
    std::string Member_;
    ::archive* Archive_ = nullptr;
};

// How messages and lists name a member: "ARCHIVE#MEMBER".
std::string MemberDisplayName(const std::string& ArchivePath, const std::string& Member);
