/*
 * Scans one folder and tries to unlink the entries that pass three tests in turn: the name parses
 * as an owner, that owner is gone, and the entry is this user's regular file. The name test needs
 * no system call, so ordinary files are skipped cheaply.
 */
#include "platform/posix/leftover_staged_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <optional>

#include "platform/posix/staged_file_owner.h"

namespace orvendel {

namespace {

struct FolderCloser {
    void operator()(DIR* Folder) const { ::closedir(Folder); }
};

bool IsOwnRegularFile(int FolderFd, const char* Name) {
    struct stat info {};
    if (::fstatat(FolderFd, Name, &info, AT_SYMLINK_NOFOLLOW) != 0) return false;
    return S_ISREG(info.st_mode) && info.st_uid == ::geteuid();
}

}  // namespace

void RemoveLeftoverStagedFiles(const std::string& Folder) {
    // IsGone is false for every owner when this process cannot identify itself, so a scan would
    // remove nothing.
    if (!StagedFileOwner::Current()) return;
    const std::unique_ptr<DIR, FolderCloser> folder(::opendir(Folder.c_str()));
    if (!folder) return;
    // Borrowed from folder, which closes it.
    const int folderFd = ::dirfd(folder.get());
    while (const dirent* entry = ::readdir(folder.get())) {
        const std::optional<StagedFileOwner> owner = StagedFileOwner::FromName(entry->d_name);
        if (!owner || !owner->IsGone() || !IsOwnRegularFile(folderFd, entry->d_name)) continue;
        ::unlinkat(folderFd, entry->d_name, 0);
    }
}

}  // namespace orvendel
