#pragma once

#include "dialog_service.h"

// The dialogs and message boxes of the real program.
class QtDialogService : public DialogService {
public:
    std::optional<QString> ChooseOpenFile(QWidget* Parent, const QString& CurrentPath) override;
    std::optional<QString> ChooseArchiveMember(QWidget* Parent, const QString& ArchivePath,
                                               const QStringList& Members) override;
    std::optional<QString> ChooseSaveFile(QWidget* Parent, const QString& CurrentPath) override;
    MessageAnswer ShowMessage(QWidget* Parent, MessageIcon Icon, const QString& Title, const QString& Text,
                              MessageButtons Buttons) override;
};
