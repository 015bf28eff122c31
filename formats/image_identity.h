#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/cartridge.h"
#include "core/image_source.h"
#include "core/known_dumps.h"
#include "core/message.h"
#include "formats/image_digest.h"

namespace orvendel {

// Larger images are identified but not hashed: reading them whole would cost
// more than the answer is worth.
inline constexpr std::uint64_t kDigestSizeLimit = 64 * 1024 * 1024;

// What the program can tell of an image: its cartridge, and for an image
// small enough, its digest and the known dump it matches.
struct ImageIdentity {
    Cartridge Cart;
    std::optional<ImageDigest> Digest;  // none above kDigestSizeLimit
    const KnownDump* Known = nullptr;
};

// The lines a user compares with a dump list: size, CRC32, SHA-1, and
// "Known dump: NAME" or, when SayUnlisted, "Not in the list of known dumps"
// (or why it was not hashed), separated by line feeds.
Message DigestSummary(const ImageIdentity& Identity, bool SayUnlisted = true);
// The same of Length bytes whose digest (when they were hashed) and known dump are given.
Message DigestSummary(std::uint64_t Length, const std::optional<ImageDigest>& Digest, const KnownDump* Known,
                      bool SayUnlisted = true);

// The identity of an image of Length plain bytes that start with PlainHead
// (up to kCartHeaderEnd of them), and, when it was hashed, its digest.
ImageIdentity IdentityOf(std::string_view PlainHead, std::uint64_t Length, std::optional<ImageDigest> Digest);

// Reads Source once, front to back, in chunks: the first bytes identify the
// cartridge and every byte goes into the digest. Without WithDigest only the
// header is read. Throws FileError naming the image.
ImageIdentity IdentifyImage(ImageSource& Source, bool WithDigest = true);

}  // namespace orvendel
