#include "core/message.h"

#include <utility>

namespace orvendel {

Message& Message::Text(std::string Value) {
    Args_.push_back({ArgKind::Text, std::move(Value), {}});
    return *this;
}

Message& Message::File(std::string Path) {
    Args_.push_back({ArgKind::File, std::move(Path), {}});
    return *this;
}

// Moved, not copied through an initializer list: a long list's halves
// would otherwise be copied once for every level they sit under.
Message& Message::Part(Message Inner) {
    Arg part{ArgKind::Part, {}, {}};
    part.Inner.push_back(std::move(Inner));
    Args_.push_back(std::move(part));
    return *this;
}

Message& Message::Number(std::uint64_t Value) { return Text(std::to_string(Value)); }

Message& Message::Count(std::uint64_t Value) {
    Args_.push_back({ArgKind::Count, std::to_string(Value), {}, Value});
    return *this;
}

bool operator==(const Message& Left, const Message& Right) {
    return Left.Id_ == Right.Id_ && Left.Args_ == Right.Args_;
}

bool operator==(const Message::Arg& Left, const Message::Arg& Right) {
    return Left.Kind == Right.Kind && Left.Text == Right.Text && Left.Inner == Right.Inner && Left.Count == Right.Count;
}

}  // namespace orvendel
