#include "tests/support/plain_image_files.h"

#include <memory>

#include "core/input_file.h"
#include "core/plain_image_file.h"

namespace orvendel {

ImageOpener PlainImageOpener(const std::string& Path) {
    // The opener holds its own copy of the path, so it may outlive the caller's string. The file
    // is opened at each call of the opener, not here.
    return [Path] { return std::make_unique<PlainImageFile>(InputFile(Path)); };
}

CombineResult CombineImages(const std::string& Rom1Path, const std::string& Rom2Path, const std::string& OutputPath,
                            ProgressSink& Sink, CartType Rom2Type, const CombineSettings& Settings) {
    return CombineImages(PlainImageOpener(Rom1Path), PlainImageOpener(Rom2Path), OutputPath, Sink, Rom2Type, Settings);
}

Cartridge IdentifyCartridgeFile(const std::string& Path) {
    const InputFile file(Path);
    std::string header(kCartHeaderEnd, '\0');
    // A file shorter than the header leaves the string cut to the bytes that were read.
    header.resize(file.ReadAt(0, header.data(), header.size()));
    return IdentifyCartridgeHeader(header, file.Length());
}

}  // namespace orvendel
