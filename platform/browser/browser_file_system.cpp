#include "platform/browser/browser_file_system.h"

#include <cerrno>

#include "core/file_error.h"
#include "platform/browser/blob_file.h"
#include "platform/browser/memory_staged_file.h"

namespace orvendel {

using emscripten::val;

std::string BrowserFileSystem::FreePath(const std::string& Name) {
    std::string path = Name;
    for (int folder = 2; Probe(path) != PathKind::Missing; ++folder) path = std::to_string(folder) + "/" + Name;
    return path;
}

std::string BrowserFileSystem::Hold(const val& Blob, const std::string& Name) {
    std::string path = FreePath(Name);
    Given_.emplace(path, Blob);
    return path;
}

void BrowserFileSystem::Release(const std::string& Path) { Given_.erase(Path); }

val BrowserFileSystem::TakeWritten(const std::string& Path) {
    const auto written = Written_.find(Path);
    if (written == Written_.end()) return val::undefined();
    const std::string& bytes = written->second;
    // The view lies over the module's memory; the new array is the page's own copy.
    const val view(emscripten::typed_memory_view(bytes.size(), reinterpret_cast<const unsigned char*>(bytes.data())));
    val copy = val::global("Uint8Array").new_(view);
    Written_.erase(written);
    return copy;
}

std::unique_ptr<ReadableFile> BrowserFileSystem::OpenForReading(const std::string& Path) {
    const auto given = Given_.find(Path);
    if (given == Given_.end()) throw FileError::FromErrno("Could not open", Path, ENOENT);
    return std::make_unique<BlobFile>(Path, given->second);
}

// A file the visitor gave is read only; a written one stays until the page takes it.
std::unique_ptr<StagedFile> BrowserFileSystem::CreateStaged(const std::string& Path) {
    if (Given_.count(Path) != 0) throw FileError::FromErrno("Could not write", Path, EACCES);
    return std::make_unique<MemoryStagedFile>([this, Path](std::string Bytes, ReplacePolicy Policy) {
        if (Policy == ReplacePolicy::KeepExisting && Probe(Path) != PathKind::Missing) throw OutputExistsError(Path);
        if (Given_.count(Path) != 0) throw FileError::FromErrno("Could not write", Path, EACCES);
        Written_[Path] = std::move(Bytes);
    });
}

PathKind BrowserFileSystem::Probe(const std::string& Path) {
    return Given_.count(Path) != 0 || Written_.count(Path) != 0 ? PathKind::RegularFile : PathKind::Missing;
}

BrowserFileSystem& PageFileSystem() {
    static BrowserFileSystem system;
    return system;
}

FileSystem& PlatformFileSystem() { return PageFileSystem(); }

}  // namespace orvendel
