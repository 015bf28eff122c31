#include "formats/archive_member_source.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "core/file_error.h"
#include "core/partial_transfer.h"
#include "formats/image_format.h"

namespace orvendel {

ArchiveMemberSource::ArchiveMemberSource(const std::string& Path, const std::string& Member)
    : Reader_(Path), DisplayName_(MemberDisplayName(Path, Member)) {
    // A listing first: it finds the member's size where the archive does not
    // record it, and refuses a name that several members share.
    const std::vector<ArchiveMember> members = ArchiveReader::ListMembers(Path, {Member});
    const ArchiveMember& chosen = ArchiveReader::ChooseMember(members, Path, Member);
    Length_ = chosen.Size.value_or(0);
    if (Length_ > kMaxMemberLength) Refuse(Message(MessageId::MemberTooLarge));

    std::optional<ArchiveMember> current;
    do {
        current = Reader_.NextMember();
    } while (current && current->Position < chosen.Position);
    if (!current || current->Name != Member) Refuse(Message(MessageId::ArchiveChangedWhileRead));

    Head_.resize(static_cast<std::size_t>(std::min<std::uint64_t>(Length_, kImageHeadLength)));
    TransferWhole(Head_.size(), [&](std::size_t Done, std::size_t Left) -> std::optional<std::size_t> {
        return ReadMember(Head_.data() + Done, Left);
    });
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
    // One byte more than recorded, or the end, is asked for at the end, so the
    // reader can tell a member that unpacks to more or fewer bytes.
    if (Position_ == Length_) {
        char extra = 0;
        Reader_.ReadData(&extra, 1);
        return 0;
    }
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(Count, Length_ - Position_));
    const std::size_t got = Reader_.ReadData(Buffer, wanted);
    Position_ += got;
    return got;
}

void ArchiveMemberSource::Refuse(Message Reason) const {
    throw FileError(MessageId::CouldNotRead, DisplayName_, std::move(Reason));
}

}  // namespace orvendel
