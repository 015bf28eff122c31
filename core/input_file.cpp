#include "input_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include "file_error.h"
#include "file_system.h"

InputFile::InputFile(const std::string& Path) : Path_(Path) {
    // O_NONBLOCK keeps a named pipe from blocking the open; it is refused below.
    FileSystem& system = CurrentFileSystem();
    Fd_ = system.Open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0);
    if (Fd_ < 0) throw FileError::FromErrno("Could not open", Path, errno);
    struct stat info {};
    if (system.Fstat(Fd_, &info) != 0) {
        const int err = errno;
        system.Close(Fd_);
        throw FileError::FromErrno("Could not read", Path, err);
    }
    if (!S_ISREG(info.st_mode)) {
        system.Close(Fd_);
        throw FileError("Could not open \"" + Path + "\": it is not a regular file.");
    }
    Length_ = static_cast<std::uint64_t>(info.st_size);
}

InputFile::InputFile(InputFile&& Other) noexcept
    : Path_(std::move(Other.Path_)), Fd_(std::exchange(Other.Fd_, -1)), Length_(Other.Length_) {}

InputFile& InputFile::operator=(InputFile&& Other) noexcept {
    if (this != &Other) {
        if (Fd_ >= 0) CurrentFileSystem().Close(Fd_);
        Path_ = std::move(Other.Path_);
        Fd_ = std::exchange(Other.Fd_, -1);
        Length_ = Other.Length_;
    }
    return *this;
}

InputFile::~InputFile() {
    // Only read from, so a failing close loses nothing.
    if (Fd_ >= 0) CurrentFileSystem().Close(Fd_);
}

std::size_t InputFile::ReadAt(std::uint64_t Offset, char* Buffer, std::size_t Count) const {
    std::size_t done = 0;
    while (done < Count) {
        const ssize_t got =
            CurrentFileSystem().Pread(Fd_, Buffer + done, Count - done, static_cast<off_t>(Offset + done));
        if (got < 0) {
            if (errno == EINTR) continue;
            throw FileError::FromErrno("Could not read", Path_, errno);
        }
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

void InputFile::ReadExactly(std::uint64_t Offset, char* Buffer, std::size_t Count) const {
    if (ReadAt(Offset, Buffer, Count) != Count) {
        throw FileError("Could not read \"" + Path_ + "\": the file became shorter while it was being read.");
    }
}
