#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/cart_identification.h"
#include "core/progress_sink.h"

namespace orvendel {

namespace corebench {

struct BenchCase {
    std::string Name;
    std::string Rom1;
    std::string Rom2;
    std::string Secondary;                  // empty when ROM 2 needs none
    CartType Rom2Type = CartType::Unknown;  // as identified from the generated header
    std::uint64_t OutputLength = 0;
};

// Writes the images of each case into Folder: S&K + Sonic 3 (2 MiB each) and
// S&K (2 MiB) + Sonic 2 (1 MiB) + a 256 KiB secondary data file.
std::vector<BenchCase> MakeBenchCases(const std::string& Folder);

// Does nothing but hand over the secondary data file, as the program would once
// the user chose it.
class NullSink : public ProgressSink {
public:
    explicit NullSink(std::string SecondaryDataPath) : SecondaryDataPath_(std::move(SecondaryDataPath)) {}
    void SetStage(const Message&) override {}
    void SetTotal(std::uint64_t) override {}
    void SetProgress(std::uint64_t) override {}
    void Pump() override {}
    std::optional<InputFile> AcquireSecondary() override;

private:
    std::string SecondaryDataPath_;
};

// One combination of the case into Output; throws unless it completes.
using CombineRun = std::function<void(const BenchCase&, const std::string& Output)>;
void CombineWithNullSink(const BenchCase& Case, const std::string& Output);

// The same bytes as the combination, written the same safe way without the
// writer: inputs read whole, written to a mkstemp file beside Output,
// fsync, rename over Output.
void PlainCopy(const BenchCase& Case, const std::string& Output);

struct CaseFigures {
    std::string Name;
    std::uint64_t OutputBytes = 0;
    int Runs = 0;
    double CombineSeconds = 0;  // median
    double CopySeconds = 0;     // median
    double Ratio() const { return CopySeconds > 0 ? CombineSeconds / CopySeconds : 0; }
};

// Times Combine against PlainCopy Runs times, alternating which goes first so
// that disk noise hits both, after one untimed run of each whose outputs must
// be identical. Outputs go into Folder.
CaseFigures MeasureCase(const BenchCase& Case, const std::string& Folder, int Runs,
                        const CombineRun& Combine = CombineWithNullSink);

// Peak resident set size of this process so far, in bytes.
std::uint64_t PeakResidentBytes();

inline constexpr double kTargetRatio = 1.5;

void PrintFigures(std::ostream& Out, const std::vector<CaseFigures>& Figures);

struct MemoryFigures {
    std::uint64_t Rom2Bytes = 0;
    std::uint64_t PeakBytes = 0;  // peak resident memory of the whole probe process
};

// Runs the probe program (Probe) with Arguments, its report going to the
// file Report, and returns the peak resident memory it reports.
std::uint64_t PeakOfProbe(const std::string& Probe, const std::string& Report, std::vector<std::string> Arguments);

// Peak resident memory of the probe program (Probe) combining a 2 MiB S&K
// image with a sparse ROM 2 of each length, each in a fresh process so that
// nothing this process holds counts; first the probe doing nothing at all.
// Scratch files go into Folder.
std::vector<MemoryFigures> MeasureMemory(const std::string& Probe, const std::string& Folder,
                                         const std::vector<std::uint64_t>& Rom2Lengths);

inline constexpr double kTargetPeakMiB = 16;

void PrintMemoryFigures(std::ostream& Out, const std::vector<MemoryFigures>& Figures);

struct ListFigures {
    std::size_t Items = 0;
    std::size_t Characters = 0;  // of the rendered text
    double Seconds = 0;          // median
};

// Median time to make a list of each length with MessageList and render it
// with MessageText, as an archive's same-named members are listed.
std::vector<ListFigures> MeasureLongLists(const std::vector<std::size_t>& Lengths, int Runs);

void PrintListFigures(std::ostream& Out, const std::vector<ListFigures>& Figures);

}  // namespace corebench

}  // namespace orvendel
