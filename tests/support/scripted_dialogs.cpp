#include "tests/support/scripted_dialogs.h"

#include <stdexcept>

namespace orvendel {

namespace {

// An empty queue is an error, whereas a queued nullopt is a real answer: the user cancels.
std::optional<QString> Take(std::deque<std::optional<QString>>& Answers, const char* What) {
    if (Answers.empty()) throw std::logic_error(std::string("unexpected ") + What + " dialog");
    auto answer = Answers.front();
    Answers.pop_front();
    return answer;
}

MessageAnswer FirstButton(MessageButtons Buttons) {
    switch (Buttons) {
        case MessageButtons::RetryCancel:
            return MessageAnswer::Retry;
        case MessageButtons::YesNo:
            return MessageAnswer::Yes;
        case MessageButtons::Ok:
            break;
    }
    return MessageAnswer::Ok;
}

}  // namespace

std::optional<QString> ScriptedDialogs::ChooseOpenFile(QWidget*, RomSlot Slot, const QString& CurrentPath) {
    // Recorded before Take, so the record is there even if Take throws.
    OpenDialogPaths.push_back(CurrentPath);
    OpenDialogSlots.push_back(Slot);
    return Take(OpenAnswers, "open");
}

std::optional<std::size_t> ScriptedDialogs::ChooseArchiveMember(QWidget*, const QString&, const QStringList& Members) {
    MemberLists.push_back(Members);
    const std::optional<QString> name = Take(MemberAnswers, "archive member");
    if (!name) return std::nullopt;
    const qsizetype index = Members.indexOf(*name);
    return static_cast<std::size_t>(index < 0 ? Members.size() : index);
}

std::optional<QString> ScriptedDialogs::ChooseSaveFile(QWidget*, const QString& CurrentPath,
                                                       const ResultFileNameFor& ProposeResultFileName) {
    SaveDialogPaths.push_back(CurrentPath);
    SaveDialogNames.push_back(ProposeResultFileName(SaveDialogFolder));
    return Take(SaveAnswers, "save");
}

void ScriptedDialogs::RememberImage(RomSlot Slot, const QString& Path) { RememberedImages.emplace_back(Slot, Path); }

MessageAnswer ScriptedDialogs::ShowMessage(QWidget*, MessageIcon Icon, const QString& Title, const QString& Text,
                                           MessageButtons Buttons, const QString& Details) {
    const Message message{Icon, Title, Text, Buttons, Details};
    Shown.push_back(message);
    if (MessageReplies.empty()) return FirstButton(Buttons);
    // Taken off the queue before it runs, so a reply may queue further replies or cause another
    // message without being used twice.
    MessageReply reply = std::move(MessageReplies.front());
    MessageReplies.pop_front();
    return reply(message);
}

}  // namespace orvendel
