#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace orvendel {

// A cartridge image's bytes in their plain form (unpacked, de-interleaved),
// read front to back. Plain files, SMD dumps and archive members all look
// alike through this, so identification and the writer need not know which.
class ImageSource {
public:
    virtual ~ImageSource() = default;

    // Names the image in messages: the path, or the member and its archive.
    virtual const std::string& DisplayName() const = 0;
    // The length announced when the image was opened.
    virtual std::uint64_t Length() const = 0;
    // Reads the next bytes, at most Count; 0 only at the end.
    // Throws FileError naming the image.
    virtual std::size_t Read(char* Buffer, std::size_t Count) = 0;
};

// Opens an image afresh each time it is called. Throws FileError.
using ImageOpener = std::function<std::unique_ptr<ImageSource>()>;

}  // namespace orvendel
