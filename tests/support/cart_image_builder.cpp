/*
 * Builds cartridge images in memory: filler or a plain pattern first, then the header fields
 * written over it. Both kinds place their text through Put, which cuts it off at the image's end,
 * so short lengths need no case of their own. No outside randomness enters, so equal arguments
 * give equal bytes.
 */
#include "tests/support/cart_image_builder.h"

#include <algorithm>
#include <map>

#include "core/cart_catalogue.h"
#include "core/combined_image_writer.h"

namespace orvendel {

namespace {

// The type's first signature, at revision 00.
CartHeaderFields FirstSignatureHeader(const CartFacts& Cart) {
    // Needs at least one signature in the catalogue entry.
    const HeaderSignature& signature = Cart.Signatures.front();
    return {std::string(signature.SerialPrefix) + "00", std::string(signature.Name)};
}

// Never grows Bytes: an image of 0x130 bytes takes 16 bytes of a text meant for 0x120 and none of
// one meant for 0x180.
void Put(std::string& Bytes, std::size_t Offset, const std::string& Text) {
    if (Offset >= Bytes.size()) return;
    const std::size_t count = std::min(Text.size(), Bytes.size() - Offset);
    Bytes.replace(Offset, count, Text, 0, count);
}

// The name fills both 48-byte halves of the title field.
void PutHeader(std::string& Bytes, const CartHeaderFields& Header) {
    std::string half = Header.Name;
    // Cuts longer names as well as padding shorter ones, so the second half starts at 0x150 and
    // ends where the serial number begins.
    half.resize(48, ' ');
    Put(Bytes, 0x120, half + half);
    Put(Bytes, 0x180, Header.SerialNumber);
}

}  // namespace

const CartHeaderFields& HeaderOfType(CartType Type) {
    // Static, so the references handed out stay valid after the call.
    static const std::map<CartType, CartHeaderFields> headers = [] {
        std::map<CartType, CartHeaderFields> byType{{CartType::Unknown, {"GM 12345678-00", "SOME OTHER GAME"}}};
        for (const CartFacts& cart : CartCatalogue()) {
            byType[cart.Id] = FirstSignatureHeader(cart);
        }
        return byType;
    }();
    return headers.at(Type);
}

std::string FillerBytes(std::size_t Length, std::uint32_t Seed) {
    std::string bytes(Length, '\0');
    std::uint32_t x = Seed * 2654435761u + 12345u;
    for (char& c : bytes) {
        x = x * 1664525u + 1013904223u;
        c = static_cast<char>(x >> 24);
    }
    for (const PatchByte& patch : {PatchByteA, PatchByteB}) {
        if (patch.Offset < Length && bytes[patch.Offset] == patch.Value) ++bytes[patch.Offset];
    }
    return bytes;
}

std::string BuildCartImage(const CartHeaderFields& Header, std::size_t Length, std::uint32_t Seed) {
    std::string bytes = FillerBytes(Length, Seed);
    // Only when both fields are empty does the filler stay; a serial number alone still blanks the
    // title with 96 spaces.
    if (!Header.Name.empty() || !Header.SerialNumber.empty()) PutHeader(bytes, Header);
    return bytes;
}

std::string PlainImage(const std::string& Serial, const std::string& Name, std::size_t Length, bool WithConsoleName) {
    std::string image(Length, '\0');
    // Values run from 0x41 to 0x7D. The i / 251 term shifts the pattern every 251 bytes, so it
    // does not simply repeat every 61.
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<char>(0x41 + (i * 7 + i / 251) % 61);
    if (WithConsoleName) Put(image, 0x100, "SEGA MEGA DRIVE ");
    PutHeader(image, {Serial, Name});
    return image;
}

std::string PlainImageOfType(CartType Type, std::size_t Length, bool WithConsoleName) {
    const CartHeaderFields& header = HeaderOfType(Type);
    return PlainImage(header.SerialNumber, header.Name, Length, WithConsoleName);
}

std::string BuildCartImageOfType(CartType Type, std::size_t Length, std::uint32_t Seed) {
    return BuildCartImage(HeaderOfType(Type), Length, Seed);
}

}  // namespace orvendel
