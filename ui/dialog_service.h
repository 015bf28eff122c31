#pragma once

#include <optional>

#include <QString>
#include <QStringList>

class QWidget;

enum class MessageIcon { Critical, Information };
enum class MessageButtons { Ok, RetryCancel };
enum class MessageAnswer { Ok, Retry, Cancel };

// Everything modal the main window shows: the file dialogs and the message
// boxes. Handlers talk only to this, so tests can answer in their place.
class DialogService {
public:
    virtual ~DialogService() = default;

    // The chosen existing file, or nothing when the user cancelled.
    virtual std::optional<QString> ChooseOpenFile(QWidget* Parent, const QString& CurrentPath) = 0;
    // The member of the archive at ArchivePath the user picks from Members,
    // or nothing when cancelled.
    virtual std::optional<QString> ChooseArchiveMember(QWidget* Parent, const QString& ArchivePath,
                                                       const QStringList& Members) = 0;
    // The chosen file to write (overwriting confirmed), or nothing when cancelled.
    virtual std::optional<QString> ChooseSaveFile(QWidget* Parent, const QString& CurrentPath) = 0;

    virtual MessageAnswer ShowMessage(QWidget* Parent, MessageIcon Icon, const QString& Title,
                                      const QString& Text, MessageButtons Buttons) = 0;
};
