#include "core/cartridge.h"

#include <algorithm>
#include <sstream>

namespace orvendel {

Cartridge IdentifyCartridgeHeader(std::string_view Head, std::uint64_t Length) {
    // Zeros where the image ends, as a short read of the fields leaves them.
    std::string header(kCartHeaderEnd, '\0');
    header.replace(0, std::min(Head.size(), header.size()), Head.substr(0, header.size()));

    std::istringstream stream(header);
    Cartridge cart;
    cart.SerialNumber = GetSerialNumber(stream);
    cart.Title = GetTitle(stream);
    cart.Type = TypeOfCart(cart.SerialNumber, cart.Title);
    cart.Length = Length;
    return cart;
}

}  // namespace orvendel
