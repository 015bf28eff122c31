#pragma once

#include <emscripten/val.h>

#include <functional>
#include <string>

#include "core/file_system.h"

namespace orvendel {

// A file written through a JavaScript sink the page's worker made, which
// keeps the bytes outside the module's memory (on the origin's private disk,
// or in blocks of its own): write(bytes, offset), commit() and discard(),
// each answering a failure as text. Commit then tells whoever keeps the
// page's written files. Destroyed uncommitted, it leaves nothing.
class SinkStagedFile : public StagedFile {
public:
    using Keeper = std::function<void(ReplacePolicy Policy)>;

    SinkStagedFile(std::string Path, emscripten::val Sink, Keeper Keep);
    ~SinkStagedFile() override;
    SinkStagedFile(const SinkStagedFile&) = delete;
    SinkStagedFile& operator=(const SinkStagedFile&) = delete;

    void WriteAt(std::uint64_t Offset, const char* Buffer, std::size_t Count) override;
    void Commit(ReplacePolicy Policy) override;

private:
    // Throws FileError when the sink answered a failure.
    void Check(const emscripten::val& Answer) const;

    std::string Path_;
    emscripten::val Sink_;
    Keeper Keep_;
    bool Committed_ = false;
};

}  // namespace orvendel
