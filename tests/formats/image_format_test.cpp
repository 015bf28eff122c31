/*
 * Checks how an image's format is told from its length and leading bytes, and how an interleaved
 * dump is turned back into plain bytes. The images are built in memory, interleaved, cut or
 * patched as a case needs, then passed to the detection functions as a length with a head, or to
 * an SmdImageSource on top of a source that gives its bytes in pieces of a chosen size. The dump's
 * real size and the size it announces are set apart, so that a raw image can promise more than it
 * holds.
 */
#include "formats/image_format.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/file_error.h"
#include "formats/smd_image_source.h"
#include "tests/support/cart_image_builder.h"
#include "tests/support/image_fixtures.h"

namespace orvendel {

namespace {

// The view points into Bytes, so that string must outlive it. An image shorter than
// kImageHeadLength gives what it has, and an empty one an empty view, since substr clamps the
// count.
std::string_view HeadOf(const std::string& Bytes) { return std::string_view(Bytes).substr(0, kImageHeadLength); }

ImageFormat Detect(const std::string& Bytes) { return DetectImageFormat(Bytes.size(), HeadOf(Bytes)); }

std::unique_ptr<ImageSource> DumpSource(std::string Bytes, std::size_t Piece, std::uint64_t Announced) {
    return std::make_unique<PiecewiseSource>("dump.smd", std::move(Bytes), Piece, Announced);
}

// Short reads are appended and reading goes on; the loop ends at the first read that returns zero.
// Chunk must be above zero, or no bytes are asked for.
std::string ReadAll(ImageSource& Source, std::size_t Chunk) {
    std::string all;
    std::vector<char> buffer(Chunk);
    while (const std::size_t got = Source.Read(buffer.data(), buffer.size())) all.append(buffer.data(), got);
    return all;
}

TEST(ImageFormat, DetectsSmdByContentOnly) {
    const std::string plain = PlainImageOfType(CartType::SonicAndKnuckles, 3 * 16384);
    const std::string smd = Interleave(plain);
    // De-interleaved, this reads "SEGA" at 0x100 too: an image that looks like
    // a cartridge either way is taken as it stands.
    std::string unlucky = PlainImageOfType(CartType::SonicAndKnuckles, 512 + 2 * 16384);
    // The odd bytes of a block come first and the even ones 0x2000 later, so E and A at 0x80 land
    // on 0x101 and 0x103, and S and G at 0x2080 on 0x100 and 0x102.
    unlucky.replace(512 + 0x80, 2, "EA");
    unlucky.replace(512 + 0x2080, 2, "SG");
    // Known by its header alone, without the console name.
    const std::string bareSmd = Interleave(PlainImageOfType(CartType::SonicAndKnuckles, 16384, false));
    std::string cutSmd = smd;
    // 49663 bytes instead of 512 + 3 * 16384 = 49664: the length no longer fits whole blocks,
    // though the head is unchanged.
    cutSmd.pop_back();

    struct Case {
        const char* Label;
        std::string Bytes;
        ImageFormat Expected;
    };
    const Case cases[] = {
        {"plain image", plain, ImageFormat::Plain},
        {"SMD image", smd, ImageFormat::Smd},
        {"SMD image known by its header only", bareSmd, ImageFormat::Smd},
        {"plain image of SMD length", PlainImageOfType(CartType::SonicAndKnuckles, 512 + 16384), ImageFormat::Plain},
        {"plain image of SMD length that de-interleaves to a cartridge", unlucky, ImageFormat::Plain},
        {"SMD image one byte short", cutSmd, ImageFormat::Plain},
        {"SMD header alone", smd.substr(0, 512), ImageFormat::Plain},
        {"SMD length, no cartridge either way", std::string(512 + 16384, '\x5A'), ImageFormat::Plain},
        {"empty", "", ImageFormat::Plain},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        EXPECT_EQ(Detect(c.Bytes), c.Expected);
    }
}

TEST(ImageFormat, TellsCartridgeImagesFromOtherFiles) {
    EXPECT_TRUE(IsCartridgeImage(0x200, PlainImage("GM 12345678-00", "ANY GAME", 0x200)));
    EXPECT_TRUE(IsCartridgeImage(0x200, PlainImageOfType(CartType::SonicAndKnuckles, 0x200, false)));
    EXPECT_TRUE(IsCartridgeImage(512 + 16384, Interleave(PlainImage("GM 12345678-00", "ANY GAME", 16384))));
    // With neither the console name nor a known header there is nothing left to tell it by; the
    // two images of this size above have one of them each.
    EXPECT_FALSE(IsCartridgeImage(0x200, PlainImage("GM 12345678-00", "ANY GAME", 0x200, false)));
    EXPECT_FALSE(IsCartridgeImage(5, "hello"));
}

TEST(SmdImageSource, YieldsThePlainBytesWhateverThePieces) {
    const std::string plain = PlainImageOfType(CartType::SonicAndKnuckles, 5 * 16384);
    const std::string smd = Interleave(plain);
    // Pieces of 1 and 7 bytes split the raw header and blocks at uneven places. A chunk of 3
    // spreads one block over many reads, and 40000 asks for more than two blocks at once.
    for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{16384}, smd.size()}) {
        for (const std::size_t chunk : {std::size_t{3}, std::size_t{4096}, std::size_t{40000}}) {
            SCOPED_TRACE(std::to_string(piece) + " / " + std::to_string(chunk));
            SmdImageSource source(DumpSource(smd, piece, smd.size()));
            EXPECT_EQ(source.Length(), plain.size());
            EXPECT_EQ(source.DisplayName(), "dump.smd");
            EXPECT_EQ(ReadAll(source, chunk), plain);
        }
    }
}

TEST(SmdImageSource, RefusesARawImageThatEndsEarlyOrHasNoSmdLength) {
    const std::string smd = Interleave(PlainImageOfType(CartType::SonicAndKnuckles, 2 * 16384));
    // Announces two blocks but holds one and a half.
    SmdImageSource cut(DumpSource(smd.substr(0, smd.size() - 8192), 4096, smd.size()));
    std::vector<char> buffer(16384);
    // The first block is there in full, so it comes out before the shortage shows.
    EXPECT_EQ(cut.Read(buffer.data(), buffer.size()), 16384u);
    try {
        // The second block has its first 8192 bytes but not the other half to pair them with. The
        // read must throw, as returning zero would look like a proper end.
        cut.Read(buffer.data(), buffer.size());
        ADD_FAILURE() << "a short image was read to its end";
    } catch (const FileError& error) {
        EXPECT_NE(std::string(error.what()).find("\"dump.smd\""), std::string::npos) << error.what();
    }
    // 33279 is not 512 plus whole blocks, so the constructor itself refuses it, before a byte is
    // read.
    EXPECT_THROW(SmdImageSource(DumpSource(smd, 4096, smd.size() - 1)), FileError);
}

}  // namespace

}  // namespace orvendel
