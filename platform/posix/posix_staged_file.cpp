#include "platform/posix/posix_staged_file.h"

#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include "core/file_error.h"
#include "core/partial_transfer.h"
#include "platform/posix/leftover_staged_files.h"
#include "platform/posix/staged_file_owner.h"
#include "platform/posix/system_calls.h"

namespace orvendel {

namespace fs = std::filesystem;

namespace {

// As many as the kernel follows in one path.
constexpr int kMaxLinks = 40;
// Where the process cannot tell who it is, a name no later run removes.
constexpr char kAnonymousPrefix[] = ".orvendel-";
constexpr char kNameCharacters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// The user's name, or the number where the system knows no name for it.
std::string UserName(uid_t User) {
    std::vector<char> space(16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (CurrentSystemCalls().UserEntry(User, &entry, space.data(), space.size(), &found) == 0 && found != nullptr) {
        return entry.pw_name;
    }
    return std::to_string(User);
}

// A link in a sticky folder that others may write to is followed only where
// the kernel would follow it (fs.protected_symlinks): for its own owner or the
// folder's. Another user's link there could send the output anywhere the
// user may write.
void CheckLinkMayBeFollowed(const std::string& Path, const fs::path& Link, const struct stat& LinkInfo) {
    const fs::path folderPath = Link.has_parent_path() ? Link.parent_path() : fs::path(".");
    SystemCalls& system = CurrentSystemCalls();
    struct stat folder {};
    if (system.Stat(folderPath.c_str(), &folder) != 0) return;  // nothing can be written there anyway
    const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
    if (!shared || LinkInfo.st_uid == system.EffectiveUser() || LinkInfo.st_uid == folder.st_uid) return;
    const std::string owner = UserName(LinkInfo.st_uid);
    Message reason = Link == fs::path(Path)
                         ? Message(MessageId::LinkOfAnotherUser).Text(owner)
                         : Message(MessageId::LinkOfAnotherUserOnTheWay).File(Link.string()).Text(owner);
    throw FileError(MessageId::CouldNotWrite, Path, std::move(reason));
}

// What the link at Link holds; Size is its length as lstat gave it, which
// may be 0 where the file system does not tell.
fs::path LinkContent(const std::string& Path, const fs::path& Link, std::size_t Size) {
    std::vector<char> space(std::max<std::size_t>(Size, PATH_MAX) + 1);
    for (;;) {
        const ssize_t length = CurrentSystemCalls().ReadLink(Link.c_str(), space.data(), space.size());
        if (length < 0) throw FileError::FromErrno(MessageId::CouldNotWrite, Path, errno);
        // A link that filled the space may have been cut short.
        if (static_cast<std::size_t>(length) < space.size())
            return std::string(space.data(), static_cast<std::size_t>(length));
        space.resize(space.size() * 2);
    }
}

// Writing through a link replaces the file it points at and keeps the link,
// also when that file does not exist yet.
std::string ResolveTarget(const std::string& Path) {
    fs::path current = Path;
    for (int hops = 0; hops <= kMaxLinks; ++hops) {
        struct stat info {};
        if (CurrentSystemCalls().Lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current.string();
        CheckLinkMayBeFollowed(Path, current, info);
        const fs::path next = LinkContent(Path, current, static_cast<std::size_t>(info.st_size));
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    throw FileError::FromErrno(MessageId::CouldNotWrite, Path, ELOOP);
}

std::string FolderOf(const std::string& Target) {
    const fs::path folder = fs::path(Target).parent_path();
    return folder.empty() ? std::string(".") : folder.string();
}

mode_t DefaultFileMode() {
    SystemCalls& system = CurrentSystemCalls();
    const mode_t mask = system.Umask(0);
    system.Umask(mask);
    return 0666 & ~mask;
}

// The mode the finished file gets: that of the file it replaces, else the
// mode a newly created file would get.
mode_t CheckDestination(const std::string& Path, const std::string& Target) {
    SystemCalls& system = CurrentSystemCalls();
    struct stat info {};
    if (system.Stat(Target.c_str(), &info) != 0) {
        if (errno == ENOENT) return DefaultFileMode();
        throw FileError::FromErrno(MessageId::CouldNotWrite, Path, errno);
    }
    if (!S_ISREG(info.st_mode)) {
        throw FileError(MessageId::CouldNotWrite, Path, Message(MessageId::NotRegularFileLeftAsItIs));
    }
    if (system.Access(Target.c_str(), W_OK) != 0) throw FileError::FromErrno(MessageId::CouldNotWrite, Path, errno);
    return info.st_mode & 07777;
}

void CheckLinkTargetFolder(const std::string& Path, const std::string& Target, const std::string& Folder) {
    struct stat info {};
    if (Target != Path && CurrentSystemCalls().Stat(Folder.c_str(), &info) != 0 && errno == ENOENT) {
        throw FileError(MessageId::CouldNotWrite, Path, Message(MessageId::LinkTargetFolderMissing).File(Folder));
    }
}

// Named for this process, so that a later run can tell a file left by a
// killed one; the random part is mkostemp's pattern or filled in here.
std::string TemporaryPath(const std::string& Folder, bool Pattern) {
    const std::optional<StagedFileOwner> owner = StagedFileOwner::Current();
    std::string name = owner ? owner->NamePrefix() : kAnonymousPrefix;
    if (Pattern) return (fs::path(Folder) / (name + std::string(StagedFileOwner::kRandomLength, 'X'))).string();
    static std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kNameCharacters - 2);
    for (std::size_t i = 0; i < StagedFileOwner::kRandomLength; ++i) name += kNameCharacters[pick(random)];
    return (fs::path(Folder) / name).string();
}

// Still reachable by its path, as a removed working folder is by ".", but
// holding no name anywhere.
bool FolderRemoved(const std::string& Folder) {
    struct stat info {};
    return CurrentSystemCalls().Stat(Folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_nlink == 0;
}

void SyncFolder(const std::string& Folder) {
    SystemCalls& system = CurrentSystemCalls();
    const int fd = system.Open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0) return;
    // The file itself is safe by now; a lost rename leaves the old output.
    system.Fsync(fd);
    system.Close(fd);
}

}  // namespace

PosixStagedFile::PosixStagedFile(const std::string& Path)
    : Path_(Path), Target_(ResolveTarget(Path)), Folder_(FolderOf(Target_)) {
    CheckLinkTargetFolder(Path_, Target_, Folder_);
    const mode_t mode = CheckDestination(Path_, Target_);
    RemoveLeftoverStagedFiles(Folder_);
    OpenTemporary(mode);
    SetMode(mode);
}

PosixStagedFile::~PosixStagedFile() { Discard(); }

void PosixStagedFile::OpenTemporary(unsigned Mode) {
    SystemCalls& system = CurrentSystemCalls();
    Fd_ = system.Open(Folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, Mode);
    if (Fd_ >= 0) return;
    const int refusal = errno;
    // ext4 refuses an unnamed file in a removed folder (the working folder,
    // often) with EPERM; what happened is that the folder is gone.
    if (refusal == EPERM && FolderRemoved(Folder_)) throw FileError::FromErrno(MessageId::CouldNotWrite, Path_, ENOENT);
    // File systems without unnamed files refuse in one of these ways.
    if (refusal != EOPNOTSUPP && refusal != EISDIR && refusal != EINVAL) {
        throw FileError::FromErrno(MessageId::CouldNotWrite, Path_, refusal);
    }
    std::string pattern = TemporaryPath(Folder_, true);
    Fd_ = system.MakeTemporary(pattern.data(), O_CLOEXEC);
    if (Fd_ < 0) throw FileError::FromErrno(MessageId::CouldNotWrite, Path_, errno);
    TempPath_ = pattern;
}

// Volumes without modes (FAT, exFAT) refuse the change to all but the user
// they are mounted for, or refuse it outright. As cp does for a file it
// creates, the file is kept as made: it lets others do no more than Mode.
void PosixStagedFile::SetMode(unsigned Mode) {
    if (CurrentSystemCalls().Fchmod(Fd_, Mode) == 0) return;
    if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP) DiscardAndThrow(errno);
}

void PosixStagedFile::WriteAt(std::uint64_t Offset, const char* Buffer, std::size_t Count) {
    Flushed_ = false;
    WriteWhole(Path_, Count, [&](std::size_t Done, std::size_t Left) -> std::optional<std::size_t> {
        const ssize_t put = CurrentSystemCalls().Pwrite(Fd_, Buffer + Done, Left, static_cast<off_t>(Offset + Done));
        if (put >= 0) return static_cast<std::size_t>(put);
        if (errno == EINTR) return std::nullopt;
        throw FileError::FromErrno(MessageId::CouldNotWrite, Path_, errno);
    });
}

void PosixStagedFile::NameTemporary() {
    for (int attempt = 0; TempPath_.empty(); ++attempt) {
        const std::string name = TemporaryPath(Folder_, false);
        if (CurrentSystemCalls().Link(Fd_, name.c_str()) == 0) {
            TempPath_ = name;
        } else if (errno != EEXIST || attempt == 100) {
            DiscardAndThrow(errno);
        }
    }
}

void PosixStagedFile::Flush() {
    if (CurrentSystemCalls().Fsync(Fd_) != 0) DiscardAndThrow(errno);
    Flushed_ = true;
}

void PosixStagedFile::Commit(ReplacePolicy Policy) {
    if (!Flushed_) Flush();
    if (TempPath_.empty() && Policy == ReplacePolicy::KeepExisting) {
        LinkUnnamedIntoPlace();
    } else {
        NameTemporary();
        CloseFile();
        RenameIntoPlace(Policy);
    }
    SyncFolder(Folder_);
}

// Naming the unnamed file is itself the check: the link fails when the name is taken.
void PosixStagedFile::LinkUnnamedIntoPlace() {
    if (CurrentSystemCalls().Link(Fd_, Target_.c_str()) != 0) {
        if (errno == EEXIST) DiscardAndRefuse();
        DiscardAndThrow(errno);
    }
    // The name is ours now, so a failing close takes it away again.
    TempPath_ = Target_;
    CloseFile();
    TempPath_.clear();
}

void PosixStagedFile::RenameIntoPlace(ReplacePolicy Policy) {
    if (Policy == ReplacePolicy::ReplaceExisting) {
        if (CurrentSystemCalls().Rename(TempPath_.c_str(), Target_.c_str()) != 0) DiscardAndThrow(errno);
    } else {
        RenameWithoutReplacing();
    }
    TempPath_.clear();
}

// Each way fails when the name is taken, down to the last, which only looks
// just before it renames: file systems that can neither rename without
// replacing nor give a file a second name leave no better way.
void PosixStagedFile::RenameWithoutReplacing() {
    SystemCalls& system = CurrentSystemCalls();
    if (system.RenameNoReplace(TempPath_.c_str(), Target_.c_str()) == 0) return;
    if (errno == EEXIST) DiscardAndRefuse();
    if (errno != EINVAL && errno != ENOSYS) DiscardAndThrow(errno);

    if (system.LinkPath(TempPath_.c_str(), Target_.c_str()) == 0) {
        // The file is in place; a hidden name that will not go harms nothing.
        system.Unlink(TempPath_.c_str());
        return;
    }
    if (errno == EEXIST) DiscardAndRefuse();
    if (errno != EPERM) DiscardAndThrow(errno);

    struct stat info {};
    if (system.Lstat(Target_.c_str(), &info) == 0) DiscardAndRefuse();
    if (errno != ENOENT) DiscardAndThrow(errno);
    if (system.Rename(TempPath_.c_str(), Target_.c_str()) != 0) DiscardAndThrow(errno);
}

void PosixStagedFile::CloseFile() {
    if (CurrentSystemCalls().Close(std::exchange(Fd_, -1)) != 0) DiscardAndThrow(errno);
}

void PosixStagedFile::DiscardAndThrow(int Errno) {
    Discard();
    throw FileError::FromErrno(MessageId::CouldNotWrite, Path_, Errno);
}

void PosixStagedFile::DiscardAndRefuse() {
    Discard();
    throw OutputExistsError(Path_);
}

void PosixStagedFile::Discard() noexcept {
    SystemCalls& system = CurrentSystemCalls();
    if (Fd_ >= 0) {
        system.Close(Fd_);
        Fd_ = -1;
    }
    if (!TempPath_.empty()) {
        system.Unlink(TempPath_.c_str());
        TempPath_.clear();
    }
}

}  // namespace orvendel
