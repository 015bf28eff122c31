#pragma once

#include <memory>

#include "ui/dialog_service.h"

class QSettings;

namespace orvendel {

// The dialogs and message boxes of the real program. Where each file dialog
// last took a file, and the file type last picked, are kept in the user's
// configuration folder.
class QtDialogService : public DialogService {
public:
    QtDialogService();
    ~QtDialogService() override;

    std::optional<QString> ChooseOpenFile(QWidget* Parent, RomSlot Slot, const QString& CurrentPath) override;
    std::optional<std::size_t> ChooseArchiveMember(QWidget* Parent, const QString& ArchivePath,
                                                   const QStringList& Members) override;
    std::optional<QString> ChooseSaveFile(QWidget* Parent, const QString& CurrentPath,
                                          const ResultFileNameFor& ProposeResultFileName) override;
    void RememberImage(RomSlot Slot, const QString& Path) override;
    MessageAnswer ShowMessage(QWidget* Parent, MessageIcon Icon, const QString& Title, const QString& Text,
                              MessageButtons Buttons, const QString& Details = {}) override;

private:
    // Opened when first needed, not while the window starts.
    QSettings& Settings();
    QString StartFolder(const QString& OwnKey);
    void RememberFolder(const QString& Key, const QString& Path);

    std::unique_ptr<QSettings> Settings_;
};

}  // namespace orvendel
