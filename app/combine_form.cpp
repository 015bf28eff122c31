/*
 * Keeps two ROM slots, the prediction for ROM 2 and the state of the Combine button, and answers a
 * front end's questions about them. Choose and ChooseAt read a file and either refuse it, pass its
 * only image to Take, or park several images until ChooseMember or CancelMember. Check needs an
 * image in both slots and arms Combine; taking another ROM 2 drops the prediction and disarms it.
 * Each slot holds its image and its known path apart, since a refusal clears only the path.
 * Request then copies the images out for the run.
 */
#include "app/combine_form.h"

#include <utility>

#include "app/form_messages.h"
#include "app/image_choice.h"
#include "app/image_size_limit.h"
#include "app/output_exists.h"
#include "app/result_file_name.h"
#include "app/text_escapes.h"
#include "app/written_output.h"
#include "core/cart_catalogue.h"
#include "core/file_error.h"
#include "core/lock_on_rules.h"

namespace orvendel {

CombineForm::CombineForm(const FormSettings& Settings) : Settings_(Settings) {}

SlotAnswer CombineForm::Choose(RomSlot Slot, const std::string& Path) { return ChooseAt(Slot, {Path, {}}); }

// The file is read before anything changes, so a choice that throws leaves
// the form as it was.
SlotAnswer CombineForm::ChooseAt(RomSlot Slot, const ImageLocation& Location) {
    std::vector<ImageCandidate> images;
    try {
        images = FindImages(Location, !Settings_.HeaderAlone);
    } catch (const NoCartridgeImageError& error) {
        // The file could be read but holds no cartridge image, so Unreadable stays false:
        // ExitStatusOf turns that into kExitRefused, and the FileError case below into
        // kExitFileError.
        return Refuse(Slot, ProblemNotice(error), false);
    } catch (const FileError& error) {
        return Refuse(Slot, ProblemNotice(error), true);
    }
    if (images.size() == 1) return Take(Slot, Location.Path, images.front());
    SlotState& slot = SlotOf(Slot);
    // Image and KnownPath stay untouched while the question is open, so cancelling the member list
    // leaves the slot with the image it had before.
    slot.Pending = std::move(images);
    slot.PendingPath = Location.Path;
    SlotAnswer answer;
    answer.Status = SlotAnswer::Kind::NeedsMember;
    return answer;
}

std::vector<std::string> CombineForm::PendingMembers(RomSlot Slot) const {
    std::vector<std::string> names;
    // The names keep the order of Pending, because ChooseMember uses a name's position here as its
    // index there.
    for (const ImageCandidate& candidate : SlotOf(Slot).Pending) names.push_back(candidate.Location.Member);
    return names;
}

std::string CombineForm::PendingPath(RomSlot Slot) const { return SlotOf(Slot).PendingPath; }

// One of the pending images, as inspection identified it; nothing is read again.
SlotAnswer CombineForm::ChooseMember(RomSlot Slot, std::size_t Index) {
    SlotState& slot = SlotOf(Slot);
    // With nothing pending the size is 0, so every index ends here. The default answer is
    // Unchanged.
    if (Index >= slot.Pending.size()) {
        CancelMember(Slot);
        return {};
    }
    // Copies, not references: Take gets both by reference and clears Pending and PendingPath
    // through CancelMember before it stores them in the slot.
    const ImageCandidate candidate = slot.Pending[Index];
    const std::string path = slot.PendingPath;
    return Take(Slot, path, candidate);
}

void CombineForm::CancelMember(RomSlot Slot) {
    SlotOf(Slot).Pending.clear();
    SlotOf(Slot).PendingPath.clear();
}

// The rules first; then, where the result is kept in memory, ROM 2's size.
std::optional<Notice> CombineForm::RefusalOf(RomSlot Which, const ImageCandidate& Image) const {
    if (Settings_.CartRules) {
        if (std::optional<Notice> refusal = SlotRefusal(Which, Image)) return refusal;
    }
    // The limit concerns ROM 2 alone and holds even where CartRules is off; ROM 1 passes whatever
    // its length.
    if (Which == RomSlot::Rom2 && Settings_.Rom2LengthLimit)
        return Rom2LengthRefusal(Image, *Settings_.Rom2LengthLimit);
    return std::nullopt;
}

// Any choice ends one pending before.
SlotAnswer CombineForm::Take(RomSlot Which, const std::string& Path, const ImageCandidate& Image) {
    // Refusal is decided before the slot is written, so a refused image never replaces the one
    // held.
    if (std::optional<Notice> refusal = RefusalOf(Which, Image)) return Refuse(Which, std::move(*refusal), false);
    SlotState& slot = SlotOf(Which);
    CancelMember(Which);
    slot.Image = Image;
    slot.KnownPath = Path;
    // The prediction is made from ROM 2's type alone, so a new ROM 1 leaves both it and Combine as
    // they were. Taking the same ROM 2 again still requires another Check.
    if (Which == RomSlot::Rom2) {
        Prediction_.reset();
        CombineArmed_ = false;
    }
    SlotAnswer answer;
    answer.Status = SlotAnswer::Kind::Accepted;
    answer.Frame = Frame(Which);
    return answer;
}

SlotAnswer CombineForm::Refuse(RomSlot Which, Notice Why, bool Unreadable) {
    CancelMember(Which);
    // Image, Prediction_ and CombineArmed_ are kept, so Combine may still be enabled after a
    // refusal; the empty path is what makes WhyNotCombine object.
    SlotOf(Which).KnownPath.clear();
    SlotAnswer answer;
    answer.Status = SlotAnswer::Kind::Refused;
    answer.Refusal = std::move(Why);
    answer.Unreadable = Unreadable;
    return answer;
}

const std::optional<ImageCandidate>& CombineForm::Image(RomSlot Slot) const { return SlotOf(Slot).Image; }

FrameView CombineForm::Frame(RomSlot Slot) const {
    const std::optional<ImageCandidate>& image = SlotOf(Slot).Image;
    if (!image) return EmptyFrame();
    FrameView view;
    // ROM 1 was accepted only as Sonic & Knuckles, so its own type is shown.
    const CartFacts& cart = FactsOfType(image->Identity.Cart.Type);
    view.Filled = true;
    view.Title = CartNameMessage(cart.Id);
    view.Serial = Latin1ToUtf8(image->Identity.Cart.SerialNumber);
    view.Picture = std::string(cart.Picture);
    view.Description = Message(cart.Description);
    view.Summary = ImageSummary(*image);
    return view;
}

FrameView CombineForm::EmptyFrame() {
    FrameView view;
    view.Title = Message(MessageId::NoneTitle);
    view.Picture = std::string(UnknownCartFacts().Picture);
    view.Description = Message(UnknownCartFacts().Description);
    return view;
}

const std::string& CombineForm::KnownPath(RomSlot Slot) const { return SlotOf(Slot).KnownPath; }

bool CombineForm::Holds(const std::string& Path) const {
    for (const SlotState& slot : Slots_) {
        // Compares the image's own path, not KnownPath: after a refused choice the earlier image
        // is still shown, and Request would still name its file.
        if ((slot.Image && slot.Image->Location.Path == Path) || (!slot.Pending.empty() && slot.PendingPath == Path))
            return true;
    }
    return false;
}

std::optional<Notice> CombineForm::WhyNotCheck() const {
    // ROM 1 is asked for first, so with both slots empty the notice speaks of ROM 1 only.
    if (!Image(RomSlot::Rom1))
        return ErrorNotice(Message(MessageId::Rom1NotSelectedTitle), Message(MessageId::Rom1NotSelected));
    if (!Image(RomSlot::Rom2))
        return ErrorNotice(Message(MessageId::Rom2NotSelectedTitle), Message(MessageId::Rom2NotSelected));
    return std::nullopt;
}

std::optional<Notice> CombineForm::Check() {
    std::optional<Notice> whyNot = WhyNotCheck();
    if (whyNot) return whyNot;
    // WhyNotCheck returned nothing, so both slots hold an image and the optional has a value here.
    const CartType type = Image(RomSlot::Rom2)->Identity.Cart.Type;
    const OutcomeFacts& outcome = FactsOfOutcome(PredictLockOnOutcome(type));
    // The namespace is spelled out for NeedsSecondaryData because the member of that name would
    // hide the free function.
    Prediction_ =
        PredictionView{LockOnOutcomeTitle(outcome.Outcome), std::string(outcome.Picture), Message(outcome.Description),
                       ResultFileName(type), orvendel::NeedsSecondaryData(type)};
    CombineArmed_ = true;
    return std::nullopt;
}

// False until Check has run, and again once ROM 2 changes, whatever the ROM 2 now held would need.
bool CombineForm::NeedsSecondaryData() const { return Prediction_ && Prediction_->NeedsSecondaryData; }

std::string CombineForm::ResultFileNameIn(const std::string& Folder) const {
    const std::optional<ImageCandidate>& rom2 = Image(RomSlot::Rom2);
    if (!rom2) return std::string();
    // Both input paths go along so that the name offered is not that of an image held. For an
    // archive member this is the archive's path.
    std::vector<std::string> inputs{rom2->Location.Path};
    if (const std::optional<ImageCandidate>& rom1 = Image(RomSlot::Rom1)) inputs.push_back(rom1->Location.Path);
    return orvendel::ResultFileNameIn(Folder, rom2->Identity.Cart.Type, inputs);
}

// A combination that ends leaves Combine to be pressed again.
void CombineForm::SetBusy(bool Busy) {
    // Only the step from busy to idle arms Combine; SetBusy(false) on an idle form changes
    // nothing.
    if (Busy_ && !Busy) CombineArmed_ = true;
    Busy_ = Busy;
}

// A refused choice forgets its slot's file while the frame keeps showing the
// image accepted before.
std::optional<Notice> CombineForm::WhyNotCombine() const {
    if (KnownPath(RomSlot::Rom1).empty())
        return ErrorNotice(Message(MessageId::ErrorTitle), Message(MessageId::Rom1SelectAgain));
    if (KnownPath(RomSlot::Rom2).empty())
        return ErrorNotice(Message(MessageId::ErrorTitle), Message(MessageId::Rom2SelectAgain));
    return std::nullopt;
}

// The window's and the page's dialogs ask before they name a file that
// exists, so there, without leave to replace, the file was not there when the
// user chose the name.
std::optional<CombineRequest> CombineForm::Request(const std::string& OutputPath, ReplacePolicy Replace,
                                                   OutputExistsSituation IfOutputExists) const {
    // Tests the images, not the known paths, so WhyNotCombine has to be asked separately. The
    // request holds copies, and later choices in the form do not alter a run under way.
    if (!Image(RomSlot::Rom1) || !Image(RomSlot::Rom2)) return std::nullopt;
    return CombineRequest{*Image(RomSlot::Rom1), *Image(RomSlot::Rom2), OutputPath, Replace, IfOutputExists};
}

std::optional<Notice> CombineForm::ReportNotice(const CombineReport& Report, const std::string& OutputPath) {
    switch (Report.Status) {
        case CombineStatus::Completed:
            return Notice{Notice::Tone::Information, Message(MessageId::FinishedTitle),
                          Message(MessageId::CombinationComplete), DescribeWrittenOutput(Report, OutputPath)};
        case CombineStatus::Abandoned:
            return std::nullopt;
        case CombineStatus::Failed:
        case CombineStatus::OutputExists:
            return ErrorNotice(Message(MessageId::ErrorTitle), Report.Message);
    }
    // Reached only by a status outside the enumerators; the switch has no default.
    return std::nullopt;
}

}  // namespace orvendel
