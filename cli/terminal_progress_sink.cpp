/*
 * Draws a combination's progress as a single line that is rewritten in place, and ignores stage
 * messages.
 */
#include "cli/terminal_progress_sink.h"

#include <algorithm>

namespace orvendel {

namespace {
constexpr int kBarWidth = 40;
}

TerminalProgressSink::TerminalProgressSink(std::ostream& Out, bool DrawBar) : Out_(Out), DrawBar_(DrawBar) {}

void TerminalProgressSink::SetStage(const Message&) {}

void TerminalProgressSink::SetTotal(std::uint64_t Total) {
    Total_ = Total;
    Draw(0);
}

void TerminalProgressSink::SetProgress(std::uint64_t Count) { Draw(Count); }

// Redrawn only when the percentage changes: counts come every 4096 bytes.
void TerminalProgressSink::Draw(std::uint64_t Count) {
    // A total of zero would otherwise be a divisor below.
    if (!DrawBar_ || Total_ == 0) return;
    const int percent = static_cast<int>(std::min<std::uint64_t>(100, Count * 100 / Total_));
    if (percent == ShownPercent_) return;
    ShownPercent_ = percent;
    // Rounded down: 33 percent fills 13 of 40 places and leaves 27 blank.
    const int filled = percent * kBarWidth / 100;
    Out_ << "\r[" << std::string(static_cast<std::size_t>(filled), '#')
         << std::string(static_cast<std::size_t>(kBarWidth - filled), ' ') << "] " << percent << "%" << std::flush;
}

void TerminalProgressSink::Finish() {
    if (ShownPercent_ >= 0) Out_ << "\n" << std::flush;
    // Back to no percentage shown, so a second Finish adds no line and a later bar starts afresh.
    ShownPercent_ = -1;
}

}  // namespace orvendel
