/*
 * Times functions by the steady clock and compares two of them by their medians, so that a few
 * slow runs count for little.
 */
#include "tests/support/median_timing.h"

#include <algorithm>
#include <chrono>

namespace orvendel {

double SecondsOf(const std::function<void()>& Work) {
    const auto start = std::chrono::steady_clock::now();
    Work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> Values) {
    // With Runs of 0 both medians come out as 0, and MedianPair's ratio is then 0 as well.
    if (Values.empty()) return 0;
    std::sort(Values.begin(), Values.end());
    const std::size_t mid = Values.size() / 2;
    // An even count averages the two middle values: 1, 2, 3, 4 give 2.5.
    return Values.size() % 2 ? Values[mid] : (Values[mid - 1] + Values[mid]) / 2;
}

MedianPair AlternatingMedians(int Runs, const std::function<double()>& Measured,
                              const std::function<double()>& Baseline) {
    Measured();
    Baseline();
    std::vector<double> measured, baseline;
    for (int run = 0; run < Runs; ++run) {
        if (run % 2 == 0) {
            measured.push_back(Measured());
            baseline.push_back(Baseline());
        } else {
            baseline.push_back(Baseline());
            measured.push_back(Measured());
        }
    }
    return {Median(measured), Median(baseline)};
}

}  // namespace orvendel
