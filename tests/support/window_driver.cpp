/*
 * Presses the main window's buttons and reads back what it then shows. Choosing a ROM writes an
 * image file, queues its path as the dialog's answer and clicks the button, in that order. Results
 * come from the widgets, from the form's own state, or from the messages the scripted dialogs have
 * recorded.
 */
#include "tests/support/window_driver.h"

#include <QLabel>
#include <QPushButton>

#include "ui/picture_box.h"

namespace orvendel {

namespace {

// Named by the kind's code, so that a test can find the file again; the
// unknown kind's "?" is no character of a Windows file name.
QString FileNameOfType(const std::string& Slot, CartType Type) {
    // With slot "rom2_" and code "S3" the file is named "rom2_S3.bin".
    const std::string code = Type == CartType::Unknown ? "unknown" : std::string(FactsOfType(Type).Code);
    return QString::fromStdString(Slot + code + ".bin");
}

}  // namespace

QString WindowDriver::Text(const char* Label) { return Control<QLabel>(Label)->text(); }

QString WindowDriver::Picture(const char* Box) { return Control<PictureBox>(Box)->PictureName(); }

bool WindowDriver::CombineEnabled() { return Control<QPushButton>("cmdCombine")->isEnabled(); }

void WindowDriver::Click(const char* Button) { Control<QPushButton>(Button)->click(); }

void WindowDriver::Choose(const char* Button, const QString& Path) {
    // The answer has to be queued first, because click() runs the button's handler before it
    // returns.
    Dialogs.OpenAnswers.push_back(Path);
    Click(Button);
}

void WindowDriver::ChooseRom1OfType(CartType Type, std::uint64_t Length) {
    Choose("cmdROM1Select", Files.WriteOfType(FileNameOfType("rom1_", Type), Type, Length));
}

void WindowDriver::ChooseRom2OfType(CartType Type, std::uint64_t Length) {
    Choose("cmdROM2Select", Files.WriteOfType(FileNameOfType("rom2_", Type), Type, Length));
}

std::optional<CartType> WindowDriver::Rom2Type() const {
    const std::optional<ImageCandidate>& rom2 = Main.Form().Image(RomSlot::Rom2);
    if (!rom2) return std::nullopt;
    return rom2->Identity.Cart.Type;
}

// The empty case is split off because back() on an empty list is undefined.
QString WindowDriver::LastMessageText() const { return Dialogs.Shown.empty() ? QString() : Dialogs.Shown.back().Text; }

QStringList WindowDriver::Titles() const {
    QStringList titles;
    for (const auto& message : Dialogs.Shown) titles << message.Title;
    return titles;
}

}  // namespace orvendel
