#include "platform/posix/staged_file_owner.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "core/message_text.h"
#include "tests/core/combine_test_fixture.h"
#include "tests/support/program_run.h"

// A process in a time namespace (a container, a sandbox) reads every start
// time in /proc shifted by its namespace's boot-time offset; staged files
// must be judged alike from inside and outside.

namespace orvendel {
namespace {

constexpr char kUnshare[] = "/usr/bin/unshare";
constexpr auto kTimeout = std::chrono::seconds(60);

// Far forwards, and a little backwards (the machine has been up longer).
const char* const kBootTimeOffsets[] = {"100000", "-1"};

// Why no time namespace can be made here, or "".
std::string TimeNamespacesUnavailable() {
    if (!fs::exists(kUnshare)) return std::string(kUnshare) + " is missing";
    const ProgramRun probe = RunProgram(kUnshare, {"--time", "--fork", "--boottime", "100000", "true"}, {}, kTimeout);
    if (probe.Status != 0) return "unshare --time fails here: " + probe.Err;
    return "";
}

// Moves this single-threaded process into a new time namespace whose boot
// time is Offset seconds ahead. Returns why it could not, or "".
std::string EnterTimeNamespace(const std::string& Offset) {
    if (::unshare(CLONE_NEWTIME) != 0) return std::string("unshare: ") + std::strerror(errno);
    const std::string line = "boottime " + Offset + " 0\n";
    const int offsets = ::open("/proc/self/timens_offsets", O_WRONLY | O_CLOEXEC);
    if (offsets < 0) return std::string("timens_offsets: ") + std::strerror(errno);
    const bool written = ::write(offsets, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    const int error = errno;
    ::close(offsets);
    if (!written) return std::string("timens_offsets: ") + std::strerror(error);
    const int space = ::open("/proc/self/ns/time_for_children", O_RDONLY | O_CLOEXEC);
    if (space < 0) return std::string("time_for_children: ") + std::strerror(errno);
    const int entered = ::setns(space, CLONE_NEWTIME);
    const int setnsError = errno;
    ::close(space);
    return entered == 0 ? "" : std::string("setns: ") + std::strerror(setnsError);
}

// orvendel-cli in another time namespace leaves the staged file of a running
// combination in this one, and still removes what an ended one left.
TEST_F(CombineImagesTest, AProgramInAnotherTimeNamespaceLeavesARunningCombinationsFile) {
    const std::string unavailable = TimeNamespacesUnavailable();
    if (!unavailable.empty()) GTEST_SKIP() << unavailable;
    const std::optional<StagedFileOwner> self = StagedFileOwner::Current();
    ASSERT_TRUE(self) << "/proc does not tell who this process is";
    StagedFileOwner ended = *self;
    ended.Pid = EndedProcess();
    const fs::path rom1 = Put("sk.bin", BuildCartImageOfType(CartType::SonicAndKnuckles, kRom1Length, 1));
    const fs::path rom2 = Put("s3.bin", BuildCartImageOfType(CartType::Sonic3, kRom2Length, 2));

    for (const std::string offset : kBootTimeOffsets) {
        SCOPED_TRACE("boot time offset " + offset);
        const fs::path folder = Dir_.Path() / ("out" + offset);
        fs::create_directory(folder);
        const fs::path running = folder / (self->NamePrefix() + "Live01");
        const fs::path left = folder / (ended.NamePrefix() + "Ended1");
        WriteFile(running, "being written");
        WriteFile(left, "left by a killed run");

        const ProgramRun run = RunProgram(kUnshare,
                                          {"--time", "--fork", "--boottime", offset, ORVENDEL_CLI, "combine",
                                           rom1.string(), rom2.string(), (folder / "combined.bin").string()},
                                          {}, kTimeout);
        ASSERT_EQ(run.Status, 0) << run.Out << run.Err;
        EXPECT_TRUE(fs::exists(folder / "combined.bin"));
        EXPECT_TRUE(fs::exists(running)) << "a running combination's file was removed";
        EXPECT_FALSE(fs::exists(left)) << "an ended combination's file was kept";
    }
}

// A combination running in another time namespace names its staged file so
// that a combination in this one leaves it.
TEST_F(CombineImagesTest, ARunningCombinationInAnotherTimeNamespaceKeepsItsFile) {
    const std::string unavailable = TimeNamespacesUnavailable();
    if (!unavailable.empty()) GTEST_SKIP() << unavailable;
    const fs::path rom1 = Put("rom1.bin", Rom1_);
    const fs::path rom2 = Put("rom2.bin", Rom2_);

    for (const std::string offset : kBootTimeOffsets) {
        SCOPED_TRACE("boot time offset " + offset);
        const fs::path folder = Dir_.Path() / ("out" + offset);
        fs::create_directory(folder);
        int ready[2];
        int hold[2];
        ASSERT_EQ(::pipe(ready), 0);
        ASSERT_EQ(::pipe(hold), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(ready[0]);
            ::close(hold[1]);
            std::string answer = EnterTimeNamespace(offset);
            if (answer.empty()) {
                const std::optional<StagedFileOwner> owner = StagedFileOwner::Current();
                answer = owner ? owner->NamePrefix() + "Live02" : "no owner in the time namespace";
                if (owner) WriteFile(folder / answer, "being written");
            }
            if (::write(ready[1], answer.data(), answer.size()) < 0) ::_exit(1);
            ::close(ready[1]);
            // Runs until the test closes its end.
            char byte = 0;
            while (::read(hold[0], &byte, 1) < 0 && errno == EINTR) {
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(hold[0]);
        std::string answer;
        char buffer[256];
        for (ssize_t got = 0; (got = ::read(ready[0], buffer, sizeof buffer)) != 0;) {
            if (got > 0) answer.append(buffer, static_cast<std::size_t>(got));
            if (got < 0 && errno != EINTR) break;
        }
        ::close(ready[0]);

        RecordingSink sink;
        const CombineResult result = Combine(rom1, rom2, folder / "combined.bin", sink, CartType::Sonic3);
        const bool kept = fs::exists(folder / answer);
        ::close(hold[1]);
        ASSERT_EQ(::waitpid(pid, nullptr, 0), pid);

        ASSERT_TRUE(answer.starts_with(".orvendel-")) << answer;
        ASSERT_EQ(result.Status, CombineStatus::Completed) << MessageText(result.Message);
        EXPECT_TRUE(kept) << "a running combination's file was removed";
    }
}

}  // namespace
}  // namespace orvendel
