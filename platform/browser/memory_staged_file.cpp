/*
 * Gathers writes at any offset in one string, which Commit moves to the keeper.
 */
#include "platform/browser/memory_staged_file.h"

#include <utility>

namespace orvendel {

MemoryStagedFile::MemoryStagedFile(Keeper Keep) : Keep_(std::move(Keep)) {}

void MemoryStagedFile::WriteAt(std::uint64_t Offset, const char* Buffer, std::size_t Count) {
    const auto end = static_cast<std::size_t>(Offset) + Count;
    // Growing first fills any gap with zeros and keeps Offset within the string, as replace
    // requires.
    if (Bytes_.size() < end) Bytes_.resize(end);
    Bytes_.replace(static_cast<std::size_t>(Offset), Count, Buffer, Count);
}

void MemoryStagedFile::Commit(ReplacePolicy Policy) { Keep_(std::move(Bytes_), Policy); }

}  // namespace orvendel
