#pragma once

#include <functional>
#include <vector>

namespace orvendel {

// Seconds Work takes, by the steady clock.
double SecondsOf(const std::function<void()>& Work);

double Median(std::vector<double> Values);

struct MedianPair {
    double Measured = 0;
    double Baseline = 0;
    double Ratio() const { return Baseline > 0 ? Measured / Baseline : 0; }
};

// Medians of Runs timings of each, after one untimed run of each that warms
// both up. The side that goes first alternates from run to run, so that
// drift and disk noise hit both alike. Each function returns its seconds.
MedianPair AlternatingMedians(int Runs, const std::function<double()>& Measured,
                              const std::function<double()>& Baseline);

}  // namespace orvendel
