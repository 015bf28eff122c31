/*
 * Lists one folder and unlinks the entries that pass three tests in turn: the name parses as a
 * StagedFileOwner, that process is gone, and the entry is a regular file of the effective user.
 */
#include "platform/posix/leftover_staged_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <memory>
#include <optional>

#include "platform/posix/staged_file_owner.h"
#include "platform/posix/system_calls.h"

namespace orvendel {

namespace {

struct FolderCloser {
    void operator()(DIR* Folder) const { CurrentSystemCalls().CloseFolder(Folder); }
};

bool IsOwnRegularFile(int FolderFd, const char* Name) {
    SystemCalls& system = CurrentSystemCalls();
    struct stat info {};
    if (system.StatAt(FolderFd, Name, &info, AT_SYMLINK_NOFOLLOW) != 0) return false;
    return S_ISREG(info.st_mode) && info.st_uid == system.EffectiveUser();
}

}  // namespace

void RemoveLeftoverStagedFiles(const std::string& Folder) {
    // Without an identity of its own, IsGone would answer false for every name, so the folder is
    // not even opened.
    if (!StagedFileOwner::Current()) return;
    SystemCalls& system = CurrentSystemCalls();
    const std::unique_ptr<DIR, FolderCloser> folder(system.OpenFolder(Folder.c_str()));
    if (!folder) return;
    // Owned by the folder stream, so it must not be closed separately.
    const int folderFd = system.FolderFd(folder.get());
    while (const dirent* entry = system.ReadFolder(folder.get())) {
        const std::optional<StagedFileOwner> owner = StagedFileOwner::FromName(entry->d_name);
        if (!owner || !owner->IsGone() || !IsOwnRegularFile(folderFd, entry->d_name)) continue;
        system.UnlinkAt(folderFd, entry->d_name, 0);
    }
}

}  // namespace orvendel
