/*
 * Fills a Cartridge from a header's bytes, reading both fields before the type that is worked out
 * from them.
 */
#include "core/cartridge.h"

namespace orvendel {

Cartridge IdentifyCartridgeHeader(std::string_view Head, std::uint64_t Length) {
    Cartridge cart;
    cart.SerialNumber = GetSerialNumber(Head);
    cart.Title = GetTitle(Head);
    cart.Type = TypeOfCart(cart.SerialNumber, cart.Title);
    cart.Length = Length;
    return cart;
}

}  // namespace orvendel
