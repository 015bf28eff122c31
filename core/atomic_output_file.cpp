/*
 * Stages a new version of a file under a hidden temporary name beside its destination and renames
 * it into place once the data has been flushed to disk. The constructor resolves the destination,
 * checks that it may be replaced and creates the temporary file; WriteAt fills it at whatever
 * offsets the caller gives, and Commit finishes it. Fd_ and TempPath_ record what still has to be
 * cleaned up, and Discard releases whichever of them remains. Commit ends the object's use, since
 * it gives up the descriptor that WriteAt needs.
 */
#include "atomic_output_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "file_error.h"

namespace fs = std::filesystem;

namespace {

// Writing through a link replaces the file it points at, not the link.
std::string ResolveTarget(const std::string& Path) {
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(Path, ec))) {
        const fs::path resolved = fs::weakly_canonical(Path, ec);
        if (!ec) return resolved.string();
    }
    return Path;
}

mode_t DefaultFileMode() {
    // The mask can only be read by setting it, so the next call puts it back at once. A mask of
    // 022 gives 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The mode the finished file gets: that of the file it replaces, else the
// mode a newly created file would get.
mode_t CheckDestination(const std::string& Path, const std::string& Target) {
    struct stat info {};
    if (::stat(Target.c_str(), &info) != 0) {
        if (errno == ENOENT) return DefaultFileMode();
        throw FileError::FromErrno("Could not write", Path, errno);
    }
    if (!S_ISREG(info.st_mode)) {
        throw FileError("Could not write \"" + Path + "\": it is not a regular file, so it was left as it is.");
    }
    // A rename needs write permission on the folder, not on the file it replaces, so without this
    // test a read-only file would be replaced.
    if (::access(Target.c_str(), W_OK) != 0) throw FileError::FromErrno("Could not write", Path, errno);
    return info.st_mode & 07777;
}

void SyncFolder(const fs::path& Folder) {
    const int fd = ::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

fs::path FolderOf(const std::string& Target) {
    fs::path folder = fs::path(Target).parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

}  // namespace

AtomicOutputFile::AtomicOutputFile(const std::string& Path) : Path_(Path), Target_(ResolveTarget(Path)) {
    const mode_t mode = CheckDestination(Path_, Target_);
    const fs::path target(Target_);
    std::string hidden = ".";
    hidden += target.filename().string();
    hidden += ".XXXXXX";
    const std::string pattern = (FolderOf(Target_) / hidden).string();
    // mkostemp overwrites the X characters in place, so it needs a writable, null-terminated
    // buffer.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    Fd_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (Fd_ < 0) throw FileError::FromErrno("Could not write", Path_, errno);
    TempPath_ = name.data();
    // mkostemp creates the file readable and writable by its owner alone. A throwing constructor
    // runs no destructor, hence the explicit Discard, with errno saved before its calls can change
    // it.
    if (::fchmod(Fd_, mode) != 0) {
        const int err = errno;
        Discard();
        throw FileError::FromErrno("Could not write", Path_, err);
    }
}

AtomicOutputFile::~AtomicOutputFile() { Discard(); }

void AtomicOutputFile::WriteAt(std::uint64_t Offset, const char* Buffer, std::size_t Count) {
    std::size_t done = 0;
    while (done < Count) {
        const ssize_t put = ::pwrite(Fd_, Buffer + done, Count - done, static_cast<off_t>(Offset + done));
        if (put < 0) {
            if (errno == EINTR) continue;
            throw FileError::FromErrno("Could not write", Path_, errno);
        }
        done += static_cast<std::size_t>(put);
    }
}

void AtomicOutputFile::Commit() {
    // On failure here the descriptor and the temporary file stay recorded, and the destructor
    // removes them.
    if (::fsync(Fd_) != 0) throw FileError::FromErrno("Could not write", Path_, errno);
    const int fd = Fd_;
    // Cleared before the close, so that a failed close does not make Discard close the same
    // descriptor again.
    Fd_ = -1;
    if (::close(fd) != 0) {
        const int err = errno;
        Discard();
        throw FileError::FromErrno("Could not write", Path_, err);
    }
    if (::rename(TempPath_.c_str(), Target_.c_str()) != 0) {
        const int err = errno;
        Discard();
        throw FileError::FromErrno("Could not write", Path_, err);
    }
    TempPath_.clear();
    // The rename itself is an entry in the folder, so the folder is synced too. Failure is ignored
    // because the new file is already in place.
    SyncFolder(FolderOf(Target_));
}

void AtomicOutputFile::Discard() noexcept {
    if (Fd_ >= 0) {
        ::close(Fd_);
        Fd_ = -1;
    }
    if (!TempPath_.empty()) {
        ::unlink(TempPath_.c_str());
        TempPath_.clear();
    }
}
