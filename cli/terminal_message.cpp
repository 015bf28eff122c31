#include "cli/terminal_message.h"

#include "app/text_escapes.h"
#include "core/message_text.h"

namespace orvendel {

std::string TerminalMessage(const Message& Said) {
    MessageStyle style;
    style.ShowFile = [](std::string_view Path) { return TerminalText(Path); };
    return TerminalLines(MessageText(Said, style));
}

}  // namespace orvendel
