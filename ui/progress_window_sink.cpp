#include "progress_window_sink.h"

#include <QCoreApplication>

#include "dialog_service.h"
#include "drop_placement.h"
#include "progress_window.h"

namespace {

constexpr qint64 kFrameMilliseconds = 16;

const QString kMissingTitle = QStringLiteral("Error!");

}  // namespace

ProgressWindowSink::ProgressWindowSink(ProgressWindow& Window, DialogService& Dialogs, QWidget* DialogParent,
                                       const SecondaryDataLookup& Lookup, std::function<bool()> Closing)
    : Window_(Window),
      Dialogs_(Dialogs),
      DialogParent_(DialogParent),
      Lookup_(Lookup),
      Closing_(std::move(Closing)) {}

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

std::optional<InputFile> ProgressWindowSink::AcquireSecondary() {
    ShowPendingProgress();
    Window_.show();
    return AcquireSecondaryData(Lookup_, [this](const std::string& Message) {
        Window_.hide();
        QString text = QString::fromLocal8Bit(Message);
        // A dropped file goes to the folder the message names; a file there
        // that cannot be used, or a folder unknown, leaves nowhere to drop to.
        SecondaryDataAttempt notFound;
        notFound.PutFolder = Lookup_.PutFolder();
        if (!notFound.PutFolder.empty() && Message == SecondaryDataMessage(notFound)) {
            text += QLatin1Char('\n') + kSecondaryDataDropHint;
        }
        const MessageAnswer answer = Dialogs_.ShowMessage(DialogParent_, MessageIcon::Critical, kMissingTitle, text,
                                                          MessageButtons::RetryCancel);
        if (answer != MessageAnswer::Retry) return false;
        Window_.show();
        return true;
    });
}
