#include "app/loose_file_assignment.h"

#include <algorithm>

#include "app/image_choice.h"
#include "app/secondary_data_install.h"

namespace orvendel {

namespace {

bool FitsRom1(const std::string& Path) {
    return ChooseImage(RomSlot::Rom1, {Path, {}}, false).Status == ChoiceStatus::Accepted;
}

DropTarget TargetOf(RomSlot Slot) { return Slot == RomSlot::Rom1 ? DropTarget::Rom1 : DropTarget::Rom2; }

}  // namespace

std::vector<RomSlot> AssignLooseFiles(const std::vector<std::string>& Paths) {
    std::vector<RomSlot> slots;
    bool rom1Given = false;
    for (const std::string& path : Paths) {
        const bool toRom1 = !rom1Given && FitsRom1(path);
        rom1Given = rom1Given || toRom1;
        slots.push_back(toRom1 ? RomSlot::Rom1 : RomSlot::Rom2);
    }
    return slots;
}

std::vector<std::optional<DropTarget>> AssignDroppedFiles(const std::vector<std::string>& Paths,
                                                          std::optional<RomSlot> Frame, bool TakesSecondaryData) {
    std::vector<std::optional<DropTarget>> targets(Paths.size());
    const std::size_t taken = Frame ? std::min<std::size_t>(Paths.size(), 1) : Paths.size();
    std::vector<std::string> images;
    std::vector<std::size_t> imageIndexes;
    for (std::size_t i = 0; i < taken; ++i) {
        if (TakesSecondaryData && IsSecondaryDataCandidate(Paths[i])) {
            targets[i] = DropTarget::SecondaryData;
        } else {
            images.push_back(Paths[i]);
            imageIndexes.push_back(i);
        }
    }
    const std::vector<RomSlot> slots = Frame ? std::vector<RomSlot>(images.size(), *Frame) : AssignLooseFiles(images);
    for (std::size_t i = 0; i < slots.size(); ++i) targets[imageIndexes[i]] = TargetOf(slots[i]);
    return targets;
}

}  // namespace orvendel
