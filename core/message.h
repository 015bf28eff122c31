#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A text with plural forms (ORVENDEL_PLURAL in the table) as one string of
// its forms, each ended by a NUL, as a compiled catalogue holds them.
#define ORVENDEL_PLURAL_FORMS(Singular, Plural) std::string_view(Singular "\0" Plural, sizeof(Singular "\0" Plural) - 1)

namespace orvendel {

// Which text a message is; the texts are in core/message_table.inc.
enum class MessageId : std::uint16_t {
#define ORVENDEL_MESSAGE(Id, English) Id,
#define ORVENDEL_PLURAL(Id, Singular, Plural) Id,
#include "core/message_table.inc"
#undef ORVENDEL_PLURAL
#undef ORVENDEL_MESSAGE
};

// Something said to the user, as a value: which text, and what fills its
// places. Rendered to words in one place (core/message_text.h), in the
// user's language.
class Message {
public:
    // How a front end may show an argument.
    enum class ArgKind {
        Text,   // shown as it stands: a number, a size, a digest, a cartridge name
        File,   // a path or a member's name, which a front end may escape or shorten
        Part,   // a message within this one, rendered in the same language
        Count,  // a number that also chooses the message's plural form
    };
    struct Arg {
        ArgKind Kind = ArgKind::Text;
        std::string Text;            // Text and File; Count's digits
        std::vector<Message> Inner;  // Part: exactly one
        std::uint64_t Count = 0;     // Count
    };

    explicit Message(MessageId Id = MessageId::Verbatim) : Id_(Id) {}

    // Plain text, given whole: a system's or a library's reason.
    static Message Plain(std::string Text) { return Message(MessageId::Verbatim).Text(std::move(Text)); }

    // Each fills the next place (%1, then %2, ...).
    Message& Text(std::string Value);
    Message& File(std::string Path);
    Message& Part(Message Inner);
    Message& Number(std::uint64_t Value);
    // A message with plural forms (ORVENDEL_PLURAL in the table) carries
    // one count, which fills its place as a number does.
    Message& Count(std::uint64_t Value);

    MessageId Id() const { return Id_; }
    const std::vector<Arg>& Args() const { return Args_; }

    friend bool operator==(const Message&, const Message&);

private:
    MessageId Id_;
    std::vector<Arg> Args_;
};

bool operator==(const Message::Arg& Left, const Message::Arg& Right);

}  // namespace orvendel
