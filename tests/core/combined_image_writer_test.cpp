/*
 * Runs whole combinations and compares the output with the expected bytes, the reported progress
 * and the state of the folder. RecordingSink logs its calls in order, and ScriptedSystemCalls can
 * add the writes to the same log, so a test can tell what came before what. Failure tests fix the
 * folder's state before the run and demand the same state after it. Runs that need a resource
 * limit or fewer rights take place in a child process, which leaves the test process as it was.
 */
#include "core/combined_image_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/message_text.h"
#include "tests/core/combine_test_fixture.h"
#include "tests/support/plain_image_files.h"

namespace orvendel {
namespace {

// The two offsets are 949 and 1075, and a byte is replaced only where ROM 1 itself reaches it. A
// ROM 1 of 949 bytes ends at offset 948, so the output byte at 949 is the first of ROM 2 and must
// stay unchanged. With 950 bytes ROM 1 owns that byte, and it becomes 0x02.
TEST_F(CombineImagesTest, SubstitutesTheTwoBytesWhereRom1ReachesThem) {
    struct Case {
        std::size_t Rom1Length;
        std::map<std::size_t, char> Substituted;
    };
    const Case cases[] = {
        {900, {}},
        {949, {}},
        {950, {{949, 0x02}}},
        {1000, {{949, 0x02}}},
        {1075, {{949, 0x02}}},
        {1076, {{949, 0x02}, {1075, 0x2C}}},
        {5000, {{949, 0x02}, {1075, 0x2C}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("ROM 1 of " + std::to_string(c.Rom1Length) + " bytes");
        const std::string rom1 = FillerBytes(c.Rom1Length, 10);
        const std::string rom2 = FillerBytes(2000, 11);  // reaches output offsets 949 and 1075 when ROM 1 does not
        const fs::path output = Dir_.Path() / ("out" + std::to_string(c.Rom1Length) + ".bin");
        RecordingSink sink;
        const CombineResult result =
            Combine(Put("rom1.bin", rom1), Put("rom2.bin", rom2), output, sink, CartType::Sonic3);
        ASSERT_EQ(result.Status, CombineStatus::Completed) << MessageText(result.Message);
        EXPECT_EQ(MessageText(result.Message), "");

        const std::string bytes = ReadFile(output);
        ASSERT_EQ(bytes.size(), rom1.size() + rom2.size());
        // The expected bytes are worked out here from the case's own table and not through
        // Combined, on which the other comparisons rely.
        for (std::size_t i = 0; i < rom1.size(); ++i) {
            const auto substituted = c.Substituted.find(i);
            const char expected = substituted == c.Substituted.end() ? rom1[i] : substituted->second;
            ASSERT_EQ(bytes[i], expected) << "at offset " << i;
        }
        EXPECT_TRUE(bytes.compare(rom1.size(), std::string::npos, rom2) == 0) << "ROM 2 not copied unchanged";
    }
}

TEST_F(CombineImagesTest, CombinesTwoFullSizeImagesAnnouncingTheirLength) {
    const std::size_t twoMiB = 2 * 1024 * 1024;
    const std::string rom1 = FillerBytes(twoMiB, 20);
    const std::string rom2 = FillerBytes(twoMiB, 21);
    const fs::path output = Dir_.Path() / "combined.bin";
    RecordingSink sink;
    const CombineResult result = Combine(Put("sk.bin", rom1), Put("s3.bin", rom2), output, sink, CartType::Sonic3);
    ASSERT_EQ(result.Status, CombineStatus::Completed) << MessageText(result.Message);

    const std::string bytes = ReadFile(output);
    EXPECT_EQ(bytes.size(), 2 * twoMiB);
    EXPECT_TRUE(bytes == Combined(rom1, rom2));
    EXPECT_EQ(sink.Total(), bytes.size());
    // Had the writer asked for a secondary file, this sink would have given none and the run would
    // have been abandoned.
    EXPECT_FALSE(sink.Has("acquire"));

    // One count is due at each multiple of 4096, the last at the full 4 MiB, which makes 1024
    // counts.
    std::vector<std::uint64_t> expectedCounts;
    for (std::uint64_t n = 4096; n <= bytes.size(); n += 4096) expectedCounts.push_back(n);
    EXPECT_EQ(sink.Counts(), expectedCounts);
}

TEST_F(CombineImagesTest, ReportsStagesTotalsAndProgressInOrder) {
    // Counts follow the output as a whole and do not start again with each input. ROM 1 takes it
    // to 8192 and ROM 2 to 12388, so the ROM 2 stage passes a single multiple of 4096, at 12288.
    const std::vector<std::string> firstTwoStages = {
        "stage:Reading Sonic & Knuckles ROM...",
        "total:?",  // set per case
        "pump",
        "stage:Writing Sonic & Knuckles ROM to combined ROM...",
        "pump",
        "progress:4096",
        "pump",
        "progress:8192",
        "pump",
        "stage:Reading Lock-On ROM...",
        "pump",
        "stage:Writing Lock-On ROM to combined ROM...",
        "pump",
        "progress:12288",
        "pump",
    };
    // The secondary file takes the output from 12388 to 20480 bytes, so 16384 and 20480 are
    // reported. The last count falls exactly on the end of the file.
    const std::vector<std::string> secondaryStage = {
        "acquire", "stage:Reading secondary ROM...",
        "pump",    "stage:Writing secondary ROM to combined ROM...",
        "pump",    "progress:16384",
        "pump",    "progress:20480",
        "pump",
    };
    struct Case {
        CartType Type;
        std::uint64_t Total;
        bool WithSecondary;
    };
    const Case cases[] = {
        {CartType::Sonic3, kRom1Length + kRom2Length, false},
        {CartType::Sonic2, kRom1Length + kRom2Length + kAnnounced, true},
    };
    const fs::path rom1 = Put("rom1.bin", Rom1_);
    const fs::path rom2 = Put("rom2.bin", Rom2_);
    for (const Case& c : cases) {
        const std::string code(FactsOfType(c.Type).Code);
        SCOPED_TRACE("type " + code);
        std::vector<std::string> expected = firstTwoStages;
        // Index 1 is the "total:?" entry above. For Sonic 2 the total is 8192 + 4196 + 262144 =
        // 274532: the secondary file is announced before it has been asked for, so its real 8092
        // bytes do not appear.
        expected[1] = "total:" + std::to_string(c.Total);
        if (c.WithSecondary) expected.insert(expected.end(), secondaryStage.begin(), secondaryStage.end());
        expected.push_back("pump");  // once the output is on disk, before it is put in place

        RecordingSink sink;
        // The path is set for Sonic 3 as well, so a needless request would succeed and show up as
        // additional calls.
        sink.SecondaryPath = Put("secondary.bin", Secondary_).string();
        const fs::path output = Dir_.Path() / ("out-" + code + ".bin");
        const CombineResult result = Combine(rom1, rom2, output, sink, {c.Type});
        ASSERT_EQ(result.Status, CombineStatus::Completed) << MessageText(result.Message);
        EXPECT_EQ(sink.Calls, expected);
        EXPECT_TRUE(ReadFile(output) == Combined(Rom1_, Rom2_, c.WithSecondary ? Secondary_ : ""));
    }
}

// The secondary file is announced at a fixed size but written whole.
TEST_F(CombineImagesTest, AppendsTheSecondaryFileWhateverItsLength) {
    const fs::path rom1 = Put("rom1.bin", Rom1_);
    const fs::path rom2 = Put("rom2.bin", Rom2_);
    // The longest case has 274489 bytes and an output of 286877. Its last count is 286720, which
    // is above the announced total of 274532, so a sink must cope with counts past the total.
    for (const std::size_t length : {std::size_t{1}, std::size_t{5000}, std::size_t{kAnnounced + 12345}}) {
        SCOPED_TRACE("secondary of " + std::to_string(length) + " bytes");
        const std::string secondary = FillerBytes(length, 30);
        RecordingSink sink;
        sink.SecondaryPath = Put("secondary.bin", secondary).string();
        const fs::path output = Dir_.Path() / "combined.bin";
        const CombineResult result = Combine(rom1, rom2, output, sink, CartType::Sonic2);
        ASSERT_EQ(result.Status, CombineStatus::Completed) << MessageText(result.Message);

        const std::string bytes = ReadFile(output);
        EXPECT_EQ(bytes.size(), kRom1Length + kRom2Length + length);
        EXPECT_TRUE(bytes == Combined(Rom1_, Rom2_, secondary));
        EXPECT_EQ(sink.Total(), kRom1Length + kRom2Length + kAnnounced);
        EXPECT_EQ(std::count(sink.Calls.begin(), sink.Calls.end(), "acquire"), 1);
        ASSERT_FALSE(sink.Counts().empty());
        // The integer division rounds down to the last full multiple of 4096; the remaining bytes
        // are not reported.
        EXPECT_EQ(sink.Counts().back(), bytes.size() / 4096 * 4096);
    }
}

// The type given decides both the announced total and the secondary stage,
// as its catalogue row says, for every type there is.
TEST_F(CombineImagesTest, AppendsTheSecondaryFileExactlyForTypesWhoseRowNeedsIt) {
    const fs::path rom1 = Put("rom1.bin", Rom1_);
    const fs::path rom2 = Put("rom2.bin", Rom2_);
    std::vector<CartFacts> carts(CartCatalogue().begin(), CartCatalogue().end());
    // The facts for the unknown type come from a separate function and are added here, so that
    // type is covered too.
    carts.push_back(UnknownCartFacts());
    for (const CartFacts& cart : carts) {
        SCOPED_TRACE("type " + std::string(cart.Code));
        RecordingSink sink;
        // Every type gets a usable secondary file. A wrong request then shows in the number of
        // calls and in the output's bytes, not as an abandoned run.
        sink.SecondaryPath = Put("secondary.bin", Secondary_).string();
        const fs::path output = Dir_.Path() / "combined.bin";
        const CombineResult result = Combine(rom1, rom2, output, sink, cart.Id);
        ASSERT_EQ(result.Status, CombineStatus::Completed) << MessageText(result.Message);
        // The expectation is read from the row itself, so a type added to the catalogue is covered
        // without a change here.
        const bool secondary = cart.NeedsSecondaryData;
        EXPECT_EQ(std::count(sink.Calls.begin(), sink.Calls.end(), "acquire"), secondary ? 1 : 0);
        EXPECT_EQ(sink.Has("stage:Reading secondary ROM..."), secondary);
        EXPECT_EQ(sink.Total(), kRom1Length + kRom2Length + (secondary ? kAnnounced : 0));
        EXPECT_TRUE(ReadFile(output) == Combined(Rom1_, Rom2_, secondary ? Secondary_ : ""));
    }
}

TEST_F(CombineImagesTest, GivingUpOnTheSecondaryFileLeavesTheOutputAsItWas) {
    for (const bool existing : {false, true}) {
        SCOPED_TRACE(existing ? "output exists" : "no output yet");
        const fs::path folder = Dir_.Path() / (existing ? "existing" : "new");
        const fs::path rom1 = Put(folder.filename() / "rom1.bin", Rom1_);
        const fs::path rom2 = Put(folder.filename() / "rom2.bin", Rom2_);
        const fs::path output = folder / "combined.bin";
        if (existing) WriteFile(output, FillerBytes(3000, 40));
        // Taken over the whole temporary folder, so a leftover beside the case's own folder would
        // be noticed as well.
        const auto before = Snapshot(Dir_.Path());

        // SecondaryPath stays unset, which makes AcquireSecondary return nullopt. Both ROM stages
        // are over by then, so the writer already has output that it must discard.
        RecordingSink sink;
        const CombineResult result = Combine(rom1, rom2, output, sink, CartType::Sonic2);
        EXPECT_EQ(result.Status, CombineStatus::Abandoned);
        // Giving up is the user's choice and not an error, so the result carries no text.
        EXPECT_EQ(MessageText(result.Message), "");
        EXPECT_TRUE(sink.Has("acquire"));
        EXPECT_EQ(Snapshot(Dir_.Path()), before);
    }
}

// Whichever sink call throws, the exception reaches the caller and the
// folder is left as it was.
TEST_F(CombineImagesTest, ExceptionFromTheSinkPropagatesAndLeavesNothingBehind) {
    const fs::path rom1 = Put("rom1.bin", Rom1_);
    const fs::path rom2 = Put("rom2.bin", Rom2_);
    const std::string secondary = Put("secondary.bin", Secondary_).string();

    // A complete run supplies the list of calls. The loop below then repeats the combination once
    // for each of them and stops it at that point.
    RecordingSink reference;
    reference.SecondaryPath = secondary;
    ASSERT_EQ(Combine(rom1, rom2, Dir_.Path() / "reference.bin", reference, CartType::Sonic2).Status,
              CombineStatus::Completed);
    // Removed before the snapshot is taken, so that the snapshot holds the inputs and the existing
    // output alone.
    fs::remove(Dir_.Path() / "reference.bin");

    const fs::path output = Put("combined.bin", FillerBytes(3000, 41));
    const auto before = Snapshot(Dir_.Path());
    for (std::size_t i = 0; i < reference.Calls.size(); ++i) {
        SCOPED_TRACE("throwing at call " + std::to_string(i) + ", " + reference.Calls[i]);
        RecordingSink sink;
        sink.SecondaryPath = secondary;
        // The sink throws in place of call i, after i calls have gone through. The last one is the
        // pump between finishing the output and putting it in place, so even there the old file
        // must survive.
        sink.ThrowAtCall = i;
        EXPECT_THROW(Combine(rom1, rom2, output, sink, CartType::Sonic2), SinkStop);
        EXPECT_EQ(Snapshot(Dir_.Path()), before);
    }
}

// Less than ROM 1's 8192 bytes, so writing fails while the first input is still being copied.
constexpr rlim_t kFileSizeLimit = 4096;

std::string LimitFileSize() {
    // By default SIGXFSZ ends the process. Once it is ignored, a write past the limit fails with
    // EFBIG, the reason the "disk full" case looks for.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{kFileSizeLimit, kFileSizeLimit};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return std::string("setrlimit: ") + std::strerror(errno);
    return {};
}

TEST_F(CombineImagesTest, FailuresNameTheFileAndLeaveEverythingAsItWas) {
    struct Paths {
        fs::path Folder, Rom1, Rom2, Secondary, Output;
    };
    // Says where a case runs: in the test process, in a child without privileges, or in a child
    // whose files may not grow past kFileSizeLimit.
    enum class Runner { InProcess, Unprivileged, FileSizeLimit };
    struct Case {
        const char* Label;
        Runner How;
        std::function<void(Paths&)> Arrange;
        // Points to the member of Paths that the message must name. It is resolved after Arrange,
        // so a case that changes a path is compared with the new one.
        fs::path Paths::*Named;
        const char* Reason;  // part of the message, where the system's own reason is known
    };
    const Case cases[] = {
        {"ROM 1 missing", Runner::InProcess, [](Paths& p) { fs::remove(p.Rom1); }, &Paths::Rom1, std::strerror(ENOENT)},
        {"ROM 1 is a device", Runner::InProcess, [](Paths& p) { p.Rom1 = "/dev/zero"; }, &Paths::Rom1, nullptr},
        {"ROM 2 missing", Runner::InProcess, [](Paths& p) { fs::remove(p.Rom2); }, &Paths::Rom2, std::strerror(ENOENT)},
        {"ROM 2 is a folder", Runner::InProcess,
         [](Paths& p) {
             p.Rom2 = p.Folder / "rom2-folder";
             fs::create_directory(p.Rom2);
         },
         &Paths::Rom2, nullptr},
        {"output folder missing", Runner::InProcess, [](Paths& p) { p.Output = p.Folder / "missing" / "out.bin"; },
         &Paths::Output, std::strerror(ENOENT)},
        {"output is a folder", Runner::InProcess,
         [](Paths& p) {
             p.Output = p.Folder / "out-folder";
             fs::create_directory(p.Output);
             // The file inside makes the snapshot show a folder that was emptied or replaced.
             WriteFile(p.Output / "keep.txt", "kept");
         },
         &Paths::Output, nullptr},
        {"secondary file empty", Runner::InProcess, [](Paths& p) { WriteFile(p.Secondary, ""); }, &Paths::Secondary,
         nullptr},
        {"output folder not writable", Runner::Unprivileged,
         [](Paths& p) {
             // The file itself is writable; only the folder is locked.
             const fs::path locked = p.Folder / "locked";
             fs::create_directory(locked);
             p.Output = locked / "out.bin";
             WriteFile(p.Output, FillerBytes(3000, 51));
             fs::permissions(p.Output, fs::perms(0644));
             // The file is given to the user the child runs as, so its own permissions allow
             // writing and the locked folder is the one obstacle left.
             if (::chown(p.Output.c_str(), UnprivilegedUid(), static_cast<gid_t>(-1)) != 0) {
                 throw std::runtime_error("chown failed");
             }
             // Locking comes last, because the file has to be created in the folder first.
             fs::permissions(locked, fs::perms(0555));
         },
         &Paths::Output, std::strerror(EACCES)},
        {"output is a read-only file", Runner::Unprivileged,
         [](Paths& p) {
             // The folder is open to all; only the file refuses writing.
             fs::permissions(p.Folder, fs::perms(0777));
             // Replacing a file by a rename needs write access to the folder alone, so the system
             // would allow that here. The refusal has to come from looking at the output file
             // itself.
             fs::permissions(p.Output, fs::perms(0444));
         },
         &Paths::Output, std::strerror(EACCES)},
        {"disk full", Runner::FileSizeLimit, [](Paths&) {}, &Paths::Output, std::strerror(EFBIG)},
    };

    // An unprivileged child must be able to reach the inputs.
    fs::permissions(Dir_.Path(), fs::perms(0755));
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        Paths p;
        // Each case has a folder of its own, so what one case locks or removes does not reach the
        // next.
        p.Folder = Dir_.Path() / ("case" + std::to_string(index++));
        fs::create_directory(p.Folder);
        fs::permissions(p.Folder, fs::perms(0755));
        p.Rom1 = Put(p.Folder.filename() / "rom1.bin", Rom1_);
        p.Rom2 = Put(p.Folder.filename() / "rom2.bin", Rom2_);
        p.Secondary = Put(p.Folder.filename() / "secondary.bin", Secondary_);
        p.Output = Put(p.Folder.filename() / "out.bin", FillerBytes(3000, 50));
        // The modes are set explicitly, so that the unprivileged child can read the inputs
        // whatever umask the tests run under.
        for (const fs::path& file : {p.Rom1, p.Rom2, p.Secondary, p.Output}) fs::permissions(file, fs::perms(0644));
        c.Arrange(p);
        // Taken after Arrange, because the arranged state is the one that the failed run must
        // leave behind.
        const auto before = Snapshot(p.Folder);

        RecordingSink sink;
        sink.SecondaryPath = p.Secondary.string();
        const auto run = [&] { return Combine(p.Rom1, p.Rom2, p.Output, sink, CartType::Sonic2); };
        CombineResult result{CombineStatus::Completed};
        if (c.How == Runner::InProcess) {
            result = run();
        } else {
            // The first function prepares the child and the second combines. What the child
            // records in sink stays in the child; the status and the message are sent back.
            const ChildRun child = RunInChild(c.How == Runner::Unprivileged ? DropPrivileges : LimitFileSize, run);
            // A child that could not drop its rights or set the limit proves nothing about the
            // writer, so the test stops here.
            ASSERT_EQ(child.SetupError, "");
            result = child.Result;
        }

        EXPECT_EQ(result.Status, CombineStatus::Failed);
        const std::string named = (p.*c.Named).string();
        EXPECT_NE(MessageText(result.Message).find(named), std::string::npos)
            << MessageText(result.Message) << "\ndoes not name " << named;
        // Cases without a Reason are checked for the file's name alone.
        if (c.Reason) {
            EXPECT_NE(MessageText(result.Message).find(c.Reason), std::string::npos) << MessageText(result.Message);
        }
        EXPECT_EQ(Snapshot(p.Folder), before);
    }
}

// The inputs are open before the output replaces one of them.
// The front ends refuse such an output (app/output_is_input.h); should one
// reach the writer all the same, every input is read whole before it goes.
TEST_F(CombineImagesTest, AnOutputOverAnInputIsWrittenWholeBeforeTheInputGoes) {
    for (const bool replaceRom1 : {true, false}) {
        SCOPED_TRACE(replaceRom1 ? "output is ROM 1" : "output is ROM 2");
        const std::string sub = replaceRom1 ? "one" : "two";
        const fs::path rom1 = Put(sub + "/rom1.bin", Rom1_);
        const fs::path rom2 = Put(sub + "/rom2.bin", Rom2_);
        // The output path is one of the inputs. Emptying it before reading would lose that input's
        // bytes, and the comparison with Combined would fail.
        const fs::path output = replaceRom1 ? rom1 : rom2;
        RecordingSink sink;
        const CombineResult result = Combine(rom1, rom2, output, sink, CartType::SonicAndKnuckles);
        ASSERT_EQ(result.Status, CombineStatus::Completed) << MessageText(result.Message);
        EXPECT_TRUE(ReadFile(output) == Combined(Rom1_, Rom2_));
        EXPECT_TRUE(ReadFile(replaceRom1 ? rom2 : rom1) == (replaceRom1 ? Rom2_ : Rom1_));
        // Two entries, the replaced input and the other one, mean that no temporary file was left.
        EXPECT_EQ(std::distance(fs::directory_iterator(Dir_.Path() / sub), fs::directory_iterator()), 2);
    }
}

// ChunkOffset is the chunk's place in the output, so a substituted byte has the index 949 or 1075
// minus ChunkOffset. A chunk of 126 bytes at 950 ends with offset 1075 and changes at index 125;
// with 125 bytes it ends at 1074 and stays as it is.
TEST(SubstitutePatchBytes, ChangesOnlyTheBytesOfTheChunkItIsGiven) {
    struct Case {
        std::uint64_t ChunkOffset;
        std::size_t Count;
        std::map<std::size_t, char> Substituted;  // index in the chunk
    };
    const Case cases[] = {
        {0, 949, {}},
        {0, 950, {{949, 0x02}}},
        {0, 1075, {{949, 0x02}}},
        {0, 1076, {{949, 0x02}, {1075, 0x2C}}},
        {949, 1, {{0, 0x02}}},
        {948, 1, {}},
        {950, 125, {}},
        {950, 126, {{125, 0x2C}}},
        {1000, 75, {}},
        {1075, 4096, {{0, 0x2C}}},
        {1076, 4096, {}},
        {4096, 4096, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("chunk at " + std::to_string(c.ChunkOffset) + " of " + std::to_string(c.Count) + " bytes");
        // The chunk lies in a larger buffer, so a write past its end shows.
        std::string buffer(c.Count + 16, 'x');
        SubstitutePatchBytes(buffer.data(), c.ChunkOffset, c.Count);
        // Runs over the 16 additional bytes too, which must still be 'x'.
        for (std::size_t i = 0; i < buffer.size(); ++i) {
            const auto substituted = c.Substituted.find(i);
            ASSERT_EQ(buffer[i], substituted == c.Substituted.end() ? 'x' : substituted->second) << "at index " << i;
        }
    }
}

// A file whose length cannot be told before it is read, or that changes while
// it is copied, must not end up cut short or padded in a complete output.
TEST_F(CombineImagesTest, AnInputThatIsNotWhatItAnnouncedFailsTheCombination) {
    struct Case {
        const char* Label;
        bool AsRom1;
        std::function<void(const fs::path& Rom2)> Change;  // at the first count, in the ROM 1 stage
        const char* Reason;
    };
    // Adds four bytes to the end of the file. The stream is a temporary, so it is closed, and the
    // bytes are in the file, before the copy goes on.
    const auto grow = [](const fs::path& Rom2) { std::ofstream(Rom2, std::ios::binary | std::ios::app) << "more"; };
    // Cuts ROM 2 from 4196 to 4000 bytes.
    const auto shrink = [](const fs::path& Rom2) { fs::resize_file(Rom2, 4000); };
    // Linux gives files such as /proc/self/status a size of 0 although reading them yields text.
    // Taken at its word, that size would make the input look empty.
    const Case cases[] = {
        {"ROM 2 grows", false, grow, "it changed while it was being read"},
        {"ROM 2 shrinks", false, shrink, "it changed while it was being read"},
        {"ROM 2 is a /proc file", false, nullptr, "its size cannot be known in advance"},
        {"ROM 1 is a /proc file", true, nullptr, "its size cannot be known in advance"},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        const fs::path folder = Dir_.Path() / ("case" + std::to_string(index++));
        fs::path rom1 = Put(folder.filename() / "rom1.bin", Rom1_);
        fs::path rom2 = Put(folder.filename() / "rom2.bin", Rom2_);
        const fs::path output = Put(folder.filename() / "out.bin", FillerBytes(3000, 70));
        // The conditional yields the variable itself, so the assignment changes whichever of the
        // two paths the case selects.
        if (!c.Change) (c.AsRom1 ? rom1 : rom2) = "/proc/self/status";
        const fs::path named = c.AsRom1 ? rom1 : rom2;

        class ChangingSink : public RecordingSink {
        public:
            std::function<void()> OnFirstCount;
            void SetProgress(std::uint64_t Count) override {
                // The exchange empties the hook before it is called, so it runs once. The first
                // count comes at 4096, when ROM 2's length is already part of the announced total
                // but none of its bytes have been copied.
                if (OnFirstCount) std::exchange(OnFirstCount, nullptr)();
                RecordingSink::SetProgress(Count);
            }
        } sink;
        if (c.Change) sink.OnFirstCount = [&] { c.Change(rom2); };
        const CombineResult result = Combine(rom1, rom2, output, sink, CartType::Sonic3);
        EXPECT_EQ(result.Status, CombineStatus::Failed);
        EXPECT_EQ(MessageText(result.Message), "Could not read \"" + named.string() + "\": " + c.Reason + ".");
        EXPECT_TRUE(ReadFile(output) == FillerBytes(3000, 70));
        // Three entries are the files put there at the start. A snapshot would not do here, since
        // two of the cases change ROM 2 on purpose.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 3);
    }
}

// An empty ROM 2 is accepted, unlike an empty secondary file, which fails the combination. The
// total is then ROM 1's length alone.
TEST_F(CombineImagesTest, AnEmptyRom2ContributesNothing) {
    const fs::path rom1 = Put("rom1.bin", Rom1_);
    const fs::path rom2 = Put("rom2.bin", "");
    const fs::path output = Dir_.Path() / "combined.bin";
    RecordingSink sink;
    const CombineResult result = Combine(rom1, rom2, output, sink, CartType::Unknown);
    ASSERT_EQ(result.Status, CombineStatus::Completed) << MessageText(result.Message);
    EXPECT_TRUE(ReadFile(output) == Combined(Rom1_, ""));
    EXPECT_EQ(sink.Total(), kRom1Length);
}

#if defined(__SANITIZE_ADDRESS__)
// GCC defines this macro under AddressSanitizer, while Clang can also be asked through
// __has_feature.
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The question sits in an #if of its own, because a preprocessor without __has_feature could not
// parse it in the same condition as the test for its existence.
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// Virtual memory this process uses now, in bytes.
rlim_t AddressSpaceInUse() {
    // The first number in statm is the size of the process's whole address space, counted in
    // pages, hence the multiplication by the page size below.
    std::ifstream statm("/proc/self/statm");
    rlim_t pages = 0;
    statm >> pages;
    return pages * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE));
}

// The inputs are copied through a fixed buffer, so a ROM 2 far larger than the
// memory the process may use still combines.
TEST_F(CombineImagesTest, ARom2LargerThanTheMemoryAllowedCombines) {
    if (kAddressSanitizer) GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit allows";
    // ROM 2 has 256 MiB and the process may grow by 96 MiB, so holding the input in memory, or
    // mapping it whole, would fail. The name hides the fixture's constant of the same name within
    // this test.
    constexpr std::uint64_t kRom2Length = 256ull << 20;
    constexpr rlim_t kHeadroom = 96ull << 20;
    const fs::path rom1 = Put("rom1.bin", Rom1_);
    const fs::path rom2 = Dir_.Path() / "sparse.bin";
    WriteFile(rom2, "");
    // Growing an empty file writes no data, and the added range reads as zeros, so the test needs
    // no 256 MiB buffer of its own.
    fs::resize_file(rom2, kRom2Length);
    const fs::path output = Dir_.Path() / "combined.bin";

    const ChildRun child = RunInChild(
        [&] {
            // Measured in the child just before the limit is set, because RLIMIT_AS also counts
            // what is already in use. A fixed limit could lie below that.
            const rlim_t limit = AddressSpaceInUse() + kHeadroom;
            const rlimit rl{limit, limit};
            if (::setrlimit(RLIMIT_AS, &rl) != 0) return std::string("setrlimit: ") + std::strerror(errno);
            return std::string();
        },
        [&] {
            RecordingSink sink;
            return CombineImages(rom1.string(), rom2.string(), output.string(), sink, CartType::Unknown, {});
        });
    ASSERT_EQ(child.SetupError, "");
    ASSERT_EQ(child.Result.Status, CombineStatus::Completed) << MessageText(child.Result.Message);
    EXPECT_EQ(fs::file_size(output), kRom1Length + kRom2Length);
}

// A count is reported only once the bytes up to it are in the file.
TEST_F(CombineImagesTest, ProgressNeverRunsAheadOfTheFile) {
    // Three full copy chunks and a remainder, so that the order is checked across several chunks.
    const std::string rom1 = FillerBytes(3 * kCopyChunkSize + 5000, 91);
    const fs::path rom1Path = Put("rom1.bin", rom1);
    const fs::path rom2 = Put("rom2.bin", Rom2_);
    RecordingSink sink;
    // The system calls are logged into the sink's own list, which puts writes and counts into one
    // sequence.
    ScriptedSystemCalls system(&sink.Calls);
    // Reads bring at most 3000 bytes, which does not divide 4096, so the reads do not line up with
    // the counts.
    system.Script.Limit("read input", 3000);
    const CombineResult result = Combine(rom1Path, rom2, Dir_.Path() / "out.bin", sink, CartType::Sonic3);
    ASSERT_EQ(result.Status, CombineStatus::Completed) << MessageText(result.Message);

    std::uint64_t written = 0;
    std::uint64_t lastCount = 0;
    for (const std::string& call : sink.Calls) {
        if (call.starts_with("wrote ")) {
            // An entry such as "wrote 8192+4096" stands for 4096 bytes at offset 8192. The offset
            // begins at index 6, after "wrote ".
            const std::size_t plus = call.find('+');
            // Each write must start where the one before ended, so written is the length of the
            // file so far without gaps or overlaps.
            EXPECT_EQ(std::stoull(call.substr(6, plus - 6)), written);
            written += std::stoull(call.substr(plus + 1));
        } else if (call.starts_with("progress:")) {
            lastCount = std::stoull(call.substr(9));
            EXPECT_LE(lastCount, written);
        }
    }
    EXPECT_EQ(written, rom1.size() + Rom2_.size());
    // The last count must not fall short either: it is the highest multiple of 4096 within the
    // bytes written.
    EXPECT_EQ(lastCount, written / 4096 * 4096);
    EXPECT_TRUE(ReadFile(Dir_.Path() / "out.bin") == Combined(rom1, Rom2_));
}

// A read that brings fewer bytes than asked is asked again; one that finds the
// file ended early fails, and no byte the file does not hold is written.
TEST_F(CombineImagesTest, ShortReadsAreReadOnAndAnEarlyEndFails) {
    const fs::path rom1 = Put("rom1.bin", Rom1_);
    const fs::path rom2 = Put("rom2.bin", Rom2_);
    const fs::path output = Put("combined.bin", FillerBytes(3000, 93));
    {
        RecordingSink sink;
        ScriptedSystemCalls system(&sink.Calls);
        // With 7 bytes a read, even the smallest input needs hundreds of reads, and each must
        // continue where the last one stopped.
        system.Script.Limit("read input", 7);
        const CombineResult result = Combine(rom1, rom2, Dir_.Path() / "short.bin", sink, CartType::Sonic3);
        ASSERT_EQ(result.Status, CombineStatus::Completed) << MessageText(result.Message);
        EXPECT_TRUE(ReadFile(Dir_.Path() / "short.bin") == Combined(Rom1_, Rom2_));
        // Removed so that the snapshot below does not include it.
        fs::remove(Dir_.Path() / "short.bin");
    }
    const auto before = Snapshot(Dir_.Path());
    // All three ends lie inside ROM 1, the last just one byte short of it, so ROM 1 is the file
    // the message has to name.
    for (const std::uint64_t end : {std::uint64_t{0}, std::uint64_t{1000}, std::uint64_t{kRom1Length - 1}}) {
        SCOPED_TRACE("inputs end at " + std::to_string(end));
        RecordingSink sink;
        ScriptedSystemCalls system(&sink.Calls);
        system.InputEndsAt = end;
        const CombineResult result = Combine(rom1, rom2, output, sink, CartType::Sonic3);
        EXPECT_EQ(result.Status, CombineStatus::Failed);
        EXPECT_EQ(MessageText(result.Message),
                  "Could not read \"" + rom1.string() + "\": it changed while it was being read.");
        for (const std::string& call : sink.Calls) {
            if (!call.starts_with("wrote ")) continue;
            const std::size_t plus = call.find('+');
            // Offset plus count is the end of a write. It may not lie past the point where the
            // input ended, which rules out padding with zeros or old buffer content.
            EXPECT_LE(std::stoull(call.substr(6, plus - 6)) + std::stoull(call.substr(plus + 1)), end) << call;
        }
        EXPECT_EQ(Snapshot(Dir_.Path()), before);
    }
}

}  // namespace
}  // namespace orvendel

namespace orvendel {
namespace {

// Gives an image's bytes a few at a time, as an unpacking source may, so
// that the header arrives in pieces.
class TricklingSource : public ImageSource {
public:
    TricklingSource(std::string Name, std::string Bytes) : Name_(std::move(Name)), Bytes_(std::move(Bytes)) {}
    const std::string& DisplayName() const override { return Name_; }
    std::uint64_t Length() const override { return Bytes_.size(); }
    // Returns at most 100 bytes whatever Count asks for, and 0 at the end. The header fields end
    // at 0x18E, 398 bytes in, so collecting them takes at least four reads.
    std::size_t Read(char* Buffer, std::size_t Count) override {
        // Position_ does not pass the size of Bytes_, so the subtraction cannot wrap around.
        const std::size_t got = std::min({Count, std::size_t{100}, Bytes_.size() - Position_});
        Bytes_.copy(Buffer, got, Position_);
        Position_ += got;
        return got;
    }

private:
    std::string Name_;
    std::string Bytes_;
    std::size_t Position_ = 0;
};

// The opener holds its own copies of the name and bytes, and each call makes a new source that
// starts at the first byte.
ImageOpener Trickling(const std::string& Name, const std::string& Bytes) {
    return [Name, Bytes] { return std::make_unique<TricklingSource>(Name, Bytes); };
}

// What was chosen is checked against the bytes copied, before anything is
// put in place.
TEST_F(CombineImagesTest, TheImagesCopiedMustStillBeWhatWasChosen) {
    struct Case {
        const char* Label;
        std::string Rom1;
        std::string Rom2;
        const char* Changed;  // the image named; none: it combines
    };
    const std::string sk = BuildCartImageOfType(CartType::SonicAndKnuckles, kRom1Length, 1);
    const std::string s3 = BuildCartImageOfType(CartType::Sonic3, kRom2Length, 2);
    // The limit is 2 MiB, so 2097153 bytes are one too many. The image cut to 300 bytes ends 12
    // characters into the title field and has no serial at all.
    const Case cases[] = {
        {"as chosen", sk, s3, nullptr},
        {"ROM 1 not Sonic & Knuckles", BuildCartImageOfType(CartType::Sonic3, kRom1Length, 3), s3, "rom1"},
        {"ROM 1 past the lock-on limit", BuildCartImageOfType(CartType::SonicAndKnuckles, 2097153, 4), s3, "rom1"},
        {"ROM 1 shorter than its header", sk.substr(0, 300), s3, "rom1"},
        {"ROM 2 of another type", sk, BuildCartImageOfType(CartType::Sonic1, kRom2Length, 5), "rom2"},
        {"ROM 2 no longer acceptable", sk, BuildCartImageOfType(CartType::SonicAndKnuckles, 2097153, 6), "rom2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        // Written again for each case, because the case that succeeds replaces it.
        const fs::path output = Put("out.bin", "theirs");
        RecordingSink sink;
        // Unlike the fixture's default settings these pass true as the second value. With the
        // default, inputs made of filler, without a cartridge header, combine.
        const CombineResult result =
            CombineImages(Trickling("rom1", c.Rom1), Trickling("rom2", c.Rom2), output.string(), sink, CartType::Sonic3,
                          {ReplacePolicy::ReplaceExisting, true, {}});
        if (c.Changed == nullptr) {
            ASSERT_EQ(result.Status, CombineStatus::Completed) << MessageText(result.Message);
            EXPECT_TRUE(ReadFile(output) == Combined(c.Rom1, c.Rom2));
        } else {
            EXPECT_EQ(result.Status, CombineStatus::Failed);
            EXPECT_EQ(MessageText(result.Message), "Could not use \"" + std::string(c.Changed) +
                                                       "\": it changed since it was chosen; select it again.");
            // The old content shows that the mismatch was found before the output was put in
            // place.
            EXPECT_EQ(ReadFile(output), "theirs");
        }
    }
}

// Every byte put into the output is handed on, in order.
TEST_F(CombineImagesTest, TheObserverGetsExactlyTheBytesWritten) {
    const fs::path rom1 = Put("rom1.bin", Rom1_);
    const fs::path rom2 = Put("rom2.bin", Rom2_);
    const fs::path output = Dir_.Path() / "out.bin";
    std::string observed;
    RecordingSink sink;
    sink.SecondaryPath = Put("secondary.bin", Secondary_).string();
    const CombineResult result = Combine(rom1, rom2, output, sink, CartType::Sonic2,
                                         {ReplacePolicy::KeepExisting, {}, [&](const char* Bytes, std::size_t Count) {
                                              // Appends a copy of each piece as it comes, so
                                              // nothing here depends on the buffer after the call
                                              // returns.
                                              observed.append(Bytes, Count);
                                          }});
    ASSERT_EQ(result.Status, CombineStatus::Completed) << MessageText(result.Message);
    // Combined contains the substituted bytes, so the observer must receive the data after the
    // substitution and not as it was read.
    EXPECT_TRUE(observed == Combined(Rom1_, Rom2_, Secondary_));
}

}  // namespace
}  // namespace orvendel
