#include "app/image_choice.h"

#include <optional>

#include "core/file_error.h"
#include "core/lock_on_rules.h"
#include "formats/image_opener.h"

namespace orvendel {

namespace {

constexpr char kErrorTitle[] = "Error";

ImageChoice Problem(ChoiceStatus Status, const std::string& Text) {
    ImageChoice choice;
    choice.Status = Status;
    choice.Title = kErrorTitle;
    choice.Text = Text;
    return choice;
}

// One read of the plain bytes gives both the header and the digest.
ImageChoice Accept(const ImageLocation& Location, bool WithDigest) {
    const OpenedImage image = OpenImage(Location);
    ImageChoice choice;
    choice.Status = ChoiceStatus::Accepted;
    choice.Image.Location = Location;
    choice.Image.Format = image.Format;
    choice.Image.Identity = IdentifyImage(*image.Source, WithDigest);
    choice.Image.Description = DescribePackedImage(Location, image.Format);
    return choice;
}

std::optional<Refusal> RefusalFor(RomSlot Slot, const CartridgeFile& Cart) {
    return Slot == RomSlot::Rom1 ? RefusalAsRom1(Cart) : RefusalAsRom2(Cart);
}

}  // namespace

ImageChoice IdentifyAt(const ImageLocation& Location, bool WithDigest) {
    try {
        if (!Location.Member.empty()) return Accept(Location, WithDigest);
        const ImageInspection inspection = InspectImage(Location.Path);
        if (inspection.Candidates.size() == 1) return Accept(inspection.Candidates.front().Location, WithDigest);
        ImageChoice choice;
        choice.Status = ChoiceStatus::NeedsMember;
        choice.Candidates = inspection.Candidates;
        return choice;
    } catch (const NoCartridgeImageError& error) {
        return Problem(ChoiceStatus::NoImage, error.what());
    } catch (const FileError& error) {
        return Problem(ChoiceStatus::Unreadable, error.what());
    }
}

ImageChoice ChooseImage(RomSlot Slot, const ImageLocation& Location, bool WithDigest) {
    ImageChoice choice = IdentifyAt(Location, WithDigest);
    if (choice.Status != ChoiceStatus::Accepted) return choice;
    const std::optional<Refusal> refusal = RefusalFor(Slot, choice.Image.Identity.Cart);
    if (!refusal) return choice;
    ImageChoice refused;
    refused.Status = ChoiceStatus::Refused;
    refused.Title = refusal->Title;
    refused.Text = refusal->Text;
    return refused;
}

}  // namespace orvendel
