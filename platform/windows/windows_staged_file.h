#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "core/file_system.h"

namespace orvendel {

// A new file written under a short hidden name in its destination's folder
// and moved over the destination by Commit, so the destination holds either
// its old bytes or the whole new file. Until the move the file is marked for
// removal when its handle closes, so the system removes it also when the
// process is killed.
class WindowsStagedFile : public StagedFile {
public:
    // Refuses a destination that is a folder or a device, or is read-only.
    // Throws FileError naming Path.
    static std::unique_ptr<WindowsStagedFile> Create(const std::string& Path);
    WindowsStagedFile(const WindowsStagedFile&) = delete;
    WindowsStagedFile& operator=(const WindowsStagedFile&) = delete;
    ~WindowsStagedFile() override;

    void WriteAt(std::uint64_t Offset, const char* Buffer, std::size_t Count) override;
    void Flush() override;
    void Commit(ReplacePolicy Policy) override;

private:
    WindowsStagedFile(std::string Path, std::wstring Target, std::wstring Staged, HANDLE Handle, bool Marked);
    void MoveIntoPlace(ReplacePolicy Policy);
    DWORD WhyNotMoved(DWORD Error) const;
    [[noreturn]] void DiscardAndThrow(DWORD Error);
    void Discard() noexcept;

    std::string Path_;     // as the user named it, for messages
    std::wstring Target_;  // Path_ as Windows takes it
    std::wstring Staged_;  // empty once moved into place or removed
    HANDLE Handle_;
    bool Marked_;           // removed by the system when Handle_ closes
    bool Flushed_ = false;  // nothing written since the last flush
};

}  // namespace orvendel
