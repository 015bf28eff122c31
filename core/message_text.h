#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "core/language.h"
#include "core/message.h"

namespace orvendel {

// How a front end wants a message worded: in which language (the user's,
// unless it asks for another), and how the file names in it are shown
// (escaped for a terminal, say); as they stand when ShowFile is empty.
struct MessageStyle {
    Language Lang = UserLanguage();
    std::function<std::string(std::string_view Path)> ShowFile;
    // For a front end whose boxes wrap text themselves: the line feeds that
    // only wrap a message to the window's fixed width become spaces.
    bool Reflow = false;
    // A front end's own words where a text shared by all would not fit it
    // (the command line has no file to select again): pairs of the shared
    // text and the one said instead.
    std::span<const std::pair<MessageId, MessageId>> Rewordings = {};
    // For a front end that breaks lines at spaces: where a message's own
    // words put a number before the word it counts ("64 MiB", "%1 bytes") or
    // a label before a number or digest ("SHA-1: %1"), the space is a
    // no-break one. The arguments stay as they are, file names above all;
    // the command line, which breaks no line, leaves every space as it is.
    bool KeepValuesWhole = false;
};

// The one place a message becomes words.
std::string MessageText(const Message& Said, const MessageStyle& Style = {});

// The text of Id with its places unfilled, as the table has it. Of a
// message with plural forms, the one Count takes in Lang; without a count,
// its first form, as gettext's gettext() gives.
std::string_view MessageTemplate(MessageId Id, Language Lang = Language::English,
                                 std::optional<std::uint64_t> Count = std::nullopt);

// Whether Id has plural forms, chosen by the count its message carries.
bool HasPluralForms(MessageId Id);

}  // namespace orvendel
