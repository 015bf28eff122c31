#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <QString>

#include "ui/dialog_service.h"

namespace orvendel {

// Answers the program's dialogs from a script and records what was shown.
class ScriptedDialogs : public DialogService {
public:
    struct Message {
        MessageIcon Icon;
        QString Title;
        QString Text;
        MessageButtons Buttons;
        QString Details;
    };
    // Runs when a message is shown and gives the user's answer.
    using MessageReply = std::function<MessageAnswer(const Message&)>;

    std::deque<std::optional<QString>> OpenAnswers;  // nullopt: the user cancels
    // For the list of an archive's images, by name: one that is not listed is
    // answered as a pick past the list's end.
    std::deque<std::optional<QString>> MemberAnswers;
    std::deque<std::optional<QString>> SaveAnswers;
    std::deque<MessageReply> MessageReplies;  // empty: the user presses the first button

    std::vector<Message> Shown;
    std::vector<QString> OpenDialogPaths;  // the path each open dialog started with
    std::vector<RomSlot> OpenDialogSlots;  // the slot each open dialog was for
    std::vector<QString> SaveDialogPaths;
    QString SaveDialogFolder;              // where every save dialog opens; empty: the working folder
    std::vector<QString> SaveDialogNames;  // the name each save dialog proposed there
    std::vector<QStringList> MemberLists;  // the members each list offered
    // Each image the window reported taken, in order.
    std::vector<std::pair<RomSlot, QString>> RememberedImages;

    std::optional<QString> ChooseOpenFile(QWidget* Parent, RomSlot Slot, const QString& CurrentPath) override;
    std::optional<std::size_t> ChooseArchiveMember(QWidget* Parent, const QString& ArchivePath,
                                                   const QStringList& Members) override;
    std::optional<QString> ChooseSaveFile(QWidget* Parent, const QString& CurrentPath,
                                          const ResultFileNameFor& ProposeResultFileName) override;
    void RememberImage(RomSlot Slot, const QString& Path) override;
    MessageAnswer ShowMessage(QWidget* Parent, MessageIcon Icon, const QString& Title, const QString& Text,
                              MessageButtons Buttons, const QString& Details = {}) override;
};

}  // namespace orvendel
