/*
 * Declares the FileSystem whose operations go straight to the operating system, with no state of
 * its own.
 */
#pragma once

#include "file_system.h"

// The calls as the system makes them.
class PosixFileSystem : public FileSystem {
public:
    int Open(const char* Path, int Flags, mode_t Mode) override;
    // Template must be writable and end in XXXXXX, since the name chosen is written over those
    // characters.
    int MakeTemporary(char* Template, int Flags) override;
    int Fstat(int Fd, struct stat* Info) override;
    int Fchmod(int Fd, mode_t Mode) override;
    ssize_t Pread(int Fd, void* Buffer, std::size_t Count, off_t Offset) override;
    ssize_t Pwrite(int Fd, const void* Buffer, std::size_t Count, off_t Offset) override;
    int Fsync(int Fd) override;
    int Close(int Fd) override;
    int Link(int Fd, const char* NewPath) override;
    int Rename(const char* From, const char* To) override;
    int Unlink(const char* Path) override;
};
