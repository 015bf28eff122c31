#pragma once

#include <string>

#include "core/message.h"

namespace orvendel {

// A message as the terminal shows it: names escaped as TerminalText escapes
// them, and every line of it as TerminalLines shows it, so that neither a
// name nor a library's reason can steer the terminal or forge a line.
std::string TerminalMessage(const Message& Said);

}  // namespace orvendel
