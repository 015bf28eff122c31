#include "qt_dialog_service.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kRomFilter = QStringLiteral("Binary ROM files (*.bin)");
// The first entry stays the default; the others only widen the choice. The
// output is always a plain image, so its dialog offers the first alone.
const QStringList kOpenFilters{kRomFilter,
                               QStringLiteral("Cartridge images and archives (*.bin *.md *.gen *.smd *.zip *.7z)"),
                               QStringLiteral("All files (*)")};

std::optional<QString> RunFileDialog(QWidget* Parent, const QString& CurrentPath, QFileDialog::AcceptMode Mode) {
    QFileDialog dialog(Parent);
    dialog.setAcceptMode(Mode);
    // Open: the file must exist. Save: any name; overwriting is confirmed by default.
    dialog.setFileMode(Mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilters(Mode == QFileDialog::AcceptOpen ? kOpenFilters : QStringList{kRomFilter});
    dialog.selectNameFilter(kRomFilter);
    if (!CurrentPath.isEmpty()) dialog.selectFile(CurrentPath);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

}  // namespace

std::optional<QString> QtDialogService::ChooseOpenFile(QWidget* Parent, const QString& CurrentPath) {
    return RunFileDialog(Parent, CurrentPath, QFileDialog::AcceptOpen);
}

// A small list of the archive's images; the first is selected, a double
// click or Enter takes the selected one.
std::optional<QString> QtDialogService::ChooseArchiveMember(QWidget* Parent, const QString& ArchivePath,
                                                            const QStringList& Members) {
    QDialog dialog(Parent);
    dialog.setObjectName(QStringLiteral("dlgArchiveMember"));
    dialog.setWindowTitle(QStringLiteral("Choose a cartridge image"));
    auto* caption = new QLabel(
        QStringLiteral("\"%1\" holds several cartridge images:").arg(QFileInfo(ArchivePath).fileName()), &dialog);
    caption->setTextFormat(Qt::PlainText);
    auto* list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("lstMembers"));
    list->addItems(Members);
    list->setCurrentRow(0);
    caption->setBuddy(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemActivated, &dialog, &QDialog::accept);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(caption);
    layout->addWidget(list);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted || list->currentItem() == nullptr) return std::nullopt;
    return list->currentItem()->text();
}

std::optional<QString> QtDialogService::ChooseSaveFile(QWidget* Parent, const QString& CurrentPath) {
    return RunFileDialog(Parent, CurrentPath, QFileDialog::AcceptSave);
}

MessageAnswer QtDialogService::ShowMessage(QWidget* Parent, MessageIcon Icon, const QString& Title,
                                           const QString& Text, MessageButtons Buttons) {
    QMessageBox box(Icon == MessageIcon::Critical ? QMessageBox::Critical : QMessageBox::Information, Title, Text,
                    Buttons == MessageButtons::RetryCancel ? QMessageBox::Retry | QMessageBox::Cancel
                                                           : QMessageBox::Ok,
                    Parent);
    box.setTextFormat(Qt::PlainText);
    const int pressed = box.exec();
    if (Buttons == MessageButtons::Ok) return MessageAnswer::Ok;
    // Escape or the close box count as Cancel.
    return pressed == QMessageBox::Retry ? MessageAnswer::Retry : MessageAnswer::Cancel;
}
