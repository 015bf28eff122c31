#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "file_error.h"
#include "image_format.h"
#include "image_location.h"

// An image the user may choose.
struct ImageCandidate {
    ImageLocation Location;
    ImageFormat Format = ImageFormat::Plain;
    std::uint64_t Length = 0;  // of its plain form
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

// An archive that can be read but holds no cartridge image: a refusal of
// what the file holds rather than a failure to read it.
class NoCartridgeImageError : public FileError {
public:
    using FileError::FileError;
};

// Looks into the file at Path, unpacking at most the first bytes of each
// member. Throws FileError naming the file when it cannot be read or an
// archive is damaged, and NoCartridgeImageError when an archive holds no
// cartridge image.
ImageInspection InspectImage(const std::string& Path);
