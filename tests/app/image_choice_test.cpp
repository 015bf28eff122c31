/*
 * Checks which files ROM 1 and ROM 2 accept, how an archive of several images is settled, and
 * where dropped files go. The fixture writes one temp folder for the whole suite, and tests name
 * files in it through At or a local path lambda. Form tests start from a new CombineForm and read
 * the SlotAnswer that ChooseAt returns. The assignment tests call free functions that take a list
 * of paths and return targets matched to it by index. No test body writes to the shared folder, so
 * the tests do not depend on their order.
 */
#include "app/image_choice.h"

#include <gtest/gtest.h>

#include "app/combine_form.h"
#include "app/form_messages.h"
#include "app/loose_file_assignment.h"
#include "core/message_text.h"
#include "tests/support/cart_image_builder.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/temp_folder.h"

namespace orvendel {
namespace {

constexpr std::size_t kMiB = 1024 * 1024;

// One folder of every kind of file a user may choose.
class ImageChoiceTest : public ::testing::Test {
protected:
    // Runs once for the suite rather than before each test, so the 12.5 MiB of images are built a
    // single time. A test that changed a file here would change it for the tests after it.
    static void SetUpTestSuite() {
        Folder_ = new TempFolder;
        WriteFile(*Folder_ / "sk.bin", BuildCartImageOfType(CartType::SonicAndKnuckles, 2 * kMiB));
        WriteFile(*Folder_ / "s3.bin", BuildCartImageOfType(CartType::Sonic3, 2 * kMiB));
        // The same cart type as sk.bin, told apart by its length of 4 MiB: both slots are expected
        // to refuse it as already locked on.
        WriteFile(*Folder_ / "s3k.bin", BuildCartImageOfType(CartType::SonicAndKnuckles, 4 * kMiB));
        WriteFile(*Folder_ / "notes.txt", "not an image");
        // The content is plain text, so where the drop test expects this file to be taken as
        // secondary data, the name has to decide.
        WriteFile(*Folder_ / "Combine.DAT", "lock-on data of the user's own");
        WriteArchive(*Folder_ / "one.zip", ArchiveKind::Zip,
                     {{"sk.md", BuildCartImageOfType(CartType::SonicAndKnuckles, 2 * kMiB)}});
        // Two images, so the archive alone does not settle which one is meant. PendingMembers is
        // expected to list them in this order.
        WriteArchive(*Folder_ / "two.7z", ArchiveKind::SevenZip,
                     {{"a_s1.bin", BuildCartImageOfType(CartType::Sonic1, 512 * 1024), false},
                      {"b_s3.bin", BuildCartImageOfType(CartType::Sonic3, 2 * kMiB), false}});
        WriteArchive(*Folder_ / "none.zip", ArchiveKind::Zip, {{"readme.txt", "no cartridge here"}});
    }
    static void TearDownTestSuite() { delete Folder_; }

    // Member stays empty for a plain file, and for an archive when no image in it is singled out.
    ImageLocation At(const std::string& Name, const std::string& Member = {}) const {
        return {(*Folder_ / Name).string(), Member};
    }

    // Static because SetUpTestSuite runs before a fixture object exists.
    static inline TempFolder* Folder_ = nullptr;
};

// Sonic & Knuckles fits either slot, so sk.bin is accepted twice. Refusal texts are compared
// whole, line feed included, so a change of wording shows here.
TEST_F(ImageChoiceTest, EachSlotAcceptsWhatItMayTakeAndRefusesTheRest) {
    using Kind = SlotAnswer::Kind;
    struct Case {
        RomSlot Slot;
        std::string File;
        std::string Member;
        Kind Status;
        std::string Type;  // of an accepted image
        std::string Text;  // of a refusal
    };
    const Case cases[] = {
        {RomSlot::Rom1, "sk.bin", "", Kind::Accepted, "SK", ""},
        {RomSlot::Rom1, "one.zip", "", Kind::Accepted, "SK", ""},
        {RomSlot::Rom1, "s3.bin", "", Kind::Refused, "",
         "You must have ROM 1 as Sonic & Knuckles.\ns3.bin is Sonic the Hedgehog 3, which goes in ROM 2."},
        {RomSlot::Rom1, "s3k.bin", "", Kind::Refused, "", "You can not combine a ROM that is already locked on."},
        {RomSlot::Rom2, "s3.bin", "", Kind::Accepted, "S3", ""},
        {RomSlot::Rom2, "sk.bin", "", Kind::Accepted, "SK", ""},
        {RomSlot::Rom2, "s3k.bin", "", Kind::Refused, "", "You can not combine a ROM that is already locked on."},
        {RomSlot::Rom2, "two.7z", "b_s3.bin", Kind::Accepted, "S3", ""},
        {RomSlot::Rom1, "two.7z", "a_s1.bin", Kind::Refused, "",
         "You must have ROM 1 as Sonic & Knuckles.\na_s1.bin is Sonic the Hedgehog 1, which goes in ROM 2."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.File + "#" + c.Member);
        CombineForm form;
        const SlotAnswer answer = form.ChooseAt(c.Slot, At(c.File, c.Member));
        // Ends the test on a wrong status, since the lines below dereference an image or a refusal
        // that has to be there. The condition keeps the failure text itself from dereferencing an
        // absent refusal.
        ASSERT_EQ(answer.Status, c.Status) << (answer.Refusal ? MessageText(answer.Refusal->Text) : std::string());
        if (c.Status == Kind::Accepted) {
            // Reads the image back from the form, not from the answer, which shows that accepting
            // it also stored it in the slot.
            EXPECT_EQ(FactsOfType(form.Image(c.Slot)->Identity.Cart.Type).Code, c.Type);
            EXPECT_TRUE(form.Image(c.Slot)->Identity.Digest.has_value());
        } else {
            EXPECT_EQ(MessageText(answer.Refusal->Text), c.Text);
            // These files were read and found unfit. Unreadable is kept for a file that could not
            // be read, such as gone.bin further down.
            EXPECT_FALSE(answer.Unreadable);
        }
    }
}

// The first choice names just the archive and leaves the slot waiting for a member. The second
// names one, which fills the slot and empties the pending list.
TEST_F(ImageChoiceTest, AnArchiveOfSeveralImagesAsksWhichAndNamesTheMemberChosen) {
    CombineForm form;
    ASSERT_EQ(form.ChooseAt(RomSlot::Rom2, At("two.7z")).Status, SlotAnswer::Kind::NeedsMember);
    ASSERT_EQ(form.PendingMembers(RomSlot::Rom2), (std::vector<std::string>{"a_s1.bin", "b_s3.bin"}));

    const SlotAnswer chosen = form.ChooseAt(RomSlot::Rom2, At("two.7z", "b_s3.bin"));
    ASSERT_EQ(chosen.Status, SlotAnswer::Kind::Accepted);
    EXPECT_TRUE(form.PendingMembers(RomSlot::Rom2).empty());
    EXPECT_EQ(form.Image(RomSlot::Rom2)->Location.Member, "b_s3.bin");
    const std::string summary = MessageText(chosen.Frame.Summary);
    EXPECT_EQ(summary.substr(0, summary.find('\n')), "b_s3.bin in two.7z") << summary;
}

// Two refusals told apart by Unreadable: none.zip opens but holds no image, while gone.bin is not
// there to open. The texts are searched for the file's name, not compared whole.
TEST_F(ImageChoiceTest, FilesThatHoldNoImageAreNamedInAnErrorMessage) {
    CombineForm form;
    const SlotAnswer none = form.ChooseAt(RomSlot::Rom2, At("none.zip"));
    EXPECT_EQ(none.Status, SlotAnswer::Kind::Refused);
    EXPECT_FALSE(none.Unreadable);
    EXPECT_EQ(MessageText(none.Refusal->Title), "Error");
    EXPECT_NE(MessageText(none.Refusal->Text).find("none.zip"), std::string::npos) << MessageText(none.Refusal->Text);

    const SlotAnswer missing = form.ChooseAt(RomSlot::Rom1, At("gone.bin"));
    EXPECT_EQ(missing.Status, SlotAnswer::Kind::Refused);
    EXPECT_TRUE(missing.Unreadable);
    EXPECT_NE(MessageText(missing.Refusal->Text).find("gone.bin"), std::string::npos)
        << MessageText(missing.Refusal->Text);
}

// A member's line feed stays on the summary's first line, shown escaped.
TEST(ImageSummary, ControlCharactersInTheWhereaboutsForgeNoLine) {
    ImageCandidate image;
    // Unescaped, the first line would end after "evil" and a made-up size line would follow it.
    image.Location = {"/roms/roms.zip", "evil\nSize: 1 bytes.bin"};
    image.Identity.Cart.Length = 4;
    const std::string summary = MessageText(ImageSummary(image));
    // The line feed comes out as the four characters \x0A, and the archive is named without its
    // folder.
    EXPECT_EQ(summary.substr(0, summary.find('\n')), "evil\\x0ASize: 1 bytes.bin in roms.zip");
    // What follows the first line feed is exactly the digest summary, so no line was slipped in
    // between.
    EXPECT_EQ(summary.substr(summary.find('\n') + 1), MessageText(DigestSummary(image.Identity)));
}

TEST_F(ImageChoiceTest, LooseFilesGiveTheFirstSonicAndKnucklesToRom1AndTheRestToRom2) {
    const auto path = [this](const std::string& Name) { return (*Folder_ / Name).string(); };
    // one.zip comes before sk.bin and takes ROM 1, so sk.bin goes to ROM 2. So do two.7z, which
    // holds more than one image, and gone.bin, which does not exist.
    EXPECT_EQ(AssignLooseFiles({path("s3.bin"), path("one.zip"), path("sk.bin"), path("two.7z"), path("gone.bin")}),
              (std::vector<RomSlot>{RomSlot::Rom2, RomSlot::Rom1, RomSlot::Rom2, RomSlot::Rom2, RomSlot::Rom2}));
    // s3k.bin is passed over although it comes first and has the right cart type, and sk.bin gets
    // ROM 1.
    EXPECT_EQ(AssignLooseFiles({path("s3k.bin"), path("sk.bin")}),
              (std::vector<RomSlot>{RomSlot::Rom2, RomSlot::Rom1}));
}

// The window and the page both drop through this; a frame takes one image,
// as its open dialog does, and no file is left without a place or a word.
TEST_F(ImageChoiceTest, DroppedFilesGoToTheFrameTheSecondaryDataOrAsLooseFiles) {
    const auto path = [this](const std::string& Name) { return (*Folder_ / Name).string(); };
    using Targets = std::vector<std::optional<DropTarget>>;
    constexpr auto rom1 = DropTarget::Rom1;
    constexpr auto rom2 = DropTarget::Rom2;
    constexpr auto data = DropTarget::SecondaryData;
    const std::vector<std::string> dataThenImages{path("Combine.DAT"), path("s3.bin"), path("sk.bin")};
    const std::vector<std::string> imagesThenData{path("s3.bin"), path("Combine.DAT")};
    const std::vector<std::string> pair{path("s3.bin"), path("sk.bin")};
    const std::vector<std::string> three{path("sk.bin"), path("s3.bin"), path("s3k.bin")};
    const struct {
        const char* Label;
        std::vector<std::string> Paths;
        // Empty for a loose drop, otherwise the slot whose frame the files were dropped on.
        std::optional<RomSlot> Frame;
        // When false, Combine.DAT is placed like an image: the second row gives it ROM 2 where the
        // first gives it the secondary data.
        bool TakesSecondaryData;
        // An empty entry marks a file that found no place.
        Targets Expected;
    } cases[] = {
        {"loose, with the data", dataThenImages, std::nullopt, true, {data, rom2, rom1}},
        {"loose, no data taken", dataThenImages, std::nullopt, false, {rom2, rom2, rom1}},
        {"on a frame, the data first", dataThenImages, RomSlot::Rom2, true, {data, rom2, rom1}},
        {"on a frame, an image first", imagesThenData, RomSlot::Rom1, true, {rom1, data}},
        {"a pair on ROM 2: Sonic & Knuckles to ROM 1", pair, RomSlot::Rom2, true, {rom2, rom1}},
        {"a pair on ROM 1: the other to ROM 2", pair, RomSlot::Rom1, true, {rom1, rom2}},
        {"ROM 1 takes no other cartridge",
         {path("s3.bin"), path("s3k.bin")},
         RomSlot::Rom2,
         true,
         {rom2, std::nullopt}},
        {"one image a slot", three, RomSlot::Rom1, true, {rom1, rom2, std::nullopt}},
        {"nothing dropped", {}, RomSlot::Rom1, true, {}},
    };
    for (const auto& c : cases) {
        // On a frame the first image goes to that frame, whatever it is: s3.bin dropped on ROM 1
        // gets ROM 1, though ChooseAt would refuse it there. The next image gets the other slot if
        // it may go there. With sk.bin, s3.bin and s3k.bin on ROM 1, both slots are taken by the
        // time s3k.bin comes, so its target is empty.
        const Targets targets = AssignDroppedFiles(c.Paths, c.Frame, c.TakesSecondaryData);
        EXPECT_EQ(targets, c.Expected) << c.Label;
        // Every file not used is named to the user; none is named otherwise.
        const std::optional<Notice> notUsed = NotUsedNotice(c.Paths, targets);
        const std::string text = notUsed ? MessageText(notUsed->Text) : std::string();
        // The second bound keeps targets[i] in range when the sizes differ, a mismatch the
        // comparison above has already reported.
        for (std::size_t i = 0; i < c.Paths.size() && i < targets.size(); ++i) {
            EXPECT_EQ(text.find(c.Paths[i]) != std::string::npos, !targets[i]) << c.Label << " " << c.Paths[i];
        }
    }
}

}  // namespace
}  // namespace orvendel
