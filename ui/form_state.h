#pragma once

#include <QString>

#include "cart_identification.h"

// What the main window remembers between user actions.
struct FormState {
    QString Rom1Path;    // current path of the ROM 1 dialog; cleared on refusal
    QString Rom2Path;    // current path of the ROM 2 dialog; cleared on refusal
    QString OutputPath;  // current path of the output dialog
    bool Rom1Selected = false;  // an acceptable ROM 1 was chosen once
    CartType Rom2Type;          // empty: no ROM 2 chosen yet
    bool CombineBusy = false;   // a combination is running
};
