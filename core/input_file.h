#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core/file_system.h"

// A regular file opened for reading only. Opening never creates anything, and
// devices, folders and pipes are refused before a byte is read.
class InputFile {
public:
    // Throws FileError naming Path when it cannot be opened.
    explicit InputFile(const std::string& Path);

    const std::string& Path() const { return Path_; }
    // Length at the moment the file was opened.
    std::uint64_t Length() const { return File_->Length(); }

    // Reads up to Count bytes at Offset; fewer only where the file ends.
    // Throws FileError on an I/O error.
    std::size_t ReadAt(std::uint64_t Offset, char* Buffer, std::size_t Count) const;

private:
    std::string Path_;
    std::unique_ptr<orvendel::ReadableFile> File_;
};
