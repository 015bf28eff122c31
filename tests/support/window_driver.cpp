#include "window_driver.h"

#include <QLabel>
#include <QPushButton>

#include "ui/picture_box.h"

namespace orvendel {

QString WindowDriver::Text(const char* Label) { return Control<QLabel>(Label)->text(); }

QString WindowDriver::Picture(const char* Box) { return Control<PictureBox>(Box)->PictureName(); }

bool WindowDriver::CombineEnabled() { return Control<QPushButton>("cmdCombine")->isEnabled(); }

void WindowDriver::Click(const char* Button) { Control<QPushButton>(Button)->click(); }

void WindowDriver::Choose(const char* Button, const QString& Path) {
    Dialogs.OpenAnswers.push_back(Path);
    Click(Button);
}

void WindowDriver::ChooseRom1OfType(const std::string& Type, std::uint64_t Length) {
    Choose("cmdROM1Select", Files.WriteOfType(QString::fromStdString("rom1_" + Type + ".bin"), Type, Length));
}

void WindowDriver::ChooseRom2OfType(const std::string& Type, std::uint64_t Length) {
    Choose("cmdROM2Select", Files.WriteOfType(QString::fromStdString("rom2_" + Type + ".bin"), Type, Length));
}

std::string WindowDriver::Rom2Type() const {
    const std::optional<AcceptedImage>& rom2 = Main.Form().Image(RomSlot::Rom2);
    return rom2 ? rom2->Identity.Cart.Type : std::string();
}

QString WindowDriver::LastMessageText() const { return Dialogs.Shown.empty() ? QString() : Dialogs.Shown.back().Text; }

QStringList WindowDriver::Titles() const {
    QStringList titles;
    for (const auto& message : Dialogs.Shown) titles << message.Title;
    return titles;
}

}  // namespace orvendel
