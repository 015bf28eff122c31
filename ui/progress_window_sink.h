#pragma once

#include <exception>
#include <functional>
#include <optional>
#include <string>

#include <QElapsedTimer>
#include <QString>

#include "app/combine_sink.h"
#include "core/message.h"

class QWidget;

namespace orvendel {

class DialogService;
class ProgressWindow;

// Thrown from the sink when the program is closing, to stop the writer at once.
class CombinationInterrupted : public std::exception {
public:
    const char* what() const noexcept override { return "the program is closing"; }
};

// Shows the writer's reports in the progress window and asks the user to
// retry while the secondary data file cannot be opened. The writer calls it
// on a thread of its own; each report reaches the window through the
// window's event loop, which so stays free to take a close at any moment.
class ProgressWindowSink : public CombineSink {
public:
    // Closing is asked on the writer's thread.
    ProgressWindowSink(ProgressWindow& Window, DialogService& Dialogs, QWidget* DialogParent,
                       std::function<bool()> Closing);

    void SetStage(const Message& Stage) override;
    void SetTotal(std::uint64_t Total) override;
    void SetProgress(std::uint64_t Count) override;
    void Pump() override;
    bool RetrySecondaryData(const Message& Reason) override;

    // Adds Note as a line of its own when the reason is exactly Reason.
    void AddNote(Message Reason, Message Note);

private:
    void ShowPendingProgress();
    // On the window's thread.
    bool AskRetry(const QString& Text);
    void StopIfClosing() const;

    ProgressWindow& Window_;
    DialogService& Dialogs_;
    QWidget* DialogParent_;
    std::function<bool()> Closing_;
    std::optional<Message> NoteFor_;
    Message Note_;
    // Counts arrive far faster than a screen can show them; only the latest
    // one is shown, at most once a frame.
    QElapsedTimer SinceShown_;
    std::uint64_t PendingCount_ = 0;
    bool CountPending_ = false;
};

}  // namespace orvendel
