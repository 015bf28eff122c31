#pragma once

#include <emscripten/val.h>

#include <string>

#include "core/file_system.h"

namespace orvendel {

// A file the visitor gave the page, read where it lies, a slice at a time.
class BlobFile : public ReadableFile {
public:
    BlobFile(std::string Path, emscripten::val Blob);

    std::uint64_t Length() const override { return Length_; }
    std::size_t ReadAt(std::uint64_t Offset, char* Buffer, std::size_t Count) override;

private:
    std::string Path_;
    emscripten::val Blob_;
    std::uint64_t Length_;
};

}  // namespace orvendel
