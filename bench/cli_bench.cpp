/*
 * Times two kinds of work and prints each as a ratio: whole processes, where the command line
 * program runs against a shell copy of the same inputs, and image identification inside this
 * process, with and without the digest. RunCliBenchmarks writes the generated images first, since
 * both kinds read them. Each pair goes through AlternatingMedians, whose first function gives the
 * measured time and whose second gives the baseline. Times stay in seconds until they are printed.
 * A child that fails or an image identified as another type throws, so neither ends up as a
 * figure.
 */
#include "cli_bench.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <iomanip>
#include <memory>
#include <stdexcept>
#include <vector>

#include "core/input_file.h"
#include "core/plain_image_file.h"
#include "formats/image_identity.h"
#include "tests/support/cart_image_builder.h"
#include "tests/support/median_timing.h"
#include "tests/support/temp_folder.h"

// POSIX leaves this declaration to the program. It stands outside the namespace so that it names
// the C library's variable and not a new one.
extern char** environ;

namespace orvendel {

namespace clibench {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kTwoMiB = 2 * 1024 * 1024;
constexpr double kCombineTarget = 1.5;
constexpr double kHashingTarget = 2.0;  // in reads of the whole file

// Runs a program to its end with its output thrown away; throws unless it succeeds.
void RunProcess(std::vector<std::string> Args) {
    // The pointers lead into the strings of Args, which is taken by value so that they are
    // writable and outlive the spawn call. The list must end in a null pointer.
    std::vector<char*> argv;
    for (std::string& arg : Args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    // Searches PATH, so a bare "sh" works, and returns the error number instead of setting errno.
    const int failed = posix_spawnp(&child, argv[0], &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (failed != 0) throw std::runtime_error("cannot start " + Args[0]);
    int status = 0;
    // A child ended by a signal counts as failed too. The message quotes Args[1], so callers pass
    // at least one argument after the program.
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error(Args[0] + " " + Args[1] + " failed");
    }
}

// Reads the whole file in the chunks identification uses, and nothing else.
void ReadWhole(const std::string& Path) {
    PlainImageFile source{InputFile(Path)};
    const auto chunk = std::make_unique<char[]>(256 * 1024);
    while (source.Read(chunk.get(), 256 * 1024) > 0) {
    }
}

void Line(std::ostream& Out, const std::string& What, double Measured, const std::string& Against, double Baseline,
          double Ratio, double Target, const std::string& Unit = "") {
    // The verdict uses the unrounded ratio: 1.504 against a target of 1.5 prints as 1.50 and is
    // still MISSED.
    Out << std::fixed << std::setprecision(2) << "  " << What << ": " << Measured * 1000 << " ms, " << Against << ": "
        << Baseline * 1000 << " ms, ratio " << Ratio << Unit << " (target <= " << std::setprecision(1) << Target << Unit
        << ": " << (Ratio <= Target ? "met" : "MISSED") << ")\n";
}

// Drops the file's pages from the cache, so that the next read goes to the disk.
void DropFromCache(const std::string& Path) {
    // POSIX_FADV_DONTNEED leaves dirty pages in the cache, so the data is flushed to the disk
    // before the pages are given up.
    const int fd = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("cannot open " + Path);
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

// Identification with hashing against without, and the cost of hashing
// counted in reads of the whole file, from the cache or from the disk.
void MeasureIdentification(std::ostream& Out, const std::string& Path, bool Cold, int Runs) {
    // The cache is emptied before the clock starts, so a cold time holds the disk read but not the
    // flush.
    const auto timed = [&](const std::function<void()>& Work) {
        if (Cold) DropFromCache(Path);
        return SecondsOf(Work);
    };
    const auto identify = [&](bool WithDigest) {
        return timed([&] {
            PlainImageFile source{InputFile(Path)};
            if (IdentifyImage(source, WithDigest).Cart.Type != CartType::Sonic3)
                throw std::runtime_error("S3 not identified");
        });
    };
    const MedianPair hashing = AlternatingMedians(
        Runs, [&] { return identify(true); }, [&] { return identify(false); });
    // Only the median of the plain read is kept. Identification without hashing runs as its
    // partner to keep the alternation, and its median is dropped here.
    const double read = AlternatingMedians(
                            Runs, [&] { return timed([&] { ReadWhole(Path); }); }, [&] { return identify(false); })
                            .Measured;
    const std::string where = Cold ? "from the disk" : "from the cache";
    Out << std::fixed << std::setprecision(3) << "  identification of a 2 MiB image " << where << ": with hashing "
        << hashing.Measured * 1000 << " ms, without " << hashing.Baseline * 1000 << " ms, ratio "
        << std::setprecision(1) << hashing.Ratio() << " (for information)\n";
    // With 12 ms hashed, 4 ms unhashed and 5 ms for a read, the cost is (12 - 4) / 5 = 1.6 reads,
    // within the target of 2. A read time of zero gives 0 instead of a division by zero.
    const double cost = read > 0 ? (hashing.Measured - hashing.Baseline) / read : 0;
    Line(Out, "  cost of hashing " + where, hashing.Measured - hashing.Baseline, "one read of the whole file", read,
         cost, kHashingTarget, " reads");
}

}  // namespace

void RunCliBenchmarks(std::ostream& Out, const std::string& Folder, int Runs) {
    const fs::path folder(Folder);
    const std::string sk = (folder / "cli_sk.bin").string(), s3 = (folder / "cli_s3.bin").string();
    const std::string output = (folder / "cli_out.bin").string();
    const std::string copyOutput = (folder / "cli_copy.bin").string();
    WriteFile(sk, BuildCartImageOfType(CartType::SonicAndKnuckles, kTwoMiB, 11));
    WriteFile(s3, BuildCartImageOfType(CartType::Sonic3, kTwoMiB, 12));

    Out << "Command line, median of " << Runs << " runs each, the two measurements alternating:\n";
    const MedianPair combine = AlternatingMedians(
        Runs, [&] { return SecondsOf([&] {
                        // From the second run on the output of the run before is in the way, hence
                        // --overwrite.
                        RunProcess({ORVENDEL_CLI, "combine", "--overwrite", sk, s3, output});
                    }); },
        [&] {
            return SecondsOf([&] {
                // The word after the script becomes $0, so the two images and the output are $1 to
                // $3. The && chain stops at the first failing step, whose exit status makes
                // RunProcess throw.
                RunProcess({"sh", "-c", "cat \"$1\" \"$2\" > \"$3.tmp\" && sync \"$3.tmp\" && mv \"$3.tmp\" \"$3\"",
                            "sh", sk, s3, copyOutput});
            });
        });
    Line(Out, "orvendel-cli combine, S&K + Sonic 3 (2 + 2 MiB), whole process", combine.Measured,
         "cat > t && sync t && mv t out", combine.Baseline, combine.Ratio(), kCombineTarget);

    for (const bool cold : {false, true}) MeasureIdentification(Out, s3, cold, Runs);
    fs::remove(output);
    fs::remove(copyOutput);
}

}  // namespace clibench

}  // namespace orvendel
