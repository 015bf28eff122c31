/*
 * Binds to whichever file system is current at construction, so replacing it later leaves an open
 * file unaffected.
 */
#include "input_file.h"

InputFile::InputFile(const std::string& Path)
    : Path_(Path), File_(orvendel::CurrentFileSystem().OpenForReading(Path)) {}

std::size_t InputFile::ReadAt(std::uint64_t Offset, char* Buffer, std::size_t Count) const {
    return File_->ReadAt(Offset, Buffer, Count);
}
