/*
 * Turns command-line words into image choices, and refused choices into terminal text. The archive
 * and member split is left to ParseImageLocation throughout, so an argument is read the same way
 * when expanded, chosen and reported.
 */
#include "cli/image_argument.h"

#include <vector>

#include "cli/terminal_message.h"
#include "core/message_list.h"
#include "formats/image_location.h"

namespace orvendel {

ImageChoice ChooseArgument(const std::string& Argument, std::optional<RomSlot> Slot, bool WithDigest) {
    const ImageLocation location = ParseImageLocation(Argument);
    // Without a slot the image is only identified, and no slot's rules apply.
    return Slot ? ChooseImage(*Slot, location, WithDigest) : IdentifyAt(location, WithDigest);
}

// The names are escaped one by one, as the message's own line feeds must stay.
std::string ChoiceProblemText(const std::string& Argument, const ImageChoice& Choice) {
    if (Choice.Status != ChoiceStatus::NeedsMember) return TerminalMessage(Choice.Text);
    std::vector<Message> lines;
    for (const ImageCandidate& candidate : Choice.Candidates) {
        lines.push_back(Message(MessageId::CliListLine).File(ImageLocationText(candidate.Location)));
    }
    return TerminalMessage(
        Message(MessageId::CliSeveralImages).File(ParseImageLocation(Argument).Path).Part(MessageList(lines)));
}

std::vector<std::string> ExpandImageArguments(const std::vector<std::string>& Arguments,
                                              const ArgumentExpansion& Expand) {
    std::vector<std::string> expanded;
    for (const std::string& argument : Arguments) {
        // Expand must be callable, which the caller checks. Order is kept: if the first of two
        // arguments expands to three files, those three come before the second. An empty expansion
        // drops its argument.
        if (!ParseImageLocation(argument).Member.empty()) {
            expanded.push_back(argument);
            continue;
        }
        const std::vector<std::string> files = Expand(argument);
        expanded.insert(expanded.end(), files.begin(), files.end());
    }
    return expanded;
}

}  // namespace orvendel
