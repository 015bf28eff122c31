#pragma once

#include <string>

#include "core/progress_report.h"

namespace orvendel {

// What a front end does while a combination runs: it shows the writer's
// reports (core/progress_report.h) and asks the user whether to look for the
// secondary data file again when it cannot be had. Any call may throw to stop
// the combination at once; whatever stood at the output path is then left as
// it was.
class CombineSink : public ProgressReport {
public:
    // Message says why the file could not be had; true to look again.
    virtual bool RetrySecondaryData(const Message& Why) = 0;
};

}  // namespace orvendel
