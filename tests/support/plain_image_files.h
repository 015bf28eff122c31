#pragma once

#include <string>

#include "core/cartridge.h"
#include "core/combined_image_writer.h"
#include "core/image_source.h"

namespace orvendel {

// Shortcuts for tests and benchmarks that work on plain image files by path;
// the program itself always goes through the format readers.

ImageOpener PlainImageOpener(const std::string& Path);

// Combines two plain image files.
CombineResult CombineImages(const std::string& Rom1Path, const std::string& Rom2Path, const std::string& OutputPath,
                            ProgressSink& Sink, CartType Rom2Type, const CombineSettings& Settings);

// Opens Path, identifies it from its header and length, and closes it again.
// Throws FileError naming Path when it cannot be opened or read.
Cartridge IdentifyCartridgeFile(const std::string& Path);

}  // namespace orvendel
