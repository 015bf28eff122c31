#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "input_file.h"

// What the combined image writer needs from the program around it.
//
// Contract:
// - The writer calls every operation on the thread that called CombineImages
//   and never keeps a reference to the sink after CombineImages returns.
// - SetStage precedes each stage; SetTotal is called once, after the first
//   SetStage; SetProgress gets the 1-based output position of the byte just
//   placed, at every multiple of 4096, rising across the stages, and only
//   once the bytes up to it are written.
// - Pump follows each SetTotal, each SetStage but the first, and each
//   SetProgress. It may run other user-interface work.
// - AcquireSecondary is called at most once, only when ROM 2 is of kind "S2".
//   It returns the secondary data file opened for reading, or nothing when
//   the user gave the combination up.
// - Any operation may throw to stop the combination at once; the writer then
//   removes its temporary file, leaves the output path untouched and lets the
//   exception pass to its caller.
class ProgressSink {
public:
    virtual ~ProgressSink() = default;

    virtual void SetStage(std::string_view Text) = 0;
    virtual void SetTotal(std::uint64_t Total) = 0;
    virtual void SetProgress(std::uint64_t Count) = 0;
    virtual void Pump() = 0;
    virtual std::optional<InputFile> AcquireSecondary() = 0;
};
