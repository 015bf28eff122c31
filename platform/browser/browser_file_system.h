#pragma once

#include <emscripten/val.h>

#include <map>
#include <string>

#include "core/file_system.h"

namespace orvendel {

// The page's files: the ones the visitor gives, held by name while the page
// needs them, and the ones the program writes, kept until the page takes them.
class BrowserFileSystem : public FileSystem {
public:
    // Name where no file stands there, else the first free numbered folder's
    // ("2/Name"), so that messages name the file as the visitor knows it.
    std::string FreePath(const std::string& Name);
    // Holds Blob at FreePath(Name), which it returns.
    std::string Hold(const emscripten::val& Blob, const std::string& Name);
    void Release(const std::string& Path);
    // The bytes written at Path as a new Uint8Array, Path then being free;
    // undefined when nothing was written there.
    emscripten::val TakeWritten(const std::string& Path);

    std::unique_ptr<ReadableFile> OpenForReading(const std::string& Path) override;
    std::unique_ptr<StagedFile> CreateStaged(const std::string& Path) override;
    PathKind Probe(const std::string& Path) override;

private:
    std::map<std::string, emscripten::val> Given_;
    std::map<std::string, std::string> Written_;
};

// The one the page uses, which PlatformFileSystem() returns.
BrowserFileSystem& PageFileSystem();

}  // namespace orvendel
