#include "smd_image_source.h"

#include <algorithm>
#include <cstring>

#include "file_error.h"
#include "image_format.h"

SmdImageSource::SmdImageSource(std::unique_ptr<ImageSource> Raw)
    : Raw_(std::move(Raw)), RawBlock_(kSmdBlockLength), Plain_(kSmdBlockLength) {
    const std::uint64_t rawLength = Raw_->Length();
    if (!HasSmdLength(rawLength)) {
        throw FileError("Could not read", Raw_->DisplayName(), "its length does not fit the SMD format");
    }
    Length_ = rawLength - kSmdHeaderLength;
    BlocksLeft_ = Length_ / kSmdBlockLength;
    PlainPosition_ = Plain_.size();
    ReadRaw(RawBlock_.data(), kSmdHeaderLength);  // the header carries nothing of the image
}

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
        throw FileError("Could not read", Raw_->DisplayName(), "the image ended before the length it announced");
    }
}

void SmdImageSource::LoadNextBlock() {
    ReadRaw(RawBlock_.data(), RawBlock_.size());
    DeinterleaveSmdBlock(RawBlock_.data(), Plain_.data());
    PlainPosition_ = 0;
    --BlocksLeft_;
}
