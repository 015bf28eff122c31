#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/file_error.h"
#include "core/input_file.h"

struct archive;
struct archive_entry;

namespace orvendel {

// One member as the archive's directory describes it.
struct ArchiveMember {
    std::string Name;
    bool Regular = false;               // a file, not a folder or a link
    std::optional<std::uint64_t> Size;  // unpacked size, when the archive records it
    std::size_t Position = 0;           // counted from 0 in the archive's order
};

// All the bytes one archive may unpack, whatever its members. Archives whose
// members must be unpacked to be found (a zip written as a stream) could
// otherwise keep the program busy for hours; no archive of cartridge images
// comes near this.
inline constexpr std::uint64_t kMaxArchiveUnpackedLength = 512ull << 20;

// Reads an archive's members front to back through libarchive, unpacking the
// current member's data in pieces the caller chooses. A member's data must
// come to exactly the size the archive records for it.
class ArchiveReader {
public:
    enum class Use {
        Listing,  // headers only, apart from members whose size is not recorded
        Reading,  // member data as well
    };

    // Opens Path as any input file is opened, so devices and pipes are
    // refused before libarchive sees them. Throws FileError naming Path with
    // the reason, libarchive's where it has one.
    explicit ArchiveReader(const std::string& Path, Use Purpose = Use::Reading);
    ArchiveReader(const ArchiveReader&) = delete;
    ArchiveReader& operator=(const ArchiveReader&) = delete;
    ~ArchiveReader();

    const std::string& Path() const { return Path_; }

    // Moves to the next member; empty after the last one.
    // Throws FileError naming the archive.
    std::optional<ArchiveMember> NextMember();

    // Unpacks the next bytes of the current member, at most Count; 0 only at
    // its end. Throws FileError naming the member and the archive, also when
    // the member unpacks to more or fewer bytes than recorded, and when the
    // archive has unpacked more than kMaxArchiveUnpackedLength.
    std::size_t ReadData(char* Buffer, std::size_t Count);
    // Unpacks the rest of the current member, keeping nothing; returns how
    // many bytes the member held in all.
    std::uint64_t DiscardData();

    // The regular members whose names Names holds, in the archive's order,
    // with the size of those that record none measured by unpacking them.
    // Only these are kept, however many members the archive holds.
    // Throws FileError naming the archive.
    static std::vector<ArchiveMember> ListMembers(const std::string& Path,
                                                  const std::unordered_set<std::string>& Names);
    // The one regular member of Members named Name. Throws FileError naming
    // it when there is none, and when there are several, listing them: a
    // name alone cannot tell which one is meant.
    static const ArchiveMember& ChooseMember(const std::vector<ArchiveMember>& Members, const std::string& Path,
                                             const std::string& Name);

    // Whether a file starting with Head is in a format this reader opens.
    static bool HasArchiveSignature(std::string_view Head);
    // "zip" or "7z" for a file starting with Head; empty for any other.
    static std::string_view ArchiveFormat(std::string_view Head);

private:
    // libarchive reads the file through these, with this reader as client.
    // ReadBlock returns libarchive's la_ssize_t, whose header this one does without.
    static std::ptrdiff_t ReadBlock(::archive* Archive, void* Client, const void** Block);
    static std::int64_t Seek(::archive* Archive, void* Client, std::int64_t Offset, int Whence);
    static std::int64_t Skip(::archive* Archive, void* Client, std::int64_t Request);

    void CountUnpacked(std::size_t Count);
    [[noreturn]] void Fail(const std::string& Name) const;
    [[noreturn]] void FailInMember() const;
    [[noreturn]] void RefuseMember(Message Reason) const;

    std::string Path_;
    Use Purpose_;
    InputFile File_;
    std::uint64_t FilePosition_ = 0;
    std::vector<char> Block_;
    std::optional<FileError> ReadFailure_;  // the file's own error, kept whole for the message
    ::archive* Archive_ = nullptr;

    std::optional<ArchiveMember> Member_;  // the current one
    ::archive_entry* Entry_ = nullptr;     // libarchive's, while it is current
    std::uint64_t MemberUnpacked_ = 0;
    bool MemberEnded_ = true;
    std::size_t NextPosition_ = 0;
    std::uint64_t Unpacked_ = 0;  // by the whole archive
};

// How messages and lists name a member: "ARCHIVE#MEMBER".
std::string MemberDisplayName(const std::string& ArchivePath, const std::string& Member);

}  // namespace orvendel
