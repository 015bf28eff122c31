#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/posix/system_calls.h"
#include "tests/support/call_script.h"
#include "tests/support/seam_in_place.h"

namespace orvendel {

// The calls in place before it, in place while it lives, those on files and
// folders scripted by Script; the questions about processes and users go
// straight through. Calls on a descriptor are named after what it was opened
// as: the output ("file"), a folder ("folder"), an input ("input") or a file
// under /proc ("proc"): "open file", "write file", "read input", "close
// folder". The others by their own: "mkostemp", "stat", "lstat", "fstatat",
// "readlink", "access", "link" and the first ten letters of the new name,
// "link-path", "rename", "rename-noreplace", "unlink", "unlinkat", "opendir",
// "readdir", "closedir". Hooks get the path a call names, if any.
class ScriptedSystemCalls : public SystemCalls {
public:
    explicit ScriptedSystemCalls(std::vector<std::string>* Log = nullptr) : Script(Log) {}
    ScriptedSystemCalls(const ScriptedSystemCalls&) = delete;
    ScriptedSystemCalls& operator=(const ScriptedSystemCalls&) = delete;

    CallScript Script;
    std::optional<std::uint64_t> InputEndsAt;  // inputs read as if they ended here

    int Open(const char* Path, int Flags, mode_t Mode) override;
    int MakeTemporary(char* Template, int Flags) override;
    int Stat(const char* Path, struct stat* Info) override;
    int Lstat(const char* Path, struct stat* Info) override;
    int Fstat(int Fd, struct stat* Info) override;
    int StatAt(int FolderFd, const char* Name, struct stat* Info, int Flags) override;
    ssize_t ReadLink(const char* Path, char* Buffer, std::size_t Size) override;
    int Access(const char* Path, int Mode) override;
    int Fchmod(int Fd, mode_t Mode) override;
    ssize_t Pread(int Fd, void* Buffer, std::size_t Count, off_t Offset) override;
    ssize_t Pwrite(int Fd, const void* Buffer, std::size_t Count, off_t Offset) override;
    int Fsync(int Fd) override;
    int Close(int Fd) override;
    int Link(int Fd, const char* NewPath) override;
    int LinkPath(const char* From, const char* To) override;
    int Rename(const char* From, const char* To) override;
    int RenameNoReplace(const char* From, const char* To) override;
    int Unlink(const char* Path) override;
    int UnlinkAt(int FolderFd, const char* Name, int Flags) override;
    DIR* OpenFolder(const char* Path) override;
    dirent* ReadFolder(DIR* Folder) override;
    int CloseFolder(DIR* Folder) override;

private:
    // Tells whether Call is to fail, with errno set to its error.
    bool Fails(const std::string& Call, const std::string& Subject = {});
    std::string KindOf(int Fd) const;

    SystemCalls& Real_ = CurrentSystemCalls();
    std::map<int, std::string> Kinds_;
    SeamInPlace<SystemCalls, ReplaceSystemCalls> InPlace_{this};
};

}  // namespace orvendel
