/*
 * Measures three things: the time of a combination against a plain copy of the same bytes, the
 * peak memory of a separate probe process, and the time to make and render long message lists.
 * MeasureCase reads the files its case names, so MakeBenchCases has to write them first.
 * MeasureMemory writes an sk.bin of its own and removes it at the end, so when both share a Folder
 * the cases are measured before it. The measuring functions return figures in seconds and bytes;
 * the Print functions turn them into milliseconds and MiB.
 */
#include "core_bench.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <optional>
#include <stdexcept>

#include "core/cartridge.h"
#include "core/combined_image_writer.h"
#include "core/message_list.h"
#include "core/message_text.h"
#include "core/partial_transfer.h"
#include "tests/support/cart_image_builder.h"
#include "tests/support/expected_output.h"
#include "tests/support/median_timing.h"
#include "tests/support/plain_image_files.h"

namespace orvendel {

namespace corebench {

namespace fs = std::filesystem;

namespace {

// Takes its reason from errno, so it has to be called before another library call can change that.
// Being noreturn, it lets Moved end without a return value.
[[noreturn]] void Fail(const std::string& What, const std::string& Path) {
    throw std::runtime_error(What + " " + Path + ": " + std::strerror(errno));
}

// A transfer step that asks again when interrupted and stops at an error.
std::optional<std::size_t> Moved(ssize_t Count, const char* What, const std::string& Path) {
    if (Count >= 0) return static_cast<std::size_t>(Count);
    if (errno == EINTR) return std::nullopt;
    Fail(What, Path);
}

// A single write may take fewer bytes than asked, so each step resumes at Data + Done with what is
// left.
void WriteAll(int Fd, const char* Data, std::size_t Count, const std::string& Path) {
    const std::size_t done = TransferWhole(Count, [&](std::size_t Done, std::size_t Left) {
        return Moved(::write(Fd, Data + Done, Left), "write", Path);
    });
    if (done < Count) Fail("write", Path);
}

// O_TRUNC discards what an earlier file of that name held; MeasureMemory relies on it to start
// each sparse file from nothing.
void WriteFile(const std::string& Path, const std::string& Bytes) {
    const int fd = ::open(Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) Fail("create", Path);
    WriteAll(fd, Bytes.data(), Bytes.size(), Path);
    ::close(fd);
}

std::vector<char> ReadWhole(const std::string& Path) {
    const int fd = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) Fail("open", Path);
    // The seek only finds the length. It leaves the position at the end, which does not matter
    // because pread below is given its own offset each time.
    const off_t length = ::lseek(fd, 0, SEEK_END);
    if (length < 0) Fail("seek", Path);
    std::vector<char> bytes(static_cast<std::size_t>(length));
    const std::size_t done = TransferWhole(bytes.size(), [&](std::size_t Done, std::size_t Left) {
        return Moved(::pread(fd, bytes.data() + Done, Left, static_cast<off_t>(Done)), "read", Path);
    });
    if (done < bytes.size()) Fail("read", Path);
    ::close(fd);
    return bytes;
}

// Compared in chunks so that the check does not raise the peak memory figure.
bool SameBytes(const std::string& PathA, const std::string& PathB) {
    const int a = ::open(PathA.c_str(), O_RDONLY | O_CLOEXEC);
    const int b = ::open(PathB.c_str(), O_RDONLY | O_CLOEXEC);
    // If either file cannot be opened the loop is skipped and the answer is false; below, only
    // descriptors that did open are closed.
    bool same = a >= 0 && b >= 0;
    std::vector<char> chunkA(64 * 1024), chunkB(64 * 1024);
    while (same) {
        const ssize_t gotA = ::read(a, chunkA.data(), chunkA.size());
        // Checks run in this order so that memcmp is reached only with equal, non-negative counts:
        // a read error of -1 would turn into a huge length in the cast.
        const ssize_t gotB = ::read(b, chunkB.data(), chunkB.size());
        // Regular files give whole chunks until their end, so lengths line up.
        same =
            gotA == gotB && gotA >= 0 && std::memcmp(chunkA.data(), chunkB.data(), static_cast<std::size_t>(gotA)) == 0;
        // A count of 0 here with same still true means that both files ended together, so they are
        // equal.
        if (gotA <= 0) break;
    }
    if (a >= 0) ::close(a);
    if (b >= 0) ::close(b);
    return same;
}

}  // namespace

std::vector<BenchCase> MakeBenchCases(const std::string& Folder) {
    const std::size_t MiB = 1024 * 1024;

    const std::string sk = (fs::path(Folder) / "sk.bin").string();
    const std::string s3 = (fs::path(Folder) / "s3.bin").string();
    const std::string s2 = (fs::path(Folder) / "s2.bin").string();
    const std::string secondary = (fs::path(Folder) / "secondary.bin").string();
    WriteFile(sk, BuildCartImageOfType(CartType::SonicAndKnuckles, 2 * MiB, 1));
    WriteFile(s3, BuildCartImageOfType(CartType::Sonic3, 2 * MiB, 2));
    WriteFile(s2, BuildCartImageOfType(CartType::Sonic2, 1 * MiB, 3));
    WriteFile(secondary, FillerBytes(256 * 1024, 4));

    // The types start as Unknown and are filled in below. The lengths are plain sums of the
    // inputs: 2 + 2 = 4 MiB, and 2 + 1 MiB + 256 KiB = 3.25 MiB.
    std::vector<BenchCase> cases = {
        {"S&K + Sonic 3", sk, s3, "", CartType::Unknown, 4 * MiB},
        {"S&K + Sonic 2 + secondary", sk, s2, secondary, CartType::Unknown, 3 * MiB + 256 * 1024},
    };
    // Runs parallel to cases, index by index, so a new case needs its type added here at the same
    // place.
    const CartType expected[] = {CartType::Sonic3, CartType::Sonic2};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        cases[i].Rom2Type = IdentifyCartridgeFile(cases[i].Rom2).Type;
        // Stops early if a generated header is not recognised, since CombineImages is later handed
        // this type.
        if (cases[i].Rom2Type != expected[i]) {
            const std::string code(FactsOfType(cases[i].Rom2Type).Code);
            throw std::runtime_error(cases[i].Name + ": ROM 2 identified as \"" + code + "\"");
        }
    }
    return cases;
}

// Opens the file anew on each call, so each combination gets its own InputFile and nothing is
// shared between runs.
std::optional<InputFile> NullSink::AcquireSecondary() { return InputFile(SecondaryDataPath_); }

void CombineWithNullSink(const BenchCase& Case, const std::string& Output) {
    NullSink sink(Case.Secondary);
    // MeasureCase combines into the same path again and again, so replacing an existing output has
    // to be allowed.
    const CombineResult result =
        CombineImages(Case.Rom1, Case.Rom2, Output, sink, Case.Rom2Type, {ReplacePolicy::ReplaceExisting, true, {}});
    // A run that stopped early would look fast, so anything but Completed throws instead of being
    // timed.
    if (result.Status != CombineStatus::Completed) {
        throw std::runtime_error(Case.Name + ": combination did not complete: " + MessageText(result.Message));
    }
}

void PlainCopy(const BenchCase& Case, const std::string& Output) {
    // The order here is the order of the bytes in the output: ROM 1, ROM 2, then the secondary
    // data if the case has it.
    std::vector<std::string> inputs = {Case.Rom1, Case.Rom2};
    if (!Case.Secondary.empty()) inputs.push_back(Case.Secondary);

    // The temporary file sits in the output's own folder because rename works only within one file
    // system. mkstemp replaces the X characters in place, so temp holds the real name from then
    // on.
    std::string temp = (fs::path(Output).parent_path() / ".plain-copy.XXXXXX").string();
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) Fail("mkstemp", temp);
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        std::vector<char> bytes = ReadWhole(inputs[i]);
        if (i == 0) {
            // The same two bytes as the writer, so both outputs can be compared.
            PatchRom1(bytes);
        }
        WriteAll(fd, bytes.data(), bytes.size(), temp);
    }
    // The data is forced to the disk before the rename, so the new name never appears ahead of its
    // contents and the time includes the wait for the disk.
    if (::fsync(fd) != 0) Fail("fsync", temp);
    if (::close(fd) != 0) Fail("close", temp);
    if (::rename(temp.c_str(), Output.c_str()) != 0) Fail("rename", temp);
}

CaseFigures MeasureCase(const BenchCase& Case, const std::string& Folder, int Runs, const CombineRun& Combine) {
    const std::string combined = (fs::path(Folder) / "combined.bin").string();
    const std::string copied = (fs::path(Folder) / "copied.bin").string();

    // Untimed: warms the cache and makes both outputs exist, so that every
    // timed run replaces a file.
    Combine(Case, combined);
    PlainCopy(Case, copied);
    // The length is checked as well as the bytes, because two outputs could agree with each other
    // and both be short. For S&K + Sonic 3 it must be 4,194,304 bytes.
    if (!SameBytes(combined, copied) || fs::file_size(combined) != Case.OutputLength) {
        throw std::runtime_error(Case.Name + ": combined output differs from the plain copy");
    }

    const MedianPair times = AlternatingMedians(
        Runs, [&] { return SecondsOf([&] { Combine(Case, combined); }); },
        [&] { return SecondsOf([&] { PlainCopy(Case, copied); }); });
    // Both outputs go, while the inputs stay for further measurements of the case.
    fs::remove(combined);
    fs::remove(copied);
    return {Case.Name, Case.OutputLength, Runs, times.Measured, times.Baseline};
}

std::uint64_t PeakResidentBytes() {
    rusage usage{};
    // Zero stands for a failed query, not for a measured size.
    if (::getrusage(RUSAGE_SELF, &usage) != 0) return 0;
    return static_cast<std::uint64_t>(usage.ru_maxrss) * 1024;  // KiB on Linux
}

// Runs the probe with Arguments and returns the peak resident memory it
// reports. The probe reads it itself: a child's rusage would also count the
// pages of this process that it shared before it started the probe.
std::uint64_t PeakOfProbe(const std::string& Probe, const std::string& Report, std::vector<std::string> Arguments) {
    // The probe gets its own path as argv[0] and the report path as argv[1]; the caller's
    // arguments follow.
    Arguments.insert(Arguments.begin(), {Probe, Report});
    std::vector<char*> argv;
    // The pointers are taken only after the insertion, which may move the strings. The const_cast
    // is there because posix_spawn's parameter type asks for char*, though it does not change the
    // text.
    for (const std::string& argument : Arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int error = ::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (error != 0) {
        // posix_spawn returns its error number, and Fail looks in errno, so it is copied over.
        errno = error;
        Fail("posix_spawn", Probe);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) Fail("waitpid", Probe);
    std::uint64_t kib = 0;
    // If the report is missing or holds no number, kib stays 0, and the check below treats that as
    // a failed probe.
    std::ifstream(Report) >> kib;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || kib == 0) {
        throw std::runtime_error("memory probe failed: " + Probe + ", status " + std::to_string(status));
    }
    fs::remove(Report);
    return kib * 1024;
}

std::vector<MemoryFigures> MeasureMemory(const std::string& Probe, const std::string& Folder,
                                         const std::vector<std::uint64_t>& Rom2Lengths) {
    const std::string rom1 = (fs::path(Folder) / "sk.bin").string();
    const std::string rom2 = (fs::path(Folder) / "sparse.bin").string();
    const std::string output = (fs::path(Folder) / "combined.bin").string();
    const std::string report = (fs::path(Folder) / "peak.txt").string();
    WriteFile(rom1, BuildCartImageOfType(CartType::SonicAndKnuckles, 2 * 1024 * 1024));

    // The first entry has length 0 and no ROM arguments, which makes it the baseline.
    // PrintMemoryFigures recognises it by that 0, so lengths in Rom2Lengths should be above zero.
    std::vector<MemoryFigures> figures{{0, PeakOfProbe(Probe, report, {})}};
    for (const std::uint64_t length : Rom2Lengths) {
        // Emptying the file first makes resize_file grow it from nothing, so its whole length is
        // one hole even after a longer or shorter one.
        WriteFile(rom2, "");
        fs::resize_file(rom2, length);  // holes: no disk space, no page cache
        figures.push_back({length, PeakOfProbe(Probe, report, {rom1, rom2, output})});
        fs::remove(output);
    }
    fs::remove(rom2);
    fs::remove(rom1);
    return figures;
}

void PrintMemoryFigures(std::ostream& Out, const std::vector<MemoryFigures>& Figures) {
    // fixed and precision stay set on a stream, so the caller's settings are saved here and put
    // back at the end. A width lasts for one item only and needs no restoring.
    const auto oldFlags = Out.flags();
    const auto oldPrecision = Out.precision();
    const auto mib = [](std::uint64_t Bytes) { return Bytes / (1024.0 * 1024.0); };
    Out << "Peak resident memory of a fresh process running CombineImages (null sink), S&K + sparse ROM 2\n"
        << std::fixed << std::setprecision(1);
    for (const MemoryFigures& f : Figures) {
        if (f.Rom2Bytes == 0) {
            Out << "  " << std::left << std::setw(26) << "process doing nothing" << std::right << std::setw(8)
                << mib(f.PeakBytes) << " MiB\n";
            continue;
        }
        // The shift by 20 bits gives whole MiB: 67,108,864 bytes are shown as 64. The peak is
        // compared unrounded.
        Out << "  " << std::left << std::setw(26) << ("ROM 2 of " + std::to_string(f.Rom2Bytes >> 20) + " MiB")
            << std::right << std::setw(8) << mib(f.PeakBytes) << " MiB  "
            << (mib(f.PeakBytes) <= kTargetPeakMiB ? "met" : "NOT MET") << " (<= " << kTargetPeakMiB << " MiB)\n";
    }
    Out.flags(oldFlags);
    Out.precision(oldPrecision);
}

void PrintFigures(std::ostream& Out, const std::vector<CaseFigures>& Figures) {
    const auto oldFlags = Out.flags();
    const auto oldPrecision = Out.precision();
    // The heading widths equal number plus unit in the rows: 12 = 8 + " MiB", 16 = 13 + " ms", 14
    // = 11 + " ms". Change them together.
    Out << std::left << std::setw(28) << "case" << std::right << std::setw(12) << "output" << std::setw(16)
        << "CombineImages" << std::setw(14) << "plain copy" << std::setw(9) << "ratio"
        << "  target\n";
    Out << std::fixed;
    for (const CaseFigures& f : Figures) {
        // A combination of 36 ms against a copy of 20 ms shows a ratio of 1.80 and NOT MET, as the
        // limit is 1.5.
        Out << std::left << std::setw(28) << f.Name << std::right << std::setprecision(2) << std::setw(8)
            << f.OutputBytes / (1024.0 * 1024.0) << " MiB" << std::setw(13) << f.CombineSeconds * 1000 << " ms"
            << std::setw(11) << f.CopySeconds * 1000 << " ms" << std::setw(9) << f.Ratio() << "  "
            << (f.Ratio() <= kTargetRatio ? "met" : "NOT MET") << " (<= " << kTargetRatio << ")\n";
    }
    Out.flags(oldFlags);
    Out.precision(oldPrecision);
}

std::vector<ListFigures> MeasureLongLists(const std::vector<std::size_t>& Lengths, int Runs) {
    std::vector<ListFigures> figures;
    for (const std::size_t length : Lengths) {
        std::vector<Message> lines;
        // Built outside the timed part, so the figure covers only joining and rendering. Each line
        // carries its own number.
        for (std::size_t i = 0; i < length; ++i) lines.push_back(Message(MessageId::SameNamedMember).Number(i));
        ListFigures measured{length, 0, 0};
        std::vector<double> times;
        for (int run = 0; run < Runs; ++run) {
            // Storing the size gives the rendered text a use. The lines do not change between
            // runs, so the last run's count stands for them all.
            times.push_back(SecondsOf([&] { measured.Characters = MessageText(MessageList(lines)).size(); }));
        }
        measured.Seconds = Median(times);
        figures.push_back(measured);
    }
    return figures;
}

void PrintListFigures(std::ostream& Out, const std::vector<ListFigures>& Figures) {
    const auto oldFlags = Out.flags();
    const auto oldPrecision = Out.precision();
    // The width of 14 counts the line feed too, leaving 13 visible columns, which match 10 + " ns"
    // in the rows.
    Out << "A list made with MessageList and rendered with MessageText (median)\n"
        << std::right << std::setw(10) << "items" << std::setw(12) << "characters" << std::setw(12) << "time"
        << std::setw(14) << "per item\n"
        << std::fixed;
    for (const ListFigures& f : Figures) {
        // Seconds become nanoseconds per item: 0.002 s for 1000 items is 2000 ns. An empty list
        // shows 0 instead of dividing by zero.
        const double perItem = f.Items > 0 ? f.Seconds / static_cast<double>(f.Items) * 1e9 : 0;
        Out << std::setw(10) << f.Items << std::setw(12) << f.Characters << std::setprecision(2) << std::setw(9)
            << f.Seconds * 1000 << " ms" << std::setprecision(0) << std::setw(10) << perItem << " ns\n";
    }
    Out.flags(oldFlags);
    Out.precision(oldPrecision);
}

}  // namespace corebench

}  // namespace orvendel
