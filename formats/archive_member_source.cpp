#include "archive_member_source.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "file_error.h"
#include "image_format.h"

namespace {

const std::string kTooLarge = "it unpacks to more than 64 MiB, larger than any cartridge.";

}  // namespace

std::uint64_t MeasureMember(const std::string& Path, const std::string& Member) {
    ArchiveReader reader(Path);
    reader.FindMember(Member);
    std::vector<char> buffer(64 * 1024);
    std::uint64_t length = 0;
    while (const std::size_t got = reader.ReadData(buffer.data(), buffer.size())) {
        length += got;
        if (length > kMaxMemberLength) break;
    }
    return length;
}

ArchiveMemberSource::ArchiveMemberSource(const std::string& Path, const std::string& Member)
    : Reader_(Path), DisplayName_(MemberDisplayName(Path, Member)) {
    const ArchiveMember member = Reader_.FindMember(Member);
    // Where the archive does not record the length, the member is unpacked
    // once to count it, then again from the start to be read.
    Length_ = member.Size ? *member.Size : MeasureMember(Path, Member);
    if (Length_ > kMaxMemberLength) Refuse(kTooLarge);

    Head_.resize(static_cast<std::size_t>(std::min<std::uint64_t>(Length_, kImageHeadLength)));
    std::size_t filled = 0;
    while (filled < Head_.size()) {
        const std::size_t got = ReadMember(Head_.data() + filled, Head_.size() - filled);
        if (got == 0) break;
        filled += got;
    }
}

std::size_t ArchiveMemberSource::Read(char* Buffer, std::size_t Count) {
    if (HeadPosition_ < Head_.size()) {
        const std::size_t n = std::min(Count, Head_.size() - HeadPosition_);
        std::memcpy(Buffer, Head_.data() + HeadPosition_, n);
        HeadPosition_ += n;
        return n;
    }
    return ReadMember(Buffer, Count);
}

std::size_t ArchiveMemberSource::ReadMember(char* Buffer, std::size_t Count) {
    if (Position_ == Length_) {
        // The recorded length is what the rest of the program relies on, so a
        // member that goes on is refused rather than cut short.
        char extra = 0;
        if (Reader_.ReadData(&extra, 1) != 0) Refuse("it unpacks to more bytes than the archive records.");
        return 0;
    }
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(Count, Length_ - Position_));
    const std::size_t got = Reader_.ReadData(Buffer, wanted);
    if (got == 0) Refuse("it unpacks to fewer bytes than the archive records.");
    Position_ += got;
    return got;
}

void ArchiveMemberSource::Refuse(const std::string& Reason) const {
    throw FileError("Could not read \"" + DisplayName_ + "\": " + Reason);
}
