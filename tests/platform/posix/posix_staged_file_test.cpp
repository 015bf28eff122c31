/*
 * Runs whole combinations on a POSIX file system and checks what they leave in the output's folder
 * when they complete, fail, are stopped or are killed. Tests compare a Snapshot of the folder from
 * before with one from after, so a forgotten staged file shows up as well as a damaged output.
 * ScriptedSystemCalls is given the sink's own call list, which puts system calls and progress
 * reports into one sequence, and it makes chosen calls fail, write less or run a hook first. It is
 * declared after the sink it writes to, so that it is destroyed before it. Tests of a killed
 * process fork, and the parent looks at the folder once the child has ended.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/message_text.h"
#include "platform/posix/staged_file_owner.h"
#include "tests/core/combine_test_fixture.h"

// The output is written aside and put in place whole, or not at all.

namespace orvendel {
namespace {

TEST_F(CombineImagesTest, OutputThroughALinkReplacesTheFileItPointsAt) {
    const fs::path rom1 = Put("rom1.bin", Rom1_);
    const fs::path rom2 = Put("rom2.bin", Rom2_);
    const fs::path target = Put("data/target.bin", FillerBytes(3000, 60));
    // A mode that a new file would not get under the usual umask of 022 (0644), so keeping it can
    // be told from making the file afresh.
    fs::permissions(target, fs::perms(0640));
    const fs::path link = Dir_.Path() / "link.bin";
    fs::create_symlink("data/target.bin", link);  // relative to the link, not to the working folder
    const auto before = Snapshot(Dir_.Path());

    RecordingSink sink;
    const CombineResult result = Combine(rom1, rom2, link, sink, CartType::Sonic3);
    ASSERT_EQ(result.Status, CombineStatus::Completed) << MessageText(result.Message);

    // symlink_status looks at the link itself; a check that followed it would see a regular file
    // here whether or not the link had been kept.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
    EXPECT_EQ(fs::read_symlink(link), "data/target.bin");
    EXPECT_TRUE(ReadFile(target) == Combined(Rom1_, Rom2_));
    EXPECT_EQ(ModeOf(target), 0640u);
    // Starting from the old snapshot and changing one entry makes any other difference fail, such
    // as a staged file left in either folder.
    auto expected = before;
    expected["data/target.bin"] = "640 file " + Combined(Rom1_, Rom2_);
    EXPECT_EQ(Snapshot(Dir_.Path()), expected);
}

// Sets the umask for a scope and puts the old one back. The mask belongs to the whole process, so
// a mask left behind would change the files that later tests create. umask returns the previous
// mask as it sets a new one, which is where Old_ comes from.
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
        // Declared outside the block so that it outlives the guard; it starts as Failed so that it
        // cannot pass for a result by itself.
        CombineResult result{CombineStatus::Failed};
        {
            // Covers the combination alone: the mask is back before the checks, one of which may
            // leave the test.
            UmaskGuard guard(mask);
            result = Combine(rom1, rom2, output, sink, CartType::Sonic3);
        }
        ASSERT_EQ(result.Status, CombineStatus::Completed) << MessageText(result.Message);
        // Worked out for 027: 0666 & ~027 = 0640, and for 077 it is 0600.
        EXPECT_EQ(ModeOf(output), 0666u & ~mask);
    }
    for (const unsigned mode : {0600u, 0640u, 0604u, 0755u}) {
        SCOPED_TRACE("existing mode " + Octal(mode));
        const fs::path output = Put("existing" + std::to_string(mode) + ".bin", "old");
        // chmod sets the mode exactly, whereas the mode of a file just created is narrowed by the
        // umask.
        ASSERT_EQ(::chmod(output.c_str(), mode), 0);
        RecordingSink sink;
        const CombineResult result = Combine(rom1, rom2, output, sink, CartType::Sonic3);
        ASSERT_EQ(result.Status, CombineStatus::Completed) << MessageText(result.Message);
        // The output is a new file put in the old one's place, so its mode has to be carried over:
        // execute bits as in 0755 stay, and 0600 is not widened.
        EXPECT_EQ(ModeOf(output), mode);
        EXPECT_TRUE(ReadFile(output) == Combined(Rom1_, Rom2_));
    }
}

// 255 bytes is the longest name that common Linux file systems take. A staged name made by adding
// something to the output's own name would no longer fit, so these lengths go up to that limit.
TEST_F(CombineImagesTest, ALongOutputNameWorks) {
    const fs::path rom1 = Put("rom1.bin", Rom1_);
    const fs::path rom2 = Put("rom2.bin", Rom2_);
    for (const std::size_t length : {std::size_t{248}, std::size_t{251}, std::size_t{255}}) {
        SCOPED_TRACE("name of " + std::to_string(length) + " bytes");
        // The ending takes 4 of the bytes, so a length of 255 is 251 letters and ".bin".
        const fs::path output = Dir_.Path() / (std::string(length - 4, 'n') + ".bin");
        RecordingSink sink;
        const CombineResult result = Combine(rom1, rom2, output, sink, CartType::Sonic3);
        ASSERT_EQ(result.Status, CombineStatus::Completed) << MessageText(result.Message);
        EXPECT_TRUE(ReadFile(output) == Combined(Rom1_, Rom2_));
        fs::remove(output);
    }
}

TEST_F(CombineImagesTest, ALinkToAFileNotYetThereCreatesItAndKeepsTheLink) {
    const fs::path rom1 = Put("rom1.bin", Rom1_);
    const fs::path rom2 = Put("rom2.bin", Rom2_);
    // The links below lead into this folder. It has to exist, since a missing folder makes the
    // combination fail, as the next test shows.
    fs::create_directories(Dir_.Path() / "data");
    struct Case {
        const char* Label;
        std::vector<std::pair<std::string, std::string>> Links;  // link, what it holds; the first is the output
        std::string Target;                                      // below Dir_
    };
    // In the chain, data/inner.bin holds "end.bin", which counts from the folder of that link and
    // not from the first one's, so the output ends up at data/end.bin.
    const Case cases[] = {
        {"one link", {{"new.bin", "data/new.bin"}}, "data/new.bin"},
        {"a chain", {{"outer.bin", "data/inner.bin"}, {"data/inner.bin", "end.bin"}}, "data/end.bin"},
        {"an absolute link", {{"abs.bin", (Dir_.Path() / "data/abs-target.bin").string()}}, "data/abs-target.bin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        // Creating a link does not look at what it points to, so at this point the chain leads to
        // no file.
        for (const auto& [link, content] : c.Links) fs::create_symlink(content, Dir_.Path() / link);
        RecordingSink sink;
        const CombineResult result = Combine(rom1, rom2, Dir_.Path() / c.Links[0].first, sink, CartType::Sonic3);
        ASSERT_EQ(result.Status, CombineStatus::Completed) << MessageText(result.Message);
        // Each link on the way has to survive with its content unchanged, not just the one given
        // as the output.
        for (const auto& [link, content] : c.Links) {
            EXPECT_TRUE(fs::is_symlink(fs::symlink_status(Dir_.Path() / link))) << link;
            EXPECT_EQ(fs::read_symlink(Dir_.Path() / link).string(), content);
        }
        // Asks for the entry itself to be a regular file; a further link at the target would not
        // do.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Dir_.Path() / c.Target)));
        EXPECT_TRUE(ReadFile(Dir_.Path() / c.Target) == Combined(Rom1_, Rom2_));
    }
}

TEST_F(CombineImagesTest, ALinkThatCannotBeFollowedFailsNamingWhy) {
    const fs::path rom1 = Put("rom1.bin", Rom1_);
    const fs::path rom2 = Put("rom2.bin", Rom2_);
    // The link can be read, but the folder it leads into is not there, and the combination must
    // not create it.
    fs::create_symlink("nowhere/out.bin", Dir_.Path() / "missing-folder.bin");
    // Two links that point at each other: following them never arrives at a file.
    fs::create_symlink("loop-b.bin", Dir_.Path() / "loop-a.bin");
    fs::create_symlink("loop-a.bin", Dir_.Path() / "loop-b.bin");
    const auto before = Snapshot(Dir_.Path());
    struct Case {
        const char* Link;
        std::string Reason;
    };
    // The loop's reason is taken from strerror, so the test follows the system's own wording for
    // ELOOP.
    const Case cases[] = {
        {"missing-folder.bin", "\"" + (Dir_.Path() / "nowhere").string() + "\", does not exist"},
        {"loop-a.bin", std::strerror(ELOOP)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Link);
        const fs::path link = Dir_.Path() / c.Link;
        RecordingSink sink;
        const CombineResult result = Combine(rom1, rom2, link, sink, CartType::Sonic3);
        EXPECT_EQ(result.Status, CombineStatus::Failed);
        // The message has to name the link as the user gave it, besides the reason found further
        // along the way.
        EXPECT_NE(MessageText(result.Message).find("\"" + link.string() + "\""), std::string::npos)
            << MessageText(result.Message);
        EXPECT_NE(MessageText(result.Message).find(c.Reason), std::string::npos) << MessageText(result.Message);
        EXPECT_EQ(Snapshot(Dir_.Path()), before);
    }
}

// In a sticky folder that anyone may write to, a link is followed only for
// its owner or the folder's, as the kernel follows one (fs.protected_symlinks):
// another user's link there could send the output anywhere.
TEST_F(CombineImagesTest, AnotherUsersLinkInASharedFolderIsNotFollowed) {
    // lchown and chown to another user need root, and without them no case below could be set up.
    if (::geteuid() != 0) GTEST_SKIP() << "giving a link to another user takes root";
    constexpr uid_t kOther = 65534;
    // getpwuid returns null for an id without an entry; the message is then expected to show the
    // number in place of a name.
    const struct passwd* entry = ::getpwuid(kOther);
    const std::string otherName = entry != nullptr ? entry->pw_name : std::to_string(kOther);
    const fs::path rom1 = Put("rom1.bin", Rom1_);
    const fs::path rom2 = Put("rom2.bin", Rom2_);
    struct Case {
        const char* Label;
        uid_t LinkOwner;
        uid_t FolderOwner;
        mode_t FolderMode;
        bool Followed;
        bool ThroughOwnLink = false;  // the output is the user's own link to the one above
    };
    // The test runs as user 0. A link is refused when three things hold together: the folder is
    // sticky, others may write to it, and the link belongs neither to the user nor to the folder's
    // owner. Of the followed cases, the two with mode 01777 differ from that in who owns the link,
    // 0777 lacks the sticky bit, and 01755 lacks the write permission for others.
    const Case cases[] = {
        {"another user's link in a sticky shared folder", kOther, 0, 01777, false},
        {"the same, reached through the user's own link", kOther, 0, 01777, false, true},
        {"the folder owner's link", kOther, kOther, 01777, true},
        {"the user's own link", 0, kOther, 01777, true},
        {"another user's link in a shared folder that is not sticky", kOther, 0, 0777, true},
        {"another user's link in a sticky folder only its owner writes to", kOther, 0, 01755, true},
    };
    for (const Case& c : cases) {
        for (const bool targetExists : {true, false}) {
            SCOPED_TRACE(std::string(c.Label) + (targetExists ? "" : ", to no file yet"));
            // A space of its own for each round, since owners and modes are changed and the same
            // names come again.
            TempFolder space("orvendel-shared", Dir_.Path());
            const fs::path notes = space.Path() / "home" / "notes.txt";
            fs::create_directories(notes.parent_path());
            if (targetExists) WriteFile(notes, "the user's notes");
            const fs::path shared = space.Path() / "shared";
            fs::create_directory(shared);
            const fs::path link = shared / "out.bin";
            fs::create_symlink(notes, link);
            // lchown gives away the link itself; chown would follow it to the notes, or fail where
            // they do not exist yet. A group of -1 leaves the group as it is.
            ASSERT_EQ(::lchown(link.c_str(), c.LinkOwner, static_cast<gid_t>(-1)), 0);
            ASSERT_EQ(::chown(shared.c_str(), c.FolderOwner, static_cast<gid_t>(-1)), 0);
            // Set by chmod after the folder is made, because the mode given at creation passes
            // through the umask, which usually removes the write permission for others.
            ASSERT_EQ(::chmod(shared.c_str(), c.FolderMode), 0);
            const fs::path output = c.ThroughOwnLink ? space.Path() / "mine.bin" : link;
            // The output is now a link in a folder that is not shared, pointing to the refused
            // one, so checking the first link alone would not be enough.
            if (c.ThroughOwnLink) fs::create_symlink(link, output);

            RecordingSink sink;
            const CombineResult result = Combine(rom1, rom2, output, sink, CartType::Sonic3);
            if (c.Followed) {
                ASSERT_EQ(result.Status, CombineStatus::Completed) << MessageText(result.Message);
                EXPECT_TRUE(ReadFile(notes) == Combined(Rom1_, Rom2_));
                // What follows checks a refusal, which a followed link does not have.
                continue;
            }
            EXPECT_EQ(result.Status, CombineStatus::Failed);
            const std::string why =
                c.ThroughOwnLink ? "it leads through \"" + link.string() + "\", a link that another user, " + otherName
                                 : "it is a link that another user, " + otherName;
            EXPECT_EQ(MessageText(result.Message), "Could not write \"" + output.string() + "\": " + why +
                                                       ", made in a folder shared with others, so it is not followed.");
            // ReadFile gives "<unreadable>" for the file that is not there. The existence check
            // after it makes sure that no empty file was created through the link.
            EXPECT_EQ(ReadFile(notes), targetExists ? "the user's notes" : "<unreadable>");
            EXPECT_EQ(fs::exists(notes), targetExists);
        }
    }
}

// Whenever the process is killed before the commit, the folder holds what it
// held before: the file being written has no name yet.
TEST_F(CombineImagesTest, KillingTheProcessBeforeTheCommitLeavesNothingBehind) {
    const fs::path rom1 = Put("rom1.bin", Rom1_);
    const fs::path rom2 = Put("rom2.bin", Rom2_);
    const fs::path secondary = Put("secondary.bin", Secondary_);
    // A first run to the end, which lists the calls a sink receives; the loop below kills one
    // process at each of them.
    RecordingSink reference;
    reference.SecondaryPath = secondary.string();
    // This cart type takes a secondary image, so that asking for it is among the points where the
    // process dies.
    ASSERT_EQ(Combine(rom1, rom2, Dir_.Path() / "reference.bin", reference, CartType::Sonic2).Status,
              CombineStatus::Completed);
    // Removed before the snapshot, so that the folder holds just the inputs and the old output.
    fs::remove(Dir_.Path() / "reference.bin");

    // Kills its own process on entering the call numbered KillAt. Each override ticks first and
    // lets the base class record the call afterwards: with KillAt = 3 the process dies when three
    // calls are recorded and the fourth has begun.
    class KillingSink : public RecordingSink {
    public:
        std::size_t KillAt = 0;
        void SetStage(const Message& Stage) override { Tick(), RecordingSink::SetStage(Stage); }
        void SetTotal(std::uint64_t Total) override { Tick(), RecordingSink::SetTotal(Total); }
        void SetProgress(std::uint64_t Count) override { Tick(), RecordingSink::SetProgress(Count); }
        void Pump() override { Tick(), RecordingSink::Pump(); }
        std::optional<InputFile> AcquireSecondary() override {
            Tick();
            return RecordingSink::AcquireSecondary();
        }

    private:
        void Tick() {
            // SIGKILL cannot be caught and runs no destructors, so the dying process has no chance
            // to clean up. What the folder holds afterwards is what the kernel leaves.
            if (Calls.size() >= KillAt) ::kill(::getpid(), SIGKILL);
        }
    };

    // An output that exists already, so each kill also has to leave the old file untouched.
    const fs::path output = Put("combined.bin", FillerBytes(3000, 80));
    const auto before = Snapshot(Dir_.Path());
    for (std::size_t i = 0; i < reference.Calls.size(); ++i) {
        SCOPED_TRACE("killed at call " + std::to_string(i) + ", " + reference.Calls[i]);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Made in the child, so its list starts empty and the parent's reference list is not
            // touched.
            KillingSink sink;
            sink.SecondaryPath = secondary.string();
            sink.KillAt = i;
            // Not expected to return. If it does, _exit ends the child at once with 3, so that it
            // neither goes on with the remaining tests nor removes the temporary folder the parent
            // still uses.
            Combine(rom1, rom2, output, sink, CartType::Sonic2);
            ::_exit(3);
        }
        int status = 0;
        // The snapshot must wait for this: until the child has ended it may still be writing.
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // An exit by itself, with 3 or otherwise, fails here, so a kill that never came cannot
        // pass for a folder left intact.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
        EXPECT_EQ(Snapshot(Dir_.Path()), before);
    }
}

// The file is on disk before it gets its name, and the name is on disk before
// the combination is reported complete.
TEST_F(CombineImagesTest, CommitsInTheOrderThatSurvivesACrash) {
    struct Case {
        const char* Label;
        ReplacePolicy Policy;
        bool Existing;
        std::vector<std::string> Commit;
    };
    // Making a link fails on a taken name, so a file to be replaced needs two steps: the unnamed
    // file is linked under a hidden name, then renamed over the output. Syncing the folder comes
    // last in both cases, because the new name is an entry of the folder and not part of the file.
    // Names appear in the list cut to ten characters, so combined.bin shows as combined.b and a
    // staged name as its fixed beginning.
    const Case cases[] = {
        {"replacing",
         ReplacePolicy::ReplaceExisting,
         true,
         {"fsync file", "link .orvendel-", "close file", "rename", "open folder", "fsync folder", "close folder"}},
        // The link that names the file is the check that the name is free.
        {"keeping what exists",
         ReplacePolicy::KeepExisting,
         false,
         {"fsync file", "link combined.b", "close file", "open folder", "fsync folder", "close folder"}},
    };
    const fs::path rom1 = Put("rom1.bin", Rom1_);
    const fs::path rom2 = Put("rom2.bin", Rom2_);
    const std::string secondary = Put("secondary.bin", Secondary_).string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        const fs::path output = Dir_.Path() / "combined.bin";
        if (c.Existing) WriteFile(output, FillerBytes(3000, 90));
        RecordingSink sink;
        sink.SecondaryPath = secondary;
        {
            // Writes into the same list as the sink, so the order of system calls and reports can
            // be read from one sequence.
            ScriptedSystemCalls system(&sink.Calls);
            const CombineResult result = Combine(rom1, rom2, output, sink, CartType::Sonic2, {c.Policy, {}, {}});
            ASSERT_EQ(result.Status, CombineStatus::Completed) << MessageText(result.Message);
        }
        EXPECT_TRUE(ReadFile(output) == Combined(Rom1_, Rom2_, Secondary_));

        // What follows the last write, without the last reports and reads.
        std::vector<std::string> commit;
        for (std::size_t i = static_cast<std::size_t>(LastIndexOf(sink.Calls, "wrote ") + 1); i < sink.Calls.size();
             ++i) {
            const std::string& call = sink.Calls[i];
            // Reports and input reads may fall between the steps of the commit without changing
            // what is on disk, so they are left out of the comparison.
            if (!call.starts_with("progress:") && call != "pump" && call != "read input") commit.push_back(call);
        }
        EXPECT_EQ(Without(commit, "close input"), c.Commit);
        // The second case keeps existing files, so the output of the first must be gone before it
        // runs.
        fs::remove(output);
    }
}

// The ways of putting the output in place without replacing anything, from
// the best the file system offers down: "open file" failing makes the output
// a named file, and the errors are those of a file system that lacks the call.
struct KeepingWay {
    const char* Label;
    // These fail as the fixture's FailCalls makes them; a call that has to fail with a particular
    // error stands in FailWith.
    std::vector<std::string> FailCalls;
    std::map<std::string, int> FailWith;
    const char* Placing;   // the call that puts the output in place
    const char* Refusing;  // the last call made before a taken name is refused
};

// Each fallback is reached by making the better calls fail. EINVAL and ENOSYS both stand for a
// rename that cannot promise not to replace, and EPERM for a file system without second names. In
// the last row Placing and Refusing differ: a plain rename would overwrite a taken name, so the
// refusal has to come before it, and link-path is the last call seen.
const KeepingWay kKeepingWays[] = {
    {"unnamed file linked into place", {}, {}, "link combined.b", "link combined.b"},
    {"named file renamed without replacing", {"open file"}, {}, "rename-noreplace", "rename-noreplace"},
    {"no such rename: a second name", {"open file"}, {{"rename-noreplace", EINVAL}}, "link-path", "link-path"},
    {"an old kernel: a second name", {"open file"}, {{"rename-noreplace", ENOSYS}}, "link-path", "link-path"},
    {"no second names either: a look just before the rename",
     {"open file"},
     {{"rename-noreplace", EINVAL}, {"link-path", EPERM}},
     "rename",
     "link-path"},
};

// Without leave to replace, a file at the output path is kept, whether it
// was there from the start or appeared while the output was written, and
// nothing of the new output is left; a free name gets the output.
TEST_F(CombineImagesTest, WithoutLeaveToReplaceTheCommitKeepsAFileThatTookTheName) {
    enum class Name { Free, TakenFromTheStart, TakenJustBeforeTheCommit };
    const fs::path rom1 = Put("rom1.bin", Rom1_);
    const fs::path rom2 = Put("rom2.bin", Rom2_);
    int index = 0;
    for (const KeepingWay& way : kKeepingWays) {
        for (const Name name : {Name::Free, Name::TakenFromTheStart, Name::TakenJustBeforeTheCommit}) {
            SCOPED_TRACE(std::string(way.Label) + ", name " + std::to_string(static_cast<int>(name)));
            const fs::path folder = Dir_.Path() / ("case" + std::to_string(index++));
            fs::create_directory(folder);
            const fs::path output = folder / "combined.bin";
            // Content that no combination would produce, so it shows later whose file is at the
            // path.
            if (name == Name::TakenFromTheStart) WriteFile(output, "theirs");

            RecordingSink sink;
            ScriptedSystemCalls system(&sink.Calls);
            for (const auto& [call, error] : way.FailWith) system.Script.Fail(call, error);
            FailCalls(system.Script, way.FailCalls);
            // The hook runs when the output has been written but not yet synced or named, so the
            // name is lost to the other file at the last moment. A look at the path made before
            // writing would not notice.
            if (name == Name::TakenJustBeforeTheCommit)
                system.Script.Before("fsync file", [&](const std::string&) { WriteFile(output, "theirs"); });
            const CombineResult result =
                Combine(rom1, rom2, output, sink, CartType::Sonic3, {ReplacePolicy::KeepExisting, {}, {}});

            // Shows that the intended way was reached and not a better one. For a file that was
            // there from the start the refusing call is expected as well, so it is the commit that
            // decides about the name, not an earlier look.
            EXPECT_TRUE(sink.Has(name == Name::Free ? way.Placing : way.Refusing)) << "never called";
            // One entry in either outcome: the new output or the file that took the name. The
            // iterator lists hidden names too, so a staged file would make it two.
            EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << "left behind";
            if (name == Name::Free) {
                ASSERT_EQ(result.Status, CombineStatus::Completed) << MessageText(result.Message);
                EXPECT_TRUE(ReadFile(output) == Combined(Rom1_, Rom2_));
            } else {
                // A taken name has a status of its own, apart from Failed, so that a caller can
                // tell it from an error.
                EXPECT_EQ(result.Status, CombineStatus::OutputExists);
                EXPECT_EQ(MessageText(result.Message),
                          "Will not replace \"" + output.string() + "\": it already exists.");
                EXPECT_EQ(ReadFile(output), "theirs");
            }
        }
    }
}

// A commit that fails for any other reason says why and leaves nothing, also
// where the output already had its name when the failure came.
TEST_F(CombineImagesTest, WithoutLeaveToReplaceAFailingCommitLeavesNothing) {
    const fs::path rom1 = Put("rom1.bin", Rom1_);
    const fs::path rom2 = Put("rom2.bin", Rom2_);
    int index = 0;
    for (const KeepingWay& way : kKeepingWays) {
        std::vector<std::string> failing = {way.Placing};
        // The unnamed file is closed after it was linked into place, as the commit order above
        // shows. A failing close therefore comes when the output already has its name, and that
        // name has to be taken away again. The std::string makes this a comparison of the text,
        // not of two pointers.
        if (way.Placing == std::string("link combined.b")) failing.push_back("close file");
        for (const std::string& broken : failing) {
            SCOPED_TRACE(std::string(way.Label) + ", " + broken + " fails");
            const fs::path folder = Dir_.Path() / ("case" + std::to_string(index++));
            fs::create_directory(folder);
            const fs::path output = folder / "combined.bin";

            RecordingSink sink;
            ScriptedSystemCalls system(&sink.Calls);
            for (const auto& [call, error] : way.FailWith) system.Script.Fail(call, error);
            FailCalls(system.Script, way.FailCalls);
            // Added to the failures that lead to this way, so the fallback is still taken and then
            // its placing call breaks.
            FailCalls(system.Script, {broken});
            const CombineResult result =
                Combine(rom1, rom2, output, sink, CartType::Sonic3, {ReplacePolicy::KeepExisting, {}, {}});

            // Without this, a failure scripted for a call that was never made would leave the
            // later checks testing something else.
            ASSERT_TRUE(sink.Has(broken)) << "never called";
            EXPECT_EQ(result.Status, CombineStatus::Failed);
            EXPECT_EQ(MessageText(result.Message),
                      "Could not write \"" + output.string() + "\": " + std::strerror(EIO) + ".");
            // Empty means that neither a staged file nor the output itself is left.
            EXPECT_TRUE(fs::is_empty(folder)) << "left behind";
        }
    }
}

TEST_F(CombineImagesTest, AFailingSystemCallLeavesEverythingAsItWas) {
    // "open file" refuses the unnamed file, so that the named one is used.
    const std::vector<std::string> cases[] = {
        {"write file"},
        {"fsync file"},
        {"link .orvendel-"},
        {"close file"},
        {"rename"},
        {"read input"},
        {"open file", "write file"},
        {"open file", "fsync file"},
        {"open file", "close file"},
        {"open file", "rename"},
    };
    const fs::path rom1 = Put("rom1.bin", Rom1_);
    const fs::path rom2 = Put("rom2.bin", Rom2_);
    const fs::path output = Put("combined.bin", FillerBytes(3000, 92));
    const auto before = Snapshot(Dir_.Path());
    for (const std::vector<std::string>& failCalls : cases) {
        // The last name is the call under test; "open file" in front of it just selects the named
        // file.
        const std::string& broken = failCalls.back();
        SCOPED_TRACE(failCalls.size() > 1 ? broken + " of a named file" : broken);
        RecordingSink sink;
        ScriptedSystemCalls system(&sink.Calls);
        FailCalls(system.Script, failCalls);
        const CombineResult result = Combine(rom1, rom2, output, sink, CartType::Sonic3);
        ASSERT_TRUE(sink.Has(broken)) << "never called";
        EXPECT_EQ(result.Status, CombineStatus::Failed);
        // A failing read has to name the input it came from, here the first one, while the other
        // failures name the output.
        const bool read = broken == "read input";
        EXPECT_EQ(MessageText(result.Message), "Could not " + std::string(read ? "read" : "write") + " \"" +
                                                   (read ? rom1 : output).string() + "\": " + std::strerror(EIO) + ".");
        // The old output must still be there with its content and mode, and no staged file beside
        // it.
        EXPECT_EQ(Snapshot(Dir_.Path()), before);
    }
}

// FAT and exFAT volumes have no unnamed files, and refuse a mode change to
// all but the user they are mounted for. The output is written there as cp
// writes a new file, never letting others do more than the mode it should
// have; any other failure to set the mode still fails and leaves nothing.
TEST_F(CombineImagesTest, AVolumeThatRefusesModeChangesStillGetsTheOutput) {
    struct Case {
        const char* Label;
        int Errno;
        bool Completes;
    };
    // The first two errors mean that the volume does not take mode changes, and they are passed
    // over; EIO shows that something is broken and must end the combination.
    const Case cases[] = {
        {"refused", EPERM, true},
        {"not supported", EOPNOTSUPP, true},
        {"an input/output error", EIO, false},
    };
    const fs::path rom1 = Put("rom1.bin", Rom1_);
    const fs::path rom2 = Put("rom2.bin", Rom2_);
    const fs::path existing = Put("existing.bin", FillerBytes(3000, 96));
    ASSERT_EQ(::chmod(existing.c_str(), 0640), 0);
    // umask tells its value just by setting another, so it is set to 0 and put back at once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    for (const Case& c : cases) {
        for (const bool replacing : {false, true}) {
            SCOPED_TRACE(std::string(c.Label) + (replacing ? ", replacing a file" : ", a new file"));
            const fs::path output = replacing ? existing : Dir_.Path() / "new.bin";
            // A replaced file asks for its old mode and a new one for what the umask leaves: 0644
            // with a mask of 022.
            const mode_t wanted = replacing ? 0640 : 0666 & ~mask;
            const auto before = Snapshot(Dir_.Path());
            RecordingSink sink;
            CombineResult result{CombineStatus::Failed};
            {
                ScriptedSystemCalls system(&sink.Calls);
                // Refuses the unnamed file, so that a named one is made with mkostemp. That
                // creates it for its owner alone, which is the mode it is left with when chmod is
                // refused.
                FailCalls(system.Script, {"open file"});
                system.Script.Fail("chmod file", c.Errno);
                result = Combine(rom1, rom2, output, sink, CartType::Sonic3);
            }
            ASSERT_TRUE(sink.Has("mkostemp") && sink.Has("chmod file")) << "never called";
            if (c.Completes) {
                ASSERT_EQ(result.Status, CombineStatus::Completed) << MessageText(result.Message);
                EXPECT_TRUE(ReadFile(output) == Combined(Rom1_, Rom2_));
                // Keeps the group's and others' bits that go beyond the wanted mode. With 0640
                // wanted, an output of 0600 gives 0 and passes, while 0644 gives 04 and fails. A
                // mode that is too narrow is accepted.
                EXPECT_EQ(ModeOf(output) & ~wanted & 077, 0u) << Octal(ModeOf(output));
                auto after = Snapshot(Dir_.Path());
                // The output's own entry is taken out of both snapshots, since its content and
                // mode may have changed; the rest has to be the same.
                after.erase(output.filename().string());
                auto expected = before;
                expected.erase(output.filename().string());
                EXPECT_EQ(after, expected);
                // Puts the old content and mode back for the next round. The chmod is needed
                // because the output may have been left with a narrower mode.
                if (replacing) {
                    WriteFile(existing, FillerBytes(3000, 96));
                    ASSERT_EQ(::chmod(existing.c_str(), 0640), 0);
                } else {
                    fs::remove(output);
                }
            } else {
                EXPECT_EQ(result.Status, CombineStatus::Failed);
                EXPECT_EQ(MessageText(result.Message),
                          "Could not write \"" + output.string() + "\": " + std::strerror(c.Errno) + ".");
                EXPECT_EQ(Snapshot(Dir_.Path()), before);
            }
        }
    }
}

// Where the file system has no unnamed files, a hidden name that tells which
// process made it is used, and removed again when the combination does not complete.
TEST_F(CombineImagesTest, WithoutUnnamedFilesAHiddenNameNamesItsProcess) {
    const fs::path rom1 = Put("rom1.bin", Rom1_);
    const fs::path rom2 = Put("rom2.bin", Rom2_);
    // 255 bytes, so the hidden name has to do without the output's name in it.
    const fs::path output = Dir_.Path() / (std::string(251, 'n') + ".bin");
    for (const bool complete : {true, false}) {
        SCOPED_TRACE(complete ? "completes" : "sink stops");
        // Taken in each round: the second one starts with the output of the first in place and has
        // to leave it there.
        const auto before = Snapshot(Dir_.Path());
        // Looks into the folder at each progress report, while the output is being written, and
        // notes the hidden names it finds. With Stop set it then leaves the combination by
        // throwing.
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
                // The exception passes through the combination, which has to remove the hidden
                // file on its way out.
                if (Stop) throw SinkStop();
                RecordingSink::SetProgress(Count);
            }
        } sink;
        sink.Folder = Dir_.Path();
        sink.Stop = !complete;
        ScriptedSystemCalls system(&sink.Calls);
        FailCalls(system.Script, {"open file"});
        try {
            const CombineResult result = Combine(rom1, rom2, output, sink, CartType::Sonic3);
            ASSERT_EQ(result.Status, CombineStatus::Completed) << MessageText(result.Message);
            EXPECT_TRUE(ReadFile(output) == Combined(Rom1_, Rom2_));
        } catch (const SinkStop&) {
            // The exception is expected just in the round that asked for it.
            EXPECT_FALSE(complete);
            EXPECT_EQ(Snapshot(Dir_.Path()), before);
        }
        ASSERT_FALSE(sink.Seen.empty());
        EXPECT_TRUE(sink.Seen[0].starts_with(".orvendel-" + std::to_string(::getpid()) + "-")) << sink.Seen[0];
        // The name has to read back as its owner, because that is how a later combination decides
        // whether the file may go.
        const std::optional<StagedFileOwner> owner = StagedFileOwner::FromName(sink.Seen[0]);
        ASSERT_TRUE(owner) << sink.Seen[0];
        // This process is still running, so its own file must not count as a leftover.
        EXPECT_FALSE(owner->IsGone());
    }
}

// A write that puts fewer bytes than asked is asked again, and one that puts
// none fails: no hole is ever left in the output, named or unnamed.
TEST_F(CombineImagesTest, ShortWritesAreWrittenOnAndAWriteThatStopsFails) {
    struct Case {
        const char* Label;
        std::vector<std::string> FailCalls;
        // The most bytes one write may put; with 0 every write returns without having written
        // anything.
        std::size_t MaxWrite;
    };
    const Case cases[] = {
        {"unnamed file, 7 bytes a write", {}, 7},
        {"named file, 7 bytes a write", {"open file"}, 7},
        {"unnamed file, nothing written", {}, 0},
        {"named file, nothing written", {"open file"}, 0},
    };
    const fs::path rom1 = Put("rom1.bin", Rom1_);
    const fs::path rom2 = Put("rom2.bin", Rom2_);
    const fs::path output = Put("combined.bin", FillerBytes(3000, 94));
    const auto before = Snapshot(Dir_.Path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        RecordingSink sink;
        CombineResult result{CombineStatus::Failed};
        {
            ScriptedSystemCalls system(&sink.Calls);
            FailCalls(system.Script, c.FailCalls);
            system.Script.Limit("write file", c.MaxWrite);
            result = Combine(rom1, rom2, output, sink, CartType::Sonic3);
        }
        if (c.MaxWrite > 0) {
            ASSERT_EQ(result.Status, CombineStatus::Completed) << MessageText(result.Message);
            // Thousands of writes of 7 bytes have to add up to the same content, with each one
            // going on where the last stopped.
            EXPECT_TRUE(ReadFile(output) == Combined(Rom1_, Rom2_));
            // Puts the old output back, so that the comparison after both branches can use the one
            // snapshot.
            WriteFile(output, FillerBytes(3000, 94));
        } else {
            EXPECT_EQ(result.Status, CombineStatus::Failed);
            // A write of no bytes brings no errno of its own; the combination is expected to
            // report it as EIO and not to try forever.
            EXPECT_EQ(MessageText(result.Message),
                      "Could not write \"" + output.string() + "\": " + std::strerror(EIO) + ".");
        }
        EXPECT_EQ(Snapshot(Dir_.Path()), before);
    }
}

// The next combination into a folder removes the staged files of processes
// that ended, and nothing else: not those of running processes, of other
// systems, of other users, nor anything that is not a regular file.
TEST_F(CombineImagesTest, LeftoversOfEndedCombinationsAreRemovedAndNothingElse) {
    const std::optional<StagedFileOwner> self = StagedFileOwner::Current();
    ASSERT_TRUE(self) << "/proc does not tell who this process is";
    // The owners below are copies of this process's own with one part changed, so each case turns
    // on that part alone.
    StagedFileOwner ended = *self;
    ended.Pid = EndedProcess();
    StagedFileOwner reused = *self;  // an earlier process whose id this one has now
    // The id belongs to a running process, but that one started at another time, so the file's
    // maker has ended and its file may go.
    --reused.StartTime;
    StagedFileOwner elsewhere = ended;
    // Copied from the ended process and changed in one bit of System. Its id names no running
    // process here, but that says nothing about another system, so the file has to stay.
    elsewhere.System ^= 1;
    const std::string endedPrefix = ended.NamePrefix();

    const fs::path rom1 = Put("rom1.bin", Rom1_);
    const fs::path rom2 = Put("rom2.bin", Rom2_);
    const fs::path folder = Dir_.Path() / "out";
    fs::create_directory(folder);
    const std::vector<std::string> removed = {endedPrefix + "AbC123", endedPrefix + "zzzzzz",
                                              reused.NamePrefix() + "q1w2e3"};
    for (const std::string& name : removed) WriteFile(folder / name, "left by a killed run");
    // Each of these stays as it is.
    WriteFile(folder / (self->NamePrefix() + "Live01"), "being written");
    WriteFile(folder / (elsewhere.NamePrefix() + "Other1"), "another machine's");
    WriteFile(folder / ".orvendel-AbC123", "made by an older version");
    // Here and in the next two lines the owner has ended and just the name's ending is wrong. Six
    // letters or digits make a staged name: AbC12 has five, AbC123.bin goes on after them, and
    // AbC_12 has another character.
    WriteFile(folder / (endedPrefix + "AbC12"), "a name one letter short");
    WriteFile(folder / (endedPrefix + "AbC123.bin"), "a longer name");
    WriteFile(folder / (endedPrefix + "AbC_12"), "not a letter");
    WriteFile(folder / "precious.bin", "the user's");
    // "Folder", "Link01" and "Link02" are valid six-character endings of an ended process, so it
    // is the kind of entry alone that must save them. The second link points to nothing and has to
    // stay as well.
    fs::create_directory(folder / (endedPrefix + "Folder"));
    fs::create_symlink("precious.bin", folder / (endedPrefix + "Link01"));
    fs::create_symlink("nowhere.bin", folder / (endedPrefix + "Link02"));
    // Giving a file to another user needs root, so this case is left out for other users and the
    // rest still runs.
    if (::geteuid() == 0) {
        WriteFile(folder / (endedPrefix + "Nobody"), "another user's");
        ASSERT_EQ(::chown((folder / (endedPrefix + "Nobody")).c_str(), UnprivilegedUid(), UnprivilegedUid()), 0);
    }
    // Taken with the leftovers in place, then freed of those that should go, which fixes what has
    // to remain down to its content and mode.
    auto expected = Snapshot(folder);
    for (const std::string& name : removed) expected.erase(name);

    // The leftovers have to go whether or not this combination needs a hidden name itself.
    for (const bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed file" : "named file");
        RecordingSink sink;
        CombineResult result{CombineStatus::Failed};
        {
            ScriptedSystemCalls system(&sink.Calls);
            if (!unnamed) FailCalls(system.Script, {"open file"});
            result = Combine(rom1, rom2, folder / "combined.bin", sink, CartType::Sonic3);
        }
        ASSERT_EQ(result.Status, CombineStatus::Completed) << MessageText(result.Message);
        EXPECT_TRUE(ReadFile(folder / "combined.bin") == Combined(Rom1_, Rom2_));
        auto after = Snapshot(folder);
        after.erase("combined.bin");
        EXPECT_EQ(after, expected);
        // Puts the leftovers back for the second round, which would otherwise have nothing to
        // remove.
        for (const std::string& name : removed) WriteFile(folder / name, "left by a killed run");
    }
}

// A process killed while its file has a name (the whole time where the file
// system has no unnamed files; just before it replaces the output where it
// has) leaves that name, which the next combination into the folder removes.
TEST_F(CombineImagesTest, WhatAKilledCombinationLeftIsRemovedByTheNext) {
    struct Case {
        const char* Label;
        std::vector<std::string> FailCalls;
        const char* KillBefore;
    };
    // In the first case the named file exists from its creation, so it is there at the first
    // write. In the second the unnamed file gets its hidden name just before the rename, and the
    // kill falls between those two calls.
    const Case cases[] = {
        {"no unnamed files, killed while writing", {"open file"}, "write file"},
        {"unnamed file, killed between naming it and the rename", {}, "rename"},
    };
    const fs::path rom1 = Put("rom1.bin", Rom1_);
    const fs::path rom2 = Put("rom2.bin", Rom2_);
    const fs::path output = Put("combined.bin", FillerBytes(3000, 95));
    const auto before = Snapshot(Dir_.Path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            RecordingSink sink;
            ScriptedSystemCalls system(&sink.Calls);
            FailCalls(system.Script, c.FailCalls);
            // The hook runs inside the child, where getpid gives the child's id, so the test
            // process is not hit.
            system.Script.Before(c.KillBefore, [](const std::string&) { ::kill(::getpid(), SIGKILL); });
            Combine(rom1, rom2, output, sink, CartType::Sonic3);
            ::_exit(3);
        }
        int status = 0;
        // Also reaps the child. Until then its id stays taken even though it has ended, and the
        // next combination has to find it gone.
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

        auto left = Snapshot(Dir_.Path());
        // Without the entries from before, what is left is just what the killed process added.
        for (const auto& [name, content] : before) left.erase(name);
        ASSERT_EQ(left.size(), 1u);
        const std::string& name = left.begin()->first;
        // fork returned the child's id to the parent, so the name can be checked against the
        // process that was killed.
        EXPECT_TRUE(name.starts_with(".orvendel-" + std::to_string(pid) + "-")) << name;
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Dir_.Path() / name))) << name;
        // Killed before the rename took effect, so the old output must be intact.
        EXPECT_EQ(Snapshot(Dir_.Path()).at("combined.bin"), before.at("combined.bin"));

        RecordingSink sink;
        // Another output name in the same folder: leftovers are removed by folder and not by which
        // output they were meant for.
        ASSERT_EQ(Combine(rom1, rom2, Dir_.Path() / "next.bin", sink, CartType::Sonic3).Status,
                  CombineStatus::Completed);
        // With this output removed again, the folder equals the first snapshot only if the
        // leftover is gone too.
        fs::remove(Dir_.Path() / "next.bin");
        EXPECT_EQ(Snapshot(Dir_.Path()), before);
    }
}

}  // namespace
}  // namespace orvendel
