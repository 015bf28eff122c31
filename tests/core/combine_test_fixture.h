#pragma once

// What the writer's tests share: images, a sink that records every call,
// snapshots of a folder, and the failures they script most.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/combined_image_writer.h"
#include "core/message_text.h"
#include "tests/support/cart_image_builder.h"
#include "tests/support/child_process.h"
#include "tests/support/expected_output.h"
#include "tests/support/plain_image_files.h"
#include "tests/support/scripted_system_calls.h"
#include "tests/support/temp_folder.h"

namespace orvendel {

namespace fs = std::filesystem;

// ROM 1 fills two steps of 4096 exactly, while ROM 2 ends at 12388, 100 bytes past a step. A count
// that started again at each input would therefore give other numbers than one that runs through
// the whole output.
constexpr std::size_t kRom1Length = 8192;
constexpr std::size_t kRom2Length = 4096 + 100;
constexpr std::size_t kSecondaryLength = 8092;  // the three end exactly at 20480
// Added to the total for a secondary file whatever its real length, even if it holds a single
// byte.
constexpr std::uint64_t kAnnounced = 262144;

inline std::string Combined(const std::string& Rom1, const std::string& Rom2, const std::string& Secondary = "") {
    return ExpectedCombinedImage(Rom1, Rom2, Secondary);
}

// Root stays the same through the recursion, so keys are relative to it: a file x inside the
// folder sub is stored under sub/x.
inline void AddToSnapshot(const fs::path& Root, const fs::path& Folder, std::map<std::string, std::string>& Entries) {
    for (const auto& entry : fs::directory_iterator(Folder)) {
        // This describes a link itself. With status() a link to a folder would count as a folder
        // and be walked into.
        const fs::file_status status = entry.symlink_status();
        std::ostringstream text;
        text << std::oct << static_cast<unsigned>(status.permissions()) << ' ';
        if (fs::is_symlink(status)) {
            text << "link to " << fs::read_symlink(entry.path()).string();
        } else if (fs::is_directory(status)) {
            text << "folder";
            AddToSnapshot(Root, entry.path(), Entries);
        } else if (fs::is_regular_file(status)) {
            text << "file " << ReadFile(entry.path());
        } else {
            text << "other";
        }
        Entries[entry.path().lexically_relative(Root).string()] = text.str();
    }
}

// Every file and folder below Root with its mode and bytes, so that any
// change, leftover or missing entry shows in a comparison. Links are not followed.
inline std::map<std::string, std::string> Snapshot(const fs::path& Root) {
    std::map<std::string, std::string> entries;
    AddToSnapshot(Root, Root, entries);
    return entries;
}

// The id of a process that has ended.
inline pid_t EndedProcess() {
    const pid_t pid = ::fork();
    // _exit ends the child without running exit handlers or flushing buffers copied from the
    // parent. The wait below reaps it, so not even a zombie keeps the id.
    if (pid == 0) ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

// The number 420 comes back as the text 0644.
inline std::string Octal(unsigned Mode) {
    std::ostringstream text;
    text << '0' << std::oct << Mode;
    return text.str();
}

inline unsigned ModeOf(const fs::path& Path) {
    struct stat info {};
    // No real mode can equal this value, since the mask below leaves at most 07777.
    if (::stat(Path.c_str(), &info) != 0) return ~0u;
    return info.st_mode & 07777;
}

// A type of its own, so that a test can tell this exception from any other runtime_error.
struct SinkStop : std::runtime_error {
    SinkStop() : std::runtime_error("stopped by the sink") {}
};

class RecordingSink : public ProgressSink {
public:
    std::vector<std::string> Calls;
    std::optional<std::string> SecondaryPath;  // none: the user gives up
    // Counted from 0. Lines that FaultySystemCalls adds to Calls are counted too.
    std::optional<std::size_t> ThrowAtCall;    // index in Calls

    void SetStage(const Message& Stage) override { Record("stage:" + MessageText(Stage)); }
    void SetTotal(std::uint64_t Total) override { Record("total:" + std::to_string(Total)); }
    void SetProgress(std::uint64_t Count) override { Record("progress:" + std::to_string(Count)); }
    void Pump() override { Record("pump"); }
    std::optional<InputFile> AcquireSecondary() override {
        // Recorded before the choice is made, so giving up still shows as a call.
        Record("acquire");
        if (!SecondaryPath) return std::nullopt;
        return InputFile(*SecondaryPath);
    }

    std::uint64_t Total() const {
        // The first total counts, and 0 stands for none announced.
        for (const std::string& call : Calls) {
            if (call.rfind("total:", 0) == 0) return std::stoull(call.substr(6));
        }
        return 0;
    }
    std::vector<std::uint64_t> Counts() const {
        std::vector<std::uint64_t> counts;
        for (const std::string& call : Calls) {
            if (call.rfind("progress:", 0) == 0) counts.push_back(std::stoull(call.substr(9)));
        }
        return counts;
    }
    bool Has(const std::string& Call) const { return std::find(Calls.begin(), Calls.end(), Call) != Calls.end(); }

private:
    void Record(std::string Call) {
        // Thrown before the call is recorded: with a value of 3, Calls ends with entries 0 to 2
        // and its size stays 3, so a further call would throw again.
        if (ThrowAtCall && Calls.size() == *ThrowAtCall) throw SinkStop();
        Calls.push_back(std::move(Call));
    }
};

class CombineImagesTest : public ::testing::Test {
protected:
    fs::path Put(const fs::path& Name, const std::string& Bytes) {
        const fs::path path = Dir_.Path() / Name;
        // Name may contain folders of its own. Those that exist already are left alone.
        fs::create_directories(path.parent_path());
        WriteFile(path, Bytes);
        return path;
    }

    // Replaces an existing output unless Settings say otherwise.
    CombineResult Combine(const fs::path& Rom1, const fs::path& Rom2, const fs::path& Output, RecordingSink& Sink,
                          CartType Rom2Type,
                          const CombineSettings& Settings = {ReplacePolicy::ReplaceExisting, {}, {}}) {
        return CombineImages(Rom1.string(), Rom2.string(), Output.string(), Sink, Rom2Type, Settings);
    }

    TempFolder Dir_;
    const std::string Rom1_ = FillerBytes(kRom1Length, 1);
    const std::string Rom2_ = FillerBytes(kRom2Length, 2);
    const std::string Secondary_ = FillerBytes(kSecondaryLength, 3);
};

// Runs a combination in a child process, so that it can lose privileges or
// meet a file size limit without affecting the test process.
struct ChildRun {
    std::string SetupError;  // the child could not prepare itself
    CombineResult Result{CombineStatus::Completed};
};

inline ChildRun RunInChild(const std::function<std::string()>& Prepare, const std::function<CombineResult()>& Run) {
    const ChildReport report = RunInChildProcess([&]() -> std::string {
        const std::string error = Prepare();
        if (!error.empty()) return "X" + error;
        const CombineResult result = Run();
        return std::to_string(static_cast<int>(result.Status)) + MessageText(result.Message);
    });
    if (!report.Finished || report.Text.empty()) return {report.Text.empty() ? "child sent nothing" : report.Text, {}};
    if (report.Text[0] == 'X') return {report.Text.substr(1), {}};
    return {{}, {static_cast<CombineStatus>(report.Text[0] - '0'), Message::Plain(report.Text.substr(1))}};
}

// The failures the writer's tests script most: "open file" refused as by a
// file system without unnamed files (so that the named one is used), any
// other call with an input/output error.
inline void FailCalls(CallScript& Script, const std::vector<std::string>& Calls) {
    for (const std::string& call : Calls) Script.Fail(call, call == "open file" ? EOPNOTSUPP : EIO);
}

// Works on a copy, so the recorded list stays complete.
inline std::vector<std::string> Without(std::vector<std::string> Calls, const std::string& Prefix) {
    std::erase_if(Calls, [&](const std::string& call) { return call.starts_with(Prefix); });
    return Calls;
}

inline std::ptrdiff_t LastIndexOf(const std::vector<std::string>& Calls, const std::string& Prefix) {
    // The index is lowered after the comparison, so an empty list ends the loop at once and the
    // unsigned value is not used after wrapping.
    for (std::size_t i = Calls.size(); i-- > 0;) {
        if (Calls[i].starts_with(Prefix)) return static_cast<std::ptrdiff_t>(i);
    }
    return -1;
}

}  // namespace orvendel
