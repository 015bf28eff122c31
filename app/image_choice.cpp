#include "app/image_choice.h"

#include <optional>

#include "app/text_escapes.h"
#include "core/lock_on_rules.h"
#include "core/utf8_path.h"
#include "formats/image_opener.h"

namespace orvendel {

namespace {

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
Message RefusalText(const Refusal& Said, const ImageCandidate& Image) {
    const CartType type = Image.Identity.Cart.Type;
    if (Said.Text != MessageId::Rom1NotSonicAndKnuckles || type == CartType::Unknown) return Message(Said.Text);
    return Message(MessageId::WithNote)
        .Part(Message(Said.Text))
        .Part(Message(MessageId::GoesInRom2).File(ShownName(Image.Location)).Part(CartNameMessage(type)));
}

}  // namespace

// A member named is looked into alone, whatever its name, and must be an
// image itself.
std::vector<ImageCandidate> FindImages(const ImageLocation& Location, bool WithDigest) {
    if (!Location.Member.empty()) return {InspectMember(Location, WithDigest)};
    return InspectImage(Location.Path, WithDigest).Candidates;
}

std::optional<Notice> SlotRefusal(RomSlot Slot, const ImageCandidate& Image) {
    const std::optional<Refusal> refusal = RefusalFor(Slot, Image.Identity.Cart);
    if (!refusal) return std::nullopt;
    return ErrorNotice(Message(refusal->Title), RefusalText(*refusal, Image));
}

Message ImageSummary(const ImageCandidate& Image) {
    Message figures = DigestSummary(Image.Identity);
    const std::optional<Message> where = DescribePackedImage(Image.Location, Image.Format);
    if (!where) return figures;
    // A name's line feed would forge a line of its own, whatever shows it.
    return Message(MessageId::ImageWhereAndFigures).Part(TerminalNames(*where)).Part(std::move(figures));
}

}  // namespace orvendel
