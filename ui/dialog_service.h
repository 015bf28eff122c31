#pragma once

#include <cstddef>
#include <functional>
#include <optional>

#include <QString>
#include <QStringList>

#include "app/rom_slot.h"

class QWidget;

namespace orvendel {

enum class MessageIcon { Critical, Information, Question };
enum class MessageButtons { Ok, RetryCancel, YesNo };
enum class MessageAnswer { Ok, Retry, Cancel, Yes, No };

// The name a save dialog proposes in the folder it opens in; empty for none.
using ResultFileNameFor = std::function<QString(const QString& Folder)>;

// Everything modal the main window shows: the file dialogs and the message
// boxes. Handlers talk only to this, so tests can answer in their place.
class DialogService {
public:
    virtual ~DialogService() = default;

    // The chosen existing file for Slot, or nothing when the user cancelled.
    // The dialog starts at CurrentPath, or where an image was last taken.
    virtual std::optional<QString> ChooseOpenFile(QWidget* Parent, RomSlot Slot, const QString& CurrentPath) = 0;
    // The place in Members of the member of the archive at ArchivePath the
    // user picks, or nothing when cancelled.
    virtual std::optional<std::size_t> ChooseArchiveMember(QWidget* Parent, const QString& ArchivePath,
                                                           const QStringList& Members) = 0;
    // The chosen file to write (overwriting confirmed), or nothing when
    // cancelled. Without a CurrentPath the dialog proposes ProposeResultFileName's name.
    virtual std::optional<QString> ChooseSaveFile(QWidget* Parent, const QString& CurrentPath,
                                                  const ResultFileNameFor& ProposeResultFileName) = 0;
    // An image Slot took, however it was chosen: the dialogs start near it,
    // also in later runs.
    virtual void RememberImage(RomSlot Slot, const QString& Path) = 0;

    // Details, when given, are shown below Text, and can be selected and copied.
    virtual MessageAnswer ShowMessage(QWidget* Parent, MessageIcon Icon, const QString& Title, const QString& Text,
                                      MessageButtons Buttons, const QString& Details = {}) = 0;
};

}  // namespace orvendel
