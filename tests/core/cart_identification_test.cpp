/*
 * Checks how a cartridge's type is derived from the raw bytes of its image. The helpers build a
 * title field and a serial field, place them in a filler image and read them back through
 * GetSerialNumber and GetTitle. TypeOfCart then turns the two strings into a type. The tests start
 * with this whole chain and go on to its single steps: the cut-off end of the serial, the change
 * to upper case, the trimming of the title, and images that end before their fields do. The
 * helpers keep no state, so the cases do not depend on each other.
 */
#include "core/cart_identification.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "tests/support/cart_kind_printing.h"

namespace orvendel {

namespace {

using namespace std::string_literals;

// The title's 96 bytes run from 0x120 to 0x17F, so the serial at 0x180 follows without a gap. A
// title that is too long would run into it.
constexpr std::size_t kTitleOffset = 0x120;
constexpr std::size_t kSerialOffset = 0x180;
constexpr std::size_t kImageLength = 0x200;

// The runs of spaces are part of the names: 9 + 15 + 8 characters here and 9 + 13 + 10 for the
// next two, 32 in each. They must not be collapsed, as the single spaced case below gives Unknown.
const std::string kNameS1 = "SONIC THE" + std::string(15, ' ') + "HEDGEHOG";
const std::string kNameS2 = "SONIC THE" + std::string(13, ' ') + "HEDGEHOG 2";
const std::string kNameS3 = "SONIC THE" + std::string(13, ' ') + "HEDGEHOG 3";
const std::string kNameSB = "SONIC SPINBALL";
const std::string kNameSC = "SONIC STUDIUM";
const std::string kNameSK = "SONIC & KNUCKLES";

// Text longer than Width is cut without notice, since resize works in both directions.
std::string Pad(std::string Text, std::size_t Width, char Fill = ' ') {
    Text.resize(Width, Fill);
    return Text;
}

// A 96-byte title field holding Domestic then Overseas, each in 48 bytes.
std::string TitleField(const std::string& Domestic, const std::string& Overseas) {
    return Pad(Domestic, 48) + Pad(Overseas, 48);
}

// Puts one name in both halves, the form that every recognised cartridge in these tests has.
std::string TitleField(const std::string& Name) { return TitleField(Name, Name); }

// An image with the two fields in place and filler that is neither a space
// nor zero elsewhere, so stray reads outside the fields show.
std::string Image(const std::string& Serial, const std::string& Title, std::size_t Length = kImageLength) {
    // The image is built at full size and cut or extended last. With a Length below 0x180, replace
    // would otherwise throw for an offset past the end.
    std::string image(kImageLength, '\0');
    // The filler runs from 'A' (0x41) to 'W' (0x57) and starts again every 23 bytes.
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<char>(0x41 + i % 23);
    image.replace(kTitleOffset, Title.size(), Title);
    image.replace(kSerialOffset, Serial.size(), Serial);
    image.resize(Length);
    return image;
}

CartHeader ReadHeader(const std::string& Bytes) { return {GetSerialNumber(Bytes), GetTitle(Bytes)}; }

CartType Identify(const std::string& Bytes) {
    const CartHeader header = ReadHeader(Bytes);
    return TypeOfCart(header.SerialNumber, header.Title);
}

TEST(CartIdentification, ClassifiesHeaders) {
    // The literal is split after \x01 because a hex escape takes in every hex digit that follows:
    // \x013 would be read as one character. The two parts make 8 + 6 = 14 characters.
    const std::string spinballSerial =
        "GN NK-1\x01"
        "3\x01 -00"s;
    struct Case {
        const char* Label;
        std::string Serial;
        std::string Title;
        CartType Expected;
    };
    // Neither field decides alone. Serial 1009 gives Sonic1 or Sonic2Beta depending on the title,
    // and the Sonic 2 title gives Sonic2 or Sonic2Beta depending on the serial.
    const Case cases[] = {
        {"S1 under 1009", "GM 00001009-00", TitleField(kNameS1), CartType::Sonic1},
        {"S2B under 1009", "GM 00001009-00", TitleField(kNameS2), CartType::Sonic2Beta},
        {"S1 under 4049", "GM 00004049-01", TitleField(kNameS1), CartType::Sonic1},
        {"S2B under 4049", "GM 00004049-00", TitleField(kNameS2), CartType::Sonic2Beta},
        {"S2", "GM 00001051-00", TitleField(kNameS2), CartType::Sonic2},
        {"S3", "GM MK-1079 -00", TitleField(kNameS3), CartType::Sonic3},
        {"SB", spinballSerial, TitleField(kNameSB), CartType::SonicSpinball},
        {"SSB", "GM T-????? -00", TitleField(kNameSB), CartType::SonicSpinballBeta},
        {"SCR", "GM XXXXXXXX-00", TitleField(kNameSC), CartType::SonicCrackers},
        {"SK", "GM MK-1563 -00", TitleField(kNameSK), CartType::SonicAndKnuckles},

        {"revision characters are not compared", "GM MK-1563 -7Z", TitleField(kNameSK), CartType::SonicAndKnuckles},
        {"lower case in the file", "gm mk-1563 -00", TitleField("sonic & knuckles"), CartType::SonicAndKnuckles},
        {"mixed case title", "GM MK-1079 -00", TitleField("Sonic the             Hedgehog 3"), CartType::Sonic3},

        {"1051 with the Sonic 3 title", "GM 00001051-00", TitleField(kNameS3), CartType::Unknown},
        {"1051 with the Sonic 1 title of another row", "GM 00001051-00", TitleField(kNameS1), CartType::Unknown},
        {"1009 with the Sonic 3 title", "GM 00001009-00", TitleField(kNameS3), CartType::Unknown},
        {"S3 serial with the S&K title", "GM MK-1079 -00", TitleField(kNameSK), CartType::Unknown},
        {"Spinball title under a real T- number", "GM T-12345 -00", TitleField(kNameSB), CartType::Unknown},
        {"Spinball serial with 0x01 replaced by '1'", "GN NK-1131 -00", TitleField(kNameSB), CartType::Unknown},
        {"unknown serial", "GM 12345678-00", TitleField(kNameS1), CartType::Unknown},

        {"domestic name after one space", "GM MK-1563 -00", TitleField(" " + kNameSK, kNameSK), CartType::Unknown},
        {"domestic name padded with zeros", "GM MK-1563 -00", Pad(kNameSK, 48, '\0') + Pad(kNameSK, 48),
         CartType::Unknown},
        {"overseas name padded with zeros", "GM MK-1563 -00", Pad(kNameSK, 48) + Pad(kNameSK, 48, '\0'),
         CartType::Unknown},
        {"overseas name only", "GM MK-1563 -00", TitleField("", kNameSK), CartType::Unknown},
        {"domestic name only", "GM MK-1563 -00", TitleField(kNameSK, ""), CartType::Unknown},
        {"overseas name differs", "GM MK-1079 -00", TitleField(kNameS3, kNameS2), CartType::Unknown},
        {"single spaced name", "GM MK-1079 -00", TitleField("SONIC THE HEDGEHOG 3"), CartType::Unknown},
        {"name with a suffix", "GM MK-1563 -00", TitleField(kNameSK, kNameSK + " 2"), CartType::Unknown},
        {"blank title", "GM MK-1563 -00", std::string(96, ' '), CartType::Unknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        // A mistyped field of another length would leave filler inside the field or overwrite the
        // bytes behind it, and the case would then test something other than its label says.
        ASSERT_EQ(c.Serial.size(), 14u);
        ASSERT_EQ(c.Title.size(), 96u);
        EXPECT_EQ(Identify(Image(c.Serial, c.Title)), c.Expected);
    }
}

TEST(CartIdentification, TypeOfCartDropsExactlyTheLastTwoSerialCharacters) {
    // This is the title as GetTitle returns it: the domestic half keeps its padding to 48, while
    // the spaces at the very end are gone, which leaves 48 + 16 = 64 characters.
    const std::string title = Pad(kNameSK, 48) + kNameSK;
    struct Case {
        std::string Serial;
        CartType Expected;
    };
    // Twelve characters must remain once two are dropped. With 13 characters "GM MK-1563 "
    // remains, and with 15 there is a 0 too many, so both are Unknown. Serials shorter than two
    // characters must not fail either.
    const Case cases[] = {
        {"", CartType::Unknown},
        {"G", CartType::Unknown},
        {"GM", CartType::Unknown},
        {"GM MK-1563 -", CartType::Unknown},
        {"GM MK-1563 -0", CartType::Unknown},
        {"GM MK-1563 -00", CartType::SonicAndKnuckles},
        {"GM MK-1563 -\0\0"s, CartType::SonicAndKnuckles},
        {"GM MK-1563 -000", CartType::Unknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("serial of " + std::to_string(c.Serial.size()) + " characters: " + c.Serial);
        EXPECT_EQ(TypeOfCart(c.Serial, title), c.Expected);
    }
}

TEST(CartIdentification, SerialIsUpperCasedButNotTrimmed) {
    // The byte 0xE9 must come back unchanged, as must 0x01 and the leading space; only the letters
    // a to z change.
    const std::string serial = " gm mk-1\xe9z \x01-0";
    ASSERT_EQ(serial.size(), 14u);
    EXPECT_EQ(ReadHeader(Image(serial, TitleField(kNameSK))).SerialNumber, " GM MK-1\xe9Z \x01-0");
}

TEST(CartIdentification, TitleTrimsOnlySpaces) {
    struct Case {
        const char* Label;
        std::string Field;
        std::string Expected;
    };
    // In the first row each half is two spaces, the name and 41 spaces. Trimming the outer ends
    // leaves 41 + 2 = 43 spaces between the names. In the second row the zero bytes stop the
    // trimming, so the spaces behind them stay.
    const Case cases[] = {
        {"spaces around both names", TitleField("  sonic"), "SONIC" + std::string(43, ' ') + "SONIC"},
        {"zero bytes kept at both ends", Pad(" \0 sonic\xe9"s, 95) + '\0',
         "\0 SONIC\xe9"s + std::string(86, ' ') + '\0'},
        {"tabs are not spaces", Pad("\tsonic", 96), "\tSONIC"},
        {"all spaces", std::string(96, ' '), ""},
        {"all zeros", std::string(96, '\0'), std::string(96, '\0')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        ASSERT_EQ(c.Field.size(), 96u);
        EXPECT_EQ(ReadHeader(Image("GM MK-1563 -00", c.Field)).Title, c.Expected);
    }
}

// An image that ends early gives each field at full length, zero where the
// image ended.
TEST(CartIdentification, ShortImagesKeepFieldsAtFullLength) {
    const std::string full = Image("GM MK-1563 -00", TitleField(kNameSK));
    const std::string title = Pad(kNameSK, 48) + kNameSK;
    struct Case {
        std::size_t Length;
        std::string Serial;
        std::string Title;
        CartType Expected;
    };
    // At 0x150 the domestic half is complete and the overseas half is zero. At 0x18C the serial
    // has its first 12 characters, and the two zeros after them are the part TypeOfCart drops, so
    // the cartridge is still identified.
    const Case cases[] = {
        {0, std::string(14, '\0'), std::string(96, '\0'), CartType::Unknown},
        {0x100, std::string(14, '\0'), std::string(96, '\0'), CartType::Unknown},
        {0x120, std::string(14, '\0'), std::string(96, '\0'), CartType::Unknown},
        {0x150, std::string(14, '\0'), Pad(kNameSK, 48) + std::string(48, '\0'), CartType::Unknown},
        {0x180, std::string(14, '\0'), title, CartType::Unknown},
        {0x185, Pad("GM MK", 14, '\0'), title, CartType::Unknown},
        {0x18C, "GM MK-1563 -\0\0"s, title, CartType::SonicAndKnuckles},
        {0x18E, "GM MK-1563 -00", title, CartType::SonicAndKnuckles},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("image of " + std::to_string(c.Length) + " bytes");
        const CartHeader header = ReadHeader(full.substr(0, c.Length));
        EXPECT_EQ(header.SerialNumber, c.Serial);
        EXPECT_EQ(header.Title, c.Title);
        EXPECT_EQ(TypeOfCart(header.SerialNumber, header.Title), c.Expected);
    }
}

}  // namespace

}  // namespace orvendel
