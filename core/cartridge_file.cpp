#include "cartridge_file.h"

#include <sstream>

#include "input_file.h"

namespace {
// Both header fields lie below this offset.
constexpr std::size_t kHeaderEnd = 0x18E;
}

CartridgeFile IdentifyCartridgeFile(const std::string& Path) {
    const InputFile file(Path);
    // Zeros where the image ends, as a short read of the fields leaves them.
    std::string header(kHeaderEnd, '\0');
    file.ReadAt(0, header.data(), header.size());

    std::istringstream stream(header);
    CartridgeFile cart;
    cart.SerialNumber = GetSerialNumber(stream);
    cart.Title = GetTitle(stream);
    cart.Type = TypeOfCart(cart.SerialNumber, cart.Title);
    cart.Length = file.Length();
    return cart;
}
