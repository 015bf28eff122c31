#pragma once

#include <cstdint>

#include "app/combine_sink.h"
#include "core/message.h"

namespace orvendel {

// A front end that watches nothing and never looks for the secondary data again.
class SilentSink : public CombineSink {
public:
    void SetStage(const Message&) override {}
    void SetTotal(std::uint64_t) override {}
    void SetProgress(std::uint64_t) override {}
    void Pump() override {}
    bool RetrySecondaryData(const Message&) override { return false; }
};

}  // namespace orvendel
