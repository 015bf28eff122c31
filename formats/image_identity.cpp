/*
 * Identifies an image from its plain bytes and words the result for display. IdentifyImage drains
 * a source once and passes the header bytes, length and optional digest to IdentityOf, which
 * combines the header's cartridge with the known-dump lookup. DigestSummary then builds nested
 * messages from that identity.
 */
#include "formats/image_identity.h"

#include <memory>
#include <string>

#include "core/file_error.h"
#include "formats/image_format.h"

namespace orvendel {

namespace {

constexpr std::size_t kChunkSize = 256 * 1024;

}  // namespace

ImageIdentity IdentityOf(std::string_view PlainHead, std::uint64_t Length, std::optional<ImageDigest> Digest) {
    ImageIdentity identity;
    identity.Cart = IdentifyCartridgeHeader(PlainHead, Length);
    if (Digest) identity.Known = FindKnownDump(Digest->Sha1, Digest->Size);
    // Moved only after the lookup above has read the digest.
    identity.Digest = std::move(Digest);
    return identity;
}

ImageIdentity IdentifyImage(ImageSource& Source, bool WithDigest) {
    const std::uint64_t announced = Source.Length();
    // An image of exactly kDigestSizeLimit bytes is still hashed.
    if (!WithDigest || announced > kDigestSizeLimit) {
        std::string head(kCartHeaderEnd, '\0');
        // Trimmed to what arrived, so a short image's header isn't padded with zeros.
        head.resize(ReadFully(Source, head.data(), head.size()));
        return IdentityOf(head, announced, std::nullopt);
    }

    ImageDigester digester;
    const auto chunk = std::make_unique_for_overwrite<char[]>(kChunkSize);
    std::string head;
    for (;;) {
        const std::size_t got = ReadFully(Source, chunk.get(), kChunkSize);
        if (got == 0) break;
        if (head.size() < kCartHeaderEnd) head.append(chunk.get(), std::min(got, kCartHeaderEnd - head.size()));
        digester.Update(chunk.get(), got);
    }
    ImageDigest digest = digester.Finish();
    // Announcing 1000 bytes but delivering 900 throws here; the header-only path takes the
    // announced length unchecked.
    if (digest.Size != announced) throw ChangedWhileReadError(Source.DisplayName(), announced);
    // Copied first, as the arguments below may be evaluated in either order and one moves the
    // digest.
    const std::uint64_t length = digest.Size;
    return IdentityOf(head, length, std::move(digest));
}

Message DigestSummary(const ImageIdentity& Identity, bool SayUnlisted) {
    return DigestSummary(Identity.Cart.Length, Identity.Digest, Identity.Known, SayUnlisted);
}

Message DigestSummary(std::uint64_t Length, const std::optional<ImageDigest>& Digest, const KnownDump* Known,
                      bool SayUnlisted) {
    const Message size = Message(MessageId::ImageSize).Count(Length);
    if (!Digest) return Message(MessageId::ImageNotHashed).Part(size);
    const Message hashes = Message(MessageId::ImageHashes).Part(size).Text(Digest->Crc32Hex()).Text(Digest->Sha1);
    if (Known != nullptr) {
        return Message(MessageId::ImageKnownDump).Part(hashes).Text(std::string(Known->Name));
    }
    // Without SayUnlisted, an unmatched image gets just its size and hashes.
    return SayUnlisted ? Message(MessageId::ImageNotKnownDump).Part(hashes) : hashes;
}

}  // namespace orvendel
