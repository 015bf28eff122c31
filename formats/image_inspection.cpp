#include "formats/image_inspection.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "core/file_error.h"
#include "core/fnv1a.h"
#include "core/input_file.h"
#include "formats/archive_member_source.h"
#include "formats/archive_reader.h"
#include "formats/image_scanner.h"

namespace orvendel {

namespace {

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

// What looking into one member found.
enum class MemberKind { Image, Other, TooLarge };

// Scans the reader's current member; an image goes into Image. A member
// larger than any cartridge is not unpacked; Member's size is set where it
// was measured.
MemberKind ScanImage(ArchiveReader& Reader, ArchiveMember& Member, bool WithDigest, std::vector<char>& Chunk,
                     std::optional<ScannedImage>& Image) {
    if (Member.Size && *Member.Size > kMaxMemberLength) return MemberKind::TooLarge;
    ImageScanner scanner(Member.Size, WithDigest);
    const std::optional<std::uint64_t> length = ScanMember(Reader, Member, scanner, Chunk);
    if (!length) return MemberKind::Other;
    Member.Size = *length;
    if (*length > kMaxMemberLength) return MemberKind::TooLarge;
    ScannedImage scanned = scanner.Finish(*length);
    if (!scanned.Cartridge) return MemberKind::Other;
    Image = std::move(scanned);
    return MemberKind::Image;
}

// Opening goes by name, so an image must be the only member of its name.
// NameHashes, every regular member's, show the few names another member may
// share; one more listing confirms those (hashes may collide) and lists the
// members that share one, whatever their number, still in one pass.
void RefuseSharedNames(const std::string& Path, const std::vector<ImageCandidate>& Images,
                       std::vector<std::uint64_t>& NameHashes) {
    std::sort(NameHashes.begin(), NameHashes.end());
    std::unordered_set<std::string> suspects;
    for (const ImageCandidate& image : Images) {
        const auto [first, last] = std::equal_range(NameHashes.begin(), NameHashes.end(), Fnv1a(image.Location.Member));
        if (last - first > 1) suspects.insert(image.Location.Member);
    }
    if (suspects.empty()) return;
    std::unordered_map<std::string, std::vector<ArchiveMember>> byName;
    for (ArchiveMember& member : ArchiveReader::ListMembers(Path, suspects)) {
        byName[member.Name].push_back(std::move(member));
    }
    for (const ImageCandidate& image : Images) {
        const auto named = byName.find(image.Location.Member);
        if (named != byName.end()) ArchiveReader::ChooseMember(named->second, Path, image.Location.Member);
    }
}

// The members that are cartridge images, in the archive's order, read in one
// pass. Members larger than any cartridge are passed over and counted in
// TooLarge. Memory grows by a hash for each member and by the images kept,
// which are at most kMaxArchiveImages.
std::vector<ImageCandidate> ImagesInArchive(const std::string& Path, bool WithDigest, std::size_t& TooLarge) {
    ArchiveReader reader(Path);
    std::vector<std::uint64_t> nameHashes;
    std::vector<ImageCandidate> images;
    std::vector<char> chunk(kChunkSize);
    while (std::optional<ArchiveMember> member = reader.NextMember()) {
        if (!member->Regular) continue;
        nameHashes.push_back(Fnv1a(member->Name));
        std::optional<ScannedImage> image;
        const MemberKind kind = ScanImage(reader, *member, WithDigest, chunk, image);
        if (kind == MemberKind::TooLarge) ++TooLarge;
        if (kind != MemberKind::Image) continue;
        if (images.size() == kMaxArchiveImages) {
            throw FileError(MessageId::CouldNotUse, Path,
                            Message(MessageId::ArchiveHoldsTooManyImages).Count(kMaxArchiveImages));
        }
        images.push_back(CandidateFrom({Path, member->Name}, std::move(*image)));
    }
    RefuseSharedNames(Path, images, nameHashes);
    return images;
}

ImageInspection InspectArchive(const std::string& Path, bool WithDigest) {
    std::size_t tooLarge = 0;
    std::vector<ImageCandidate> images = ImagesInArchive(Path, WithDigest, tooLarge);
    if (images.empty()) {
        throw NoCartridgeImageError(
            MessageId::CouldNotUse, Path,
            Message(tooLarge > 0 ? MessageId::ArchiveHoldsNoImageLargePassedOver : MessageId::ArchiveHoldsNoImage));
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

ImageCandidate InspectMember(const ImageLocation& Location, bool WithDigest) {
    ArchiveReader reader(Location.Path);
    std::vector<ArchiveMember> named;  // every regular member of the name, for a refusal that lists them
    std::optional<ScannedImage> image;
    MemberKind kind = MemberKind::Other;
    std::vector<char> chunk(kChunkSize);
    while (std::optional<ArchiveMember> member = reader.NextMember()) {
        if (!member->Regular || member->Name != Location.Member) continue;
        if (named.empty()) {
            kind = ScanImage(reader, *member, WithDigest, chunk, image);
        } else if (!member->Size) {
            member->Size = reader.DiscardData();
        }
        named.push_back(*member);
    }
    ArchiveReader::ChooseMember(named, Location.Path, Location.Member);
    const std::string shown = MemberDisplayName(Location.Path, Location.Member);
    if (kind == MemberKind::TooLarge)
        throw FileError(MessageId::CouldNotRead, shown, Message(MessageId::MemberTooLarge));
    if (kind == MemberKind::Other)
        throw NoCartridgeImageError(MessageId::CouldNotUse, shown, Message(MessageId::NotCartridgeImage));
    return CandidateFrom(Location, std::move(*image));
}

ImageInspection InspectImage(const std::string& Path, bool WithDigest) {
    std::string head(kImageHeadLength, '\0');
    const InputFile file(Path);
    head.resize(file.ReadAt(0, head.data(), head.size()));
    if (ArchiveReader::HasArchiveSignature(head)) return InspectArchive(Path, WithDigest);
    return InspectFile(file, head, WithDigest);
}

}  // namespace orvendel
