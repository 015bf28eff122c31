#include "core/input_file.h"

namespace orvendel {

InputFile::InputFile(const std::string& Path) : Path_(Path), File_(CurrentFileSystem().OpenForReading(Path)) {}

std::size_t InputFile::ReadAt(std::uint64_t Offset, char* Buffer, std::size_t Count) const {
    return File_->ReadAt(Offset, Buffer, Count);
}

}  // namespace orvendel
