#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core/digest_key.h"
#include "core/input_file.h"

struct mbedtls_sha1_context;

namespace orvendel {

// The figures a known-dump list holds: size, CRC32 and SHA-1 (compared by Key()).
struct ImageDigest {
    std::uint64_t Size = 0;
    std::uint32_t Crc32 = 0;
    std::string Sha1;  // 40 lower-case hex digits

    std::string Crc32Hex() const;  // 8 lower-case hex digits
    DigestKey Key() const { return {Size, Sha1}; }
};

// Hashes bytes fed in order, in as many pieces as the caller likes, so that
// memory stays flat whatever the image's size.
class ImageDigester {
public:
    ImageDigester();
    ImageDigester(const ImageDigester&) = delete;
    ImageDigester& operator=(const ImageDigester&) = delete;
    ~ImageDigester();

    void Update(const char* Data, std::size_t Count);
    // The digest of everything fed so far; the digester is spent afterwards.
    ImageDigest Finish();

private:
    std::unique_ptr<mbedtls_sha1_context> Sha1_;
    unsigned long Crc32_ = 0;
    std::uint64_t Size_ = 0;
};

// The digest of File's bytes from its start, read in pieces. Throws FileError.
ImageDigest DigestOfFile(const InputFile& File);

}  // namespace orvendel
