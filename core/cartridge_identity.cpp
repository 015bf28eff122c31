#include "cartridge_identity.h"

#include <sstream>
#include <string>

namespace {
// Both header fields lie below this offset.
constexpr std::size_t kHeaderEnd = 0x18E;
}

CartridgeFile IdentifyCartridge(ImageSource& Source) {
    // Zeros where the image ends, as a short read of the fields leaves them.
    std::string header(kHeaderEnd, '\0');
    std::size_t filled = 0;
    while (filled < header.size()) {
        const std::size_t got = Source.Read(header.data() + filled, header.size() - filled);
        if (got == 0) break;
        filled += got;
    }

    std::istringstream stream(header);
    CartridgeFile cart;
    cart.SerialNumber = GetSerialNumber(stream);
    cart.Title = GetTitle(stream);
    cart.Type = TypeOfCart(cart.SerialNumber, cart.Title);
    cart.Length = Source.Length();
    return cart;
}
