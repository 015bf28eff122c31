/*
 * Turns a raw SMD source into a stream of plain bytes, holding one raw and one plain block. The
 * constructor checks the length and moves Raw_ past the header; Read then serves the current block
 * and loads the next when it is used up.
 */
#include "formats/smd_image_source.h"

#include <algorithm>
#include <cstring>

#include "core/file_error.h"
#include "formats/image_format.h"

namespace orvendel {

SmdImageSource::SmdImageSource(std::unique_ptr<ImageSource> Raw)
    : Raw_(std::move(Raw)), RawBlock_(kSmdBlockLength), Plain_(kSmdBlockLength) {
    const std::uint64_t rawLength = Raw_->Length();
    if (!HasSmdLength(rawLength)) {
        throw FileError(MessageId::CouldNotRead, Raw_->DisplayName(), Message(MessageId::SmdLengthMisfit));
    }
    Length_ = rawLength - kSmdHeaderLength;
    BlocksLeft_ = Length_ / kSmdBlockLength;
    // Marks the still empty block as used up, so the first Read loads one.
    PlainPosition_ = Plain_.size();
    ReadRaw(RawBlock_.data(), kSmdHeaderLength);  // the header carries nothing of the image
}

// Gives at most the rest of one block, so fewer than Count bytes does not mean the end;
// BlocksLeft_ at zero does.
std::size_t SmdImageSource::Read(char* Buffer, std::size_t Count) {
    if (PlainPosition_ == Plain_.size()) {
        if (BlocksLeft_ == 0) return 0;
        LoadNextBlock();
    }
    const std::size_t n = std::min(Count, Plain_.size() - PlainPosition_);
    std::memcpy(Buffer, Plain_.data() + PlainPosition_, n);
    PlainPosition_ += n;
    return n;
}

void SmdImageSource::ReadRaw(char* Buffer, std::size_t Count) {
    if (ReadFully(*Raw_, Buffer, Count) != Count) {
        throw FileError(MessageId::CouldNotRead, Raw_->DisplayName(), Message(MessageId::SmdEndedEarly));
    }
}

void SmdImageSource::LoadNextBlock() {
    ReadRaw(RawBlock_.data(), RawBlock_.size());
    DeinterleaveSmdBlock(RawBlock_.data(), Plain_.data());
    PlainPosition_ = 0;
    --BlocksLeft_;
}

}  // namespace orvendel
