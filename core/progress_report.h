#pragma once

#include <cstdint>

#include "core/message.h"

namespace orvendel {

// How a combination's progress is reported, to the writer's sink and, through
// the application layer, to a front end.
//
// Contract:
// - Every operation is called on the thread that started the combination,
//   and no reference is kept after it ends.
// - SetStage precedes each stage; SetTotal is called once, after the first
//   SetStage; SetProgress gets the 1-based output position of the byte just
//   placed, at every multiple of 4096, rising across the stages, and only
//   once the bytes up to it are written.
// - Pump follows each SetTotal, each SetStage but the first, and each
//   SetProgress. It may run other user-interface work.
// - Any operation may throw to stop the combination at once; the writer then
//   removes its temporary file, leaves the output path untouched and lets the
//   exception pass to its caller.
class ProgressReport {
public:
    virtual ~ProgressReport() = default;

    // Stage names the stage in words, rendered by the front end.
    virtual void SetStage(const Message& Stage) = 0;
    virtual void SetTotal(std::uint64_t Total) = 0;
    virtual void SetProgress(std::uint64_t Count) = 0;
    virtual void Pump() = 0;
};

}  // namespace orvendel
