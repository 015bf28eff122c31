#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "core/file_system.h"

namespace orvendel {

// A regular file opened for reading, shared with every other reader and
// writer as POSIX would, so that opening it never locks anyone out.
class WindowsReadableFile : public ReadableFile {
public:
    // Throws FileError naming Path; folders and devices are refused.
    static std::unique_ptr<WindowsReadableFile> Open(const std::string& Path);
    WindowsReadableFile(const WindowsReadableFile&) = delete;
    WindowsReadableFile& operator=(const WindowsReadableFile&) = delete;
    ~WindowsReadableFile() override;

    std::uint64_t Length() const override { return Length_; }
    std::size_t ReadAt(std::uint64_t Offset, char* Buffer, std::size_t Count) override;

private:
    WindowsReadableFile(std::string Path, HANDLE Handle, std::uint64_t Length);

    std::string Path_;
    HANDLE Handle_;
    std::uint64_t Length_;
};

}  // namespace orvendel
