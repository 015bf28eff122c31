#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

namespace orvendel {

// The system calls through which input and output files reach the disk, as
// the system makes them. They follow the calls' own convention: -1 with errno
// set on failure. Tests derive from this to watch the calls or make them fail.
class SystemCalls {
public:
    virtual ~SystemCalls() = default;

    virtual int Open(const char* Path, int Flags, mode_t Mode);
    // mkostemp: creates a file named after Template, whose XXXXXX it replaces.
    virtual int MakeTemporary(char* Template, int Flags);
    virtual int Fstat(int Fd, struct stat* Info);
    virtual int Fchmod(int Fd, mode_t Mode);
    virtual ssize_t Pread(int Fd, void* Buffer, std::size_t Count, off_t Offset);
    virtual ssize_t Pwrite(int Fd, const void* Buffer, std::size_t Count, off_t Offset);
    virtual int Fsync(int Fd);
    virtual int Close(int Fd);
    // Gives the unnamed file open as Fd the name NewPath; fails with EEXIST
    // when the name is taken.
    virtual int Link(int Fd, const char* NewPath);
    // A second name for the file at From; fails with EEXIST when To is taken.
    virtual int LinkPath(const char* From, const char* To);
    virtual int Rename(const char* From, const char* To);
    // Fails with EEXIST when To is taken, and with EINVAL or ENOSYS where the
    // file system or the kernel cannot rename without replacing.
    virtual int RenameNoReplace(const char* From, const char* To);
    virtual int Unlink(const char* Path);
};

// The calls in use: the real ones unless a test replaced them.
SystemCalls& CurrentSystemCalls();

// Puts Replacement in place (nullptr: the real ones again) and returns the
// one it replaces, or nullptr when that was the real one.
SystemCalls* ReplaceSystemCalls(SystemCalls* Replacement);

}  // namespace orvendel
