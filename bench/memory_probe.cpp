// Runs one combination and nothing else, then writes its own peak resident
// memory (VmHWM, of this program image only) in KiB to REPORT.
// Usage: orvendel_memory_probe REPORT [ROM1 ROM2 OUTPUT]

#include <fstream>
#include <iostream>
#include <string>

#include "combined_image_writer.h"
#include "core_bench.h"

namespace {

std::string PeakKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) return std::to_string(std::stoull(line.substr(6)));
    }
    return "";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 5) {
        std::cerr << "usage: orvendel_memory_probe REPORT [ROM1 ROM2 OUTPUT]\n";
        return 2;
    }
    if (argc == 5) {
        corebench::NullSink sink("");
        const CombineResult result = CombineImages(argv[2], argv[3], argv[4], sink, [] { return CartType("?"); },
                                                   {orvendel::ReplacePolicy::ReplaceExisting, {}, {}});
        if (result.Outcome != CombineOutcome::Completed) {
            std::cerr << "combination did not complete: " << result.Message << "\n";
            return 1;
        }
    }
    std::ofstream(argv[1]) << PeakKiB() << "\n";
    return 0;
}
