#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/rom_slot.h"

namespace orvendel {

// Where files given all at once go, in their order (files dropped on the
// window away from a frame, images named when the program starts): the first
// Sonic & Knuckles image that ROM 1 would accept goes to ROM 1, everything
// else to ROM 2. A file that cannot be read, and an archive whose images the
// user must choose from, go to ROM 2, whose checks and questions deal with them.
std::vector<RomSlot> AssignLooseFiles(const std::vector<std::string>& Paths);

// Where a dropped file goes.
enum class DropTarget { Rom1, Rom2, SecondaryData };

// Where files dropped together go, in their order; nothing for a file not
// taken, which the front end names to the user (NotUsedNotice,
// app/form_messages.h). Where TakesSecondaryData, a file meant as the secondary
// data file goes there wherever it is dropped. Dropped on a cartridge's frame
// (Frame), the frame takes the first image, as its open dialog takes one, and
// the other slot the first of the rest it would take (ROM 1 only Sonic &
// Knuckles); elsewhere, the images go as AssignLooseFiles says.
std::vector<std::optional<DropTarget>> AssignDroppedFiles(const std::vector<std::string>& Paths,
                                                          std::optional<RomSlot> Frame, bool TakesSecondaryData);

}  // namespace orvendel
