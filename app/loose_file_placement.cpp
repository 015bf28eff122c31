/*
 * Walks the paths once and answers one slot for each, with ROM 1 given at most once.
 */
#include "app/loose_file_placement.h"

#include "app/image_choice.h"

namespace orvendel {

namespace {

bool FitsRom1(const std::string& Path) {
    return ChooseImage(RomSlot::Rom1, {Path, {}}, false).Status == ChoiceStatus::Accepted;
}

}  // namespace

std::vector<RomSlot> PlaceLooseFiles(const std::vector<std::string>& Paths) {
    std::vector<RomSlot> slots;
    bool rom1Given = false;
    for (const std::string& path : Paths) {
        // Once ROM 1 is given, the short circuit spares later files the ChooseImage call.
        const bool toRom1 = !rom1Given && FitsRom1(path);
        rom1Given = rom1Given || toRom1;
        slots.push_back(toRom1 ? RomSlot::Rom1 : RomSlot::Rom2);
    }
    return slots;
}

}  // namespace orvendel
