#pragma once

#include "cartridge_file.h"
#include "image_source.h"

// Identifies an image from the start of its plain form, wherever the bytes
// come from. Reads the source from where it stands, which for a fresh source
// is its first byte. Length is the source's announced length.
// Throws FileError naming the image when it cannot be read.
CartridgeFile IdentifyCartridge(ImageSource& Source);
