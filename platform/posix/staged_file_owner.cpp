#include "platform/posix/staged_file_owner.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <sstream>
#include <string_view>

#include "core/fnv1a.h"
#include "core/partial_transfer.h"
#include "platform/posix/system_calls.h"

namespace orvendel {

namespace {

constexpr std::string_view kPrefix = ".orvendel-";
constexpr std::string_view kHexDigits = "0123456789abcdef";
constexpr std::size_t kSystemDigits = 8;
// Field 22 of /proc/PID/stat, counted from the state, field 3, which follows the name.
constexpr int kStartTimeAfterState = 19;
constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;
constexpr std::size_t kTextBlock = 4096;

// The files under /proc tell no length: read in blocks until one comes short.
std::optional<std::string> ReadText(const std::string& Path) {
    SystemCalls& system = CurrentSystemCalls();
    const int fd = system.Open(Path.c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0) return std::nullopt;
    std::string text;
    bool failed = false;
    for (std::size_t got = kTextBlock; got == kTextBlock && !failed;) {
        const std::size_t start = text.size();
        text.resize(start + kTextBlock);
        got = TransferWhole(kTextBlock, [&](std::size_t Done, std::size_t Left) -> std::optional<std::size_t> {
            const ssize_t read = system.Pread(fd, text.data() + start + Done, Left, static_cast<off_t>(start + Done));
            if (read >= 0) return static_cast<std::size_t>(read);
            if (errno == EINTR) return std::nullopt;
            failed = true;
            return 0;
        });
        text.resize(start + got);
    }
    system.Close(fd);
    if (failed) return std::nullopt;
    return text;
}

// A process in a time namespace reads every start time shifted by its
// namespace's boot-time offset (containers, sandboxes); without that offset,
// the start time reads the same wherever it is read from.
std::optional<std::int64_t> BootTimeOffsetTicks() {
    SystemCalls& system = CurrentSystemCalls();
    char active[64];
    char forChildren[64];
    const ssize_t length = system.ReadLink("/proc/self/ns/time", active, sizeof active);
    // A kernel without time namespaces shifts nothing.
    if (length < 0) return errno == ENOENT ? std::optional<std::int64_t>(0) : std::nullopt;
    // The offsets shown are those of the children's namespace, which is this
    // process's own unless it left it for them.
    const ssize_t childLength = system.ReadLink("/proc/self/ns/time_for_children", forChildren, sizeof forChildren);
    if (childLength != length || std::string_view(active, static_cast<std::size_t>(length)) !=
                                     std::string_view(forChildren, static_cast<std::size_t>(length))) {
        return std::nullopt;
    }
    const std::optional<std::string> offsets = ReadText("/proc/self/timens_offsets");
    const long ticksPerSecond = system.Configuration(_SC_CLK_TCK);
    if (!offsets || ticksPerSecond <= 0 || kNanosecondsPerSecond % ticksPerSecond != 0) return std::nullopt;
    const std::int64_t nanosecondsPerTick = kNanosecondsPerSecond / ticksPerSecond;
    std::istringstream lines(*offsets);
    std::string clock;
    std::int64_t seconds = 0;
    std::int64_t nanoseconds = 0;
    while (lines >> clock >> seconds >> nanoseconds) {
        if (clock != "boottime") continue;
        // Start times are counted in whole ticks, so only a whole number of
        // them can be taken off again exactly.
        if (nanoseconds % nanosecondsPerTick != 0) return std::nullopt;
        return seconds * ticksPerSecond + nanoseconds / nanosecondsPerTick;
    }
    return std::nullopt;
}

// The name in the line may hold spaces and parentheses; the last ")" ends it.
std::optional<std::uint64_t> StartTimeOf(pid_t Pid) {
    const std::optional<std::string> line = ReadText("/proc/" + std::to_string(Pid) + "/stat");
    if (!line) return std::nullopt;
    const std::size_t nameEnd = line->rfind(')');
    if (nameEnd == std::string::npos) return std::nullopt;
    std::istringstream fields(line->substr(nameEnd + 1));
    std::string field;
    for (int i = 0; i <= kStartTimeAfterState; ++i) {
        if (!(fields >> field)) return std::nullopt;
    }
    std::uint64_t start = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), start);
    if (error != std::errc() || end != field.data() + field.size()) return std::nullopt;
    const std::optional<std::int64_t> offset = BootTimeOffsetTicks();
    if (!offset) return std::nullopt;
    const auto shifted = static_cast<std::int64_t>(start);
    if (shifted < *offset) return std::nullopt;
    return static_cast<std::uint64_t>(shifted - *offset);
}

std::optional<std::uint32_t> ThisSystem() {
    const std::optional<std::string> boot = ReadText("/proc/sys/kernel/random/boot_id");
    char space[64];
    const ssize_t length = CurrentSystemCalls().ReadLink("/proc/self/ns/pid", space, sizeof space);
    if (!boot || boot->empty() || length <= 0) return std::nullopt;
    // Eight hex digits in the name are enough to tell systems apart.
    return static_cast<std::uint32_t>(Fnv1a(*boot + std::string(space, static_cast<std::size_t>(length))));
}

// Decimal digits without a leading zero, then "-"; advances Text past both.
template <typename Number>
bool TakeNumber(std::string_view& Text, Number& Value) {
    const char* begin = Text.data();
    const auto [end, error] = std::from_chars(begin, begin + Text.size(), Value, 10);
    if (error != std::errc() || end == begin || end == begin + Text.size() || *end != '-') return false;
    if (*begin == '0' && end - begin > 1) return false;
    Text.remove_prefix(static_cast<std::size_t>(end - begin) + 1);
    return true;
}

bool IsLetterOrDigit(char C) { return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9'); }

}  // namespace

std::optional<StagedFileOwner> StagedFileOwner::Current() {
    SystemCalls& system = CurrentSystemCalls();
    static const std::optional<StagedFileOwner> current = [&system]() -> std::optional<StagedFileOwner> {
        const pid_t pid = system.ProcessId();
        const std::optional<std::uint64_t> start = StartTimeOf(pid);
        const std::optional<std::uint32_t> thisSystem = ThisSystem();
        if (!start || !thisSystem) return std::nullopt;
        return StagedFileOwner{pid, *start, *thisSystem};
    }();
    // A forked child is another process.
    if (const pid_t pid = system.ProcessId(); current && current->Pid != pid) {
        const std::optional<std::uint64_t> start = StartTimeOf(pid);
        if (!start) return std::nullopt;
        return StagedFileOwner{pid, *start, current->System};
    }
    return current;
}

std::optional<StagedFileOwner> StagedFileOwner::FromName(std::string_view Name) {
    if (!Name.starts_with(kPrefix)) return std::nullopt;
    Name.remove_prefix(kPrefix.size());
    pid_t pid = 0;
    std::uint64_t start = 0;
    if (!TakeNumber(Name, pid) || pid <= 0 || !TakeNumber(Name, start)) return std::nullopt;
    if (Name.size() != kSystemDigits + 1 + kRandomLength || Name[kSystemDigits] != '-') return std::nullopt;
    std::uint32_t digest = 0;
    for (const char c : Name.substr(0, kSystemDigits)) {
        const std::size_t digit = kHexDigits.find(c);
        if (digit == std::string_view::npos) return std::nullopt;
        digest = digest * 16 + static_cast<std::uint32_t>(digit);
    }
    for (const char c : Name.substr(kSystemDigits + 1)) {
        if (!IsLetterOrDigit(c)) return std::nullopt;
    }
    return StagedFileOwner{pid, start, digest};
}

std::string StagedFileOwner::NamePrefix() const {
    char digest[kSystemDigits + 1];
    std::snprintf(digest, sizeof digest, "%08x", static_cast<unsigned>(System));
    return std::string(kPrefix) + std::to_string(Pid) + "-" + std::to_string(StartTime) + "-" + digest + "-";
}

bool StagedFileOwner::IsGone() const {
    const std::optional<StagedFileOwner> current = Current();
    if (!current || current->System != System) return false;
    if (CurrentSystemCalls().Kill(Pid, 0) != 0 && errno == ESRCH) return true;
    // A process now holding the id started after the owner.
    const std::optional<std::uint64_t> start = StartTimeOf(Pid);
    return start && *start != StartTime;
}

}  // namespace orvendel
