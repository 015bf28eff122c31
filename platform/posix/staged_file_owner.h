#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvendel {

// The process that made a staged file, as the file's name tells it, so that
// what a killed combination left can be told from what a running one writes:
// ".orvendel-PID-START-SYSTEM-XXXXXX". START, the process's start time as the
// boot's first time namespace reads it, tells a reused id from its first owner;
// SYSTEM, a digest of the boot and the process id namespace, says where PID
// means that process at all (a folder may be shared with other machines or
// containers).
struct StagedFileOwner {
    pid_t Pid = 0;
    std::uint64_t StartTime = 0;  // clock ticks after boot, without a time namespace's offset
    std::uint32_t System = 0;

    // This process; none where /proc does not tell who it is, or when it
    // started in a form every reader shares.
    static std::optional<StagedFileOwner> Current();
    // The owner a staged file's name gives; none for any other name.
    static std::optional<StagedFileOwner> FromName(std::string_view Name);

    // The name up to its random part, which has kRandomLength letters and digits.
    std::string NamePrefix() const;
    // True only where the owner was a process of this system that has ended.
    // An owner that cannot be looked at counts as running.
    bool IsGone() const;

    static constexpr std::size_t kRandomLength = 6;
};

}  // namespace orvendel
