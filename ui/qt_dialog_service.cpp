#include "qt_dialog_service.h"

#include <QFileDialog>
#include <QMessageBox>

namespace {

const QString kRomFilter = QStringLiteral("Binary ROM files (*.bin)");

std::optional<QString> RunFileDialog(QWidget* Parent, const QString& CurrentPath, QFileDialog::AcceptMode Mode) {
    QFileDialog dialog(Parent);
    dialog.setAcceptMode(Mode);
    // Open: the file must exist. Save: any name; overwriting is confirmed by default.
    dialog.setFileMode(Mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilter(kRomFilter);
    if (!CurrentPath.isEmpty()) dialog.selectFile(CurrentPath);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

}  // namespace

std::optional<QString> QtDialogService::ChooseOpenFile(QWidget* Parent, const QString& CurrentPath) {
    return RunFileDialog(Parent, CurrentPath, QFileDialog::AcceptOpen);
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
