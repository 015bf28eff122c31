#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/image_source.h"
#include "core/message.h"

namespace orvendel {

// How a cartridge image's bytes are laid out in its file.
enum class ImageFormat {
    Plain,  // the bytes as the cartridge holds them
    Smd,    // a 512-byte header, then blocks of odd bytes followed by even bytes
};

inline constexpr std::size_t kSmdHeaderLength = 512;
inline constexpr std::size_t kSmdBlockLength = 16384;
// The bytes from the start of a file that decide its format: enough for the
// SMD header and first block.
inline constexpr std::size_t kImageHeadLength = kSmdHeaderLength + kSmdBlockLength;

// Head holds the first min(Length, kImageHeadLength) bytes of a file of
// Length bytes. A file is SMD only when its length has the SMD shape, its
// bytes as they stand do not look like a cartridge and its first block
// de-interleaved does; so a plain image of an unlucky length stays plain.
ImageFormat DetectImageFormat(std::uint64_t Length, std::string_view Head);

// Whether the file is a Mega Drive cartridge image in either format.
bool IsCartridgeImage(std::uint64_t Length, std::string_view Head);

// Whether Length is 512 + n * 16384 with n >= 1.
bool HasSmdLength(std::uint64_t Length);

// Turns one SMD block into the plain bytes it holds; both are kSmdBlockLength.
void DeinterleaveSmdBlock(const char* Block, char* Plain);

// "plain" or "SMD interleaved".
Message FormatName(ImageFormat Format);
// The same as a machine-readable key: "plain" or "smd".
std::string_view FormatKey(ImageFormat Format);

// Reads until Count bytes are in Buffer or the source ends; returns how many.
std::size_t ReadFully(ImageSource& Source, char* Buffer, std::size_t Count);

}  // namespace orvendel
