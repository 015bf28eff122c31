#pragma once

#include <functional>
#include <string>
#include <string_view>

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
};

// The one place a message becomes words.
std::string MessageText(const Message& Said, const MessageStyle& Style = {});

// The text of Id with its places unfilled, as the table has it.
std::string_view MessageTemplate(MessageId Id, Language Lang = Language::English);

}  // namespace orvendel
