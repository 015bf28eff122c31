#include "cli/image_argument.h"

#include <string_view>

#include "app/text_escapes.h"
#include "core/file_error.h"
#include "formats/image_location.h"

namespace orvendel {

ImageChoice ChooseArgument(const std::string& Argument, std::optional<RomSlot> Slot, bool WithDigest) {
    const ImageLocation location = ParseImageLocation(Argument);
    return Slot ? ChooseImage(*Slot, location, WithDigest) : IdentifyAt(location, WithDigest);
}

namespace {

// A file message with its path escaped as a name and its reason's own line
// feeds (a list's) kept.
std::string FileErrorText(const FileError& Error) {
    const std::string quoted = " \"" + Error.Path() + "\": ";  // the message is: Action "Path": reason
    const std::string_view reason = std::string_view(Error.what()).substr(Error.Action().size() + quoted.size());
    // Built in steps: GCC 12 warns wrongly about overlap in a single sum.
    std::string text = Error.Action();
    text += " \"";
    text += TerminalText(Error.Path());
    text += "\": ";
    text += TerminalLines(reason);
    return text;
}

}  // namespace

// The names are escaped one by one, as the message's own line feeds must stay.
std::string ChoiceProblemText(const std::string& Argument, const ImageChoice& Choice) {
    if (Choice.Error) return FileErrorText(*Choice.Error);
    if (Choice.Status != ChoiceStatus::NeedsMember) return TerminalText(Choice.Text);
    std::string text = "\"";
    text += TerminalText(ParseImageLocation(Argument).Path);
    text += "\" holds several cartridge images; name one as ARCHIVE#MEMBER:";
    for (const ImageCandidate& candidate : Choice.Candidates) {
        text += "\n  " + TerminalText(ImageLocationText(candidate.Location));
    }
    return text;
}

}  // namespace orvendel
