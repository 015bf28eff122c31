#include "input_file.h"

#include "file_error.h"

InputFile::InputFile(const std::string& Path)
    : Path_(Path), File_(orvendel::CurrentFileSystem().OpenForReading(Path)) {}

std::size_t InputFile::ReadAt(std::uint64_t Offset, char* Buffer, std::size_t Count) const {
    return File_->ReadAt(Offset, Buffer, Count);
}

void InputFile::ReadExactly(std::uint64_t Offset, char* Buffer, std::size_t Count) const {
    if (ReadAt(Offset, Buffer, Count) != Count) {
        throw FileError("Could not read \"" + Path_ + "\": the file became shorter while it was being read.");
    }
}
