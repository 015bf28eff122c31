/*
 * Hands each call straight to the system and leaves result and errno as the system set them; Link
 * alone tries a second route. Callers reach the object through CurrentSystemCalls, which prefers
 * the pointer ReplaceSystemCalls stored. A reference kept across a replacement still names the
 * earlier object.
 */
#include "platform/posix/system_calls.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace orvendel {

int SystemCalls::Open(const char* Path, int Flags, mode_t Mode) { return ::open(Path, Flags, Mode); }

// Template is overwritten with the name made, so it must be writable.
int SystemCalls::MakeTemporary(char* Template, int Flags) { return ::mkostemp(Template, Flags); }

int SystemCalls::Stat(const char* Path, struct stat* Info) { return ::stat(Path, Info); }

int SystemCalls::Lstat(const char* Path, struct stat* Info) { return ::lstat(Path, Info); }

int SystemCalls::Fstat(int Fd, struct stat* Info) { return ::fstat(Fd, Info); }

int SystemCalls::StatAt(int FolderFd, const char* Name, struct stat* Info, int Flags) {
    return ::fstatat(FolderFd, Name, Info, Flags);
}

// The result is not null-terminated, and a return equal to Size may mean the target was cut short.
ssize_t SystemCalls::ReadLink(const char* Path, char* Buffer, std::size_t Size) {
    return ::readlink(Path, Buffer, Size);
}

int SystemCalls::Access(const char* Path, int Mode) { return ::access(Path, Mode); }

// The mask belongs to the whole process and can only be read by setting it, so a reader must put
// the old one back.
mode_t SystemCalls::Umask(mode_t Mask) { return ::umask(Mask); }

int SystemCalls::Fchmod(int Fd, mode_t Mode) { return ::fchmod(Fd, Mode); }

ssize_t SystemCalls::Pread(int Fd, void* Buffer, std::size_t Count, off_t Offset) {
    return ::pread(Fd, Buffer, Count, Offset);
}

ssize_t SystemCalls::Pwrite(int Fd, const void* Buffer, std::size_t Count, off_t Offset) {
    return ::pwrite(Fd, Buffer, Count, Offset);
}

int SystemCalls::Fsync(int Fd) { return ::fsync(Fd); }

int SystemCalls::Close(int Fd) { return ::close(Fd); }

int SystemCalls::Link(int Fd, const char* NewPath) {
    // Through /proc any user may link; AT_EMPTY_PATH needs a capability.
    const std::string self = "/proc/self/fd/" + std::to_string(Fd);
    // The /proc entry is a symbolic link; without AT_SYMLINK_FOLLOW the link itself would be the
    // source, not the open file.
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, NewPath, AT_SYMLINK_FOLLOW) == 0) return 0;
    // ENOENT is what a missing /proc gives. Others, such as EEXIST, are final.
    if (errno != ENOENT) return -1;
    return ::linkat(Fd, "", AT_FDCWD, NewPath, AT_EMPTY_PATH);
}

int SystemCalls::LinkPath(const char* From, const char* To) { return ::link(From, To); }

int SystemCalls::Rename(const char* From, const char* To) { return ::rename(From, To); }

int SystemCalls::RenameNoReplace(const char* From, const char* To) {
    return ::renameat2(AT_FDCWD, From, AT_FDCWD, To, RENAME_NOREPLACE);
}

int SystemCalls::Unlink(const char* Path) { return ::unlink(Path); }

int SystemCalls::UnlinkAt(int FolderFd, const char* Name, int Flags) { return ::unlinkat(FolderFd, Name, Flags); }

DIR* SystemCalls::OpenFolder(const char* Path) { return ::opendir(Path); }

// Null means the end as well as failure; only errno, cleared beforehand, tells them apart.
dirent* SystemCalls::ReadFolder(DIR* Folder) { return ::readdir(Folder); }

// The descriptor stays the stream's own, and CloseFolder closes it.
int SystemCalls::FolderFd(DIR* Folder) { return ::dirfd(Folder); }

int SystemCalls::CloseFolder(DIR* Folder) { return ::closedir(Folder); }

pid_t SystemCalls::ProcessId() { return ::getpid(); }

uid_t SystemCalls::EffectiveUser() { return ::geteuid(); }

int SystemCalls::Kill(pid_t Pid, int Signal) { return ::kill(Pid, Signal); }

long SystemCalls::Configuration(int Name) { return ::sysconf(Name); }

// Returns the error number itself instead of -1, and Entry's strings lie in Space.
int SystemCalls::UserEntry(uid_t User, struct passwd* Entry, char* Space, std::size_t Size, struct passwd** Found) {
    return ::getpwuid_r(User, Entry, Space, Size, Found);
}

namespace {
// Not owned: a replacement must outlive its use.
SystemCalls* replacement = nullptr;
}

SystemCalls& CurrentSystemCalls() {
    static SystemCalls real;
    return replacement != nullptr ? *replacement : real;
}

SystemCalls* ReplaceSystemCalls(SystemCalls* Replacement) {
    SystemCalls* previous = replacement;
    replacement = Replacement;
    return previous;
}

}  // namespace orvendel
