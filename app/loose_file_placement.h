#pragma once

#include <string>
#include <vector>

#include "app/rom_slot.h"

namespace orvendel {

// Where files given all at once go, in their order (files dropped on the
// window away from a frame, images named when the program starts): the first
// Sonic & Knuckles image that ROM 1 would accept goes to ROM 1, everything
// else to ROM 2. A file that cannot be read, and an archive whose images the
// user must choose from, go to ROM 2, whose checks and questions deal with them.
std::vector<RomSlot> PlaceLooseFiles(const std::vector<std::string>& Paths);

}  // namespace orvendel
