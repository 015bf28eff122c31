// Installing the secondary data file from a file the user offers.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "app/secondary_data_install.h"
#include "child_process.h"
#include "core/file_error.h"
#include "temp_folder.h"

namespace orvendel {
namespace {

namespace fs = std::filesystem;

// A folder with a file that plays the known lock-on data.
class SecondaryDataInstallTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteFile(Known_, kKnownBytes);
        ReplaceKnownSecondaryData(
            DataFingerprint{kKnownBytes.size(), InspectSecondaryData(Known_.string()).Digest.Sha1});
    }
    void TearDown() override { ReplaceKnownSecondaryData(std::nullopt); }

    static inline const std::string kKnownBytes = std::string(3000, 'k');
    TempFolder Dir_;
    const fs::path Known_ = Dir_ / "lock-on.bin";
};

TEST_F(SecondaryDataInstallTest, CandidatesByContentOrByName) {
    WriteFile(Dir_ / "COMBINE.dat", "anything");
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

    const SecondaryDataOffer offer = InspectSecondaryData((Dir_ / "COMBINE.dat").string());
    EXPECT_FALSE(offer.Known);
    EXPECT_EQ(offer.Digest.Size, 8u);
    EXPECT_TRUE(InspectSecondaryData(Known_.string()).Known);
}

TEST_F(SecondaryDataInstallTest, CopiesIntoAFolderItMakesAndReplacesAnOldCopy) {
    const fs::path folder = Dir_ / "data" / "orvendel";
    EXPECT_EQ(InstallSecondaryData(Known_.string(), folder.string()), (folder / "Combine.DAT").string());
    EXPECT_EQ(ReadFile(folder / "Combine.DAT"), kKnownBytes);

    WriteFile(Dir_ / "other.dat", "other data");
    InstallSecondaryData((Dir_ / "other.dat").string(), folder.string());
    EXPECT_EQ(ReadFile(folder / "Combine.DAT"), "other data");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

// What the error says, and what the data folder holds afterwards.
struct InstallFailure {
    std::string Message;
    std::string Left;
};

InstallFailure TryInstall(const std::string& Source, const fs::path& Folder) {
    InstallFailure failure;
    try {
        InstallSecondaryData(Source, Folder.string());
        failure.Message = "<installed>";
    } catch (const FileError& error) {
        failure.Message = error.what();
    }
    std::error_code ec;
    if (fs::is_directory(Folder, ec)) {
        for (const auto& entry : fs::directory_iterator(Folder)) failure.Left += entry.path().filename().string() + " ";
    }
    return failure;
}

TEST_F(SecondaryDataInstallTest, AFailedInstallNamesTheFileAndLeavesNothing) {
    WriteFile(Dir_ / "blocker", "a file where the folder should be");
    const InstallFailure noFolder = TryInstall(Known_.string(), "");
    EXPECT_EQ(noFolder.Message,
              "Could not install \"" + Known_.string() +
                  "\": no data folder is known for this user (neither XDG_DATA_HOME nor HOME is set).");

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

TEST_F(SecondaryDataInstallTest, AnUnwritableFolderKeepsTheCopyThereWhole) {
    const fs::path folder = Dir_ / "locked";
    fs::create_directory(folder);
    WriteFile(folder / "Combine.DAT", "old copy");
    fs::permissions(Dir_.Path(), fs::perms(0755));
    fs::permissions(Known_, fs::perms(0644));
    fs::permissions(folder, fs::perms(0555));
    const ChildReport report = RunInChildProcess([&] {
        const std::string dropped = DropPrivileges();
        if (!dropped.empty()) return dropped;
        return TryInstall(Known_.string(), folder).Message;
    });
    ASSERT_TRUE(report.Finished) << report.Text;
    EXPECT_NE(report.Text.find("\"" + (folder / "Combine.DAT").string() + "\""), std::string::npos) << report.Text;
    EXPECT_NE(report.Text.find(std::strerror(EACCES)), std::string::npos) << report.Text;
    fs::permissions(folder, fs::perms(0755));
    EXPECT_EQ(ReadFile(folder / "Combine.DAT"), "old copy");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace orvendel
