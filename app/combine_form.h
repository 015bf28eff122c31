#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/combination.h"
#include "app/form_views.h"
#include "app/notice.h"
#include "app/rom_slot.h"
#include "formats/image_inspection.h"
#include "formats/image_location.h"

namespace orvendel {

// How a front end has the form take images.
struct FormSettings {
    // Where a front end can only keep the result in memory, ROM 2 is limited
    // to this many bytes.
    std::optional<std::uint64_t> Rom2LengthLimit = std::nullopt;
    // Identified from the header alone: the copy checks only the size, and
    // the frame's summary says the image was not hashed.
    bool HeaderAlone = false;
    // Without them a slot takes any cartridge image, for a front end that
    // only identifies images.
    bool CartRules = true;
};

// The form every front end presents: the two slots, an archive's images
// waiting for a choice, the predicted result, and what may be pressed now.
// It decides; a front end only shows what it says and asks what it asks.
class CombineForm {
public:
    explicit CombineForm(const FormSettings& Settings = {});

    // Takes the image at Path for Slot, as if chosen in that slot's dialog. An
    // archive of several images leaves them pending for ChooseMember. Any
    // choice ends one pending before. A refusal leaves the frame as it was,
    // but its file is no longer known.
    SlotAnswer Choose(RomSlot Slot, const std::string& Path);
    // The same for the image at Location; a member it names (ARCHIVE#MEMBER)
    // is taken without a question, and must be a cartridge image itself.
    SlotAnswer ChooseAt(RomSlot Slot, const ImageLocation& Location);
    // The pending images' names, as the archive has them; empty when none.
    std::vector<std::string> PendingMembers(RomSlot Slot) const;
    // The archive the pending images are in; empty when none.
    std::string PendingPath(RomSlot Slot) const;
    // Takes one of the pending images by its place in PendingMembers; an index
    // that is not one of them changes nothing, as a cancel.
    SlotAnswer ChooseMember(RomSlot Slot, std::size_t Index);
    void CancelMember(RomSlot Slot);

    const std::optional<ImageCandidate>& Image(RomSlot Slot) const;
    FrameView Frame(RomSlot Slot) const;
    // What an empty frame, and the result before a prediction, shows.
    static FrameView EmptyFrame();
    // Whether the file of the image Slot shows is still known: not so after a
    // refused choice. Its path (the archive's for a member), or empty.
    const std::string& KnownPath(RomSlot Slot) const;
    // Whether Path is the file of a slot's image or of its pending images,
    // which a front end that holds files must keep.
    bool Holds(const std::string& Path) const;

    // Check may always be pressed; this says why it shows nothing yet.
    std::optional<Notice> WhyNotCheck() const;
    // Predicts the result when both slots hold an image, until ROM 2 changes.
    std::optional<Notice> Check();
    const std::optional<PredictionView>& Prediction() const { return Prediction_; }
    bool NeedsSecondaryData() const;
    // The name the result of the ROM 2 held is offered under in Folder (empty:
    // the working folder), never that of an image held; empty without ROM 2.
    std::string ResultFileNameIn(const std::string& Folder) const;

    // Combine may be pressed after a prediction, until ROM 2 changes, while no
    // combination runs; a combination that ends leaves it to be pressed again.
    bool CombineEnabled() const { return CombineArmed_ && !Busy_; }
    // Why a press of Combine cannot go on: a file no longer known.
    std::optional<Notice> WhyNotCombine() const;
    // The combination of the images the slots hold, written to OutputPath. A
    // file there that may not be replaced is refused as IfOutputExists words
    // it: by default, where the user allowed any file there to go.
    std::optional<CombineRequest> Request(
        const std::string& OutputPath, ReplacePolicy Replace,
        OutputExistsSituation IfOutputExists = OutputExistsSituation::AppearedWhileCombining) const;
    void SetBusy(bool Busy);
    bool Busy() const { return Busy_; }

    // What a front end that waits for the result written to OutputPath says
    // of it: nothing for an abandoned combination, whose file is gone.
    static std::optional<Notice> ReportNotice(const CombineReport& Report, const std::string& OutputPath);

private:
    struct SlotState {
        std::optional<ImageCandidate> Image;
        std::string KnownPath;
        std::string PendingPath;
        std::vector<ImageCandidate> Pending;
    };

    SlotAnswer Take(RomSlot Which, const std::string& Path, const ImageCandidate& Image);
    SlotAnswer Refuse(RomSlot Which, Notice Why, bool Unreadable);
    std::optional<Notice> RefusalOf(RomSlot Which, const ImageCandidate& Image) const;
    SlotState& SlotOf(RomSlot Which) { return Slots_[Which == RomSlot::Rom1 ? 0 : 1]; }
    const SlotState& SlotOf(RomSlot Which) const { return Slots_[Which == RomSlot::Rom1 ? 0 : 1]; }

    FormSettings Settings_;
    std::array<SlotState, 2> Slots_;
    std::optional<PredictionView> Prediction_;
    bool CombineArmed_ = false;
    bool Busy_ = false;
};

}  // namespace orvendel
