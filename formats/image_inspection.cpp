#include "image_inspection.h"

#include <algorithm>
#include <array>
#include <filesystem>

#include "archive_member_source.h"
#include "archive_reader.h"
#include "file_error.h"
#include "image_opener.h"
#include "input_file.h"

namespace {

using namespace std::string_view_literals;

constexpr std::array kImageExtensions{".bin"sv, ".md"sv, ".gen"sv, ".smd"sv};

bool HasImageExtension(const std::string& Name) {
    std::string extension = std::filesystem::path(Name).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return std::find(kImageExtensions.begin(), kImageExtensions.end(), extension) != kImageExtensions.end();
}

// Stops after the bytes that tell the format, leaving the rest packed.
std::string ReadHead(ArchiveReader& Reader, std::uint64_t Length) {
    std::string head(static_cast<std::size_t>(std::min<std::uint64_t>(Length, kImageHeadLength)), '\0');
    head.resize(Reader.ReadDataFully(head.data(), head.size()));
    return head;
}

// The image at Location, from the first bytes of its file of Length bytes.
ImageCandidate CandidateFrom(ImageLocation Location, std::uint64_t Length, std::string_view Head) {
    const ImageFormat format = DetectImageFormat(Length, Head);
    return {std::move(Location), format, format == ImageFormat::Smd ? Length - kSmdHeaderLength : Length};
}

// The members that are cartridge images, in the archive's order. Members
// larger than any cartridge are passed over unread and counted in TooLarge.
std::vector<ImageCandidate> ImagesInArchive(const std::string& Path, std::size_t& TooLarge) {
    ArchiveReader reader(Path);
    std::vector<ImageCandidate> images;
    while (auto member = reader.NextMember()) {
        if (!member->Regular) continue;
        const std::uint64_t length = member->Size ? *member->Size : MeasureMember(Path, member->Name);
        if (length > kMaxMemberLength) {
            ++TooLarge;
            continue;
        }
        const std::string head = ReadHead(reader, length);
        if (IsCartridgeImage(length, head)) images.push_back(CandidateFrom({Path, member->Name}, length, head));
    }
    return images;
}

ImageInspection InspectArchive(const std::string& Path) {
    std::size_t tooLarge = 0;
    std::vector<ImageCandidate> images = ImagesInArchive(Path, tooLarge);
    if (images.empty()) {
        std::string message = "\"" + Path + "\" holds no cartridge image.";
        if (tooLarge > 0) message += " Members larger than 64 MiB were not unpacked.";
        throw NoCartridgeImageError(message);
    }
    std::vector<ImageCandidate> named;
    std::copy_if(images.begin(), images.end(), std::back_inserter(named),
                 [](const ImageCandidate& image) { return HasImageExtension(image.Location.Member); });
    return {true, named.empty() ? images : named};
}

}  // namespace

ImageInspection InspectImage(const std::string& Path) {
    std::string head(kImageHeadLength, '\0');
    const InputFile file(Path);
    head.resize(file.ReadAt(0, head.data(), head.size()));
    if (ArchiveReader::HasArchiveSignature(head)) return InspectArchive(Path);

    return {false, {CandidateFrom({Path, {}}, file.Length(), head)}};
}
