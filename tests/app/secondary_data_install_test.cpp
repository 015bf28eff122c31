// Installing the secondary data file from a file the user offers.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

#include "app/secondary_data_install.h"
#include "core/file_error.h"
#include "core/file_system.h"
#include "core/input_file.h"
#include "core/message_text.h"
#include "tests/support/child_process.h"
#include "tests/support/seam_in_place.h"
#include "tests/support/temp_folder.h"

namespace orvendel {
namespace {

namespace fs = std::filesystem;

// A folder with a file that plays the known lock-on data.
class SecondaryDataInstallTest : public ::testing::Test {
protected:
    // The file has to be written before its digest is taken. The replacement holds for the whole
    // process and makes 3000 bytes of 'k' the known data, so these tests need neither the real
    // data nor its length of 262144.
    void SetUp() override {
        WriteFile(Known_, kKnownBytes);
        ReplaceKnownSecondaryData(DataFingerprint{kKnownBytes.size(), DigestOfFile(InputFile(Known_.string())).Sha1});
    }
    // Puts the built-in entry back, which the KnownSecondaryData test needs whatever order the
    // tests run in.
    void TearDown() override { ReplaceKnownSecondaryData(std::nullopt); }

    static inline const std::string kKnownBytes = std::string(3000, 'k');
    TempFolder Dir_;
    // Must stay below Dir_: members are initialized in the order they are declared, and this path
    // is built from Dir_.
    const fs::path Known_ = Dir_ / "lock-on.bin";
};

// Without a test's stand-in, the known data is the known-dump list's entry.
TEST(KnownSecondaryData, IsTheKnownDumpListsLockOnEntry) {
    // The CRC32 is left unset, and the data is still known by its size and SHA-1.
    ImageDigest lockOn;
    lockOn.Size = 262144;
    lockOn.Sha1 = "70429f1d80503a0632f603bf762fe0bbaa881d22";
    EXPECT_TRUE(IsKnownSecondaryData(lockOn));
    ImageDigest other = lockOn;
    // One byte less in the size, or one changed digit in the SHA-1 ('7' to '8' below), is enough
    // to make the data unknown.
    other.Size = 262143;
    EXPECT_FALSE(IsKnownSecondaryData(other));
    other = lockOn;
    other.Sha1[0] = '8';
    EXPECT_FALSE(IsKnownSecondaryData(other));
    // No value means the length fits. Otherwise the answer is a clause without a capital or full
    // stop, made to stand inside a longer message.
    EXPECT_EQ(SecondaryDataLengthProblem(262144), std::nullopt);
    EXPECT_EQ(MessageText(SecondaryDataLengthProblem(262143).value()),
              "it holds 262143 bytes, and Combine.DAT holds exactly 262144");
}

TEST_F(SecondaryDataInstallTest, CandidatesByContentOrByName) {
    WriteFile(Dir_ / "COMBINE.dat", std::string(kKnownBytes.size(), 'a'));
    // As long as the known data but with other bytes, so the length alone must not make it a
    // candidate.
    WriteFile(Dir_ / "same-size.bin", std::string(kKnownBytes.size(), 'x'));
    WriteFile(Dir_ / "image.bin", "an image");
    const struct {
        const char* Name;
        bool Candidate;
    } cases[] = {
        {"lock-on.bin", true},    {"COMBINE.dat", true}, {"Combine.DAT", true},  // not there: named so
        {"same-size.bin", false}, {"image.bin", false},  {"missing.bin", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsSecondaryDataCandidate((Dir_ / c.Name).string()), c.Candidate) << c.Name;

    // A candidate need not be the known data: COMBINE.dat has the right name and size, so it is
    // inspected without an error, but its bytes give Known as false.
    const SecondaryDataOffer offer = InspectSecondaryData((Dir_ / "COMBINE.dat").string());
    EXPECT_FALSE(offer.Known);
    EXPECT_EQ(offer.Digest.Size, kKnownBytes.size());
    EXPECT_TRUE(InspectSecondaryData(Known_.string()).Known);
}

// Files a platform keeps away from the disk (a page's, in memory): one name
// leads to the known data, which only the file system knows.
class NamesOnlyFileSystem : public FileSystem {
public:
    NamesOnlyFileSystem(std::string Name, std::string Target) : Name_(std::move(Name)), Target_(std::move(Target)) {}

    std::unique_ptr<ReadableFile> OpenForReading(const std::string& Path) override {
        return PlatformFileSystem().OpenForReading(Path == Name_ ? Target_ : Path);
    }
    std::unique_ptr<StagedFile> CreateStaged(const std::string& Path) override {
        return PlatformFileSystem().CreateStaged(Path);
    }
    // Answers for the one name without asking the platform, which has no such file to find.
    PathKind Probe(const std::string& Path) override {
        return Path == Name_ ? PathKind::RegularFile : PlatformFileSystem().Probe(Path);
    }
    // Follows the target just as OpenForReading does, so the identity belongs to the file whose
    // bytes are read.
    std::optional<FileIdentity> Identify(const std::string& Path) override {
        return PlatformFileSystem().Identify(Path == Name_ ? Target_ : Path);
    }

private:
    std::string Name_;
    std::string Target_;
    // Declared last, so that this is handed over after both names are built, and the member is
    // destroyed before they are.
    SeamInPlace<FileSystem, ReplaceFileSystem> InPlace_{this};
};

TEST_F(SecondaryDataInstallTest, CandidateByContentThroughThePlatformsFiles) {
    // Not used again by name; its being alive is what routes file access through it. "dropped" is
    // not the name Combine.DAT, so a true answer has to come from the bytes of the known file.
    const NamesOnlyFileSystem files("dropped", Known_.string());
    EXPECT_TRUE(IsSecondaryDataCandidate("dropped"));
}

TEST_F(SecondaryDataInstallTest, CopiesIntoAFolderItMakesAndReplacesAnOldCopy) {
    // Neither level exists yet, so the install has to make both.
    const fs::path folder = Dir_ / "data" / "orvendel";
    // The copy is called Combine.DAT whatever the source is called, here lock-on.bin, and its full
    // path is returned.
    EXPECT_EQ(InstallSecondaryData(Known_.string(), folder.string()), (folder / "Combine.DAT").string());
    EXPECT_EQ(ReadFile(folder / "Combine.DAT"), kKnownBytes);

    // The right length with unknown bytes: an install asks for the size, not for the known digest.
    // Called without a policy, it replaces the old copy.
    const std::string other(kKnownBytes.size(), 'o');
    WriteFile(Dir_ / "other.dat", other);
    InstallSecondaryData((Dir_ / "other.dat").string(), folder.string());
    EXPECT_EQ(ReadFile(folder / "Combine.DAT"), other);
    // A single entry shows that no temporary file stays beside the copy.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

// A copy already there is compared before anything is written: the same data
// stays, other data goes only where the caller allows it.
TEST_F(SecondaryDataInstallTest, ACopyAlreadyThereIsComparedFirst) {
    const fs::path folder = Dir_ / "data";
    const SecondaryDataOffer offer = InspectSecondaryData(Known_.string());
    const std::string other(kKnownBytes.size(), 'o');
    const struct {
        const char* Label;
        // No value means that the folder starts without a copy.
        std::optional<std::string> There;
        ReplacePolicy Replace;
        SecondaryDataInstallStep Step;
    } cases[] = {
        {"none", std::nullopt, ReplacePolicy::KeepExisting, SecondaryDataInstallStep::Install},
        {"the same", kKnownBytes, ReplacePolicy::KeepExisting, SecondaryDataInstallStep::AlreadyThere},
        {"the same, replace allowed", kKnownBytes, ReplacePolicy::ReplaceExisting,
         SecondaryDataInstallStep::AlreadyThere},
        {"other data", other, ReplacePolicy::KeepExisting, SecondaryDataInstallStep::OtherDataThere},
        {"other data, replace allowed", other, ReplacePolicy::ReplaceExisting, SecondaryDataInstallStep::Install},
        {"a shorter file", std::string("old"), ReplacePolicy::KeepExisting, SecondaryDataInstallStep::OtherDataThere},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        // Each row needs an empty folder, as the copy from the row before would change the plan.
        fs::remove_all(folder);
        fs::create_directory(folder);
        if (c.There) WriteFile(folder / "Combine.DAT", *c.There);
        // The data is compared before the policy counts: the same bytes give AlreadyThere under
        // both policies, and only other bytes bring the policy in. "old" is 3 bytes against 3000
        // and still counts as other data, not as an error, though a file of that length could not
        // be installed itself.
        const SecondaryDataInstallPlan plan = PlanSecondaryDataInstall(offer, folder.string(), c.Replace);
        EXPECT_EQ(plan.Step, c.Step);
        EXPECT_EQ(plan.Target, (folder / "Combine.DAT").string());
        // Stops here on a mismatch, so that plan.Existing is dereferenced below only when it has a
        // value.
        ASSERT_EQ(plan.Existing.has_value(), c.There.has_value());
        if (c.There) {
            EXPECT_EQ(plan.Existing->Size, c.There->size());
            // Compares two booleans: the digests must agree exactly when the bytes do.
            EXPECT_EQ(plan.Existing->Sha1 == offer.Digest.Sha1, *c.There == kKnownBytes);
        }
    }
}

// The commit is the last check: a copy that appears meanwhile is not replaced
// unless the caller allows it.
TEST_F(SecondaryDataInstallTest, KeepExistingLeavesACopyThere) {
    const fs::path folder = Dir_ / "data";
    fs::create_directory(folder);
    WriteFile(folder / "Combine.DAT", "old copy");
    // No plan is made first, so the refusal has to come from the install itself.
    EXPECT_THROW(InstallSecondaryData(Known_.string(), folder.string(), ReplacePolicy::KeepExisting),
                 OutputExistsError);
    EXPECT_EQ(ReadFile(folder / "Combine.DAT"), "old copy");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

// What the error says, and what the data folder holds afterwards.
struct InstallFailure {
    std::string Message;
    // File names, with a space after each one. Empty when the folder is empty or there is no such
    // folder.
    std::string Left;
};

// Turns a FileError into text a test can compare; an exception of an unrelated type passes
// through. After a success Message is "<installed>", which matches none of the expected errors.
InstallFailure TryInstall(const std::string& Source, const fs::path& Folder) {
    InstallFailure failure;
    try {
        InstallSecondaryData(Source, Folder.string());
        failure.Message = "<installed>";
    } catch (const FileError& error) {
        failure.Message = error.what();
    }
    // With ec, a folder that cannot be examined counts as not there instead of throwing, and Left
    // stays empty.
    std::error_code ec;
    if (fs::is_directory(Folder, ec)) {
        for (const auto& entry : fs::directory_iterator(Folder)) failure.Left += entry.path().filename().string() + " ";
    }
    return failure;
}

TEST_F(SecondaryDataInstallTest, AFailedInstallNamesTheFileAndLeavesNothing) {
    WriteFile(Dir_ / "blocker", "a file where the folder should be");
    // An empty folder path stands for a user with no data folder, so the message names the source
    // file instead.
    const InstallFailure noFolder = TryInstall(Known_.string(), "");
    EXPECT_EQ(noFolder.Message,
              "Could not install \"" + Known_.string() +
                  "\": no data folder is known for this user (neither XDG_DATA_HOME nor HOME is set).");

    // The parent of the wanted folder is a plain file, so making the folder fails with ENOTDIR.
    // Here the message names the folder, not the source.
    const InstallFailure blocked = TryInstall(Known_.string(), Dir_ / "blocker" / "orvendel");
    EXPECT_EQ(blocked.Message, "Could not create the folder \"" + (Dir_ / "blocker" / "orvendel").string() +
                                   "\": " + std::strerror(ENOTDIR) + ".");
    EXPECT_EQ(ReadFile(Dir_ / "blocker"), "a file where the folder should be");

    const fs::path folder = Dir_ / "data";
    fs::create_directory(folder);
    const InstallFailure missingSource = TryInstall((Dir_ / "gone.bin").string(), folder);
    EXPECT_NE(missingSource.Message.find("\"" + (Dir_ / "gone.bin").string() + "\": " + std::strerror(ENOENT)),
              std::string::npos)
        << missingSource.Message;
    EXPECT_EQ(missingSource.Left, "");
}

// Any lock-on data has the chip's size; a file of another is neither offered
// nor installed, and no folder is made for it.
TEST_F(SecondaryDataInstallTest, AFileOfAnotherSizeIsRefusedNamingBothSizes) {
    const fs::path folder = Dir_ / "data";
    const std::uint64_t needed = kKnownBytes.size();
    // With 3000 bytes needed, the sizes are 0, 2999, 3001 and 1 GiB: empty, one byte off on either
    // side, and far too large.
    for (const std::uint64_t size : {std::uint64_t{0}, needed - 1, needed + 1, std::uint64_t{1} << 30}) {
        SCOPED_TRACE(size);
        const fs::path offered = Dir_ / "Combine.DAT";
        // resize_file works on a file that exists, so an empty one is written first.
        WriteFile(offered, "");
        fs::resize_file(offered, size);  // sparse where it is large
        const std::string message = "Could not install \"" + offered.string() + "\": it holds " + std::to_string(size) +
                                    " bytes, and Combine.DAT holds exactly " + std::to_string(needed) + ".";
        try {
            InspectSecondaryData(offered.string());
            ADD_FAILURE() << "offered";
        } catch (const FileError& error) {
            EXPECT_EQ(std::string(error.what()), message);
        }
        const InstallFailure failure = TryInstall(offered.string(), folder);
        EXPECT_EQ(failure.Message, message);
        // The size is refused before the folder is made, which also means the next round starts
        // without one.
        EXPECT_FALSE(fs::exists(folder));
    }
}

TEST_F(SecondaryDataInstallTest, AnUnwritableFolderKeepsTheCopyThereWhole) {
    const fs::path folder = Dir_ / "locked";
    fs::create_directory(folder);
    WriteFile(folder / "Combine.DAT", "old copy");
    // The child must still reach and read the source once it has dropped its privileges. With 0555
    // the target folder can be listed but not written to, so the failure comes from there.
    fs::permissions(Dir_.Path(), fs::perms(0755));
    fs::permissions(Known_, fs::perms(0644));
    fs::permissions(folder, fs::perms(0555));
    // The superuser is not held back by permission bits, so privileges are dropped first, and in a
    // child so that this process keeps its own.
    const ChildReport report = RunInChildProcess([&] {
        const std::string dropped = DropPrivileges();
        // A reason why privileges could not be dropped becomes the report's text, which the checks
        // below then print.
        if (!dropped.empty()) return dropped;
        return TryInstall(Known_.string(), folder).Message;
    });
    ASSERT_TRUE(report.Finished) << report.Text;
    EXPECT_NE(report.Text.find("\"" + (folder / "Combine.DAT").string() + "\""), std::string::npos) << report.Text;
    EXPECT_NE(report.Text.find(std::strerror(EACCES)), std::string::npos) << report.Text;
    // Writable again, as deleting the files in a folder needs write permission on it.
    fs::permissions(folder, fs::perms(0755));
    EXPECT_EQ(ReadFile(folder / "Combine.DAT"), "old copy");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace orvendel
