/*
 * Forwards file operations to the matching POSIX or Linux calls, handing back their results with
 * errno left for the caller. Only Link does more, giving an open descriptor a name in up to two
 * attempts.
 */
#include "posix_file_system.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

int PosixFileSystem::Open(const char* Path, int Flags, mode_t Mode) { return ::open(Path, Flags, Mode); }

int PosixFileSystem::MakeTemporary(char* Template, int Flags) { return ::mkostemp(Template, Flags); }

int PosixFileSystem::Fstat(int Fd, struct stat* Info) { return ::fstat(Fd, Info); }

int PosixFileSystem::Fchmod(int Fd, mode_t Mode) { return ::fchmod(Fd, Mode); }

ssize_t PosixFileSystem::Pread(int Fd, void* Buffer, std::size_t Count, off_t Offset) {
    return ::pread(Fd, Buffer, Count, Offset);
}

ssize_t PosixFileSystem::Pwrite(int Fd, const void* Buffer, std::size_t Count, off_t Offset) {
    return ::pwrite(Fd, Buffer, Count, Offset);
}

int PosixFileSystem::Fsync(int Fd) { return ::fsync(Fd); }

int PosixFileSystem::Close(int Fd) { return ::close(Fd); }

int PosixFileSystem::Link(int Fd, const char* NewPath) {
    // Through /proc any user may link; AT_EMPTY_PATH needs a capability.
    const std::string self = "/proc/self/fd/" + std::to_string(Fd);
    // The /proc entry is a symbolic link; without AT_SYMLINK_FOLLOW, linkat would try to link the
    // entry itself.
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, NewPath, AT_SYMLINK_FOLLOW) == 0) return 0;
    // ENOENT may mean /proc is not mounted, so the descriptor is then linked directly. Others,
    // such as EEXIST for a taken NewPath, are final.
    if (errno != ENOENT) return -1;
    return ::linkat(Fd, "", AT_FDCWD, NewPath, AT_EMPTY_PATH);
}

int PosixFileSystem::Rename(const char* From, const char* To) { return ::rename(From, To); }

int PosixFileSystem::Unlink(const char* Path) { return ::unlink(Path); }
