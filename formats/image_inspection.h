#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_error.h"
#include "formats/image_format.h"
#include "formats/image_identity.h"
#include "formats/image_location.h"

namespace orvendel {

// The extensions a cartridge image's name bears, in lower case.
inline constexpr std::array<std::string_view, 4> kImageExtensions{".bin", ".md", ".gen", ".smd"};
// Those of the archives images are looked for in, for a file dialog's filter;
// an archive is known by its content, whatever its name.
inline constexpr std::array<std::string_view, 2> kArchiveExtensions{".zip", ".7z"};

// An image the user may choose.
struct ImageCandidate {
    ImageLocation Location;
    ImageFormat Format = ImageFormat::Plain;
    std::uint64_t Length = 0;  // of its plain form
    // Its cartridge, from its header; with the digest and known dump when the
    // inspection was asked to hash (and the image is small enough to be).
    ImageIdentity Identity;
};

// What a chosen file offers.
struct ImageInspection {
    bool Archive = false;
    // A file that is no archive: the file itself, whatever it holds.
    // An archive: the members that are cartridge images by their content;
    // when some of them bear a cartridge image's extension (.bin .md .gen
    // .smd), only those. Never empty. One means there is nothing to ask.
    std::vector<ImageCandidate> Candidates;
};

// An archive that can be read but holds no cartridge image, or a member
// named in one that is none: a refusal of what the file holds rather than a
// failure to read it.
class NoCartridgeImageError : public FileError {
public:
    using FileError::FileError;
};

// Looks into the file at Path in one pass, front to back, and identifies what
// it offers, so that choosing an image needs no second reading of it.
//
// A file that is no archive is read whole when WithDigest, otherwise only its
// first bytes. In an archive, every cartridge image is unpacked to its end,
// so that its length is the true one, and hashed on the way when WithDigest;
// other members are left after their first bytes (7z members are unpacked
// all the same, as libarchive 3.6 cannot skip within a 7z block safely).
//
// Throws FileError naming the file when it cannot be read or an archive is
// damaged or unpacks to more than kMaxArchiveUnpackedLength, naming the
// member when an image is damaged or shares its name with another member,
// and NoCartridgeImageError when an archive holds no cartridge image.
ImageInspection InspectImage(const std::string& Path, bool WithDigest = false);

// More images than an archive of real cartridges can hold within
// kMaxArchiveUnpackedLength (4096 of the smallest, 128 KiB). Each image found
// is kept until the end of the pass, so this bounds the memory an archive of
// small look-alikes takes, and the list a user is offered; InspectImage
// refuses an archive that holds more.
inline constexpr std::size_t kMaxArchiveImages = 4096;

// The member Location names, looked into in one pass as InspectImage looks
// into an archive, whatever its name and however many images are beside it.
// Throws FileError naming the member when the archive holds none or several
// of that name or it is too large, NoCartridgeImageError when it is no
// cartridge image, and otherwise as InspectImage.
ImageCandidate InspectMember(const ImageLocation& Location, bool WithDigest = false);

}  // namespace orvendel
