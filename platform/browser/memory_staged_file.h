#pragma once

#include <functional>
#include <string>

#include "core/file_system.h"

namespace orvendel {

// A file written in memory; Commit hands the bytes to whoever keeps the
// page's written files. Destroyed uncommitted, it leaves nothing.
class MemoryStagedFile : public StagedFile {
public:
    using Keeper = std::function<void(std::string Bytes, ReplacePolicy Policy)>;

    explicit MemoryStagedFile(Keeper Keep);

    void WriteAt(std::uint64_t Offset, const char* Buffer, std::size_t Count) override;
    void Commit(ReplacePolicy Policy) override;

private:
    Keeper Keep_;
    std::string Bytes_;
};

}  // namespace orvendel
