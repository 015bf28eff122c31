#pragma once

#include <vector>

#include "core/message.h"

namespace orvendel {

// Items said one after another, as one message: lines of a list, each of
// which starts its own line. Nested in halves, so that a long list is no
// deep chain of messages.
Message MessageList(const std::vector<Message>& Items);

}  // namespace orvendel
