#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "app/combine_sink.h"

namespace orvendel {

// Reports a combination on a terminal: a progress bar, drawn only when Out is
// a terminal. A secondary data file that cannot be had is given up at once,
// since there is nobody to ask.
class TerminalProgressSink : public CombineSink {
public:
    TerminalProgressSink(std::ostream& Out, bool DrawBar);

    void SetStage(const Message& Stage) override;
    void SetTotal(std::uint64_t Total) override;
    void SetProgress(std::uint64_t Count) override;
    void Pump() override {}
    bool RetrySecondaryData(const Message&) override { return false; }

    // Ends the bar's line, if one was drawn.
    void Finish();

private:
    void Draw(std::uint64_t Count);

    std::ostream& Out_;
    bool DrawBar_;
    std::uint64_t Total_ = 0;
    int ShownPercent_ = -1;
};

}  // namespace orvendel
