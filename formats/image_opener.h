#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/image_source.h"
#include "core/message.h"
#include "formats/image_format.h"
#include "formats/image_location.h"

namespace orvendel {

// An image opened for reading in its plain form, and the format it was in.
struct OpenedImage {
    std::unique_ptr<ImageSource> Source;
    ImageFormat Format = ImageFormat::Plain;
};

// Opens the image at Location: a plain or SMD file, or an archive member in
// either format. An archive without a member named is refused, as its own
// bytes are no image, and so is a member name that several members share.
// An image already found by InspectImage needs opening only to be copied:
// the inspection identified it. Throws FileError naming the image and the
// reason.
OpenedImage OpenImage(const ImageLocation& Location);

// Opens the image at Location afresh, unpacking again, each time it is called.
ImageOpener OpenerFor(const ImageLocation& Location);

// For tooltips: "sonic3.md in Sonic 3.zip, SMD interleaved", "s&k.bin in
// S&K.7z", "sonic3.smd, SMD interleaved" or "sonic3.bin" (file names only).
Message DescribeImage(const ImageLocation& Location, ImageFormat Format);

// The same, only where the image is not simply the file named (an archive
// member, an SMD dump); nothing for a plain file, whose name says it all.
std::optional<Message> DescribePackedImage(const ImageLocation& Location, ImageFormat Format);

}  // namespace orvendel
