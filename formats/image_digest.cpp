#include "image_digest.h"

#include <gcrypt.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <mutex>
#include <stdexcept>

namespace {

// libgcrypt must be told which version the program was built for, and that
// setup is over, before its first use; another part of the process may
// already have done so.
void InitialiseGcrypt() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (gcry_control(GCRYCTL_INITIALIZATION_FINISHED_P)) return;
        if (gcry_check_version(GCRYPT_VERSION) == nullptr) {
            throw std::runtime_error(std::string("libgcrypt is older than ") + GCRYPT_VERSION);
        }
        // Hashes of public images need no secure memory.
        gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
        gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
    });
}

std::string Hex(const unsigned char* Bytes, std::size_t Count) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(Count * 2);
    for (std::size_t i = 0; i < Count; ++i) {
        text += kDigits[Bytes[i] >> 4];
        text += kDigits[Bytes[i] & 0x0F];
    }
    return text;
}

}  // namespace

std::string ImageDigest::Crc32Hex() const {
    char text[9];
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(Crc32));
    return text;
}

ImageDigester::ImageDigester() : Crc32_(crc32(0L, Z_NULL, 0)) {
    InitialiseGcrypt();
    if (gcry_md_open(&Sha1_, GCRY_MD_SHA1, 0) != 0) throw std::runtime_error("libgcrypt cannot compute SHA-1");
}

ImageDigester::~ImageDigester() { gcry_md_close(Sha1_); }

void ImageDigester::Update(const char* Data, std::size_t Count) {
    gcry_md_write(Sha1_, Data, Count);
    Size_ += Count;
    // zlib takes lengths as unsigned int.
    const auto* bytes = reinterpret_cast<const Bytef*>(Data);
    while (Count > 0) {
        const std::size_t piece = std::min<std::size_t>(Count, std::numeric_limits<uInt>::max());
        Crc32_ = crc32(Crc32_, bytes, static_cast<uInt>(piece));
        bytes += piece;
        Count -= piece;
    }
}

ImageDigest ImageDigester::Finish() {
    const unsigned char* sha1 = gcry_md_read(Sha1_, GCRY_MD_SHA1);
    return {Size_, static_cast<std::uint32_t>(Crc32_), Hex(sha1, gcry_md_get_algo_dlen(GCRY_MD_SHA1))};
}
