/*
 * Packs the same cartridge images as plain files, SMD files and zip or 7z members, and checks that
 * all of them identify alike. A packing writes into a temporary folder and returns the
 * ImageLocation that inspection has to find on its own; that location is then opened and its
 * source identified. Further tests cover an image that ends inside its header, a source that gives
 * one byte a read, and the text that describes an image.
 */
#include "formats/image_identity.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/file_error.h"
#include "core/message_text.h"
#include "formats/image_inspection.h"
#include "formats/image_opener.h"
#include "tests/support/cart_image_builder.h"
#include "tests/support/cart_kind_printing.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/temp_folder.h"

namespace orvendel {

namespace {

// The expected title is two name fields run together: the first padded to 48 characters, the
// second without its trailing blanks. "OTHER GAME" gives 10 + 38 spaces + 10 = 58 characters. A
// name longer than 48 would be cut in the first field by resize.
std::string Title(const std::string& Name) {
    std::string title = Name;
    title.resize(48, ' ');
    return title + Name;
}

// Where an image is put: as it is, as an SMD file, or in an archive.
struct Packing {
    const char* Label;
    // Writes Plain below the folder in this packing and returns where it went; Member stays empty
    // when the file is itself the image.
    std::function<ImageLocation(const TempFolder&, const std::string& Plain)> Put;
};

ImageLocation InArchive(const TempFolder& Folder, ArchiveKind Kind, bool Compressed, bool Smd,
                        const std::string& Plain) {
    const std::string path = (Folder / (Kind == ArchiveKind::Zip ? "image.zip" : "image.7z")).string();
    const std::string member = Smd ? "image.smd" : "image.bin";
    // The text file goes in first, so the image is not simply the first member, and inspection has
    // to leave readme.txt out to arrive at one candidate.
    WriteArchive(path, Kind,
                 {{"readme.txt", "text", Compressed}, {member, Smd ? Interleave(Plain) : Plain, Compressed}});
    return {path, member};
}

const Packing kPackings[] = {
    {"plain file",
     [](const TempFolder& f, const std::string& p) {
         WriteFile(f / "image.bin", p);
         return ImageLocation{(f / "image.bin").string(), {}};
     }},
    {"SMD file",
     [](const TempFolder& f, const std::string& p) {
         // The name is image.bin here too, so the interleaving can be told from the content but
         // not from the file's ending.
         WriteFile(f / "image.bin", Interleave(p));
         return ImageLocation{(f / "image.bin").string(), {}};
     }},
    {"zip stored",
     [](const TempFolder& f, const std::string& p) { return InArchive(f, ArchiveKind::Zip, false, false, p); }},
    {"zip deflated",
     [](const TempFolder& f, const std::string& p) { return InArchive(f, ArchiveKind::Zip, true, false, p); }},
    {"zip SMD",
     [](const TempFolder& f, const std::string& p) { return InArchive(f, ArchiveKind::Zip, true, true, p); }},
    {"7z stored",
     [](const TempFolder& f, const std::string& p) { return InArchive(f, ArchiveKind::SevenZip, false, false, p); }},
    {"7z LZMA",
     [](const TempFolder& f, const std::string& p) { return InArchive(f, ArchiveKind::SevenZip, true, false, p); }},
    {"7z SMD",
     [](const TempFolder& f, const std::string& p) { return InArchive(f, ArchiveKind::SevenZip, true, true, p); }},
};

TEST(ImageIdentification, EveryFormatIdentifiesAsItsPlainImage) {
    const CartHeaderFields& sk = HeaderOfType(CartType::SonicAndKnuckles);
    const std::string& nameS2 = HeaderOfType(CartType::Sonic2).Name;
    struct Cart {
        const char* Label;
        std::string Plain;
        // Length is that of the plain image in every packing, although an SMD file is 512 bytes
        // longer.
        Cartridge Expected;
    };
    // Each length is a multiple of 16384 (128, 129, 3 and 1 blocks), so that the image can be
    // interleaved into whole blocks. The combined cartridge has a lower-case header and is
    // expected with its serial number in capitals.
    const Cart carts[] = {
        {"S&K of 2 MiB",
         PlainImageOfType(CartType::SonicAndKnuckles, 2 * 1024 * 1024),
         {sk.SerialNumber, Title(sk.Name), CartType::SonicAndKnuckles, 2 * 1024 * 1024}},
        {"S&K already combined",
         PlainImage("gm mk-1563 -02", "sonic & knuckles", 2 * 1024 * 1024 + 16384),
         {"GM MK-1563 -02", Title(sk.Name), CartType::SonicAndKnuckles, 2 * 1024 * 1024 + 16384}},
        {"Sonic 2",
         PlainImage("GM 00001051-01", nameS2, 3 * 16384),
         {"GM 00001051-01", Title(nameS2), CartType::Sonic2, 3 * 16384}},
        {"unknown",
         PlainImage("GM 12345678-00", "OTHER GAME", 16384),
         {"GM 12345678-00", "OTHER GAME" + std::string(38, ' ') + "OTHER GAME", CartType::Unknown, 16384}},
    };
    for (const Packing& packing : kPackings) {
        for (const Cart& cart : carts) {
            SCOPED_TRACE(std::string(packing.Label) + ", " + cart.Label);
            // A new folder for each pair: the packings use the same few file names again, and the
            // folder must hold nothing from the pair before.
            TempFolder folder;
            const ImageLocation location = packing.Put(folder, cart.Plain);

            const ImageInspection inspection = InspectImage(location.Path);
            // Fatal on failure, because the next lines read element 0.
            ASSERT_EQ(inspection.Candidates.size(), 1u);
            EXPECT_EQ(inspection.Candidates[0].Location, location);
            EXPECT_EQ(inspection.Candidates[0].Length, cart.Plain.size());

            const auto source = OpenImage(location).Source;
            const Cartridge cartridge = IdentifyImage(*source, false).Cart;
            EXPECT_EQ(cartridge.SerialNumber, cart.Expected.SerialNumber);
            EXPECT_EQ(cartridge.Title, cart.Expected.Title);
            EXPECT_EQ(cartridge.Type, cart.Expected.Type);
            EXPECT_EQ(cartridge.Length, cart.Expected.Length);
        }
    }
}

TEST(ImageIdentification, ShortImagesReadAsZerosWhereTheyEnd) {
    TempFolder folder;
    // The 14 characters of the serial number start at 0x180, so an image cut at 0x18C still holds
    // 12 of them; the last two have to read as zeros.
    std::string image = PlainImageOfType(CartType::SonicAndKnuckles, 0x18C);
    const ImageLocation location = InArchive(folder, ArchiveKind::Zip, true, false, image);
    const Cartridge cartridge = IdentifyImage(*OpenImage(location).Source, false).Cart;
    // The length of 14 is given because a string made from the literal alone would stop at the
    // first zero character.
    EXPECT_EQ(cartridge.SerialNumber, std::string("GM MK-1563 -\0\0", 14));
    EXPECT_EQ(cartridge.Type, CartType::SonicAndKnuckles);
    EXPECT_EQ(cartridge.Length, 0x18Cu);
}

TEST(ImageIdentification, ASourceIsReadThroughWhateverPiecesItGives) {
    const std::string image = PlainImage("GM MK-1563 -01", HeaderOfType(CartType::SonicAndKnuckles).Name, 0x400);
    // Holds 0x400 bytes, gives them one at a time and announces 123456.
    PiecewiseSource source("s&k.bin", image, 1, 123456);
    // Hashing is off: with it, a source that ends before the length it announced is an error, and
    // this one does.
    const Cartridge cartridge = IdentifyImage(source, false).Cart;
    EXPECT_EQ(cartridge.SerialNumber, "GM MK-1563 -01");
    EXPECT_EQ(cartridge.Type, CartType::SonicAndKnuckles);
    EXPECT_EQ(cartridge.Length, 123456u);  // as announced, not as far as it was read
}

TEST(ImageIdentification, DescriptionsNameMemberArchiveAndFormat) {
    // Folders are dropped from the archive's path and from the member's name alike, so
    // dumps/s&k.bin shows as s&k.bin. The format is added for SMD and left out for a plain image.
    EXPECT_EQ(MessageText(DescribeImage({"/roms/Sonic 3.zip", "sonic3.md"}, ImageFormat::Smd)),
              "sonic3.md in Sonic 3.zip, SMD interleaved");
    EXPECT_EQ(MessageText(DescribeImage({"/roms/S&K.7z", "dumps/s&k.bin"}, ImageFormat::Plain)), "s&k.bin in S&K.7z");
    EXPECT_EQ(MessageText(DescribeImage({"/roms/sonic3.smd", ""}, ImageFormat::Smd)), "sonic3.smd, SMD interleaved");
    EXPECT_EQ(MessageText(DescribeImage({"/roms/sonic3.bin", ""}, ImageFormat::Plain)), "sonic3.bin");
}

}  // namespace

}  // namespace orvendel
