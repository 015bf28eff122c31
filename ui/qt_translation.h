#pragma once

#include <QTranslator>

#include "core/language.h"

namespace orvendel {

// Qt's own words in the user's language, from Qt's translations: its
// dialogs' buttons, its file dialog, the help's headings. In place in the
// running application for as long as it lives.
class QtTranslation {
public:
    explicit QtTranslation(Language Lang);
    ~QtTranslation();
    QtTranslation(const QtTranslation&) = delete;
    QtTranslation& operator=(const QtTranslation&) = delete;

    bool Loaded() const { return Loaded_; }

private:
    QTranslator Translator_;
    bool Loaded_ = false;
};

}  // namespace orvendel
