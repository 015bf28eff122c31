/*
 * Opens a file, refuses it unless fstat shows a regular one, and then serves reads at explicit
 * offsets through pread, so calls share no file position. Failures reach the caller as FileError.
 */
#include "platform/posix/posix_input_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <optional>

#include "core/file_error.h"
#include "core/partial_transfer.h"
#include "platform/posix/system_calls.h"

namespace orvendel {

PosixInputFile::PosixInputFile(const std::string& Path) : Path_(Path) {
    // O_NONBLOCK keeps a named pipe from blocking the open; it is refused below.
    SystemCalls& system = CurrentSystemCalls();
    Fd_ = system.Open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0);
    if (Fd_ < 0) throw FileError::FromErrno(MessageId::CouldNotOpen, Path, errno);
    struct stat info {};
    if (system.Fstat(Fd_, &info) != 0) {
        // Saved first, since Close may change errno. The destructor does not run when a
        // constructor throws, so the descriptor is closed by hand here.
        const int err = errno;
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
    return TransferWhole(Count, [&](std::size_t Done, std::size_t Left) -> std::optional<std::size_t> {
        // With Offset 100 and 30 bytes done, the next call reads at 130 into Buffer + 30. An
        // interrupted call gives nullopt instead of an error.
        const ssize_t got = CurrentSystemCalls().Pread(Fd_, Buffer + Done, Left, static_cast<off_t>(Offset + Done));
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno == EINTR) return std::nullopt;
        throw FileError::FromErrno(MessageId::CouldNotRead, Path_, errno);
    });
}

}  // namespace orvendel
