/*
 * Opens an image from a file or an archive member as a source of plain bytes, and words its
 * location for the user. OpenImage picks OpenFile or OpenMember by whether a member is named; both
 * pass the raw source and its first bytes to InFormat, which detects the format and wraps SMD
 * sources.
 */
#include "formats/image_opener.h"

#include <filesystem>

#include "core/file_error.h"
#include "core/input_file.h"
#include "core/plain_image_file.h"
#include "core/utf8_path.h"
#include "formats/archive_member_source.h"
#include "formats/smd_image_source.h"

namespace orvendel {

namespace {

// Takes ownership of Raw; its length is read for the detection before it is moved on.
OpenedImage InFormat(std::unique_ptr<ImageSource> Raw, std::string_view Head) {
    const ImageFormat format = DetectImageFormat(Raw->Length(), Head);
    if (format == ImageFormat::Smd) return {std::make_unique<SmdImageSource>(std::move(Raw)), format};
    return {std::move(Raw), format};
}

OpenedImage OpenFile(const std::string& Path) {
    InputFile file(Path);
    std::string head(kImageHeadLength, '\0');
    head.resize(file.ReadAt(0, head.data(), head.size()));
    // An archive given without a member is refused here, since its own bytes are not an image.
    if (ArchiveReader::HasArchiveSignature(head)) {
        throw FileError(MessageId::CouldNotUse, Path, Message(MessageId::ChooseArchiveMember));
    }
    return InFormat(std::make_unique<PlainImageFile>(std::move(file)), head);
}

OpenedImage OpenMember(const ImageLocation& Location) {
    auto member = std::make_unique<ArchiveMemberSource>(Location.Path, Location.Member);
    // Copied into a string of its own before ownership of the member passes to InFormat.
    const std::string head(member->Head());
    return InFormat(std::move(member), head);
}

}  // namespace

OpenedImage OpenImage(const ImageLocation& Location) {
    return Location.Member.empty() ? OpenFile(Location.Path) : OpenMember(Location);
}

ImageOpener OpenerFor(const ImageLocation& Location) {
    // Captures the location by value, so the opener may outlive the argument; each call opens the
    // image afresh.
    return [Location] { return OpenImage(Location).Source; };
}

Message DescribeImage(const ImageLocation& Location, ImageFormat Format) {
    Message where =
        Location.Member.empty()
            ? Message(MessageId::Verbatim).File(Utf8FileName(Location.Path))
            : Message(MessageId::ImageInArchive).File(Utf8FileName(Location.Member)).File(Utf8FileName(Location.Path));
    if (Format == ImageFormat::Plain) return where;
    return Message(MessageId::ImageInFormat).Part(std::move(where)).Part(FormatName(Format));
}

std::optional<Message> DescribePackedImage(const ImageLocation& Location, ImageFormat Format) {
    // A plain file of its own yields nothing; an SMD file or any archive member gets a
    // description.
    if (Location.Member.empty() && Format == ImageFormat::Plain) return std::nullopt;
    return DescribeImage(Location, Format);
}

}  // namespace orvendel
