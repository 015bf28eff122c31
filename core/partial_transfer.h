#pragma once

#include <cerrno>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "core/file_error.h"

namespace orvendel {

// Reads and writes may move fewer bytes than asked; this asks again for the
// rest until Count bytes have moved or a step moves none (the end of the
// data, or a write that stops), and returns how many moved. Step(Done, Left)
// moves up to Left bytes from Done bytes in and returns how many it moved, or
// nothing when it was interrupted before moving any and is to be asked again.
// A step reports a failure by throwing.
template <typename Step>
std::size_t TransferWhole(std::size_t Count, Step&& Move) {
    std::size_t done = 0;
    while (done < Count) {
        const std::optional<std::size_t> moved = Move(done, Count - done);
        if (!moved) continue;
        if (*moved == 0) break;
        done += *moved;
    }
    return done;
}

// Writes Count bytes to the file at Path through Move, as TransferWhole asks
// it; a write that stops moving bytes without a reason of its own fails, as
// asking it again would never end.
template <typename Step>
void WriteWhole(const std::string& Path, std::size_t Count, Step&& Move) {
    if (TransferWhole(Count, std::forward<Step>(Move)) < Count) {
        throw FileError::FromErrno(MessageId::CouldNotWrite, Path, EIO);
    }
}

}  // namespace orvendel
