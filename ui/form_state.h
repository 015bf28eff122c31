#pragma once

#include <optional>
#include <string>

#include <QString>

#include "core/cart_identification.h"

namespace orvendel {

// What the main window remembers between user actions.
struct FormState {
    QString Rom1Path;  // current path of the ROM 1 dialog; cleared on refusal
    QString Rom2Path;  // current path of the ROM 2 dialog; cleared on refusal
    // The member chosen in the archive at Rom1Path or Rom2Path, as the archive
    // names it; empty when the file is the image itself.
    std::string Rom1Member;
    std::string Rom2Member;
    QString OutputPath;         // current path of the output dialog
    bool Rom1Selected = false;  // an acceptable ROM 1 was chosen once
    // None: no ROM 2 chosen yet.
    std::optional<CartKindId> Rom2Type;
    bool CombineBusy = false;  // a combination is running
};

}  // namespace orvendel
