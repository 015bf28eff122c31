#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/image_source.h"

namespace orvendel {

// The plain bytes of an SMD interleaved image, de-interleaved one block at a
// time so that memory stays the same whatever the image's length.
class SmdImageSource : public ImageSource {
public:
    // Raw reads the SMD file from its first byte; its length must have the SMD
    // shape. Throws FileError naming the image otherwise.
    explicit SmdImageSource(std::unique_ptr<ImageSource> Raw);

    const std::string& DisplayName() const override { return Raw_->DisplayName(); }
    std::uint64_t Length() const override { return Length_; }
    std::size_t Read(char* Buffer, std::size_t Count) override;

private:
    void ReadRaw(char* Buffer, std::size_t Count);
    void LoadNextBlock();

    std::unique_ptr<ImageSource> Raw_;
    std::uint64_t Length_ = 0;
    std::uint64_t BlocksLeft_ = 0;
    std::vector<char> RawBlock_;
    std::vector<char> Plain_;
    std::size_t PlainPosition_ = 0;
};

}  // namespace orvendel
