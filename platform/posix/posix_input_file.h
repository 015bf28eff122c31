#pragma once

#include <string>

#include "core/file_system.h"

namespace orvendel {

// A regular file opened for reading only. Opening never creates anything, and
// devices, folders and pipes are refused before a byte is read.
class PosixInputFile : public ReadableFile {
public:
    // Throws FileError naming Path when it cannot be opened.
    explicit PosixInputFile(const std::string& Path);
    PosixInputFile(const PosixInputFile&) = delete;
    PosixInputFile& operator=(const PosixInputFile&) = delete;
    ~PosixInputFile() override;

    std::uint64_t Length() const override { return Length_; }
    std::size_t ReadAt(std::uint64_t Offset, char* Buffer, std::size_t Count) override;

private:
    std::string Path_;
    int Fd_ = -1;
    std::uint64_t Length_ = 0;
};

}  // namespace orvendel
