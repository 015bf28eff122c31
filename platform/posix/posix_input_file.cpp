/*
 * Opens a file, checks through the descriptor that it is regular, and then serves reads at given
 * offsets. The length is taken once in the constructor, so later growth or shrinkage does not show
 * in it. Reads neither use nor move a file position, so their order does not matter.
 */
#include "platform/posix/posix_input_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "core/file_error.h"
#include "platform/posix/system_calls.h"

namespace orvendel {

PosixInputFile::PosixInputFile(const std::string& Path) : Path_(Path) {
    // O_NONBLOCK keeps a named pipe from blocking the open; it is refused below.
    SystemCalls& system = CurrentSystemCalls();
    Fd_ = system.Open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0);
    if (Fd_ < 0) throw FileError::FromErrno(MessageId::CouldNotOpen, Path, errno);
    struct stat info {};
    if (system.Fstat(Fd_, &info) != 0) {
        const int err = errno;
        // No destructor runs when a constructor throws, so the descriptor is closed by hand, after
        // errno is saved from the close.
        system.Close(Fd_);
        throw FileError::FromErrno(MessageId::CouldNotRead, Path, err);
    }
    if (!S_ISREG(info.st_mode)) {
        system.Close(Fd_);
        throw FileError(MessageId::CouldNotOpen, Path, Message(MessageId::NotRegularFile));
    }
    Length_ = static_cast<std::uint64_t>(info.st_size);
}

PosixInputFile::~PosixInputFile() {
    // Only read from, so a failing close loses nothing.
    CurrentSystemCalls().Close(Fd_);
}

std::size_t PosixInputFile::ReadAt(std::uint64_t Offset, char* Buffer, std::size_t Count) {
    std::size_t done = 0;
    // A read may return less than asked: with Count 10, reads of 6 and 4 give 10, while 6 and then
    // 0, the end of the file, give 6.
    while (done < Count) {
        const ssize_t got =
            CurrentSystemCalls().Pread(Fd_, Buffer + done, Count - done, static_cast<off_t>(Offset + done));
        if (got < 0) {
            if (errno == EINTR) continue;
            throw FileError::FromErrno(MessageId::CouldNotRead, Path_, errno);
        }
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

}  // namespace orvendel
