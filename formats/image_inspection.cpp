#include "formats/image_inspection.h"

#include <algorithm>
#include <array>
#include <filesystem>

#include "core/file_error.h"
#include "core/input_file.h"
#include "formats/archive_member_source.h"
#include "formats/archive_reader.h"
#include "formats/image_scanner.h"

namespace orvendel {

namespace {

using namespace std::string_view_literals;

constexpr std::array kImageExtensions{".bin"sv, ".md"sv, ".gen"sv, ".smd"sv};
constexpr std::size_t kChunkSize = 64 * 1024;

bool HasImageExtension(const std::string& Name) {
    std::string extension = std::filesystem::path(Name).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return std::find(kImageExtensions.begin(), kImageExtensions.end(), extension) != kImageExtensions.end();
}

ImageCandidate CandidateFrom(ImageLocation Location, ScannedImage Image) {
    return {std::move(Location), Image.Format, Image.Length, std::move(Image.Identity)};
}

// Feeds Scanner from the reader's current member: its first bytes, and the
// rest where its size is not recorded or the first bytes show a cartridge
// image. An image is read to its end, so that a member shorter than its
// recorded size is found damaged here rather than taken at its word.
// Returns the member's length, or nothing for a member left unread.
std::optional<std::uint64_t> ScanMember(ArchiveReader& Reader, const ArchiveMember& Member, ImageScanner& Scanner,
                                        std::vector<char>& Chunk) {
    std::uint64_t fed = 0;
    const auto feed = [&] {
        const std::size_t got = Reader.ReadData(Chunk.data(), Chunk.size());
        Scanner.Add(Chunk.data(), got);
        fed += got;
        return got != 0;
    };
    bool more = true;
    while (more && !Scanner.HasHead()) more = feed();
    if (more && Member.Size && !Scanner.ShowsCartridge()) return std::nullopt;
    while (more) more = feed();
    return fed;
}

// The members that are cartridge images, in the archive's order, read in one
// pass. Members larger than any cartridge are passed over and counted in
// TooLarge.
std::vector<ImageCandidate> ImagesInArchive(const std::string& Path, bool WithDigest, std::size_t& TooLarge) {
    ArchiveReader reader(Path);
    std::vector<ArchiveMember> members;
    std::vector<ImageCandidate> images;
    std::vector<char> chunk(kChunkSize);
    while (std::optional<ArchiveMember> member = reader.NextMember()) {
        if (!member->Regular) continue;
        members.push_back(*member);
        if (member->Size && *member->Size > kMaxMemberLength) {
            ++TooLarge;
            continue;
        }
        ImageScanner scanner(member->Size, WithDigest);
        const std::optional<std::uint64_t> length = ScanMember(reader, *member, scanner, chunk);
        if (!length) continue;
        members.back().Size = *length;
        if (*length > kMaxMemberLength) {
            ++TooLarge;
            continue;
        }
        ScannedImage scanned = scanner.Finish(*length);
        if (scanned.Cartridge) images.push_back(CandidateFrom({Path, member->Name}, std::move(scanned)));
    }
    // Opening goes by name, so an image must be the only member of its name.
    for (const ImageCandidate& image : images) ArchiveReader::ChooseMember(members, Path, image.Location.Member);
    return images;
}

ImageInspection InspectArchive(const std::string& Path, bool WithDigest) {
    std::size_t tooLarge = 0;
    std::vector<ImageCandidate> images = ImagesInArchive(Path, WithDigest, tooLarge);
    if (images.empty()) {
        std::string reason = "it holds no cartridge image";
        if (tooLarge > 0) reason += ". Members larger than 64 MiB were passed over";
        throw NoCartridgeImageError("Could not use", Path, reason);
    }
    std::vector<ImageCandidate> named;
    std::copy_if(images.begin(), images.end(), std::back_inserter(named),
                 [](const ImageCandidate& image) { return HasImageExtension(image.Location.Member); });
    return {true, named.empty() ? images : named};
}

// A file that is no archive: its first bytes, or all of them for a digest.
ImageInspection InspectFile(const InputFile& File, std::string_view Head, bool WithDigest) {
    const std::uint64_t length = File.Length();
    ImageScanner scanner(length, WithDigest);
    scanner.Add(Head.data(), Head.size());
    std::uint64_t fed = Head.size();
    if (WithDigest && length <= kDigestSizeLimit + kSmdHeaderLength) {
        std::vector<char> chunk(kChunkSize);
        while (const std::size_t got = File.ReadAt(fed, chunk.data(), chunk.size())) {
            scanner.Add(chunk.data(), got);
            fed += got;
        }
        if (fed != length) throw ChangedWhileReadError(File.Path(), length);
    }
    return {false, {CandidateFrom({File.Path(), {}}, scanner.Finish(length))}};
}

}  // namespace

ImageInspection InspectImage(const std::string& Path, bool WithDigest) {
    std::string head(kImageHeadLength, '\0');
    const InputFile file(Path);
    head.resize(file.ReadAt(0, head.data(), head.size()));
    if (ArchiveReader::HasArchiveSignature(head)) return InspectArchive(Path, WithDigest);
    return InspectFile(file, head, WithDigest);
}

}  // namespace orvendel
