#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/image_source.h"
#include "core/message.h"
#include "formats/archive_reader.h"

namespace orvendel {

// No Mega Drive cartridge comes near this; larger members are refused
// before they are unpacked, which also stops archive bombs.
inline constexpr std::uint64_t kMaxMemberLength = 64ull * 1024 * 1024;

// The bytes of one archive member, unpacked while they are read. The member
// must unpack to exactly the length the archive records for it, and no other
// regular member may share its name.
class ArchiveMemberSource : public ImageSource {
public:
    // Opens the archive at Path and unpacks Member's first bytes (see Head).
    // Where the archive does not record the member's size, it is unpacked
    // once more to measure it. Throws FileError naming the member and the
    // archive.
    ArchiveMemberSource(const std::string& Path, const std::string& Member);

    const std::string& DisplayName() const override { return DisplayName_; }
    std::uint64_t Length() const override { return Length_; }
    std::size_t Read(char* Buffer, std::size_t Count) override;

    // The first min(Length, kImageHeadLength) bytes, unpacked on opening to
    // tell the format; Read still starts at the first byte.
    std::string_view Head() const { return Head_; }

private:
    std::size_t ReadMember(char* Buffer, std::size_t Count);
    [[noreturn]] void Refuse(Message Reason) const;

    ArchiveReader Reader_;
    std::string DisplayName_;
    std::uint64_t Length_ = 0;
    std::uint64_t Position_ = 0;  // of the next byte ReadMember unpacks
    std::string Head_;
    std::size_t HeadPosition_ = 0;
};

}  // namespace orvendel
