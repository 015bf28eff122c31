/*
 * Keeps the page's files in maps keyed by path: blobs to read, sinks to write through, and the set
 * of paths whose writing was committed. Hold and Direct register a path before it can be opened or
 * created, and Release forgets it in all three. Numbered folders keep equal names apart and are
 * stripped again before a path is shown.
 */
#include "platform/browser/browser_file_system.h"

#include <cerrno>

#include "core/file_error.h"
#include "platform/browser/blob_file.h"
#include "platform/browser/sink_staged_file.h"

namespace orvendel {

using emscripten::val;

namespace {

// "2/Name" as the visitor knows it.
void ShowAsName(std::string& Text, const std::string& Path) {
    const std::size_t folderEnd = Path.find('/');
    if (folderEnd == std::string::npos) return;
    // Matching the quotes too keeps a path from being replaced inside a longer one. The search
    // resumes after each replacement, so it ends even if the shown name would match again.
    const std::string quoted = "\"" + Path + "\"";
    const std::string shown = "\"" + Path.substr(folderEnd + 1) + "\"";
    for (std::size_t at = Text.find(quoted); at != std::string::npos; at = Text.find(quoted, at + shown.size())) {
        Text.replace(at, quoted.size(), shown);
    }
}

}  // namespace

std::string BrowserFileSystem::FreePath(const std::string& Name) {
    std::string path = Name;
    // With "a.bin" and "2/a.bin" taken, this gives "3/a.bin". Sinks_ is asked separately because
    // Probe reports a directed path as missing until it is committed.
    for (int folder = 2; Probe(path) != PathKind::Missing || Sinks_.count(path) != 0; ++folder) {
        path = std::to_string(folder) + "/" + Name;
    }
    return path;
}

std::string BrowserFileSystem::Hold(const val& Blob, const std::string& Name) {
    std::string path = FreePath(Name);
    Given_.emplace(path, Blob);
    return path;
}

void BrowserFileSystem::Release(const std::string& Path) {
    Given_.erase(Path);
    Sinks_.erase(Path);
    Written_.erase(Path);
}

// A second sink for the same path takes the place of the first.
void BrowserFileSystem::Direct(const std::string& Path, const val& Sink) { Sinks_.insert_or_assign(Path, Sink); }

std::string BrowserFileSystem::Shown(std::string Text) const {
    for (const auto& [path, blob] : Given_) ShowAsName(Text, path);
    for (const auto& [path, sink] : Sinks_) ShowAsName(Text, path);
    return Text;
}

// Only given files can be read back; a written path is refused as not found, since its bytes stay
// with the sink.
std::unique_ptr<ReadableFile> BrowserFileSystem::OpenForReading(const std::string& Path) {
    const auto given = Given_.find(Path);
    if (given == Given_.end()) throw FileError::FromErrno(MessageId::CouldNotOpen, Path, ENOENT);
    return std::make_unique<BlobFile>(Path, given->second);
}

// A file the visitor gave is read only; the page writes only where it gave a sink.
std::unique_ptr<StagedFile> BrowserFileSystem::CreateStaged(const std::string& Path) {
    const auto sink = Sinks_.find(Path);
    if (Given_.count(Path) != 0 || sink == Sinks_.end())
        throw FileError::FromErrno(MessageId::CouldNotWrite, Path, EACCES);
    // Runs when the staged file is committed, and repeats the checks because the path may have
    // been given or written since creation. It holds this, so the file system must outlive the
    // staged file.
    return std::make_unique<SinkStagedFile>(Path, sink->second, [this, Path](ReplacePolicy Policy) {
        if (Policy == ReplacePolicy::KeepExisting && Probe(Path) != PathKind::Missing) throw OutputExistsError(Path);
        if (Given_.count(Path) != 0) throw FileError::FromErrno(MessageId::CouldNotWrite, Path, EACCES);
        Written_.insert(Path);
    });
}

std::string BrowserFileSystem::ShownName(const std::string& Path) const {
    const std::size_t folderEnd = Path.find('/');
    // Other paths keep their folders, as a slash there is not one FreePath added.
    const bool ours = Given_.count(Path) != 0 || Sinks_.count(Path) != 0;
    return ours && folderEnd != std::string::npos ? Path.substr(folderEnd + 1) : Path;
}

PathKind BrowserFileSystem::Probe(const std::string& Path) {
    return Given_.count(Path) != 0 || Written_.count(Path) != 0 ? PathKind::RegularFile : PathKind::Missing;
}

// Each file has a path of its own here, and a given one is never written.
std::optional<FileIdentity> BrowserFileSystem::Identify(const std::string&) { return std::nullopt; }

BrowserFileSystem& PageFileSystem() {
    // Both accessors return this one instance, so files the page registers are the ones the rest
    // of the program opens.
    static BrowserFileSystem system;
    return system;
}

FileSystem& PlatformFileSystem() { return PageFileSystem(); }

}  // namespace orvendel
