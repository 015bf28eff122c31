#include "cli/image_argument.h"

#include "app/text_escapes.h"
#include "formats/image_location.h"

namespace orvendel {

ImageChoice ChooseArgument(const std::string& Argument, std::optional<RomSlot> Slot, bool WithDigest) {
    const ImageLocation location = ParseImageLocation(Argument);
    return Slot ? ChooseImage(*Slot, location, WithDigest) : IdentifyAt(location, WithDigest);
}

// The names are escaped one by one, as the list's own line feeds must stay.
std::string ChoiceProblemText(const std::string& Argument, const ImageChoice& Choice) {
    if (Choice.Status != ChoiceStatus::NeedsMember) return TerminalText(Choice.Text);
    std::string text = "\"" + TerminalText(ParseImageLocation(Argument).Path) +
                       "\" holds several cartridge images; name one as ARCHIVE#MEMBER:";
    for (const ImageCandidate& candidate : Choice.Candidates) {
        text += "\n  " + TerminalText(ImageLocationText(candidate.Location));
    }
    return text;
}

}  // namespace orvendel
