#include "cli/terminal_message.h"

#include <utility>

#include "app/text_escapes.h"
#include "core/message_text.h"

namespace orvendel {

namespace {

// Nothing is selected on a command line: its user runs the command again.
constexpr std::pair<MessageId, MessageId> kRewordings[] = {
    {MessageId::ChangedSinceChosen, MessageId::CliChangedDuringRun},
};

}  // namespace

std::string TerminalMessage(const Message& Said) {
    MessageStyle style;
    style.Rewordings = kRewordings;
    style.ShowFile = [](std::string_view Path) { return TerminalText(Path); };
    return TerminalLines(MessageText(Said, style));
}

}  // namespace orvendel
