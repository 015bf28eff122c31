/*
 * Passes the writer's reports to the window's thread as queued calls, and its retry question as a
 * blocking one. Counts are held back between frames, and a pending one is posted before a new
 * stage or question. Closing reaches the writer as an exception, thrown from its own calls.
 */
#include "ui/progress_window_sink.h"

#include <QMetaObject>
#include <QWidget>

#include "core/message_text.h"
#include "ui/core_text.h"
#include "ui/dialog_service.h"
#include "ui/progress_window.h"

namespace orvendel {

namespace {

constexpr qint64 kFrameMilliseconds = 16;

}  // namespace

ProgressWindowSink::ProgressWindowSink(ProgressWindow& Window, DialogService& Dialogs, QWidget* DialogParent,
                                       std::function<bool()> Closing)
    : Window_(Window), Dialogs_(Dialogs), DialogParent_(DialogParent), Closing_(std::move(Closing)) {}

void ProgressWindowSink::SetStage(const Message& Stage) {
    // Queued calls run in order, so the old stage's last count cannot appear under the new stage's
    // text.
    ShowPendingProgress();
    const QString text = CoreText(MessageText(Stage));
    // The call runs after this method has returned, so the text is captured by value.
    QMetaObject::invokeMethod(
        &Window_, [window = &Window_, text] { window->SetStage(text); }, Qt::QueuedConnection);
}

void ProgressWindowSink::SetTotal(std::uint64_t Total) {
    QMetaObject::invokeMethod(
        &Window_, [window = &Window_, Total] { window->SetTotal(Total); }, Qt::QueuedConnection);
}

void ProgressWindowSink::SetProgress(std::uint64_t Count) {
    PendingCount_ = Count;
    CountPending_ = true;
    // The first count is posted at once. If others follow 5, 12 and 17 ms later, the first two are
    // overwritten and the third is posted.
    if (!SinceShown_.isValid() || SinceShown_.elapsed() >= kFrameMilliseconds) ShowPendingProgress();
}

void ProgressWindowSink::ShowPendingProgress() {
    if (!CountPending_) return;
    QMetaObject::invokeMethod(
        &Window_, [window = &Window_, count = PendingCount_] { window->SetProgress(count); }, Qt::QueuedConnection);
    CountPending_ = false;
    SinceShown_.start();
}

void ProgressWindowSink::Pump() { StopIfClosing(); }

void ProgressWindowSink::StopIfClosing() const {
    if (Closing_()) throw CombinationInterrupted{};
}

// The writer waits for the answer; the reports sent before it are shown first.
bool ProgressWindowSink::RetrySecondaryData(const Message& Reason) {
    ShowPendingProgress();
    const bool noted = NoteFor_ && Reason == *NoteFor_;
    const QString text = ShownWrapped(noted ? Message(MessageId::WithNote).Part(Reason).Part(Note_) : Reason);
    StopIfClosing();
    bool retry = false;
    // Capturing locals by reference works because this thread waits until the call ends. On the
    // window's own thread it would deadlock.
    QMetaObject::invokeMethod(
        DialogParent_, [this, &text, &retry] { retry = AskRetry(text); }, Qt::BlockingQueuedConnection);
    // A close during the question stops the writer here instead of passing for the user's Cancel.
    StopIfClosing();
    return retry;
}

// The progress window stays hidden while the message is up, and shows the
// last count when the user retries. A program that is closing asks nothing.
bool ProgressWindowSink::AskRetry(const QString& Text) {
    // Closing may have begun after the writer's check, while this call was queued.
    if (Closing_()) return false;
    Window_.hide();
    const MessageAnswer answer =
        Dialogs_.ShowMessage(DialogParent_, MessageIcon::Critical, Shown(Message(MessageId::DataMissingTitle)), Text,
                             MessageButtons::RetryCancel);
    if (answer != MessageAnswer::Retry) return false;
    Window_.show();
    return true;
}

void ProgressWindowSink::AddNote(Message Reason, Message Note) {
    NoteFor_ = std::move(Reason);
    Note_ = std::move(Note);
}

}  // namespace orvendel
