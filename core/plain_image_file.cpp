/*
 * Serves a file's bytes in order, keeping its own offset because InputFile is read at explicit
 * positions.
 */
#include "core/plain_image_file.h"

#include <utility>

namespace orvendel {

PlainImageFile::PlainImageFile(InputFile File) : File_(std::move(File)) {}

std::size_t PlainImageFile::Read(char* Buffer, std::size_t Count) {
    const std::size_t got = File_.ReadAt(Position_, Buffer, Count);
    Position_ += got;
    return got;
}

}  // namespace orvendel
