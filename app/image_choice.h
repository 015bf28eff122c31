#pragma once

#include <optional>
#include <vector>

#include "app/notice.h"
#include "app/rom_slot.h"
#include "core/message.h"
#include "formats/image_inspection.h"
#include "formats/image_location.h"

namespace orvendel {

// What a front end shows of a taken image on request: where it lies, when
// that says more than the path, with control characters shown as
// TerminalText shows them, then its size, digests and known dump.
Message ImageSummary(const ImageCandidate& Image);

// The images at Location, in one pass over the file: a plain or SMD file, the
// images of an archive (one means there is nothing to ask), or the member
// Location names, which must be a cartridge image. Nothing is refused for its
// type. Throws NoCartridgeImageError for a file that holds no cartridge
// image, and FileError naming the file when it cannot be read.
std::vector<ImageCandidate> FindImages(const ImageLocation& Location, bool WithDigest = true);

// Why Slot may not take Image, as the rules say it; nothing when it may.
std::optional<Notice> SlotRefusal(RomSlot Slot, const ImageCandidate& Image);

}  // namespace orvendel
