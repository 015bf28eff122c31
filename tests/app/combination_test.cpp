/*
 * Runs whole combinations on files in a temporary folder and checks both the report and what is
 * left on disk. The fixture turns files into image candidates through a CombineForm, hands them to
 * Combine with leave to replace the output, and compares a finished result with an image built in
 * memory. Where a refusal is expected, the message, the files' bytes and the folder's names are
 * compared, so a lost input or a leftover staged file shows. The last test looks only at proposed
 * names and combines nothing.
 */
#include "app/combination.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/combine_form.h"
#include "app/result_file_name.h"
#include "core/message_text.h"
#include "core/utf8_path.h"
#include "formats/image_digest.h"
#include "tests/support/cart_image_builder.h"
#include "tests/support/expected_output.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/silent_sink.h"
#include "tests/support/temp_folder.h"

namespace orvendel {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMiB = 1024 * 1024;

class CombinationTest : public ::testing::Test {
protected:
    std::string Path(const std::string& Name) const { return (Dir_ / Name).string(); }

    // The image at Location as a slot takes it, hashed WithDigest.
    ImageCandidate ChooseAt(RomSlot Slot, const ImageLocation& Location, bool WithDigest) const {
        // Each choice gets a form of its own, so the two slots of a test know nothing of each
        // other. HeaderAlone is the inverse of WithDigest: a candidate without a digest was judged
        // by its header only.
        CombineForm form({.HeaderAlone = !WithDigest});
        const SlotAnswer answer = form.ChooseAt(Slot, Location);
        EXPECT_EQ(answer.Status, SlotAnswer::Kind::Accepted)
            << (answer.Refusal ? MessageText(answer.Refusal->Text) : std::string());
        // The function returns a value, so ASSERT macros cannot be used in it. After a refusal the
        // failure is recorded and the test goes on with an empty candidate.
        return form.Image(Slot).value_or(ImageCandidate());
    }
    ImageCandidate Choose(RomSlot Slot, const std::string& Name, bool WithDigest) const {
        return ChooseAt(Slot, {Path(Name), {}}, WithDigest);
    }

    // Combines into out.bin, which may exist already and may be replaced. No path is given for
    // secondary data, which a Sonic 3 image as ROM 2 does not need.
    CombineReport Run(const ImageCandidate& Rom1, const ImageCandidate& Rom2) const {
        SilentSink ports;
        return Combine({Rom1, Rom2, Path("out.bin"), ReplacePolicy::ReplaceExisting}, SecondaryDataLookup({}), ports);
    }

    // The names directly in the folder. They are sorted because directory_iterator gives no fixed
    // order, and two lists of an unchanged folder could otherwise differ.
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
// the same type, which only its bytes tell apart.
TEST_F(CombinationTest, AnImageReplacedSinceItWasChosenIsNotCombined) {
    const std::string sk = BuildCartImageOfType(CartType::SonicAndKnuckles, 8192, 1);
    const std::string s3 = BuildCartImageOfType(CartType::Sonic3, 6000, 2);
    std::string s3Edited = s3;
    // Flips the lowest bit of byte 5999, the last one. XOR with 1 changes a byte whatever it held,
    // while the length and the header stay the same, so only the content can tell.
    s3Edited.back() ^= 1;
    struct Case {
        const char* Label;
        RomSlot Slot;
        std::string Replacement;  // empty: left as it was
        bool WithDigest;
        bool Combined;
    };
    // Of the rows that replace a file, those chosen from the header alone also change its length:
    // 6000 to 4096 or 6100 bytes for ROM 2, and 8192 to 8193 for ROM 1. Replacements of equal
    // length appear only with a digest.
    const Case cases[] = {
        {"unchanged, hashed when chosen", RomSlot::Rom2, "", true, true},
        {"unchanged, from the header alone", RomSlot::Rom2, "", false, true},
        {"ROM 2: another dump of the same type and size", RomSlot::Rom2,
         BuildCartImageOfType(CartType::Sonic3, 6000, 3), true, false},
        {"ROM 2: one byte changed past the header", RomSlot::Rom2, s3Edited, true, false},
        {"ROM 2: a truncated copy", RomSlot::Rom2, s3.substr(0, 4096), true, false},
        {"ROM 2: a truncated copy, from the header alone", RomSlot::Rom2, s3.substr(0, 4096), false, false},
        {"ROM 2: a grown copy", RomSlot::Rom2, s3 + std::string(100, '\0'), false, false},
        {"ROM 1: another dump of the same type and size", RomSlot::Rom1,
         BuildCartImageOfType(CartType::SonicAndKnuckles, 8192, 4), true, false},
        {"ROM 1: a grown copy", RomSlot::Rom1, sk + "x", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        // Written afresh in each round, because the round before may have replaced an input or
        // written its result over out.bin.
        WriteFile(Dir_ / "sk.bin", sk);
        WriteFile(Dir_ / "s3.bin", s3);
        WriteFile(Dir_ / "out.bin", "the user's own file");
        const ImageCandidate rom1 = Choose(RomSlot::Rom1, "sk.bin", c.WithDigest);
        const ImageCandidate rom2 = Choose(RomSlot::Rom2, "s3.bin", c.WithDigest);
        const std::string changed = c.Slot == RomSlot::Rom1 ? "sk.bin" : "s3.bin";
        // The replacement must come after both choices and before Run, since that gap is what the
        // test is about.
        if (!c.Replacement.empty()) WriteFile(Dir_ / changed, c.Replacement);
        const std::vector<std::string> before = Names();

        const CombineReport report = Run(rom1, rom2);
        if (c.Combined) {
            ASSERT_EQ(report.Status, CombineStatus::Completed) << MessageText(report.Message);
            // Compared as a bool, so a mismatch is reported without printing both binary images.
            EXPECT_TRUE(ReadFile(Dir_ / "out.bin") == ExpectedCombinedImage(sk, s3));
            continue;
        }
        EXPECT_EQ(report.Status, CombineStatus::Failed);
        EXPECT_EQ(MessageText(report.Message),
                  "Could not use \"" + Path(changed) + "\": it changed since it was chosen; select it again.");
        EXPECT_EQ(ReadFile(Dir_ / "out.bin"), "the user's own file");
        EXPECT_EQ(Names(), before) << "a staged file was left";
    }
}

// Outputs up to 64 MiB are hashed, and the figures are those of every byte.
TEST_F(CombinationTest, AnOutputOfExactlyTheHashingLimitGetsItsDigestAndOneByteMoreDoesNot) {
    const std::string sk = BuildCartImageOfType(CartType::SonicAndKnuckles, 2 * kMiB, 5);
    WriteFile(Dir_ / "sk.bin", sk);
    const ImageCandidate rom1 = Choose(RomSlot::Rom1, "sk.bin", false);
    // With 2 MiB for ROM 1 this gives ROM 2 lengths of 62 MiB and 62 MiB plus one byte, hence
    // outputs of 67108864 and 67108865 bytes. The first is still hashed, the second is not.
    for (const std::uint64_t rom2Length : {kDigestSizeLimit - sk.size(), kDigestSizeLimit - sk.size() + 1}) {
        SCOPED_TRACE("an output of " + std::to_string(sk.size() + rom2Length) + " bytes");
        const std::string s3 = BuildCartImageOfType(CartType::Sonic3, rom2Length, 6);
        WriteFile(Dir_ / "s3.bin", s3);
        const CombineReport report = Run(rom1, Choose(RomSlot::Rom2, "s3.bin", false));
        ASSERT_EQ(report.Status, CombineStatus::Completed) << MessageText(report.Message);
        EXPECT_EQ(report.Written.Size, sk.size() + rom2Length);
        if (sk.size() + rom2Length > kDigestSizeLimit) {
            // Over the limit the run still completes and reports its size; only the digest is
            // absent.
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

// Replacing an input with the result would lose it, whatever the user
// allowed, and however the output names it.
TEST_F(CombinationTest, AnOutputThatIsAnInputIsRefusedAndTheInputKept) {
    const std::string sk = BuildCartImageOfType(CartType::SonicAndKnuckles, 8192, 1);
    const std::string s3 = BuildCartImageOfType(CartType::Sonic3, 6000, 2);
    WriteFile(Dir_ / "sk.bin", sk);
    WriteFile(Dir_ / "s3.bin", s3);
    WriteArchive(Dir_ / "s3.zip", ArchiveKind::Zip, {{"s3.bin", s3}});
    fs::create_hard_link(Dir_ / "s3.bin", Dir_ / "hard link.bin");
    // The folder must exist for the path through "sub/.." below, which POSIX systems resolve by
    // entering sub.
    fs::create_directory(Dir_ / "sub");
    const ImageCandidate rom1 = Choose(RomSlot::Rom1, "sk.bin", false);
    const ImageCandidate rom2 = Choose(RomSlot::Rom2, "s3.bin", false);
    const ImageCandidate packed = ChooseAt(RomSlot::Rom2, {Path("s3.zip"), "s3.bin"}, false);
    struct Case {
        std::string Output;
        const ImageCandidate& Rom2;
        std::string Reason;
    };
    const std::string rom1Reason = "it is the file ROM 1 is read from, \"" + Path("sk.bin") + "\"";
    const std::string rom2Reason = "it is the file ROM 2 is read from, \"" + Path("s3.bin") + "\"";
    // The inputs are reached by their own paths, by a detour through sub, by a hard link and as
    // the archive that holds the member. The detour and the link differ from the input's path as
    // text, so comparing strings would let them through.
    std::vector<Case> cases = {
        {Path("sk.bin"), rom2, rom1Reason},
        {Path("s3.bin"), rom2, rom2Reason},
        {(Dir_ / "sub" / ".." / "s3.bin").string(), rom2, rom2Reason},
        {Path("hard link.bin"), rom2, rom2Reason},
        {Path("s3.zip"), packed, "it is the file ROM 2 is read from, \"" + Path("s3.zip") + "\""},
    };
#ifndef _WIN32
    // Creating a symbolic link on Windows takes a privilege that an ordinary account may lack, so
    // this case is built only elsewhere.
    fs::create_symlink(Dir_ / "sk.bin", Dir_ / "link.bin");
    cases.push_back({Path("link.bin"), rom2, rom1Reason});
#endif
    const std::vector<std::string> before = Names();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Output);
        SilentSink ports;
        const CombineReport report =
            Combine({rom1, c.Rom2, c.Output, ReplacePolicy::ReplaceExisting}, SecondaryDataLookup({}), ports);
        EXPECT_EQ(report.Status, CombineStatus::Failed);
        EXPECT_EQ(MessageText(report.Message), "Will not replace \"" + c.Output + "\": " + c.Reason + ".");
        EXPECT_EQ(ReadFile(Dir_ / "sk.bin"), sk);
        EXPECT_EQ(ReadFile(Dir_ / "s3.bin"), s3);
        EXPECT_EQ(Names(), before);
    }
}

// The lock-on data is an input as well, found only as the combination runs.
TEST_F(CombinationTest, AnOutputThatIsTheLockOnDataIsRefusedAndTheDataKept) {
    WriteFile(Dir_ / "sk.bin", BuildCartImageOfType(CartType::SonicAndKnuckles, 8192, 1));
    // Sonic 2 as ROM 2 is the kind of image that makes the combination read the lock-on data.
    WriteFile(Dir_ / "s2.bin", BuildCartImageOfType(CartType::Sonic2, 6000, 2));
    const std::string data(262144, 'd');
    WriteFile(Dir_ / "Combine.DAT", data);
    SilentSink ports;
    const CombineReport report =
        Combine({Choose(RomSlot::Rom1, "sk.bin", false), Choose(RomSlot::Rom2, "s2.bin", false), Path("Combine.DAT"),
                 ReplacePolicy::ReplaceExisting},
                SecondaryDataLookup({Path("Combine.DAT")}), ports);
    EXPECT_EQ(report.Status, CombineStatus::Failed);
    EXPECT_EQ(MessageText(report.Message), "Will not replace \"" + Path("Combine.DAT") +
                                               "\": it is the lock-on data file read for the result, \"" +
                                               Path("Combine.DAT") + "\".");
    EXPECT_EQ(ReadFile(Dir_ / "Combine.DAT"), data);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Combine.DAT", "s2.bin", "sk.bin"}));
}

// The name proposed for the result steps aside from an input that bears it,
// and from each further one, but not from a file that is no input.
TEST_F(CombinationTest, TheProposedNameStepsAsideFromInputsOnly) {
    WriteFile(Dir_ / "Sonic 3 & Knuckles.bin", "ROM 2");
    WriteFile(Dir_ / "sk.bin", "ROM 1");
    fs::create_hard_link(Dir_ / "sk.bin", Dir_ / "Sonic 3 & Knuckles (2).bin");
    WriteFile(Dir_ / "Single Bonus Stage.bin", "an earlier result");
    const std::vector<std::string> inputs{Path("sk.bin"), Path("Sonic 3 & Knuckles.bin")};
    // The plain name is ROM 2 itself and "(2)" is a second name of ROM 1, so the first one free of
    // inputs is "(3)".
    EXPECT_EQ(ResultFileNameIn(Dir_.Path().string(), CartType::Sonic3, inputs), "Sonic 3 & Knuckles (3).bin");
    // A file with this name exists but is not an input, so the name is kept.
    EXPECT_EQ(ResultFileNameIn(Dir_.Path().string(), CartType::SonicAndKnuckles, inputs), "Single Bonus Stage.bin");
    EXPECT_EQ(ResultFileNameIn((Dir_ / "sub").string(), CartType::Sonic3, inputs), "Sonic 3 & Knuckles.bin");
}

}  // namespace
}  // namespace orvendel
