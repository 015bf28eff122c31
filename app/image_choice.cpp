#include "app/image_choice.h"

#include <optional>

#include "app/text_escapes.h"
#include "core/file_error.h"
#include "core/lock_on_rules.h"
#include "core/utf8_path.h"
#include "formats/image_opener.h"

namespace orvendel {

namespace {

ImageChoice Problem(ChoiceStatus Status, const FileError& Error) {
    ImageChoice choice;
    choice.Status = Status;
    choice.Title = Message(MessageId::ErrorTitle);
    choice.Text = Error.Text();
    return choice;
}

ImageChoice Accept(const ImageCandidate& Candidate) {
    ImageChoice choice;
    choice.Status = ChoiceStatus::Accepted;
    choice.Image = {Candidate.Location, Candidate.Format, Candidate.Identity};
    return choice;
}

std::optional<Refusal> RefusalFor(RomSlot Slot, const Cartridge& Cart) {
    return Slot == RomSlot::Rom1 ? RefusalAsRom1(Cart) : RefusalAsRom2(Cart);
}

// The name the user knows the image by: the archive member's, or the file's.
std::string ShownName(const ImageLocation& Location) {
    if (!Location.Member.empty()) return Location.Member;
    return Utf8FileName(Location.Path);
}

// A known cartridge chosen as ROM 1 belongs in ROM 2: the refusal says so,
// naming the file and the cartridge.
Message RefusalText(const Refusal& Said, const AcceptedImage& Image) {
    const CartKindId type = Image.Identity.Cart.Type;
    if (Said.Text != MessageId::Rom1NotSonicAndKnuckles || type == CartKindId::Unknown) return Message(Said.Text);
    return Message(MessageId::WithNote)
        .Part(Message(Said.Text))
        .Part(Message(MessageId::GoesInRom2).File(ShownName(Image.Location)).Part(CartNameWords(type)));
}

ImageChoice Refuse(RomSlot Slot, ImageChoice Choice) {
    if (Choice.Status != ChoiceStatus::Accepted) return Choice;
    const std::optional<Refusal> refusal = RefusalFor(Slot, Choice.Image.Identity.Cart);
    if (!refusal) return Choice;
    ImageChoice refused;
    refused.Status = ChoiceStatus::Refused;
    refused.Title = Message(refusal->Title);
    refused.Text = RefusalText(*refusal, Choice.Image);
    return refused;
}

}  // namespace

// One pass over the file identifies, and hashes, what it offers. A member
// named is looked into alone, whatever its name, and must be an image itself.
ImageChoice IdentifyAt(const ImageLocation& Location, bool WithDigest) {
    try {
        if (!Location.Member.empty()) return Accept(InspectMember(Location, WithDigest));
        const ImageInspection inspection = InspectImage(Location.Path, WithDigest);
        if (inspection.Candidates.size() == 1) return Accept(inspection.Candidates.front());
        ImageChoice choice;
        choice.Status = ChoiceStatus::NeedsMember;
        choice.Candidates = inspection.Candidates;
        return choice;
    } catch (const NoCartridgeImageError& error) {
        return Problem(ChoiceStatus::NoImage, error);
    } catch (const FileError& error) {
        return Problem(ChoiceStatus::Unreadable, error);
    }
}

ImageChoice ChooseImage(RomSlot Slot, const ImageLocation& Location, bool WithDigest) {
    return Refuse(Slot, IdentifyAt(Location, WithDigest));
}

ImageChoice ChooseCandidate(RomSlot Slot, const ImageCandidate& Candidate) { return Refuse(Slot, Accept(Candidate)); }

Message ImageSummary(const AcceptedImage& Image) {
    Message figures = DigestSummary(Image.Identity);
    const std::optional<Message> where = DescribePackedImage(Image.Location, Image.Format);
    if (!where) return figures;
    // A name's line feed would forge a line of its own, whatever shows it.
    return Message(MessageId::ImageWhereAndFigures).Part(TerminalNames(*where)).Part(std::move(figures));
}

}  // namespace orvendel
