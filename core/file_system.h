#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

// The system calls through which input and output files reach the disk. They
// follow the calls' own convention: -1 with errno set on failure. Tests put a
// FileSystem of their own in place to watch the calls or make them fail.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    virtual int Open(const char* Path, int Flags, mode_t Mode) = 0;
    // mkostemp: creates a file named after Template, whose XXXXXX it replaces.
    virtual int MakeTemporary(char* Template, int Flags) = 0;
    virtual int Fstat(int Fd, struct stat* Info) = 0;
    virtual int Fchmod(int Fd, mode_t Mode) = 0;
    virtual ssize_t Pread(int Fd, void* Buffer, std::size_t Count, off_t Offset) = 0;
    virtual ssize_t Pwrite(int Fd, const void* Buffer, std::size_t Count, off_t Offset) = 0;
    virtual int Fsync(int Fd) = 0;
    virtual int Close(int Fd) = 0;
    // Gives the unnamed file open as Fd the name NewPath.
    virtual int Link(int Fd, const char* NewPath) = 0;
    virtual int Rename(const char* From, const char* To) = 0;
    virtual int Unlink(const char* Path) = 0;
};

// The file system in use: the real one unless a test replaced it.
FileSystem& CurrentFileSystem();

// Puts Replacement in place (nullptr: the real one again) and returns the one
// it replaces, or nullptr when that was the real one.
FileSystem* ReplaceFileSystem(FileSystem* Replacement);
