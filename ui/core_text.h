#pragma once

#include <string_view>

#include <QString>

#include "core/message.h"
#include "core/message_text.h"

namespace orvendel {

// Text from the toolkit-free code (names, rules' texts, messages with paths)
// is UTF-8; this is its one way into the window.
inline QString CoreText(std::string_view Text) {
    return QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size()));
}

// The one place a message becomes the window's words; paths are shown as
// they stand.
inline QString Shown(const Message& Said) { return CoreText(MessageText(Said)); }

// As Shown, for a box that breaks its text into lines at spaces (a message
// box): a number stays with its unit, a label with its value.
inline QString ShownWrapped(const Message& Said) {
    MessageStyle style;
    style.KeepValuesWhole = true;
    return CoreText(MessageText(Said, style));
}

}  // namespace orvendel
