#pragma once

#include <memory>
#include <string>

#include "core/image_source.h"
#include "core/input_file.h"

namespace orvendel {

// An image file on disk whose bytes are the image as they stand.
class PlainImageFile : public ImageSource {
public:
    // Reads File from its start.
    explicit PlainImageFile(InputFile File);

    const std::string& DisplayName() const override { return File_.Path(); }
    std::uint64_t Length() const override { return File_.Length(); }
    std::size_t Read(char* Buffer, std::size_t Count) override;

private:
    InputFile File_;
    std::uint64_t Position_ = 0;
};

}  // namespace orvendel
