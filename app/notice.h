#pragma once

#include <utility>

#include "core/message.h"

namespace orvendel {

// What a message box says: how grave it is, its title, its text and, where
// there is more to see on request, the details.
struct Notice {
    enum class Tone { Information, Error, Question };
    Tone Kind = Tone::Error;
    Message Title;
    Message Text;
    Message Details;  // empty (a Verbatim with nothing in it) when there are none
};

// An error's notice, with no details.
inline Notice ErrorNotice(Message Title, Message Text) {
    return {Notice::Tone::Error, std::move(Title), std::move(Text), Message()};
}

}  // namespace orvendel
