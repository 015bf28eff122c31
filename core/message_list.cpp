#include "core/message_list.h"

#include <cstddef>

namespace orvendel {

namespace {

Message Joined(const std::vector<Message>& Items, std::size_t First, std::size_t Last) {
    if (Last - First == 1) return Items[First];
    const std::size_t middle = First + (Last - First) / 2;
    Message joined(MessageId::Joined);
    joined.Part(Joined(Items, First, middle)).Part(Joined(Items, middle, Last));
    return joined;  // returned as it is: a copy would copy the whole half again
}

}  // namespace

Message MessageList(const std::vector<Message>& Items) {
    return Items.empty() ? Message::Plain({}) : Joined(Items, 0, Items.size());
}

}  // namespace orvendel
