#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orvendel {

// What a front end does while a combination runs: it shows the writer's
// reports (in the order and with the meaning core/progress_sink.h gives
// them) and asks the user whether to look for the secondary data file again
// when it cannot be had. Any call may throw to stop the combination at once;
// whatever stood at the output path is then left as it was.
class CombinePorts {
public:
    virtual ~CombinePorts() = default;

    virtual void SetStage(std::string_view Text) = 0;
    virtual void SetTotal(std::uint64_t Total) = 0;
    virtual void SetProgress(std::uint64_t Count) = 0;
    virtual void Pump() = 0;
    // Message says why the file could not be had; true to look again.
    virtual bool RetrySecondaryData(const std::string& Message) = 0;
};

}  // namespace orvendel
