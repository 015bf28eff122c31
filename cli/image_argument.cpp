/*
 * Turns command-line arguments into choices on a CombineForm and words the answers that were not
 * accepted. ChoiceProblemText reads the pending archive and members back from the form, so it must
 * be called before that slot is chosen again.
 */
#include "cli/image_argument.h"

#include <vector>

#include "cli/terminal_message.h"
#include "core/message_list.h"
#include "formats/image_location.h"

namespace orvendel {

SlotAnswer ChooseArgument(CombineForm& Form, RomSlot Slot, const std::string& Argument) {
    return Form.ChooseAt(Slot, ParseImageLocation(Argument));
}

// The names are escaped one by one, as the message's own line feeds must stay.
std::string ChoiceProblemText(const CombineForm& Form, RomSlot Slot, const SlotAnswer& Answer) {
    // An answer without a refusal, such as an accepted one, gives an empty string.
    if (Answer.Status != SlotAnswer::Kind::NeedsMember) {
        return Answer.Refusal ? TerminalMessage(Answer.Refusal->Text) : std::string();
    }
    const std::string archive = Form.PendingPath(Slot);
    std::vector<Message> lines;
    for (const std::string& member : Form.PendingMembers(Slot)) {
        // Each line can be passed back as an argument: member b.bin of a.zip is listed as
        // a.zip#b.bin.
        lines.push_back(Message(MessageId::CliListLine).File(ImageLocationText({archive, member})));
    }
    return TerminalMessage(Message(MessageId::CliSeveralImages).File(archive).Part(MessageList(lines)));
}

std::vector<std::string> ExpandImageArguments(const std::vector<std::string>& Arguments,
                                              const ArgumentExpansion& Expand) {
    std::vector<std::string> expanded;
    for (const std::string& argument : Arguments) {
        // Expand must be callable here; RunCommandLine checks that first. An argument that expands
        // to nothing drops out of the result.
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
