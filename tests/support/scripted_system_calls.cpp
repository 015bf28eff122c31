#include "tests/support/scripted_system_calls.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string_view>

namespace orvendel {

namespace {

std::string KindOpened(std::string_view Path, int Flags) {
    if ((Flags & O_TMPFILE) == O_TMPFILE) return "file";
    if ((Flags & O_DIRECTORY) != 0) return "folder";
    return Path.starts_with("/proc/") ? "proc" : "input";
}

}  // namespace

bool ScriptedSystemCalls::Fails(const std::string& Call, const std::string& Subject) {
    const std::optional<int> error = Script.Enter(Call, Subject);
    if (error) errno = *error;
    return error.has_value();
}

std::string ScriptedSystemCalls::KindOf(int Fd) const {
    const auto kind = Kinds_.find(Fd);
    return kind == Kinds_.end() ? std::string() : kind->second;
}

int ScriptedSystemCalls::Open(const char* Path, int Flags, mode_t Mode) {
    const std::string kind = KindOpened(Path, Flags);
    if (Fails("open " + kind, Path)) return -1;
    const int fd = Real_.Open(Path, Flags, Mode);
    if (fd >= 0) Kinds_[fd] = kind;
    return fd;
}

int ScriptedSystemCalls::MakeTemporary(char* Template, int Flags) {
    if (Fails("mkostemp", Template)) return -1;
    const int fd = Real_.MakeTemporary(Template, Flags);
    if (fd >= 0) Kinds_[fd] = "file";
    return fd;
}

int ScriptedSystemCalls::Stat(const char* Path, struct stat* Info) {
    return Fails("stat", Path) ? -1 : Real_.Stat(Path, Info);
}

int ScriptedSystemCalls::Lstat(const char* Path, struct stat* Info) {
    return Fails("lstat", Path) ? -1 : Real_.Lstat(Path, Info);
}

int ScriptedSystemCalls::Fstat(int Fd, struct stat* Info) {
    return Fails("fstat " + KindOf(Fd)) ? -1 : Real_.Fstat(Fd, Info);
}

int ScriptedSystemCalls::StatAt(int FolderFd, const char* Name, struct stat* Info, int Flags) {
    return Fails("fstatat", Name) ? -1 : Real_.StatAt(FolderFd, Name, Info, Flags);
}

ssize_t ScriptedSystemCalls::ReadLink(const char* Path, char* Buffer, std::size_t Size) {
    return Fails("readlink", Path) ? -1 : Real_.ReadLink(Path, Buffer, Size);
}

int ScriptedSystemCalls::Access(const char* Path, int Mode) {
    return Fails("access", Path) ? -1 : Real_.Access(Path, Mode);
}

int ScriptedSystemCalls::Fchmod(int Fd, mode_t Mode) {
    return Fails("chmod " + KindOf(Fd)) ? -1 : Real_.Fchmod(Fd, Mode);
}

ssize_t ScriptedSystemCalls::Pread(int Fd, void* Buffer, std::size_t Count, off_t Offset) {
    const std::string call = "read " + KindOf(Fd);
    if (Fails(call)) return -1;
    Count = Script.LimitOf(call, Count);
    if (InputEndsAt && KindOf(Fd) == "input") {
        const auto end = static_cast<off_t>(*InputEndsAt);
        Count = Offset >= end ? 0 : std::min<std::size_t>(Count, static_cast<std::size_t>(end - Offset));
    }
    return Real_.Pread(Fd, Buffer, Count, Offset);
}

// Each write is logged as "wrote OFFSET+COUNT" too, so that a test can tell
// what was in the file at any moment.
ssize_t ScriptedSystemCalls::Pwrite(int Fd, const void* Buffer, std::size_t Count, off_t Offset) {
    const std::string call = "write " + KindOf(Fd);
    if (Fails(call)) return -1;
    const ssize_t put = Real_.Pwrite(Fd, Buffer, Script.LimitOf(call, Count), Offset);
    if (put > 0) Script.Note("wrote " + std::to_string(Offset) + "+" + std::to_string(put));
    return put;
}

int ScriptedSystemCalls::Fsync(int Fd) { return Fails("fsync " + KindOf(Fd)) ? -1 : Real_.Fsync(Fd); }

int ScriptedSystemCalls::Close(int Fd) {
    const std::string kind = KindOf(Fd);
    Kinds_.erase(Fd);
    // The descriptor is gone even when close reports an error.
    const int result = Real_.Close(Fd);
    return Fails("close " + kind) ? -1 : result;
}

int ScriptedSystemCalls::Link(int Fd, const char* NewPath) {
    const std::string name = std::filesystem::path(NewPath).filename().string().substr(0, 10);
    return Fails("link " + name, NewPath) ? -1 : Real_.Link(Fd, NewPath);
}

int ScriptedSystemCalls::LinkPath(const char* From, const char* To) {
    return Fails("link-path", To) ? -1 : Real_.LinkPath(From, To);
}

int ScriptedSystemCalls::Rename(const char* From, const char* To) {
    return Fails("rename", To) ? -1 : Real_.Rename(From, To);
}

int ScriptedSystemCalls::RenameNoReplace(const char* From, const char* To) {
    return Fails("rename-noreplace", To) ? -1 : Real_.RenameNoReplace(From, To);
}

int ScriptedSystemCalls::Unlink(const char* Path) { return Fails("unlink", Path) ? -1 : Real_.Unlink(Path); }

int ScriptedSystemCalls::UnlinkAt(int FolderFd, const char* Name, int Flags) {
    return Fails("unlinkat", Name) ? -1 : Real_.UnlinkAt(FolderFd, Name, Flags);
}

DIR* ScriptedSystemCalls::OpenFolder(const char* Path) {
    return Fails("opendir", Path) ? nullptr : Real_.OpenFolder(Path);
}

dirent* ScriptedSystemCalls::ReadFolder(DIR* Folder) { return Fails("readdir") ? nullptr : Real_.ReadFolder(Folder); }

int ScriptedSystemCalls::CloseFolder(DIR* Folder) {
    const int result = Real_.CloseFolder(Folder);
    return Fails("closedir") ? -1 : result;
}

}  // namespace orvendel
