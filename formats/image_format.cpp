#include "formats/image_format.h"

#include <array>
#include <optional>

#include "core/cartridge.h"
#include "core/partial_transfer.h"

namespace orvendel {

namespace {

constexpr std::size_t kConsoleNameOffset = 0x100;
constexpr std::string_view kConsoleName = "SEGA";

// The start of a plain image: the console name every licensed cartridge
// carries, or a header this program knows by its serial number and title.
bool LooksLikeCartridge(std::string_view Plain) {
    if (Plain.size() < kCartHeaderEnd) return false;
    if (Plain.substr(kConsoleNameOffset, kConsoleName.size()) == kConsoleName) return true;
    return IdentifyCartridgeHeader(Plain, Plain.size()).Type != CartType::Unknown;
}

// The "SEGA" test on the de-interleaved block is the emulators' "EA" at 0x80
// and "SG" at 0x2080 of the raw block, since the name's odd bytes lie in the
// block's first half and its even bytes in the second.
bool FirstBlockLooksLikeCartridge(std::string_view Head) {
    if (Head.size() < kImageHeadLength) return false;
    std::string plain(kSmdBlockLength, '\0');
    DeinterleaveSmdBlock(Head.data() + kSmdHeaderLength, plain.data());
    return LooksLikeCartridge(plain);
}

}  // namespace

bool HasSmdLength(std::uint64_t Length) {
    return Length > kSmdHeaderLength && (Length - kSmdHeaderLength) % kSmdBlockLength == 0;
}

ImageFormat DetectImageFormat(std::uint64_t Length, std::string_view Head) {
    if (HasSmdLength(Length) && !LooksLikeCartridge(Head) && FirstBlockLooksLikeCartridge(Head)) {
        return ImageFormat::Smd;
    }
    return ImageFormat::Plain;
}

bool IsCartridgeImage(std::uint64_t Length, std::string_view Head) {
    return DetectImageFormat(Length, Head) == ImageFormat::Smd || LooksLikeCartridge(Head);
}

void DeinterleaveSmdBlock(const char* Block, char* Plain) {
    constexpr std::size_t half = kSmdBlockLength / 2;
    for (std::size_t i = 0; i < half; ++i) {
        Plain[2 * i] = Block[half + i];
        Plain[2 * i + 1] = Block[i];
    }
}

namespace {

struct FormatNames {
    ImageFormat Format;
    MessageId Name;
    std::string_view Key;
};
constexpr std::array kFormatNames{
    FormatNames{ImageFormat::Plain, MessageId::FormatPlain, "plain"},
    FormatNames{ImageFormat::Smd, MessageId::FormatSmd, "smd"},
};

const FormatNames& NamesOf(ImageFormat Format) {
    for (const FormatNames& names : kFormatNames) {
        if (names.Format == Format) return names;
    }
    return kFormatNames.front();
}

}  // namespace

Message FormatName(ImageFormat Format) { return Message(NamesOf(Format).Name); }

std::string_view FormatKey(ImageFormat Format) { return NamesOf(Format).Key; }

std::size_t ReadFully(ImageSource& Source, char* Buffer, std::size_t Count) {
    return TransferWhole(Count, [&](std::size_t Done, std::size_t Left) -> std::optional<std::size_t> {
        return Source.Read(Buffer + Done, Left);
    });
}

}  // namespace orvendel
