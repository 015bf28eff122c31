#pragma once

#include <string>
#include <string_view>

#include "core/cart_catalogue.h"

namespace orvendel {

// The two identifying fields of a cartridge header, as the readers return them.
struct CartHeader {
    std::string SerialNumber;  // 14 characters, upper case, not trimmed
    std::string Title;         // spaces trimmed at both ends, upper case
};

// Both readers take an image's first bytes, as many as it has (the whole
// image will do). An image that ends inside or before the field gives the
// field at full length, code-0 characters where the image ended.
std::string GetSerialNumber(std::string_view Head);
std::string GetTitle(std::string_view Head);

// Classifies a header by the catalogue's signatures: Unknown for anything
// else, a serial number shorter than its two revision characters included.
CartType TypeOfCart(std::string_view SN, std::string_view Title);

}  // namespace orvendel
