#pragma once

#include <optional>

#include "core/input_file.h"
#include "core/progress_report.h"

namespace orvendel {

// What the combined image writer needs from the program around it: its
// progress, reported as core/progress_report.h says, and the secondary data
// file. AcquireSecondary is called at most once, only when ROM 2's type
// needs the secondary data file, as its catalogue row says. It returns the file opened for reading, or nothing when the
// user gave the combination up; like the reports, it may throw to stop at once.
class ProgressSink : public ProgressReport {
public:
    virtual std::optional<InputFile> AcquireSecondary() = 0;
};

}  // namespace orvendel
