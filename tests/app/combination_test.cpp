#include "app/combination.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/message_text.h"
#include "core/utf8_path.h"
#include "formats/image_digest.h"
#include "tests/support/cart_image_builder.h"
#include "tests/support/expected_output.h"
#include "tests/support/silent_ports.h"
#include "tests/support/temp_folder.h"

namespace orvendel {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMiB = 1024 * 1024;

class CombinationTest : public ::testing::Test {
protected:
    std::string Path(const std::string& Name) const { return (Dir_ / Name).string(); }

    AcceptedImage Choose(RomSlot Slot, const std::string& Name, bool WithDigest) const {
        const ImageChoice choice = ChooseImage(Slot, {Path(Name), {}}, WithDigest);
        EXPECT_EQ(choice.Status, ChoiceStatus::Accepted) << MessageText(choice.Text);
        return choice.Image;
    }

    CombineReport Run(const AcceptedImage& Rom1, const AcceptedImage& Rom2) const {
        SilentPorts ports;
        return Combine({Rom1, Rom2, Path("out.bin"), ReplacePolicy::ReplaceExisting}, SecondaryDataLookup({}), ports);
    }

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Dir_.Path()))
            names.push_back(Utf8FromPath(entry.path().filename()));
        std::sort(names.begin(), names.end());
        return names;
    }

    TempFolder Dir_{"orvendel-app-test"};
};

ImageDigest DigestOf(const std::string& Bytes) {
    ImageDigester digester;
    digester.Update(Bytes.data(), Bytes.size());
    return digester.Finish();
}

// Between choosing and combining, a file may be replaced by another image of
// the same kind, which only its bytes tell apart.
TEST_F(CombinationTest, AnImageReplacedSinceItWasChosenIsNotCombined) {
    const std::string sk = BuildCartImageOfType(CartKindId::SonicAndKnuckles, 8192, 1);
    const std::string s3 = BuildCartImageOfType(CartKindId::Sonic3, 6000, 2);
    std::string s3Edited = s3;
    s3Edited.back() ^= 1;
    struct Case {
        const char* Label;
        RomSlot Slot;
        std::string Replacement;  // empty: left as it was
        bool WithDigest;
        bool Combined;
    };
    const Case cases[] = {
        {"unchanged, hashed when chosen", RomSlot::Rom2, "", true, true},
        {"unchanged, from the header alone", RomSlot::Rom2, "", false, true},
        {"ROM 2: another dump of the same kind and size", RomSlot::Rom2,
         BuildCartImageOfType(CartKindId::Sonic3, 6000, 3), true, false},
        {"ROM 2: one byte changed past the header", RomSlot::Rom2, s3Edited, true, false},
        {"ROM 2: a truncated copy", RomSlot::Rom2, s3.substr(0, 4096), true, false},
        {"ROM 2: a truncated copy, from the header alone", RomSlot::Rom2, s3.substr(0, 4096), false, false},
        {"ROM 2: a grown copy", RomSlot::Rom2, s3 + std::string(100, '\0'), false, false},
        {"ROM 1: another dump of the same kind and size", RomSlot::Rom1,
         BuildCartImageOfType(CartKindId::SonicAndKnuckles, 8192, 4), true, false},
        {"ROM 1: a grown copy", RomSlot::Rom1, sk + "x", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        WriteFile(Dir_ / "sk.bin", sk);
        WriteFile(Dir_ / "s3.bin", s3);
        WriteFile(Dir_ / "out.bin", "the user's own file");
        const AcceptedImage rom1 = Choose(RomSlot::Rom1, "sk.bin", c.WithDigest);
        const AcceptedImage rom2 = Choose(RomSlot::Rom2, "s3.bin", c.WithDigest);
        const std::string changed = c.Slot == RomSlot::Rom1 ? "sk.bin" : "s3.bin";
        if (!c.Replacement.empty()) WriteFile(Dir_ / changed, c.Replacement);
        const std::vector<std::string> before = Names();

        const CombineReport report = Run(rom1, rom2);
        if (c.Combined) {
            ASSERT_EQ(report.Outcome, CombineOutcome::Completed) << MessageText(report.Message);
            EXPECT_TRUE(ReadFile(Dir_ / "out.bin") == ExpectedCombinedImage(sk, s3));
            continue;
        }
        EXPECT_EQ(report.Outcome, CombineOutcome::Failed);
        EXPECT_EQ(MessageText(report.Message),
                  "Could not use \"" + Path(changed) + "\": it changed since it was chosen; select it again.");
        EXPECT_EQ(ReadFile(Dir_ / "out.bin"), "the user's own file");
        EXPECT_EQ(Names(), before) << "a staged file was left";
    }
}

// Outputs up to 64 MiB are hashed, and the figures are those of every byte.
TEST_F(CombinationTest, AnOutputOfExactlyTheHashingLimitGetsItsDigestAndOneByteMoreDoesNot) {
    const std::string sk = BuildCartImageOfType(CartKindId::SonicAndKnuckles, 2 * kMiB, 5);
    WriteFile(Dir_ / "sk.bin", sk);
    const AcceptedImage rom1 = Choose(RomSlot::Rom1, "sk.bin", false);
    for (const std::uint64_t rom2Length : {kDigestSizeLimit - sk.size(), kDigestSizeLimit - sk.size() + 1}) {
        SCOPED_TRACE("an output of " + std::to_string(sk.size() + rom2Length) + " bytes");
        const std::string s3 = BuildCartImageOfType(CartKindId::Sonic3, rom2Length, 6);
        WriteFile(Dir_ / "s3.bin", s3);
        const CombineReport report = Run(rom1, Choose(RomSlot::Rom2, "s3.bin", false));
        ASSERT_EQ(report.Outcome, CombineOutcome::Completed) << MessageText(report.Message);
        EXPECT_EQ(report.Written.Cart.Length, sk.size() + rom2Length);
        if (sk.size() + rom2Length > kDigestSizeLimit) {
            EXPECT_FALSE(report.Written.Digest.has_value());
            continue;
        }
        const ImageDigest expected = DigestOf(ExpectedCombinedImage(sk, s3));
        ASSERT_TRUE(report.Written.Digest.has_value());
        EXPECT_EQ(report.Written.Digest->Size, expected.Size);
        EXPECT_EQ(report.Written.Digest->Crc32Hex(), expected.Crc32Hex());
        EXPECT_EQ(report.Written.Digest->Sha1, expected.Sha1);
    }
}

}  // namespace
}  // namespace orvendel
