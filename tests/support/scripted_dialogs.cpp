#include "scripted_dialogs.h"

#include <stdexcept>

namespace {

std::optional<QString> Take(std::deque<std::optional<QString>>& Answers, const char* What) {
    if (Answers.empty()) throw std::logic_error(std::string("unexpected ") + What + " dialog");
    auto answer = Answers.front();
    Answers.pop_front();
    return answer;
}

}  // namespace

std::optional<QString> ScriptedDialogs::ChooseOpenFile(QWidget*, const QString& CurrentPath) {
    OpenDialogPaths.push_back(CurrentPath);
    return Take(OpenAnswers, "open");
}

std::optional<QString> ScriptedDialogs::ChooseArchiveMember(QWidget*, const QString&, const QStringList& Members) {
    MemberLists.push_back(Members);
    return Take(MemberAnswers, "archive member");
}

std::optional<QString> ScriptedDialogs::ChooseSaveFile(QWidget*, const QString& CurrentPath) {
    SaveDialogPaths.push_back(CurrentPath);
    return Take(SaveAnswers, "save");
}

MessageAnswer ScriptedDialogs::ShowMessage(QWidget*, MessageIcon Icon, const QString& Title, const QString& Text,
                                           MessageButtons Buttons) {
    const Message message{Icon, Title, Text, Buttons};
    Shown.push_back(message);
    if (MessageReplies.empty()) return Buttons == MessageButtons::Ok ? MessageAnswer::Ok : MessageAnswer::Retry;
    MessageReply reply = std::move(MessageReplies.front());
    MessageReplies.pop_front();
    return reply(message);
}
