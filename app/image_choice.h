#pragma once

#include <string>
#include <vector>

#include "app/rom_slot.h"
#include "core/message.h"
#include "formats/image_format.h"
#include "formats/image_identity.h"
#include "formats/image_inspection.h"
#include "formats/image_location.h"

namespace orvendel {

// An image a slot took, with everything a front end shows of it.
struct AcceptedImage {
    ImageLocation Location;
    ImageFormat Format = ImageFormat::Plain;
    ImageIdentity Identity;
};

// What a front end shows of a taken image on request: where it lies, when
// that says more than the path, with control characters shown as
// TerminalText shows them, then its size, digests and known dump.
Message ImageSummary(const AcceptedImage& Image);

enum class ChoiceStatus {
    Accepted,
    Refused,      // the rules refuse the image for this slot
    NeedsMember,  // an archive of several images, none named
    NoImage,      // an archive that holds no cartridge image
    Unreadable,   // the file or archive could not be read
};

// What choosing an image gave. Title and Text are the message for every
// status but Accepted and NeedsMember (empty messages for those).
struct ImageChoice {
    ChoiceStatus Status = ChoiceStatus::Unreadable;
    AcceptedImage Image;                     // Accepted
    std::vector<ImageCandidate> Candidates;  // NeedsMember
    Message Title = Message();
    Message Text = Message();
};

// The image at Location: a plain or SMD file, an archive of one image, or the
// member Location names, which must be a cartridge image. Nothing is refused
// for its kind.
ImageChoice IdentifyAt(const ImageLocation& Location, bool WithDigest = true);

// The same, refusing an image that may not take Slot.
ImageChoice ChooseImage(RomSlot Slot, const ImageLocation& Location, bool WithDigest = true);

// One of the candidates a NeedsMember choice offered, as inspection
// identified it, refused where it may not take Slot; nothing is read again.
ImageChoice ChooseCandidate(RomSlot Slot, const ImageCandidate& Candidate);

}  // namespace orvendel
