/*
 * Computes an image's size, CRC32 and SHA-1 in one pass over its bytes. The constructor starts
 * both sums, Update feeds each piece to both and adds to the size, and Finish closes the SHA-1 and
 * packs the three figures. DigestOfFile drives that sequence over a whole file with one reused
 * buffer.
 */
#include "image_digest.h"

#include <mbedtls/sha1.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <stdexcept>

namespace {

std::string Hex(const unsigned char* Bytes, std::size_t Count) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(Count * 2);
    for (std::size_t i = 0; i < Count; ++i) {
        // The high half goes first, so 0xA7 becomes "a7" and 0x05 keeps its zero as "05".
        text += kDigits[Bytes[i] >> 4];
        text += kDigits[Bytes[i] & 0x0F];
    }
    return text;
}

}  // namespace

std::string ImageDigest::Crc32Hex() const {
    // Eight digits and the terminating null; a CRC of 0x1A2B prints as "00001a2b".
    char text[9];
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(Crc32));
    return text;
}

ImageDigester::ImageDigester() : Sha1_(std::make_unique<mbedtls_sha1_context>()), Crc32_(crc32(0L, Z_NULL, 0)) {
    mbedtls_sha1_init(Sha1_.get());
    if (mbedtls_sha1_starts_ret(Sha1_.get()) != 0) throw std::runtime_error("mbed TLS cannot compute SHA-1");
}

ImageDigester::~ImageDigester() { mbedtls_sha1_free(Sha1_.get()); }

void ImageDigester::Update(const char* Data, std::size_t Count) {
    if (mbedtls_sha1_update_ret(Sha1_.get(), reinterpret_cast<const unsigned char*>(Data), Count) != 0) {
        throw std::runtime_error("mbed TLS cannot compute SHA-1");
    }
    // Added before the loop below, which counts Count down to zero.
    Size_ += Count;
    // zlib takes lengths as unsigned int.
    const auto* bytes = reinterpret_cast<const Bytef*>(Data);
    // Where size_t is 64 bits and uInt 32, 5 GiB goes in as 4294967295 bytes, then 1073741825.
    while (Count > 0) {
        const std::size_t piece = std::min<std::size_t>(Count, std::numeric_limits<uInt>::max());
        Crc32_ = crc32(Crc32_, bytes, static_cast<uInt>(piece));
        bytes += piece;
        Count -= piece;
    }
}

ImageDigest ImageDigester::Finish() {
    unsigned char sha1[20];
    if (mbedtls_sha1_finish_ret(Sha1_.get(), sha1) != 0) throw std::runtime_error("mbed TLS cannot compute SHA-1");
    return {Size_, static_cast<std::uint32_t>(Crc32_), Hex(sha1, sizeof sha1)};
}

ImageDigest DigestOfFile(const InputFile& File) {
    constexpr std::size_t kChunk = 64 * 1024;
    ImageDigester digester;
    const auto chunk = std::make_unique_for_overwrite<char[]>(kChunk);
    std::uint64_t offset = 0;
    // Advancing by what was read, not by kChunk, keeps short reads correct; a read of zero bytes
    // ends the loop.
    while (const std::size_t got = File.ReadAt(offset, chunk.get(), kChunk)) {
        digester.Update(chunk.get(), got);
        offset += got;
    }
    return digester.Finish();
}
