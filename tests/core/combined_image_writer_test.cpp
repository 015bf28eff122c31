#include "combined_image_writer.h"

#include <gtest/gtest.h>
#include <fcntl.h>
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

#include "file_system.h"
#include "posix_file_system.h"
#include "cart_image_builder.h"
#include "child_process.h"
#include "temp_folder.h"
#include "tests/support/expected_output.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kRom1Length = 8192;
constexpr std::size_t kRom2Length = 4096 + 100;
constexpr std::size_t kSecondaryLength = 8092;  // the three end exactly at 20480
constexpr std::uint64_t kAnnounced = 262144;

std::string Combined(const std::string& Rom1, const std::string& Rom2, const std::string& Secondary = "") {
    return orvendel::ExpectedCombinedImage(Rom1, Rom2, Secondary);
}

void AddToSnapshot(const fs::path& Root, const fs::path& Folder, std::map<std::string, std::string>& Entries) {
    for (const auto& entry : fs::directory_iterator(Folder)) {
        const fs::file_status status = entry.symlink_status();
        std::ostringstream text;
        text << std::oct << static_cast<unsigned>(status.permissions()) << ' ';
        if (fs::is_symlink(status)) {
            text << "link to " << fs::read_symlink(entry.path()).string();
        } else if (fs::is_directory(status)) {
            text << "folder";
            AddToSnapshot(Root, entry.path(), Entries);
        } else if (fs::is_regular_file(status)) {
            text << "file " << ReadFile(entry.path());
        } else {
            text << "other";
        }
        Entries[entry.path().lexically_relative(Root).string()] = text.str();
    }
}

// Every file and folder below Root with its mode and bytes, so that any
// change, leftover or missing entry shows in a comparison. Links are not followed.
std::map<std::string, std::string> Snapshot(const fs::path& Root) {
    std::map<std::string, std::string> entries;
    AddToSnapshot(Root, Root, entries);
    return entries;
}

std::string Octal(unsigned Mode) {
    std::ostringstream text;
    text << '0' << std::oct << Mode;
    return text.str();
}

unsigned ModeOf(const fs::path& Path) {
    struct stat info {};
    if (::stat(Path.c_str(), &info) != 0) return ~0u;
    return info.st_mode & 07777;
}

struct SinkStop : std::runtime_error {
    SinkStop() : std::runtime_error("stopped by the sink") {}
};

class RecordingSink : public ProgressSink {
public:
    std::vector<std::string> Calls;
    std::optional<std::string> SecondaryPath;  // none: the user gives up
    std::optional<std::size_t> ThrowAtCall;    // index in Calls

    void SetStage(std::string_view Text) override { Record("stage:" + std::string(Text)); }
    void SetTotal(std::uint64_t Total) override { Record("total:" + std::to_string(Total)); }
    void SetProgress(std::uint64_t Count) override { Record("progress:" + std::to_string(Count)); }
    void Pump() override { Record("pump"); }
    std::optional<InputFile> AcquireSecondary() override {
        Record("acquire");
        if (!SecondaryPath) return std::nullopt;
        return InputFile(*SecondaryPath);
    }

    // Answers the kind query with Kinds in turn, the last one repeated, and
    // notes each query among the calls.
    std::function<CartType()> Query(std::vector<CartType> Kinds) {
        return [this, Kinds = std::move(Kinds), asked = std::size_t{0}]() mutable {
            Calls.push_back("query");
            return Kinds[std::min(asked++, Kinds.size() - 1)];
        };
    }

    std::uint64_t Total() const {
        for (const std::string& call : Calls) {
            if (call.rfind("total:", 0) == 0) return std::stoull(call.substr(6));
        }
        return 0;
    }
    std::vector<std::uint64_t> Counts() const {
        std::vector<std::uint64_t> counts;
        for (const std::string& call : Calls) {
            if (call.rfind("progress:", 0) == 0) counts.push_back(std::stoull(call.substr(9)));
        }
        return counts;
    }
    bool Has(const std::string& Call) const {
        return std::find(Calls.begin(), Calls.end(), Call) != Calls.end();
    }

private:
    void Record(std::string Call) {
        if (ThrowAtCall && Calls.size() == *ThrowAtCall) throw SinkStop();
        Calls.push_back(std::move(Call));
    }
};

class CombineImagesTest : public ::testing::Test {
protected:
    fs::path Put(const fs::path& Name, const std::string& Bytes) {
        const fs::path path = Dir_.Path() / Name;
        fs::create_directories(path.parent_path());
        WriteFile(path, Bytes);
        return path;
    }

    CombineResult Combine(const fs::path& Rom1, const fs::path& Rom2, const fs::path& Output, RecordingSink& Sink,
                          std::vector<CartType> Kinds) {
        return CombineImages(Rom1.string(), Rom2.string(), Output.string(), Sink, Sink.Query(std::move(Kinds)));
    }

    TempFolder Dir_;
    const std::string Rom1_ = FillerBytes(kRom1Length, 1);
    const std::string Rom2_ = FillerBytes(kRom2Length, 2);
    const std::string Secondary_ = FillerBytes(kSecondaryLength, 3);
};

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
        const CombineResult result = Combine(Put("rom1.bin", rom1), Put("rom2.bin", rom2), output, sink, {"S3"});
        ASSERT_EQ(result.Outcome, CombineOutcome::Completed) << result.Message;
        EXPECT_EQ(result.Message, "");

        const std::string bytes = ReadFile(output);
        ASSERT_EQ(bytes.size(), rom1.size() + rom2.size());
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
    const CombineResult result = Combine(Put("sk.bin", rom1), Put("s3.bin", rom2), output, sink, {"S3"});
    ASSERT_EQ(result.Outcome, CombineOutcome::Completed) << result.Message;

    const std::string bytes = ReadFile(output);
    EXPECT_EQ(bytes.size(), 2 * twoMiB);
    EXPECT_TRUE(bytes == Combined(rom1, rom2));
    EXPECT_EQ(sink.Total(), bytes.size());
    EXPECT_FALSE(sink.Has("acquire"));

    std::vector<std::uint64_t> expectedCounts;
    for (std::uint64_t n = 4096; n <= bytes.size(); n += 4096) expectedCounts.push_back(n);
    EXPECT_EQ(sink.Counts(), expectedCounts);
}

TEST_F(CombineImagesTest, ReportsStagesTotalsAndProgressInOrder) {
    const std::vector<std::string> firstTwoStages = {
        "stage:Reading Sonic & Knuckles ROM...",
        "query",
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
        "query",
    };
    const std::vector<std::string> secondaryStage = {
        "acquire",
        "stage:Reading secondary ROM...",
        "pump",
        "stage:Writing secondary ROM to combined ROM...",
        "pump",
        "progress:16384",
        "pump",
        "progress:20480",
        "pump",
    };
    struct Case {
        CartType Kind;
        std::uint64_t Total;
        bool WithSecondary;
    };
    const Case cases[] = {
        {"S3", kRom1Length + kRom2Length, false},
        {"S2", kRom1Length + kRom2Length + kAnnounced, true},
    };
    const fs::path rom1 = Put("rom1.bin", Rom1_);
    const fs::path rom2 = Put("rom2.bin", Rom2_);
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + c.Kind);
        std::vector<std::string> expected = firstTwoStages;
        expected[2] = "total:" + std::to_string(c.Total);
        if (c.WithSecondary) expected.insert(expected.end(), secondaryStage.begin(), secondaryStage.end());

        RecordingSink sink;
        sink.SecondaryPath = Put("secondary.bin", Secondary_).string();
        const fs::path output = Dir_.Path() / ("out-" + c.Kind + ".bin");
        const CombineResult result = Combine(rom1, rom2, output, sink, {c.Kind});
        ASSERT_EQ(result.Outcome, CombineOutcome::Completed) << result.Message;
        EXPECT_EQ(sink.Calls, expected);
        EXPECT_TRUE(ReadFile(output) == Combined(Rom1_, Rom2_, c.WithSecondary ? Secondary_ : ""));
    }
}

// The secondary file is announced at a fixed size but written whole.
TEST_F(CombineImagesTest, AppendsTheSecondaryFileWhateverItsLength) {
    const fs::path rom1 = Put("rom1.bin", Rom1_);
    const fs::path rom2 = Put("rom2.bin", Rom2_);
    for (const std::size_t length : {std::size_t{1}, std::size_t{5000}, std::size_t{kAnnounced + 12345}}) {
        SCOPED_TRACE("secondary of " + std::to_string(length) + " bytes");
        const std::string secondary = FillerBytes(length, 30);
        RecordingSink sink;
        sink.SecondaryPath = Put("secondary.bin", secondary).string();
        const fs::path output = Dir_.Path() / "combined.bin";
        const CombineResult result = Combine(rom1, rom2, output, sink, {"S2"});
        ASSERT_EQ(result.Outcome, CombineOutcome::Completed) << result.Message;

        const std::string bytes = ReadFile(output);
        EXPECT_EQ(bytes.size(), kRom1Length + kRom2Length + length);
        EXPECT_TRUE(bytes == Combined(Rom1_, Rom2_, secondary));
        EXPECT_EQ(sink.Total(), kRom1Length + kRom2Length + kAnnounced);
        EXPECT_EQ(std::count(sink.Calls.begin(), sink.Calls.end(), "acquire"), 1);
        ASSERT_FALSE(sink.Counts().empty());
        EXPECT_EQ(sink.Counts().back(), bytes.size() / 4096 * 4096);
    }
}

TEST_F(CombineImagesTest, OnlyKindS2AcquiresASecondaryFile) {
    const fs::path rom1 = Put("rom1.bin", Rom1_);
    const fs::path rom2 = Put("rom2.bin", Rom2_);
    for (const CartType kind : {"SK", "S3", "S2B", "S1", "s2", "?", ""}) {
        SCOPED_TRACE("kind \"" + kind + "\"");
        RecordingSink sink;
        sink.SecondaryPath = Put("secondary.bin", Secondary_).string();
        const fs::path output = Dir_.Path() / "combined.bin";
        const CombineResult result = Combine(rom1, rom2, output, sink, {kind});
        ASSERT_EQ(result.Outcome, CombineOutcome::Completed) << result.Message;
        EXPECT_FALSE(sink.Has("acquire"));
        EXPECT_EQ(sink.Total(), kRom1Length + kRom2Length);
        EXPECT_TRUE(ReadFile(output) == Combined(Rom1_, Rom2_));
    }
}

// The kind may change while the user interface runs during the first stages.
TEST_F(CombineImagesTest, AsksTheKindForTheTotalAndAgainForTheSecondaryStage) {
    struct Case {
        std::vector<CartType> Answers;
        std::uint64_t Total;
        bool WithSecondary;
    };
    const Case cases[] = {
        {{"S2", "S3"}, kRom1Length + kRom2Length + kAnnounced, false},
        {{"S3", "S2"}, kRom1Length + kRom2Length, true},
    };
    const fs::path rom1 = Put("rom1.bin", Rom1_);
    const fs::path rom2 = Put("rom2.bin", Rom2_);
    for (const Case& c : cases) {
        SCOPED_TRACE("answers " + c.Answers[0] + " then " + c.Answers[1]);
        RecordingSink sink;
        sink.SecondaryPath = Put("secondary.bin", Secondary_).string();
        const fs::path output = Dir_.Path() / "combined.bin";
        const CombineResult result = Combine(rom1, rom2, output, sink, c.Answers);
        ASSERT_EQ(result.Outcome, CombineOutcome::Completed) << result.Message;
        EXPECT_EQ(std::count(sink.Calls.begin(), sink.Calls.end(), "query"), 2);
        EXPECT_EQ(sink.Total(), c.Total);
        EXPECT_EQ(sink.Has("acquire"), c.WithSecondary);
        EXPECT_EQ(sink.Has("stage:Reading secondary ROM..."), c.WithSecondary);
        EXPECT_TRUE(ReadFile(output) == Combined(Rom1_, Rom2_, c.WithSecondary ? Secondary_ : ""));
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
        const auto before = Snapshot(Dir_.Path());

        RecordingSink sink;
        const CombineResult result = Combine(rom1, rom2, output, sink, {"S2"});
        EXPECT_EQ(result.Outcome, CombineOutcome::Abandoned);
        EXPECT_EQ(result.Message, "");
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

    RecordingSink reference;
    reference.SecondaryPath = secondary;
    ASSERT_EQ(Combine(rom1, rom2, Dir_.Path() / "reference.bin", reference, {"S2"}).Outcome,
              CombineOutcome::Completed);
    fs::remove(Dir_.Path() / "reference.bin");

    const fs::path output = Put("combined.bin", FillerBytes(3000, 41));
    const auto before = Snapshot(Dir_.Path());
    for (std::size_t i = 0; i < reference.Calls.size(); ++i) {
        if (reference.Calls[i] == "query") continue;
        SCOPED_TRACE("throwing at call " + std::to_string(i) + ", " + reference.Calls[i]);
        RecordingSink sink;
        sink.SecondaryPath = secondary;
        sink.ThrowAtCall = i;
        EXPECT_THROW(Combine(rom1, rom2, output, sink, {"S2"}), SinkStop);
        EXPECT_EQ(Snapshot(Dir_.Path()), before);
    }
}

// Runs a combination in a child process, so that it can lose privileges or
// meet a file size limit without affecting the test process.
struct ChildRun {
    std::string SetupError;  // the child could not prepare itself
    CombineResult Result{CombineOutcome::Completed, {}};
};

ChildRun RunInChild(const std::function<std::string()>& Prepare, const std::function<CombineResult()>& Run) {
    const ChildReport report = RunInChildProcess([&]() -> std::string {
        const std::string error = Prepare();
        if (!error.empty()) return "X" + error;
        const CombineResult result = Run();
        return std::to_string(static_cast<int>(result.Outcome)) + result.Message;
    });
    if (!report.Finished || report.Text.empty()) return {report.Text.empty() ? "child sent nothing" : report.Text, {}};
    if (report.Text[0] == 'X') return {report.Text.substr(1), {}};
    return {{}, {static_cast<CombineOutcome>(report.Text[0] - '0'), report.Text.substr(1)}};
}

constexpr rlim_t kFileSizeLimit = 4096;

std::string LimitFileSize() {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{kFileSizeLimit, kFileSizeLimit};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return std::string("setrlimit: ") + std::strerror(errno);
    return {};
}

TEST_F(CombineImagesTest, FailuresNameTheFileAndLeaveEverythingAsItWas) {
    struct Paths {
        fs::path Folder, Rom1, Rom2, Secondary, Output;
    };
    enum class Runner { InProcess, Unprivileged, FileSizeLimit };
    struct Case {
        const char* Label;
        Runner How;
        std::function<void(Paths&)> Arrange;
        fs::path Paths::*Named;
        const char* Reason;  // part of the message, where the system's own reason is known
    };
    const Case cases[] = {
        {"ROM 1 missing", Runner::InProcess, [](Paths& p) { fs::remove(p.Rom1); }, &Paths::Rom1,
         std::strerror(ENOENT)},
        {"ROM 1 is a device", Runner::InProcess, [](Paths& p) { p.Rom1 = "/dev/zero"; }, &Paths::Rom1, nullptr},
        {"ROM 2 missing", Runner::InProcess, [](Paths& p) { fs::remove(p.Rom2); }, &Paths::Rom2,
         std::strerror(ENOENT)},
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
             if (::chown(p.Output.c_str(), UnprivilegedUid(), static_cast<gid_t>(-1)) != 0) {
                 throw std::runtime_error("chown failed");
             }
             fs::permissions(locked, fs::perms(0555));
         },
         &Paths::Output, std::strerror(EACCES)},
        {"output is a read-only file", Runner::Unprivileged,
         [](Paths& p) {
             // The folder is open to all; only the file refuses writing.
             fs::permissions(p.Folder, fs::perms(0777));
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
        p.Folder = Dir_.Path() / ("case" + std::to_string(index++));
        fs::create_directory(p.Folder);
        fs::permissions(p.Folder, fs::perms(0755));
        p.Rom1 = Put(p.Folder.filename() / "rom1.bin", Rom1_);
        p.Rom2 = Put(p.Folder.filename() / "rom2.bin", Rom2_);
        p.Secondary = Put(p.Folder.filename() / "secondary.bin", Secondary_);
        p.Output = Put(p.Folder.filename() / "out.bin", FillerBytes(3000, 50));
        for (const fs::path& file : {p.Rom1, p.Rom2, p.Secondary, p.Output}) fs::permissions(file, fs::perms(0644));
        c.Arrange(p);
        const auto before = Snapshot(p.Folder);

        RecordingSink sink;
        sink.SecondaryPath = p.Secondary.string();
        const auto run = [&] { return Combine(p.Rom1, p.Rom2, p.Output, sink, {"S2"}); };
        CombineResult result{CombineOutcome::Completed, {}};
        if (c.How == Runner::InProcess) {
            result = run();
        } else {
            const ChildRun child = RunInChild(c.How == Runner::Unprivileged ? DropPrivileges : LimitFileSize, run);
            ASSERT_EQ(child.SetupError, "");
            result = child.Result;
        }

        EXPECT_EQ(result.Outcome, CombineOutcome::Failed);
        const std::string named = (p.*c.Named).string();
        EXPECT_NE(result.Message.find(named), std::string::npos) << result.Message << "\ndoes not name " << named;
        if (c.Reason) {
            EXPECT_NE(result.Message.find(c.Reason), std::string::npos) << result.Message;
        }
        EXPECT_EQ(Snapshot(p.Folder), before);
    }
}

// The inputs are open before the output replaces one of them.
TEST_F(CombineImagesTest, OutputMayReplaceAnInput) {
    for (const bool replaceRom1 : {true, false}) {
        SCOPED_TRACE(replaceRom1 ? "output is ROM 1" : "output is ROM 2");
        const std::string sub = replaceRom1 ? "one" : "two";
        const fs::path rom1 = Put(sub + "/rom1.bin", Rom1_);
        const fs::path rom2 = Put(sub + "/rom2.bin", Rom2_);
        const fs::path output = replaceRom1 ? rom1 : rom2;
        RecordingSink sink;
        const CombineResult result = Combine(rom1, rom2, output, sink, {"SK"});
        ASSERT_EQ(result.Outcome, CombineOutcome::Completed) << result.Message;
        EXPECT_TRUE(ReadFile(output) == Combined(Rom1_, Rom2_));
        EXPECT_TRUE(ReadFile(replaceRom1 ? rom2 : rom1) == (replaceRom1 ? Rom2_ : Rom1_));
        EXPECT_EQ(std::distance(fs::directory_iterator(Dir_.Path() / sub), fs::directory_iterator()), 2);
    }
}

TEST_F(CombineImagesTest, OutputThroughALinkReplacesTheFileItPointsAt) {
    const fs::path rom1 = Put("rom1.bin", Rom1_);
    const fs::path rom2 = Put("rom2.bin", Rom2_);
    const fs::path target = Put("data/target.bin", FillerBytes(3000, 60));
    fs::permissions(target, fs::perms(0640));
    const fs::path link = Dir_.Path() / "link.bin";
    fs::create_symlink("data/target.bin", link);  // relative to the link, not to the working folder
    const auto before = Snapshot(Dir_.Path());

    RecordingSink sink;
    const CombineResult result = Combine(rom1, rom2, link, sink, {"S3"});
    ASSERT_EQ(result.Outcome, CombineOutcome::Completed) << result.Message;

    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
    EXPECT_EQ(fs::read_symlink(link), "data/target.bin");
    EXPECT_TRUE(ReadFile(target) == Combined(Rom1_, Rom2_));
    EXPECT_EQ(ModeOf(target), 0640u);
    auto expected = before;
    expected["data/target.bin"] = "640 file " + Combined(Rom1_, Rom2_);
    EXPECT_EQ(Snapshot(Dir_.Path()), expected);
}

class UmaskGuard {
public:
    explicit UmaskGuard(mode_t Mask) : Old_(::umask(Mask)) {}
    ~UmaskGuard() { ::umask(Old_); }

private:
    mode_t Old_;
};

TEST_F(CombineImagesTest, NewOutputFollowsTheUmaskAndAReplacedOneKeepsItsMode) {
    const fs::path rom1 = Put("rom1.bin", Rom1_);
    const fs::path rom2 = Put("rom2.bin", Rom2_);
    for (const mode_t mask : {022u, 077u, 002u, 027u}) {
        SCOPED_TRACE("umask " + Octal(mask));
        const fs::path output = Dir_.Path() / ("new" + std::to_string(mask) + ".bin");
        RecordingSink sink;
        CombineResult result{CombineOutcome::Failed, {}};
        {
            UmaskGuard guard(mask);
            result = Combine(rom1, rom2, output, sink, {"S3"});
        }
        ASSERT_EQ(result.Outcome, CombineOutcome::Completed) << result.Message;
        EXPECT_EQ(ModeOf(output), 0666u & ~mask);
    }
    for (const unsigned mode : {0600u, 0640u, 0604u, 0755u}) {
        SCOPED_TRACE("existing mode " + Octal(mode));
        const fs::path output = Put("existing" + std::to_string(mode) + ".bin", "old");
        ASSERT_EQ(::chmod(output.c_str(), mode), 0);
        RecordingSink sink;
        const CombineResult result = Combine(rom1, rom2, output, sink, {"S3"});
        ASSERT_EQ(result.Outcome, CombineOutcome::Completed) << result.Message;
        EXPECT_EQ(ModeOf(output), mode);
        EXPECT_TRUE(ReadFile(output) == Combined(Rom1_, Rom2_));
    }
}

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
        for (std::size_t i = 0; i < buffer.size(); ++i) {
            const auto substituted = c.Substituted.find(i);
            ASSERT_EQ(buffer[i], substituted == c.Substituted.end() ? 'x' : substituted->second) << "at index " << i;
        }
    }
}

TEST_F(CombineImagesTest, ALongOutputNameWorks) {
    const fs::path rom1 = Put("rom1.bin", Rom1_);
    const fs::path rom2 = Put("rom2.bin", Rom2_);
    for (const std::size_t length : {std::size_t{248}, std::size_t{251}, std::size_t{255}}) {
        SCOPED_TRACE("name of " + std::to_string(length) + " bytes");
        const fs::path output = Dir_.Path() / (std::string(length - 4, 'n') + ".bin");
        RecordingSink sink;
        const CombineResult result = Combine(rom1, rom2, output, sink, {"S3"});
        ASSERT_EQ(result.Outcome, CombineOutcome::Completed) << result.Message;
        EXPECT_TRUE(ReadFile(output) == Combined(Rom1_, Rom2_));
        fs::remove(output);
    }
}

TEST_F(CombineImagesTest, ALinkToAFileNotYetThereCreatesItAndKeepsTheLink) {
    const fs::path rom1 = Put("rom1.bin", Rom1_);
    const fs::path rom2 = Put("rom2.bin", Rom2_);
    fs::create_directories(Dir_.Path() / "data");
    struct Case {
        const char* Label;
        std::vector<std::pair<std::string, std::string>> Links;  // link, what it holds; the first is the output
        std::string Target;                                        // below Dir_
    };
    const Case cases[] = {
        {"one link", {{"new.bin", "data/new.bin"}}, "data/new.bin"},
        {"a chain", {{"outer.bin", "data/inner.bin"}, {"data/inner.bin", "end.bin"}}, "data/end.bin"},
        {"an absolute link", {{"abs.bin", (Dir_.Path() / "data/abs-target.bin").string()}}, "data/abs-target.bin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        for (const auto& [link, content] : c.Links) fs::create_symlink(content, Dir_.Path() / link);
        RecordingSink sink;
        const CombineResult result = Combine(rom1, rom2, Dir_.Path() / c.Links[0].first, sink, {"S3"});
        ASSERT_EQ(result.Outcome, CombineOutcome::Completed) << result.Message;
        for (const auto& [link, content] : c.Links) {
            EXPECT_TRUE(fs::is_symlink(fs::symlink_status(Dir_.Path() / link))) << link;
            EXPECT_EQ(fs::read_symlink(Dir_.Path() / link).string(), content);
        }
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Dir_.Path() / c.Target)));
        EXPECT_TRUE(ReadFile(Dir_.Path() / c.Target) == Combined(Rom1_, Rom2_));
    }
}

TEST_F(CombineImagesTest, ALinkThatCannotBeFollowedFailsNamingWhy) {
    const fs::path rom1 = Put("rom1.bin", Rom1_);
    const fs::path rom2 = Put("rom2.bin", Rom2_);
    fs::create_symlink("nowhere/out.bin", Dir_.Path() / "missing-folder.bin");
    fs::create_symlink("loop-b.bin", Dir_.Path() / "loop-a.bin");
    fs::create_symlink("loop-a.bin", Dir_.Path() / "loop-b.bin");
    const auto before = Snapshot(Dir_.Path());
    struct Case {
        const char* Link;
        std::string Reason;
    };
    const Case cases[] = {
        {"missing-folder.bin", "\"" + (Dir_.Path() / "nowhere").string() + "\", does not exist"},
        {"loop-a.bin", std::strerror(ELOOP)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Link);
        const fs::path link = Dir_.Path() / c.Link;
        RecordingSink sink;
        const CombineResult result = Combine(rom1, rom2, link, sink, {"S3"});
        EXPECT_EQ(result.Outcome, CombineOutcome::Failed);
        EXPECT_NE(result.Message.find("\"" + link.string() + "\""), std::string::npos) << result.Message;
        EXPECT_NE(result.Message.find(c.Reason), std::string::npos) << result.Message;
        EXPECT_EQ(Snapshot(Dir_.Path()), before);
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
    const auto grow = [](const fs::path& Rom2) {
        std::ofstream(Rom2, std::ios::binary | std::ios::app) << "more";
    };
    const auto shrink = [](const fs::path& Rom2) { fs::resize_file(Rom2, 4000); };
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
        if (!c.Change) (c.AsRom1 ? rom1 : rom2) = "/proc/self/status";
        const fs::path named = c.AsRom1 ? rom1 : rom2;

        class ChangingSink : public RecordingSink {
        public:
            std::function<void()> OnFirstCount;
            void SetProgress(std::uint64_t Count) override {
                if (OnFirstCount) std::exchange(OnFirstCount, nullptr)();
                RecordingSink::SetProgress(Count);
            }
        } sink;
        if (c.Change) sink.OnFirstCount = [&] { c.Change(rom2); };
        const CombineResult result = Combine(rom1, rom2, output, sink, {"S3"});
        EXPECT_EQ(result.Outcome, CombineOutcome::Failed);
        EXPECT_EQ(result.Message, "Could not read \"" + named.string() + "\": " + c.Reason + ".");
        EXPECT_TRUE(ReadFile(output) == FillerBytes(3000, 70));
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 3);
    }
}

TEST_F(CombineImagesTest, AnEmptyRom2ContributesNothing) {
    const fs::path rom1 = Put("rom1.bin", Rom1_);
    const fs::path rom2 = Put("rom2.bin", "");
    const fs::path output = Dir_.Path() / "combined.bin";
    RecordingSink sink;
    const CombineResult result = Combine(rom1, rom2, output, sink, {"?"});
    ASSERT_EQ(result.Outcome, CombineOutcome::Completed) << result.Message;
    EXPECT_TRUE(ReadFile(output) == Combined(Rom1_, ""));
    EXPECT_EQ(sink.Total(), kRom1Length);
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// Virtual memory this process uses now, in bytes.
rlim_t AddressSpaceInUse() {
    std::ifstream statm("/proc/self/statm");
    rlim_t pages = 0;
    statm >> pages;
    return pages * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE));
}

// The inputs are copied through a fixed buffer, so a ROM 2 far larger than the
// memory the process may use still combines.
TEST_F(CombineImagesTest, ARom2LargerThanTheMemoryAllowedCombines) {
    if (kAddressSanitizer) GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit allows";
    constexpr std::uint64_t kRom2Length = 256ull << 20;
    constexpr rlim_t kHeadroom = 96ull << 20;
    const fs::path rom1 = Put("rom1.bin", Rom1_);
    const fs::path rom2 = Dir_.Path() / "sparse.bin";
    WriteFile(rom2, "");
    fs::resize_file(rom2, kRom2Length);
    const fs::path output = Dir_.Path() / "combined.bin";

    const ChildRun child = RunInChild(
        [&] {
            const rlim_t limit = AddressSpaceInUse() + kHeadroom;
            const rlimit rl{limit, limit};
            if (::setrlimit(RLIMIT_AS, &rl) != 0) return std::string("setrlimit: ") + std::strerror(errno);
            return std::string();
        },
        [&] {
            RecordingSink sink;
            return CombineImages(rom1.string(), rom2.string(), output.string(), sink, [] { return CartType("?"); });
        });
    ASSERT_EQ(child.SetupError, "");
    ASSERT_EQ(child.Result.Outcome, CombineOutcome::Completed) << child.Result.Message;
    EXPECT_EQ(fs::file_size(output), kRom1Length + kRom2Length);
}

// Whenever the process is killed before the commit, the folder holds what it
// held before: the file being written has no name yet.
TEST_F(CombineImagesTest, KillingTheProcessBeforeTheCommitLeavesNothingBehind) {
    const fs::path rom1 = Put("rom1.bin", Rom1_);
    const fs::path rom2 = Put("rom2.bin", Rom2_);
    const fs::path secondary = Put("secondary.bin", Secondary_);
    RecordingSink reference;
    reference.SecondaryPath = secondary.string();
    ASSERT_EQ(Combine(rom1, rom2, Dir_.Path() / "reference.bin", reference, {"S2"}).Outcome,
              CombineOutcome::Completed);
    fs::remove(Dir_.Path() / "reference.bin");

    class KillingSink : public RecordingSink {
    public:
        std::size_t KillAt = 0;
        void SetStage(std::string_view Text) override { Tick(), RecordingSink::SetStage(Text); }
        void SetTotal(std::uint64_t Total) override { Tick(), RecordingSink::SetTotal(Total); }
        void SetProgress(std::uint64_t Count) override { Tick(), RecordingSink::SetProgress(Count); }
        void Pump() override { Tick(), RecordingSink::Pump(); }
        std::optional<InputFile> AcquireSecondary() override {
            Tick();
            return RecordingSink::AcquireSecondary();
        }

    private:
        void Tick() {
            if (Calls.size() >= KillAt) ::kill(::getpid(), SIGKILL);
        }
    };

    const fs::path output = Put("combined.bin", FillerBytes(3000, 80));
    const auto before = Snapshot(Dir_.Path());
    for (std::size_t i = 0; i < reference.Calls.size(); ++i) {
        if (reference.Calls[i] == "query") continue;
        SCOPED_TRACE("killed at call " + std::to_string(i) + ", " + reference.Calls[i]);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            KillingSink sink;
            sink.SecondaryPath = secondary.string();
            sink.KillAt = i;
            Combine(rom1, rom2, output, sink, {"S2"});
            ::_exit(3);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
        EXPECT_EQ(Snapshot(Dir_.Path()), before);
    }
}

// The real calls, logged into the sink's calls and broken on request, for
// the output file ("file"), its folder ("folder") and the inputs ("input").
class FaultyFileSystem : public PosixFileSystem {
public:
    explicit FaultyFileSystem(std::vector<std::string>& Log) : Log_(Log) { ReplaceFileSystem(this); }
    ~FaultyFileSystem() override { ReplaceFileSystem(nullptr); }

    std::vector<std::string> FailCalls;  // as logged, e.g. "fsync file"
    std::size_t MaxReadCount = 0;        // each input read returns at most this; 0: no limit
    std::optional<std::uint64_t> InputEndsAt;  // inputs read as if they ended here

    int Open(const char* Path, int Flags, mode_t Mode) override {
        const bool tmpfile = (Flags & O_TMPFILE) == O_TMPFILE;
        const std::string kind = tmpfile ? "file" : (Flags & O_DIRECTORY) ? "folder" : "input";
        if (Fail("open " + kind)) return -1;
        const int fd = PosixFileSystem::Open(Path, Flags, Mode);
        if (fd >= 0) Kinds_[fd] = kind;
        return fd;
    }
    int MakeTemporary(char* Template, int Flags) override {
        if (Fail("mkostemp")) return -1;
        const int fd = PosixFileSystem::MakeTemporary(Template, Flags);
        if (fd >= 0) Kinds_[fd] = "file";
        return fd;
    }
    ssize_t Pread(int Fd, void* Buffer, std::size_t Count, off_t Offset) override {
        if (Fail("read")) return -1;
        if (MaxReadCount != 0) Count = std::min(Count, MaxReadCount);
        if (InputEndsAt) {
            const auto end = static_cast<off_t>(*InputEndsAt);
            Count = Offset >= end ? 0 : std::min<std::size_t>(Count, static_cast<std::size_t>(end - Offset));
        }
        return PosixFileSystem::Pread(Fd, Buffer, Count, Offset);
    }
    ssize_t Pwrite(int Fd, const void* Buffer, std::size_t Count, off_t Offset) override {
        if (Fail("write " + Kinds_[Fd])) return -1;
        const ssize_t put = PosixFileSystem::Pwrite(Fd, Buffer, Count, Offset);
        if (put > 0) Log_.push_back("wrote " + std::to_string(Offset) + "+" + std::to_string(put));
        return put;
    }
    int Fsync(int Fd) override { return Fail("fsync " + Kinds_[Fd]) ? -1 : PosixFileSystem::Fsync(Fd); }
    int Close(int Fd) override {
        const std::string kind = Kinds_[Fd];
        Kinds_.erase(Fd);
        // The descriptor is gone even when close reports an error.
        const int result = PosixFileSystem::Close(Fd);
        return Fail("close " + kind) ? -1 : result;
    }
    int Link(int Fd, const char* NewPath) override {
        return Fail("link " + fs::path(NewPath).filename().string().substr(0, 10)) ? -1
                                                                                    : PosixFileSystem::Link(Fd, NewPath);
    }
    int Rename(const char* From, const char* To) override {
        return Fail("rename") ? -1 : PosixFileSystem::Rename(From, To);
    }

private:
    // Logs Call and tells whether it is to fail.
    bool Fail(const std::string& Call) {
        Log_.push_back(Call);
        if (std::find(FailCalls.begin(), FailCalls.end(), Call) == FailCalls.end()) return false;
        errno = Call == "open file" ? EOPNOTSUPP : EIO;
        return true;
    }

    std::vector<std::string>& Log_;
    std::map<int, std::string> Kinds_;
};

std::vector<std::string> Without(std::vector<std::string> Calls, const std::string& Prefix) {
    std::erase_if(Calls, [&](const std::string& call) { return call.starts_with(Prefix); });
    return Calls;
}

std::ptrdiff_t LastIndexOf(const std::vector<std::string>& Calls, const std::string& Prefix) {
    for (std::size_t i = Calls.size(); i-- > 0;) {
        if (Calls[i].starts_with(Prefix)) return static_cast<std::ptrdiff_t>(i);
    }
    return -1;
}

// The file is on disk before it gets its name, and the name is on disk before
// the combination is reported complete.
TEST_F(CombineImagesTest, CommitsInTheOrderThatSurvivesACrash) {
    const fs::path rom1 = Put("rom1.bin", Rom1_);
    const fs::path rom2 = Put("rom2.bin", Rom2_);
    const fs::path output = Put("combined.bin", FillerBytes(3000, 90));
    RecordingSink sink;
    sink.SecondaryPath = Put("secondary.bin", Secondary_).string();
    {
        FaultyFileSystem system(sink.Calls);
        const CombineResult result = Combine(rom1, rom2, output, sink, {"S2"});
        ASSERT_EQ(result.Outcome, CombineOutcome::Completed) << result.Message;
    }
    EXPECT_TRUE(ReadFile(output) == Combined(Rom1_, Rom2_, Secondary_));

    // What follows the last write, without the last reports and reads.
    std::vector<std::string> commit;
    for (std::size_t i = static_cast<std::size_t>(LastIndexOf(sink.Calls, "wrote ") + 1); i < sink.Calls.size(); ++i) {
        const std::string& call = sink.Calls[i];
        if (!call.starts_with("progress:") && call != "pump" && call != "read") commit.push_back(call);
    }
    const std::vector<std::string> expected = {"fsync file",   "link .orvendel-", "close file",  "rename",
                                               "open folder", "fsync folder",    "close folder"};
    EXPECT_EQ(Without(commit, "close input"), expected);
}

// A count is reported only once the bytes up to it are in the file.
TEST_F(CombineImagesTest, ProgressNeverRunsAheadOfTheFile) {
    const std::string rom1 = FillerBytes(3 * kCopyChunkSize + 5000, 91);
    const fs::path rom1Path = Put("rom1.bin", rom1);
    const fs::path rom2 = Put("rom2.bin", Rom2_);
    RecordingSink sink;
    FaultyFileSystem system(sink.Calls);
    system.MaxReadCount = 3000;
    const CombineResult result = Combine(rom1Path, rom2, Dir_.Path() / "out.bin", sink, {"S3"});
    ASSERT_EQ(result.Outcome, CombineOutcome::Completed) << result.Message;

    std::uint64_t written = 0;
    std::uint64_t lastCount = 0;
    for (const std::string& call : sink.Calls) {
        if (call.starts_with("wrote ")) {
            const std::size_t plus = call.find('+');
            EXPECT_EQ(std::stoull(call.substr(6, plus - 6)), written);
            written += std::stoull(call.substr(plus + 1));
        } else if (call.starts_with("progress:")) {
            lastCount = std::stoull(call.substr(9));
            EXPECT_LE(lastCount, written);
        }
    }
    EXPECT_EQ(written, rom1.size() + Rom2_.size());
    EXPECT_EQ(lastCount, written / 4096 * 4096);
    EXPECT_TRUE(ReadFile(Dir_.Path() / "out.bin") == Combined(rom1, Rom2_));
}

TEST_F(CombineImagesTest, AFailingSystemCallLeavesEverythingAsItWas) {
    // "open file" refuses the unnamed file, so that the named one is used.
    const std::vector<std::string> cases[] = {
        {"write file"}, {"fsync file"}, {"link .orvendel-"}, {"close file"}, {"rename"},  {"read"},
        {"open file", "write file"}, {"open file", "fsync file"}, {"open file", "close file"}, {"open file", "rename"},
    };
    const fs::path rom1 = Put("rom1.bin", Rom1_);
    const fs::path rom2 = Put("rom2.bin", Rom2_);
    const fs::path output = Put("combined.bin", FillerBytes(3000, 92));
    const auto before = Snapshot(Dir_.Path());
    for (const std::vector<std::string>& failCalls : cases) {
        const std::string& broken = failCalls.back();
        SCOPED_TRACE(failCalls.size() > 1 ? broken + " of a named file" : broken);
        RecordingSink sink;
        FaultyFileSystem system(sink.Calls);
        system.FailCalls = failCalls;
        const CombineResult result = Combine(rom1, rom2, output, sink, {"S3"});
        ASSERT_TRUE(sink.Has(broken)) << "never called";
        EXPECT_EQ(result.Outcome, CombineOutcome::Failed);
        const bool read = broken == "read";
        EXPECT_EQ(result.Message, "Could not " + std::string(read ? "read" : "write") + " \"" +
                                      (read ? rom1 : output).string() + "\": " + std::strerror(EIO) + ".");
        EXPECT_EQ(Snapshot(Dir_.Path()), before);
    }
}

// Where the file system has no unnamed files, a short hidden name is used,
// and removed again when the combination does not complete.
TEST_F(CombineImagesTest, WithoutUnnamedFilesAShortHiddenNameIsUsed) {
    const fs::path rom1 = Put("rom1.bin", Rom1_);
    const fs::path rom2 = Put("rom2.bin", Rom2_);
    const fs::path output = Dir_.Path() / (std::string(251, 'n') + ".bin");
    for (const bool complete : {true, false}) {
        SCOPED_TRACE(complete ? "completes" : "sink stops");
        const auto before = Snapshot(Dir_.Path());
        class WatchingSink : public RecordingSink {
        public:
            fs::path Folder;
            bool Stop = false;
            std::vector<std::string> Seen;
            void SetProgress(std::uint64_t Count) override {
                for (const auto& entry : fs::directory_iterator(Folder)) {
                    const std::string name = entry.path().filename().string();
                    if (name.starts_with(".")) Seen.push_back(name);
                }
                if (Stop) throw SinkStop();
                RecordingSink::SetProgress(Count);
            }
        } sink;
        sink.Folder = Dir_.Path();
        sink.Stop = !complete;
        FaultyFileSystem system(sink.Calls);
        system.FailCalls = {"open file"};
        try {
            const CombineResult result = Combine(rom1, rom2, output, sink, {"S3"});
            ASSERT_EQ(result.Outcome, CombineOutcome::Completed) << result.Message;
            EXPECT_TRUE(ReadFile(output) == Combined(Rom1_, Rom2_));
        } catch (const SinkStop&) {
            EXPECT_FALSE(complete);
            EXPECT_EQ(Snapshot(Dir_.Path()), before);
        }
        ASSERT_FALSE(sink.Seen.empty());
        EXPECT_EQ(sink.Seen[0].size(), 16u);
        EXPECT_TRUE(sink.Seen[0].starts_with(".orvendel-")) << sink.Seen[0];
    }
}

// A read that brings fewer bytes than asked is asked again; one that finds the
// file ended early fails, and no byte the file does not hold is written.
TEST_F(CombineImagesTest, ShortReadsAreReadOnAndAnEarlyEndFails) {
    const fs::path rom1 = Put("rom1.bin", Rom1_);
    const fs::path rom2 = Put("rom2.bin", Rom2_);
    const fs::path output = Put("combined.bin", FillerBytes(3000, 93));
    {
        RecordingSink sink;
        FaultyFileSystem system(sink.Calls);
        system.MaxReadCount = 7;
        const CombineResult result = Combine(rom1, rom2, Dir_.Path() / "short.bin", sink, {"S3"});
        ASSERT_EQ(result.Outcome, CombineOutcome::Completed) << result.Message;
        EXPECT_TRUE(ReadFile(Dir_.Path() / "short.bin") == Combined(Rom1_, Rom2_));
        fs::remove(Dir_.Path() / "short.bin");
    }
    const auto before = Snapshot(Dir_.Path());
    for (const std::uint64_t end : {std::uint64_t{0}, std::uint64_t{1000}, std::uint64_t{kRom1Length - 1}}) {
        SCOPED_TRACE("inputs end at " + std::to_string(end));
        RecordingSink sink;
        FaultyFileSystem system(sink.Calls);
        system.InputEndsAt = end;
        const CombineResult result = Combine(rom1, rom2, output, sink, {"S3"});
        EXPECT_EQ(result.Outcome, CombineOutcome::Failed);
        EXPECT_EQ(result.Message, "Could not read \"" + rom1.string() + "\": it changed while it was being read.");
        for (const std::string& call : sink.Calls) {
            if (!call.starts_with("wrote ")) continue;
            const std::size_t plus = call.find('+');
            EXPECT_LE(std::stoull(call.substr(6, plus - 6)) + std::stoull(call.substr(plus + 1)), end) << call;
        }
        EXPECT_EQ(Snapshot(Dir_.Path()), before);
    }
}

}  // namespace
