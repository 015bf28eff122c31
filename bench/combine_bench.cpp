// Times CombineImages against a plain safe copy of the same bytes, images in
// archives against plain ones, measures
// its peak memory in a process of its own, times long lists of lines made
// and rendered, and, in a build with the desktop
// program, times the program's own windows.
// Usage: orvendel_bench [--ui-only] [runs] [parent folder for the scratch files]

#include <cstdlib>
#include <cstring>
#include <exception>
#include <iomanip>
#include <iostream>
#include <string>
#include <vector>

#include "cli_bench.h"
#include "core_bench.h"
#include "format_bench.h"
#include "tests/support/temp_folder.h"

#ifdef ORVENDEL_WITH_UI
#include <QApplication>

#include "ui_bench.h"

using namespace orvendel;
#endif

namespace {

void RunCoreBenchmarks(int Runs, const std::string& Parent) {
    // The figures are declared outside the inner block because they are printed after it. The
    // block ends the first TempFolder's lifetime before the second one is made.
    std::vector<corebench::CaseFigures> figures;
    {
        const TempFolder scratch("orvendel-bench", Parent);
        std::cout << "Scratch folder: " << scratch.Path() << "\n"
                  << "Median of " << Runs << " runs each, the two measurements alternating\n\n";
        for (const corebench::BenchCase& c : corebench::MakeBenchCases(scratch.Path().string())) {
            figures.push_back(corebench::MeasureCase(c, scratch.Path().string(), Runs));
        }
    }
    corebench::PrintFigures(std::cout, figures);
    std::cout << "\n";
    const TempFolder scratch("orvendel-bench", Parent);
    clibench::RunCliBenchmarks(std::cout, scratch.Path().string(), Runs);
    std::cout << "\n";
    formatbench::RunFormatBenchmarks(std::cout, scratch.Path().string(), Runs, ORVENDEL_MEMORY_PROBE);
    std::cout << "\n";
    // The ROM 2 lengths are 64 MiB (64 << 20) and 1 GiB (1 << 30), sixteen times apart, so a peak
    // that grows with the input shows up clearly between the two lines.
    corebench::PrintMemoryFigures(
        std::cout, corebench::MeasureMemory(ORVENDEL_MEMORY_PROBE, scratch.Path(), {64ull << 20, 1ull << 30}));
    std::cout << "\n";
    corebench::PrintListFigures(std::cout, corebench::MeasureLongLists({1000, 10000, 100000, 200000}, Runs));
}

}  // namespace

int main(int argc, char** argv) {
#ifdef ORVENDEL_WITH_UI
    // This mode is settled before anything else: the process does nothing but the start-up probe,
    // and neither the benchmarks nor the QApplication further down may run in it. The flag has to
    // come first and take exactly one argument.
    if (argc == 3 && std::strcmp(argv[1], uibench::kStartupProbeFlag) == 0) {
        return uibench::RunStartupProbe(argc, argv, argv[2]);
    }
#endif
    try {
        bool uiOnly = false;
        std::vector<std::string> args;
        // The flag may stand anywhere and what is left is positional, so "--ui-only 5 /tmp" and "5
        // --ui-only /tmp" both mean 5 runs with /tmp as the parent folder.
        for (int i = 1; i < argc; ++i) {
            if (std::strcmp(argv[i], "--ui-only") == 0) {
                uiOnly = true;
            } else {
                args.emplace_back(argv[i]);
            }
        }
        // atoi gives 0 for text that does not start with a number, so such an argument ends at the
        // check for runs below 1, with exit status 2.
        const int runs = !args.empty() ? std::atoi(args[0].c_str()) : 15;
        const std::string parent = args.size() > 1 ? args[1] : "";
        if (runs < 1) {
            std::cerr << "runs must be a positive number\n";
            return 2;
        }
        if (!uiOnly) RunCoreBenchmarks(runs, parent);
#ifdef ORVENDEL_WITH_UI
        {
            QApplication app(argc, argv);
            const TempFolder scratch("orvendel-bench", parent);
            std::cout << "\n";
            uibench::RunUiBenchmarks(std::cout, scratch.Path().string(), ORVENDEL_RENDER_FOLDER, runs);
        }
#endif
        // A high-water mark of the whole run, not the memory in use now: it covers the largest
        // moment of whatever ran above.
        std::cout << "\nPeak resident memory: " << std::fixed << std::setprecision(1)
                  << corebench::PeakResidentBytes() / (1024.0 * 1024.0) << " MiB\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "benchmark failed: " << e.what() << "\n";
        return 1;
    }
}
