#pragma once

#include <cstdint>
#include <string>

#include <QString>
#include <QStringList>
#include <QWidget>

#include "tests/support/cart_image_files.h"
#include "tests/support/scripted_dialogs.h"
#include "ui/main_window.h"

namespace orvendel {

// The main window as a test drives it: scripted dialogs, a folder of images
// the user chooses from, and a program folder of its own (where Combine.DAT
// is looked for). Controls are found by their object names.
class WindowDriver {
public:
    static constexpr std::uint64_t kTwoMiB = 2097152;

    ScriptedDialogs Dialogs;
    CartImageFiles Files;
    CartImageFiles Program;
    MainWindow Main{Dialogs, Program.Folder()};

    // Stops the test when Name is missing.
    template <typename T = QWidget>
    T* Control(const char* Name) {
        auto* control = Main.findChild<T*>(QString::fromLatin1(Name));
        if (control == nullptr) qFatal("no control %s", Name);
        return control;
    }
    QString Text(const char* Label);
    QString Picture(const char* Box);
    bool CombineEnabled();
    void Click(const char* Button);

    // Answers the next open dialog with Path, then presses Button.
    void Choose(const char* Button, const QString& Path);
    void ChooseRom1OfType(CartType Type, std::uint64_t Length = kTwoMiB);
    void ChooseRom2OfType(CartType Type, std::uint64_t Length = 4096);

    // The type of the ROM 2 the form holds; empty when none.
    std::optional<CartType> Rom2Type() const;

    QString LastMessageText() const;
    QStringList Titles() const;
};

}  // namespace orvendel
