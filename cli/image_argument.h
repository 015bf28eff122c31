#pragma once

#include <string>
#include <vector>

#include "app/combine_form.h"
#include "app/rom_slot.h"
#include "cli/command_line.h"

namespace orvendel {

// Chooses for Slot of Form the image a command-line argument names:
// "ARCHIVE#MEMBER", an archive that holds one cartridge image, or a plain or
// SMD file.
SlotAnswer ChooseArgument(CombineForm& Form, RomSlot Slot, const std::string& Argument);

// What to tell the user of an answer that was not Accepted, escaped for the
// terminal. An archive of several images lists those Form holds pending for
// Slot as ARCHIVE#MEMBER.
std::string ChoiceProblemText(const CombineForm& Form, RomSlot Slot, const SlotAnswer& Answer);

// Arguments with Expand's expansion of each, except an ARCHIVE#MEMBER, whose
// member is named exactly.
std::vector<std::string> ExpandImageArguments(const std::vector<std::string>& Arguments,
                                              const ArgumentExpansion& Expand);

}  // namespace orvendel
