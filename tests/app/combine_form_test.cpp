/*
 * Drives CombineForm the way a user interface does and checks what it would show: frames, notices,
 * button states and proposed names. FakeFrontEnd forwards presses to the form and keeps the
 * notices as text. A run goes from Choose, with ChooseMember for an archive of several images,
 * through Check to WhyNotCombine, Request and Combine, whose report becomes a notice. Several
 * tests call the form directly instead, to look at it between two of these steps.
 */
#include "app/combine_form.h"
#include "app/image_choice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/message_text.h"
#include "tests/support/cart_image_builder.h"
#include "tests/support/expected_output.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/silent_sink.h"
#include "tests/support/temp_folder.h"

namespace orvendel {
namespace {

// A front end with no toolkit: it shows what the form says as text and
// answers a member list by name, so a whole combination goes through the form.
class FakeFrontEnd {
public:
    // Some tests build this class as an aggregate, from a CombineForm and an empty list of
    // notices, so a constructor or a private data member here would stop them compiling.
    CombineForm Form;
    std::vector<std::string> Shown;  // each notice as "title | text"

    // Chooses Path for Slot and, for an archive, the member named Member
    // (none: the list is cancelled).
    SlotAnswer Open(RomSlot Slot, const std::string& Path, const std::string& Member = {}) {
        SlotAnswer answer = Form.Choose(Slot, Path);
        if (answer.Status == SlotAnswer::Kind::NeedsMember) {
            const std::vector<std::string> members = Form.PendingMembers(Slot);
            // A name not in the list ends the search at members.size(), one past the last index: 2
            // for two members. ChooseMember takes such an index as no choice and answers
            // Unchanged, which serves as a cancel.
            std::size_t index = 0;
            while (index < members.size() && members[index] != Member) ++index;
            answer = Form.ChooseMember(Slot, index);
        }
        // The answer to a member pick has replaced the first one by now, so a refusal from either
        // step is shown here once.
        if (answer.Refusal) Show(*answer.Refusal);
        return answer;
    }

    void PressCheck() {
        if (const std::optional<Notice> whyNot = Form.Check()) Show(*whyNot);
    }

    // Combines to Path when Combine may be pressed and nothing stands in the way.
    std::optional<CombineReport> PressCombine(const std::string& Path) {
        // A disabled button does nothing and leaves no notice, while a reason from WhyNotCombine
        // is shown. Both return no report, so a test tells them apart by Shown.
        if (!Form.CombineEnabled()) return std::nullopt;
        if (const std::optional<Notice> whyNot = Form.WhyNotCombine()) {
            Show(*whyNot);
            return std::nullopt;
        }
        // KeepExisting makes a file already at Path end the run with OutputExists, with that file
        // left as it was.
        const std::optional<CombineRequest> request = Form.Request(Path, ReplacePolicy::KeepExisting);
        if (!request) return std::nullopt;
        SilentSink ports;
        Form.SetBusy(true);
        CombineReport report = Combine(*request, SecondaryDataLookup({}), ports);
        // Cleared before the notice is made up, so the form is usable again whatever the report
        // says; while it is busy, CombineEnabled is false.
        Form.SetBusy(false);
        if (const std::optional<Notice> notice = CombineForm::ReportNotice(report, Path)) Show(*notice);
        return report;
    }

    std::string Last() const { return Shown.empty() ? std::string() : Shown.back(); }

private:
    void Show(const Notice& Said) { Shown.push_back(MessageText(Said.Title) + " | " + MessageText(Said.Text)); }
};

class CombineFormTest : public ::testing::Test {
protected:
    // Returns the path so that a test can write an image and choose it in one expression; Path
    // below only names a file, which need not exist.
    std::string Write(const std::string& Name, const std::string& Bytes) const {
        WriteFile(Dir_ / Name, Bytes);
        return (Dir_ / Name).string();
    }
    std::string Path(const std::string& Name) const { return (Dir_ / Name).string(); }

    TempFolder Dir_{"orvendel-form-test"};
};

TEST_F(CombineFormTest, AFrontEndCombinesThroughTheFormAlone) {
    const std::string sk = BuildCartImageOfType(CartType::SonicAndKnuckles, 8192, 1);
    const std::string s3 = BuildCartImageOfType(CartType::Sonic3, 6000, 2);
    const std::string rom1 = Write("sk.bin", sk);
    const std::string archive = Path("two.zip");
    // Two images in the archive leave the form unable to pick one by itself, so Choose answers
    // NeedsMember.
    WriteArchive(archive, ArchiveKind::Zip,
                 {{"s1.bin", BuildCartImageOfType(CartType::Sonic1, 4096, 3)}, {"s3.bin", s3}});
    FakeFrontEnd front;

    EXPECT_EQ(front.Open(RomSlot::Rom1, rom1).Status, SlotAnswer::Kind::Accepted);
    // Called on the form rather than through Open, which would pick a member at once and hide the
    // waiting state. While the choice is open, the archive already counts as held.
    EXPECT_EQ(front.Form.Choose(RomSlot::Rom2, archive).Status, SlotAnswer::Kind::NeedsMember);
    EXPECT_EQ(front.Form.PendingMembers(RomSlot::Rom2), (std::vector<std::string>{"s1.bin", "s3.bin"}));
    EXPECT_TRUE(front.Form.Holds(archive));
    EXPECT_EQ(front.Form.ChooseMember(RomSlot::Rom2, 1).Status, SlotAnswer::Kind::Accepted);
    EXPECT_TRUE(front.Form.PendingMembers(RomSlot::Rom2).empty());
    EXPECT_EQ(front.Form.Image(RomSlot::Rom2)->Location.Member, "s3.bin");
    EXPECT_EQ(front.Form.KnownPath(RomSlot::Rom2), archive);
    // Both slots are filled, but Combine stays off until a check has made a prediction.
    EXPECT_FALSE(front.Form.CombineEnabled());

    front.PressCheck();
    ASSERT_TRUE(front.Form.Prediction());
    EXPECT_EQ(MessageText(front.Form.Prediction()->Title), "Sonic 3 & Knuckles");
    EXPECT_EQ(front.Form.ResultFileNameIn({}), "Sonic 3 & Knuckles.bin");
    EXPECT_FALSE(front.Form.NeedsSecondaryData());

    const std::string output = Path(front.Form.ResultFileNameIn({}));
    const std::optional<CombineReport> report = front.PressCombine(output);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->Status, CombineStatus::Completed) << MessageText(report->Message);
    EXPECT_EQ(ReadFile(output), ExpectedCombinedImage(sk, s3));
    EXPECT_EQ(front.Last(), "Finished! | Combination complete!");
    EXPECT_NE(MessageText(CombineForm::ReportNotice(*report, output)->Details).find(output), std::string::npos);
    // Combining does not use up the check: the same pair can be combined again at once.
    EXPECT_TRUE(front.Form.CombineEnabled());
}

// What each button says after a run of user actions.
TEST_F(CombineFormTest, ButtonsSayWhyTheyCannotGoOn) {
    const std::string sk = Write("sk.bin", BuildCartImageOfType(CartType::SonicAndKnuckles, 8192, 1));
    const std::string s2 = Write("s2.bin", BuildCartImageOfType(CartType::Sonic2, 4096, 2));
    const std::string s3 = Write("s3.bin", BuildCartImageOfType(CartType::Sonic3, 4096, 3));
    const std::string missing = Path("missing.bin");
    // Rom1Refused offers a Sonic 3 image as ROM 1, Rom2Unreadable a path where no file was
    // written, and Rom2Other a different image that ROM 2 accepts.
    enum class Step { Rom1, Rom2, Rom2Other, Rom1Refused, Rom2Unreadable, Check, Busy, Idle };
    struct Case {
        const char* Label;
        std::vector<Step> Steps;
        std::string CheckSays;  // "" when Check predicts
        bool CombineEnabled;
        std::string CombineSays;  // "" when nothing stands in the way
    };
    const std::string rom1Again = "Error | Please select the Sonic & Knuckles ROM again.";
    const std::string rom2Again = "Error | Please select the Lock-On ROM again.";
    // A refused or unreadable file leaves the earlier image in its slot, so Check still predicts
    // and Combine stays enabled, but Combine then asks for that ROM again. A new ROM 2 outside a
    // run voids the check and turns Combine off; one chosen while busy does not, and after Idle
    // the old check still counts. With nothing chosen, ROM 1 is asked for first.
    const Case cases[] = {
        {"nothing chosen",
         {Step::Check},
         "Sonic & Knuckles ROM not selected | Please select a Sonic & Knuckles ROM.",
         false,
         rom1Again},
        {"ROM 2 alone",
         {Step::Rom2, Step::Check},
         "Sonic & Knuckles ROM not selected | Please select a Sonic & Knuckles ROM.",
         false,
         rom1Again},
        {"ROM 1 alone",
         {Step::Rom1, Step::Check},
         "Lock-On ROM not selected. | Please select a ROM to lock-on to Sonic & Knuckles.",
         false,
         rom2Again},
        {"both, not checked", {Step::Rom1, Step::Rom2}, "", false, ""},
        {"both, checked", {Step::Rom1, Step::Rom2, Step::Check}, "", true, ""},
        {"checked while busy", {Step::Rom1, Step::Rom2, Step::Busy, Step::Check}, "", false, ""},
        {"ROM 2 changed after the check", {Step::Rom1, Step::Rom2, Step::Check, Step::Rom2Other}, "", false, ""},
        {"ROM 2 changed while combining",
         {Step::Rom1, Step::Rom2, Step::Check, Step::Busy, Step::Rom2Other, Step::Idle},
         "",
         true,
         ""},
        {"ROM 1 refused after one was taken",
         {Step::Rom1, Step::Rom2, Step::Check, Step::Rom1Refused},
         "",
         true,
         rom1Again},
        {"ROM 2 unreadable after one was taken",
         {Step::Rom1, Step::Rom2, Step::Rom2Unreadable, Step::Check},
         "",
         true,
         rom2Again},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        FakeFrontEnd front;
        for (const Step step : c.Steps) {
            switch (step) {
                case Step::Rom1:
                    front.Open(RomSlot::Rom1, sk);
                    break;
                case Step::Rom2:
                    front.Open(RomSlot::Rom2, s3);
                    break;
                case Step::Rom2Other:
                    front.Open(RomSlot::Rom2, s2);
                    break;
                case Step::Rom1Refused:
                    front.Open(RomSlot::Rom1, s3);
                    break;
                case Step::Rom2Unreadable:
                    front.Open(RomSlot::Rom2, missing);
                    break;
                case Step::Check:
                    front.PressCheck();
                    break;
                case Step::Busy:
                    front.Form.SetBusy(true);
                    break;
                case Step::Idle:
                    front.Form.SetBusy(false);
                    break;
            }
        }
        // WhyNotCheck only asks. Check would make a prediction and turn Combine on, and the row
        // with both chosen but not checked expects it off just below.
        const std::optional<Notice> whyNotCheck = front.Form.WhyNotCheck();
        EXPECT_EQ(whyNotCheck ? MessageText(whyNotCheck->Title) + " | " + MessageText(whyNotCheck->Text) : "",
                  c.CheckSays);
        EXPECT_EQ(front.Form.CombineEnabled(), c.CombineEnabled);
        const std::optional<Notice> whyNotCombine = front.Form.WhyNotCombine();
        EXPECT_EQ(whyNotCombine ? MessageText(whyNotCombine->Title) + " | " + MessageText(whyNotCombine->Text) : "",
                  c.CombineSays);
    }
}

// A refusal says why and keeps the frame; the file it showed is no longer known.
TEST_F(CombineFormTest, ARefusalKeepsTheFrameButForgetsItsFile) {
    const std::string sk = Write("sk.bin", BuildCartImageOfType(CartType::SonicAndKnuckles, 8192, 1));
    const std::string s3 = Write("s3.bin", BuildCartImageOfType(CartType::Sonic3, 4096, 3));
    FakeFrontEnd front;
    front.Open(RomSlot::Rom1, sk);
    const FrameView before = front.Form.Frame(RomSlot::Rom1);

    const SlotAnswer answer = front.Open(RomSlot::Rom1, s3);
    EXPECT_EQ(answer.Status, SlotAnswer::Kind::Refused);
    EXPECT_EQ(front.Last(),
              "Error | You must have ROM 1 as Sonic & Knuckles.\ns3.bin is Sonic the Hedgehog 3, which goes in ROM 2.");
    const FrameView after = front.Form.Frame(RomSlot::Rom1);
    EXPECT_EQ(MessageText(after.Title), MessageText(before.Title));
    EXPECT_EQ(MessageText(after.Summary), MessageText(before.Summary));
    // The path is forgotten, yet the image taken from sk is kept, so the form still holds that
    // file and does not hold the refused one.
    EXPECT_TRUE(front.Form.KnownPath(RomSlot::Rom1).empty());
    EXPECT_TRUE(front.Form.Holds(sk));
    EXPECT_FALSE(front.Form.Holds(s3));
}

// Where the result is kept in memory, a ROM 2 over the limit is refused, as a
// file or as an archive's member, and ROM 1 is not limited.
TEST_F(CombineFormTest, ALimitedFormRefusesALargerRom2HoweverItIsChosen) {
    // 8192 bytes is over the 4096 allowed in the cases below, while s1.bin in the archive has
    // exactly 4096 and passes, so the limit itself is allowed.
    const std::string s3 = BuildCartImageOfType(CartType::Sonic3, 8192, 3);
    const std::string plain = Write("s3.bin", s3);
    const std::string archive = Path("two.zip");
    WriteArchive(archive, ArchiveKind::Zip,
                 {{"s1.bin", BuildCartImageOfType(CartType::Sonic1, 4096, 1)}, {"s3.bin", s3}});
    const std::string sk = Write("sk.bin", BuildCartImageOfType(CartType::SonicAndKnuckles, 8192, 1));
    struct Case {
        const char* Label;
        RomSlot Slot;
        std::string Path;
        std::string Member;
        SlotAnswer::Kind Expected;
    };
    const Case cases[] = {
        {"a file", RomSlot::Rom2, plain, "", SlotAnswer::Kind::Refused},
        {"a member", RomSlot::Rom2, archive, "s3.bin", SlotAnswer::Kind::Refused},
        {"a member within the limit", RomSlot::Rom2, archive, "s1.bin", SlotAnswer::Kind::Accepted},
        {"ROM 1", RomSlot::Rom1, sk, "", SlotAnswer::Kind::Accepted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        FakeFrontEnd front{CombineForm({.Rom2LengthLimit = 4096}), {}};
        EXPECT_EQ(front.Open(c.Slot, c.Path, c.Member).Status, c.Expected);
        // The form is new in each case, so a refusal leaves the slot empty; there is no earlier
        // image to keep.
        EXPECT_EQ(front.Form.Image(c.Slot).has_value(), c.Expected == SlotAnswer::Kind::Accepted);
        if (c.Expected == SlotAnswer::Kind::Refused) {
            // The text gives the limit in MiB, and one of 4096 bytes reads as 1 MiB.
            EXPECT_NE(front.Last().find("ROM 2 can be at most 1 MiB here"), std::string::npos) << front.Last();
        }
    }
    // An image the rules refuse is refused in their words, whatever its size.
    FakeFrontEnd front{CombineForm({.Rom2LengthLimit = 4096}), {}};
    // At 4 MiB it is also far over the limit, so both reasons to refuse apply and the notice shows
    // which one comes first.
    const std::string lockedOn = Write("s3k.bin", BuildCartImageOfType(CartType::SonicAndKnuckles, 4 * 1024 * 1024));
    EXPECT_EQ(front.Open(RomSlot::Rom2, lockedOn).Status, SlotAnswer::Kind::Refused);
    EXPECT_NE(front.Last().find("already locked on"), std::string::npos) << front.Last();
}

TEST_F(CombineFormTest, AnArchiveChoiceCancelledChangesNothing) {
    const std::string s3 = Write("s3.bin", BuildCartImageOfType(CartType::Sonic3, 4096, 3));
    const std::string archive = Path("two.zip");
    WriteArchive(archive, ArchiveKind::Zip,
                 {{"s1.bin", BuildCartImageOfType(CartType::Sonic1, 4096, 1)},
                  {"s2.bin", BuildCartImageOfType(CartType::Sonic2, 4096, 2)}});
    struct Case {
        const char* Label;
        bool ByIndexOutOfRange;
    };
    for (const Case& c : {Case{"cancelled", false}, Case{"a pick that is none of them", true}}) {
        SCOPED_TRACE(c.Label);
        FakeFrontEnd front;
        front.Open(RomSlot::Rom2, s3);
        ASSERT_EQ(front.Form.Choose(RomSlot::Rom2, archive).Status, SlotAnswer::Kind::NeedsMember);
        // The archive has two members, so 0 and 1 are the valid picks and 2 is none of them. The
        // cancelled row calls CancelMember, and its answer is a default SlotAnswer, whose Status
        // is Unchanged.
        const SlotAnswer answer = c.ByIndexOutOfRange ? front.Form.ChooseMember(RomSlot::Rom2, 2) : SlotAnswer{};
        if (!c.ByIndexOutOfRange) front.Form.CancelMember(RomSlot::Rom2);
        EXPECT_EQ(answer.Status, SlotAnswer::Kind::Unchanged);
        EXPECT_TRUE(front.Form.PendingMembers(RomSlot::Rom2).empty());
        EXPECT_FALSE(front.Form.Holds(archive));
        // Either way out leaves ROM 2 with the path and the image it had before, unlike a refusal,
        // which drops the path.
        EXPECT_EQ(front.Form.KnownPath(RomSlot::Rom2), s3);
        EXPECT_EQ(front.Form.Image(RomSlot::Rom2)->Identity.Cart.Type, CartType::Sonic3);
    }
}

// What the frames and the prediction show, from the catalogue and the header.
TEST_F(CombineFormTest, FramesShowTheCatalogueAndTheHeader) {
    CartHeaderFields header = HeaderOfType(CartType::Sonic2);
    // Replaces the characters at 12 and 13 of the serial number. The letter A is written \x41
    // because A is a hex digit, and "\xE9A" would be read as one escape too large for a char.
    header.SerialNumber.replace(12, 2, "\xE9\x41");  // a revision byte beyond ASCII
    const std::string s2 = Write("s2.bin", BuildCartImage(header, 4096, 2));
    const std::string sk = Write("sk.bin", BuildCartImageOfType(CartType::SonicAndKnuckles, 8192, 1));
    CombineForm form;
    const FrameView empty = form.Frame(RomSlot::Rom2);
    EXPECT_FALSE(empty.Filled);
    EXPECT_EQ(MessageText(empty.Title), "None");
    EXPECT_EQ(empty.Picture, "imgUnknown");
    EXPECT_TRUE(empty.Serial.empty());

    form.Choose(RomSlot::Rom1, sk);
    form.Choose(RomSlot::Rom2, s2);
    const FrameView rom1 = form.Frame(RomSlot::Rom1);
    EXPECT_EQ(MessageText(rom1.Title), "Sonic & Knuckles");
    EXPECT_EQ(rom1.Picture, "imgSK");
    const FrameView rom2 = form.Frame(RomSlot::Rom2);
    EXPECT_TRUE(rom2.Filled);
    // The header byte E9 is shown as the character U+00E9, which takes the two bytes C3 A9 in
    // UTF-8; 41 is ASCII and stays one byte, so the text is 15 bytes long.
    EXPECT_EQ(rom2.Serial, header.SerialNumber.substr(0, 12) + "\xC3\xA9\x41");
    EXPECT_EQ(MessageText(rom2.Summary), MessageText(ImageSummary(*form.Image(RomSlot::Rom2))));
    // Check returns a notice only when it cannot go on, so false here means it predicted.
    EXPECT_FALSE(form.Check());
    EXPECT_EQ(MessageText(form.Prediction()->Title), "Knuckles in Sonic 2");
    EXPECT_EQ(form.ResultFileNameIn({}), "Knuckles in Sonic 2.bin");
    EXPECT_TRUE(form.NeedsSecondaryData());
}

// The form asks for a file at the output path only where the user allowed it
// to go, so one the writer finds there came while the ROMs were combined.
TEST_F(CombineFormTest, AnOutputThatAppearedMeanwhileIsNamed) {
    FakeFrontEnd front;
    front.Open(RomSlot::Rom1, Write("sk.bin", BuildCartImageOfType(CartType::SonicAndKnuckles, 8192, 1)));
    front.Open(RomSlot::Rom2, Write("s3.bin", BuildCartImageOfType(CartType::Sonic3, 6000, 2)));
    front.PressCheck();
    // The file is written after the check, and PressCombine does not look for it, so it is found
    // only when Combine comes to write.
    const std::string output = Write("out.bin", "theirs");
    const std::optional<CombineReport> report = front.PressCombine(output);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->Status, CombineStatus::OutputExists);
    EXPECT_EQ(front.Last(), "Error | Will not replace \"" + output +
                                "\": it appeared while the ROMs were being combined, so it was left as it is.");
    EXPECT_EQ(ReadFile(output), "theirs");
    // An abandoned run says nothing: ReportNotice returns no notice for it.
    CombineReport abandoned;
    abandoned.Status = CombineStatus::Abandoned;
    EXPECT_FALSE(CombineForm::ReportNotice(abandoned, output));
}

}  // namespace
}  // namespace orvendel
