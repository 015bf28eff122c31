#pragma once

#include <cstdint>
#include <string>

#include "cart_identification.h"

// What the program needs to know of a chosen cartridge image.
struct CartridgeFile {
    std::string SerialNumber;
    std::string Title;
    CartType Type;
    std::uint64_t Length = 0;
};

// Opens Path for reading only, identifies it and closes it again.
// Throws FileError naming Path when it cannot be opened or read.
CartridgeFile IdentifyCartridgeFile(const std::string& Path);
