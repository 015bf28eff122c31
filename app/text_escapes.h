#pragma once

#include <string>
#include <string_view>

#include "core/message.h"

namespace orvendel {

// Text from files and archives (names, header fields, messages that quote
// them) is shown so that it can neither steer the terminal nor forge a line,
// and is written as valid UTF-8 JSON.

// One line of UTF-8 text for the terminal: control characters (line feeds
// included, U+0080 to U+009F, and the bidirectional controls U+061C, U+200E,
// U+200F, U+202A to U+202E and U+2066 to U+2069) and bytes that are not UTF-8
// are shown as "\xNN", one per byte. Everything else, a backslash too, stays
// as it is.
std::string TerminalText(std::string_view Text);

// Several lines joined by line feeds: each line as TerminalText shows it.
// Only for messages whose lines the program made; a name that may hold a
// line feed goes through TerminalText before it is put into one.
std::string TerminalLines(std::string_view Text);

// Latin-1 bytes (a header field's) as UTF-8: every byte is the code point of
// the same value. Nothing is escaped.
std::string Latin1ToUtf8(std::string_view Bytes);

// A header field, whose bytes are single-byte (Latin-1) characters, as
// TerminalText shows it: control bytes as "\xNN", the rest as UTF-8.
std::string HeaderTerminalText(std::string_view Bytes);

// Message with every file name in it shown as TerminalText shows it, for
// words whose lines must stay as they are whoever renders them.
Message TerminalNames(const Message& Said);

// A quoted JSON string of UTF-8 text. Control characters, the bidirectional
// ones included, are escaped as "\uNNNN"; a byte that is not UTF-8 becomes the four characters "\xNN", as
// on the terminal, so that the output stays valid.
std::string JsonString(std::string_view Text);

// A quoted JSON string of single-byte (Latin-1) characters.
std::string JsonLatin1String(std::string_view Bytes);

}  // namespace orvendel
