#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "progress_sink.h"
#include "secondary_data_lookup.h"

// Reports a combination on a terminal: a progress bar, drawn only when Out is
// a terminal, and the secondary data file taken from the lookup without
// asking, since there is nobody to ask.
class TerminalProgressSink : public ProgressSink {
public:
    TerminalProgressSink(std::ostream& Out, bool DrawBar, const SecondaryDataLookup& Lookup);

    void SetStage(std::string_view Text) override;
    void SetTotal(std::uint64_t Total) override;
    void SetProgress(std::uint64_t Count) override;
    void Pump() override {}
    std::optional<InputFile> AcquireSecondary() override;

    // Ends the bar's line, if one was drawn.
    void Finish();
    // Why the secondary data file could not be had; empty when it was.
    const std::string& SecondaryProblem() const { return SecondaryProblem_; }

private:
    void Draw(std::uint64_t Count);

    std::ostream& Out_;
    bool DrawBar_;
    const SecondaryDataLookup& Lookup_;
    std::uint64_t Total_ = 0;
    int ShownPercent_ = -1;
    std::string SecondaryProblem_;
};
