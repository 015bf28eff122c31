#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/image_choice.h"
#include "app/rom_slot.h"
#include "cli/command_line.h"

namespace orvendel {

// The image a command-line argument names: "ARCHIVE#MEMBER", an archive that
// holds one cartridge image, or a plain or SMD file. With a Slot, an image
// that may not take it is refused.
ImageChoice ChooseArgument(const std::string& Argument, std::optional<RomSlot> Slot, bool WithDigest);

// What to tell the user of a choice that was not accepted, escaped for the
// terminal. An archive of several images lists them as ARCHIVE#MEMBER.
std::string ChoiceProblemText(const std::string& Argument, const ImageChoice& Choice);

// Arguments with Expand's expansion of each, except an ARCHIVE#MEMBER, whose
// member is named exactly.
std::vector<std::string> ExpandImageArguments(const std::vector<std::string>& Arguments,
                                              const ArgumentExpansion& Expand);

}  // namespace orvendel
