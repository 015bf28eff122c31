#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "image_digest.h"
#include "image_format.h"
#include "image_identity.h"

namespace orvendel {

// What an image's bytes turned out to be.
struct ScannedImage {
    ImageFormat Format = ImageFormat::Plain;
    std::uint64_t Length = 0;  // of its plain form
    bool Cartridge = false;    // a Mega Drive cartridge image in either format
    ImageIdentity Identity;    // with a digest only when every byte was seen
};

// Follows an image's bytes as its file or archive member holds them, front to
// back and in pieces of any size, and tells its format and identity at the
// end. With a digest wanted, the plain bytes are hashed on the way, so one
// pass both finds an archive's images and identifies them. Memory stays flat.
class ImageScanner {
public:
    // Length is the file's or member's when known before reading; a zip
    // written as a stream records it only after the data. Where the format
    // then cannot be known before the end, both forms are hashed.
    ImageScanner(std::optional<std::uint64_t> Length, bool WithDigest);
    ImageScanner(const ImageScanner&) = delete;
    ImageScanner& operator=(const ImageScanner&) = delete;
    ~ImageScanner();

    void Add(const char* Data, std::size_t Count);

    // Whether the bytes that tell the format have all come (or the image is shorter).
    bool HasHead() const;
    // Whether the first bytes and the length known beforehand show a
    // cartridge image; false while either is missing.
    bool ShowsCartridge() const;

    // RawLength is the image's length as stored: the recorded one when only
    // the first bytes were added, otherwise how many were. A digest comes
    // only when all RawLength bytes were added.
    ScannedImage Finish(std::uint64_t RawLength);

private:
    class SmdDigester;
    void StartDigests();

    std::optional<std::uint64_t> Length_;
    bool WithDigest_;
    std::string Head_;
    std::uint64_t Added_ = 0;
    bool DigestsStarted_ = false;
    std::unique_ptr<ImageDigester> Plain_;  // the bytes as they stand
    std::unique_ptr<SmdDigester> Smd_;      // the bytes de-interleaved
};

}  // namespace orvendel
