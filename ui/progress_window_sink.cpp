#include "progress_window_sink.h"

#include <QCoreApplication>

#include "core_text.h"
#include "dialog_service.h"
#include "progress_window.h"

namespace {

constexpr qint64 kFrameMilliseconds = 16;

const QString kMissingTitle = QStringLiteral("Error!");

}  // namespace

ProgressWindowSink::ProgressWindowSink(ProgressWindow& Window, DialogService& Dialogs, QWidget* DialogParent,
                                       std::function<bool()> Closing)
    : Window_(Window), Dialogs_(Dialogs), DialogParent_(DialogParent), Closing_(std::move(Closing)) {}

void ProgressWindowSink::SetStage(std::string_view Text) {
    ShowPendingProgress();
    Window_.SetStage(QString::fromLatin1(Text.data(), static_cast<qsizetype>(Text.size())));
}

void ProgressWindowSink::SetTotal(std::uint64_t Total) { Window_.SetTotal(Total); }

void ProgressWindowSink::SetProgress(std::uint64_t Count) {
    PendingCount_ = Count;
    CountPending_ = true;
    if (!SinceShown_.isValid() || SinceShown_.elapsed() >= kFrameMilliseconds) ShowPendingProgress();
}

void ProgressWindowSink::ShowPendingProgress() {
    if (!CountPending_) return;
    Window_.SetProgress(PendingCount_);
    CountPending_ = false;
    SinceShown_.start();
}

void ProgressWindowSink::Pump() {
    QCoreApplication::processEvents();
    if (Closing_()) throw CombinationInterrupted{};
}

// The progress window stays hidden while the message is up, and shows the
// last count when the user retries.
bool ProgressWindowSink::RetrySecondaryData(const std::string& Message) {
    ShowPendingProgress();
    Window_.hide();
    QString text = CoreText(Message);
    if (!NoteFor_.empty() && Message == NoteFor_) text += QLatin1Char('\n') + Note_;
    const MessageAnswer answer =
        Dialogs_.ShowMessage(DialogParent_, MessageIcon::Critical, kMissingTitle, text, MessageButtons::RetryCancel);
    if (answer != MessageAnswer::Retry) return false;
    Window_.show();
    return true;
}

void ProgressWindowSink::AddNote(const std::string& Message, const QString& Note) {
    NoteFor_ = Message;
    Note_ = Note;
}
