#include "app/loose_file_assignment.h"

#include "app/combine_form.h"
#include "app/secondary_data_install.h"

namespace orvendel {

namespace {

// As ROM 1's frame would take it, from the header alone.
bool FitsRom1(const std::string& Path) {
    CombineForm form({.HeaderAlone = true});
    return form.Choose(RomSlot::Rom1, Path).Status == SlotAnswer::Kind::Accepted;
}

DropTarget TargetOf(RomSlot Slot) { return Slot == RomSlot::Rom1 ? DropTarget::Rom1 : DropTarget::Rom2; }

}  // namespace

std::vector<RomSlot> AssignLooseFiles(const std::vector<std::string>& Paths) {
    std::vector<RomSlot> slots;
    bool rom1Given = false;
    for (const std::string& path : Paths) {
        // The flag is tested first, so once ROM 1 is given no later file is opened for it: two
        // fitting files come out as Rom1, Rom2.
        const bool toRom1 = !rom1Given && FitsRom1(path);
        rom1Given = rom1Given || toRom1;
        slots.push_back(toRom1 ? RomSlot::Rom1 : RomSlot::Rom2);
    }
    return slots;
}

namespace {

// Files dropped together on Frame: the frame takes the first, the secondary
// data file goes to its place, and the other slot takes the first of the
// rest it would take (ROM 1 only Sonic & Knuckles); each slot one file.
std::vector<std::optional<DropTarget>> AssignToFrame(const std::vector<std::string>& Paths, RomSlot Frame,
                                                     bool TakesSecondaryData) {
    // With Frame at ROM 2 and three images of which only the last fits ROM 1, the result is Rom2,
    // nothing, Rom1.
    std::vector<std::optional<DropTarget>> targets(Paths.size());
    const RomSlot other = Frame == RomSlot::Rom1 ? RomSlot::Rom2 : RomSlot::Rom1;
    bool frameTaken = false, otherTaken = false;
    for (std::size_t i = 0; i < Paths.size(); ++i) {
        // Tested before the slots, so a secondary data file never uses one up.
        if (TakesSecondaryData && IsSecondaryDataCandidate(Paths[i])) {
            targets[i] = DropTarget::SecondaryData;
        } else if (!frameTaken) {
            targets[i] = TargetOf(Frame);
            frameTaken = true;
        } else if (!otherTaken && (other == RomSlot::Rom2 || FitsRom1(Paths[i]))) {
            targets[i] = TargetOf(other);
            otherTaken = true;
        }
    }
    return targets;
}

}  // namespace

std::vector<std::optional<DropTarget>> AssignDroppedFiles(const std::vector<std::string>& Paths,
                                                          std::optional<RomSlot> Frame, bool TakesSecondaryData) {
    if (Frame) return AssignToFrame(Paths, *Frame, TakesSecondaryData);
    std::vector<std::optional<DropTarget>> targets(Paths.size());
    std::vector<std::string> images;
    // imageIndexes[k] is the place in Paths of images[k]: secondary data followed by two images
    // gives 1, 2.
    std::vector<std::size_t> imageIndexes;
    for (std::size_t i = 0; i < Paths.size(); ++i) {
        if (TakesSecondaryData && IsSecondaryDataCandidate(Paths[i])) {
            targets[i] = DropTarget::SecondaryData;
        } else {
            images.push_back(Paths[i]);
            imageIndexes.push_back(i);
        }
    }
    const std::vector<RomSlot> slots = AssignLooseFiles(images);
    for (std::size_t i = 0; i < slots.size(); ++i) targets[imageIndexes[i]] = TargetOf(slots[i]);
    return targets;
}

}  // namespace orvendel
