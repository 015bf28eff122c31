#pragma once

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

namespace orvendel {

// The system calls through which input and output files reach the disk, and
// those the staged file asks about processes and users with, as the system
// makes them. They follow the calls' own convention: -1 (or a null pointer)
// with errno set on failure. Tests put calls of their own in place to watch
// them or make them fail.
class SystemCalls {
public:
    virtual ~SystemCalls() = default;

    virtual int Open(const char* Path, int Flags, mode_t Mode);
    // mkostemp: creates a file named after Template, whose XXXXXX it replaces.
    virtual int MakeTemporary(char* Template, int Flags);
    virtual int Stat(const char* Path, struct stat* Info);
    virtual int Lstat(const char* Path, struct stat* Info);
    virtual int Fstat(int Fd, struct stat* Info);
    // fstatat: Name in the folder open as FolderFd.
    virtual int StatAt(int FolderFd, const char* Name, struct stat* Info, int Flags);
    virtual ssize_t ReadLink(const char* Path, char* Buffer, std::size_t Size);
    virtual int Access(const char* Path, int Mode);
    virtual mode_t Umask(mode_t Mask);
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
    // unlinkat: Name in the folder open as FolderFd.
    virtual int UnlinkAt(int FolderFd, const char* Name, int Flags);
    // opendir, readdir, dirfd and closedir.
    virtual DIR* OpenFolder(const char* Path);
    virtual dirent* ReadFolder(DIR* Folder);
    virtual int FolderFd(DIR* Folder);
    virtual int CloseFolder(DIR* Folder);

    virtual pid_t ProcessId();
    virtual uid_t EffectiveUser();
    // kill: with Signal 0, only whether the process is there.
    virtual int Kill(pid_t Pid, int Signal);
    virtual long Configuration(int Name);
    // getpwuid_r: 0 with Found set, or null when there is no such user.
    virtual int UserEntry(uid_t User, struct passwd* Entry, char* Space, std::size_t Size, struct passwd** Found);
};

// The calls in use: the real ones unless a test replaced them.
SystemCalls& CurrentSystemCalls();

// Puts Replacement in place (nullptr: the real ones again) and returns the
// one it replaces, or nullptr when that was the real one.
SystemCalls* ReplaceSystemCalls(SystemCalls* Replacement);

}  // namespace orvendel
