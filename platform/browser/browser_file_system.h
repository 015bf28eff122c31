#pragma once

#include <emscripten/val.h>

#include <map>
#include <set>
#include <string>
#include <string_view>

#include "core/file_system.h"

namespace orvendel {

// The page's files: the ones the visitor gives, held by name while the page
// needs them, and the ones the program writes, each through a sink the
// worker gave for it (see SinkStagedFile), which keeps the bytes.
class BrowserFileSystem : public FileSystem {
public:
    // Name where no file stands there, else the first free numbered folder's
    // ("2/Name"), which Shown turns back into Name.
    std::string FreePath(const std::string& Name);
    // Holds Blob at FreePath(Name), which it returns.
    std::string Hold(const emscripten::val& Blob, const std::string& Name);
    // Lets go of the file at Path, given or written.
    void Release(const std::string& Path);
    // The file written at Path goes through Sink.
    void Direct(const std::string& Path, const emscripten::val& Sink);
    // Text with every quoted path this made replaced by the visitor's name
    // of the file: the numbered folders are the page's own.
    std::string Shown(std::string Text) const;
    // The visitor's name of the file at Path, given or written; any other
    // path as it stands.
    std::string ShownName(const std::string& Path) const;

    std::unique_ptr<ReadableFile> OpenForReading(const std::string& Path) override;
    std::unique_ptr<StagedFile> CreateStaged(const std::string& Path) override;
    PathKind Probe(const std::string& Path) override;
    std::optional<FileIdentity> Identify(const std::string& Path) override;

private:
    std::map<std::string, emscripten::val> Given_;
    std::map<std::string, emscripten::val> Sinks_;
    std::set<std::string> Written_;
};

// The one the page uses, which PlatformFileSystem() returns.
BrowserFileSystem& PageFileSystem();

}  // namespace orvendel
