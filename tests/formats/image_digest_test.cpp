/*
 * Checks digests against published values, then checks that cutting the same bytes into pieces
 * changes neither the hashes nor the size.
 */
#include "formats/image_digest.h"

#include <gtest/gtest.h>

#include <string>

namespace orvendel {

namespace {

// Piece must not be 0, or the loop would never advance. The last piece is cut to what is left, and
// empty input reaches Finish without a single Update.
ImageDigest DigestInPieces(const std::string& Bytes, std::size_t Piece) {
    ImageDigester digester;
    for (std::size_t at = 0; at < Bytes.size(); at += Piece) {
        digester.Update(Bytes.data() + at, std::min(Piece, Bytes.size() - at));
    }
    return digester.Finish();
}

// Published test vectors, fed whole and in pieces that split them anywhere.
TEST(ImageDigester, MatchesPublishedValuesHoweverTheBytesArrive) {
    struct Case {
        std::string Bytes;
        const char* Crc32;  // nullptr: no published value at hand
        const char* Sha1;
    };
    const Case cases[] = {
        {"", "00000000", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "352441c2", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"The quick brown fox jumps over the lazy dog", "414fa339", "2fd4e1c67a2d28fced849ee1bb76e7391b93eb12"},
        {std::string(1000000, 'a'), nullptr, "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Bytes.substr(0, 20));
        const ImageDigest whole = DigestInPieces(c.Bytes, std::max<std::size_t>(c.Bytes.size(), 1));
        EXPECT_EQ(whole.Size, c.Bytes.size());
        EXPECT_EQ(whole.Sha1, c.Sha1);
        if (c.Crc32 != nullptr) {
            EXPECT_EQ(whole.Crc32Hex(), c.Crc32);
        }
        // SHA-1 works on blocks of 64 bytes. Pieces of 7 and 65537 do not line up with them, so
        // blocks are split across calls, while 4096 always ends on a boundary.
        for (const std::size_t piece : {1u, 7u, 4096u, 65537u}) {
            const ImageDigest split = DigestInPieces(c.Bytes, piece);
            EXPECT_EQ(split.Sha1, whole.Sha1) << piece;
            EXPECT_EQ(split.Crc32, whole.Crc32) << piece;
            EXPECT_EQ(split.Size, whole.Size) << piece;
        }
    }
}

}  // namespace

}  // namespace orvendel
