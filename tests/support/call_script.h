#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace orvendel {

// What a test asks of the calls that pass through one of the seams the
// program's files reach the system by (ScriptedFileSystem, ScriptedSystemCalls,
// ScriptedWin32Calls): each seam names its calls ("fsync file", "move",
// "commit"), logs every one it makes in order, and asks the script whether
// it is to fail, to run something just before or after, or to move fewer
// bytes than asked. The calls may come from several threads; the hooks run
// outside the script's lock, so that one may wait for another thread.
class CallScript {
public:
    using Hook = std::function<void(const std::string& Subject)>;
    static constexpr int kEveryTime = -1;

    // The log is kept here, or in Log where the test wants the calls among
    // others (a sink's).
    explicit CallScript(std::vector<std::string>* Log = nullptr) : Log_(Log != nullptr ? Log : &OwnLog_) {}
    CallScript(const CallScript&) = delete;
    CallScript& operator=(const CallScript&) = delete;

    // The next Times calls named Call fail with Error (an errno or a Win32
    // code, as the seam's calls report them); failures set for one call are
    // used in the order they were set.
    void Fail(const std::string& Call, int Error, int Times = kEveryTime);
    // Runs Hook, given what the call concerns (a path, where the call names
    // one), just before the call, or just after it succeeded; nullptr: no more.
    void Before(const std::string& Call, Hook Run);
    void After(const std::string& Call, Hook Run);
    // Each call named Call moves at most Count bytes.
    void Limit(const std::string& Call, std::size_t Count);

    // For the seams. Runs what is to run before Call, logs it, and returns
    // the error it is to fail with, if any.
    std::optional<int> Enter(const std::string& Call, const std::string& Subject = {});
    // Logs Entry among the calls, though it is none.
    void Note(std::string Entry);
    // After Call succeeded.
    void Succeeded(const std::string& Call, const std::string& Subject = {});
    std::size_t LimitOf(const std::string& Call, std::size_t Count) const;

    // Read once the calls are made.
    const std::vector<std::string>& Log() const { return *Log_; }
    std::size_t Count(const std::string& Call) const;

private:
    std::optional<Hook> HookOf(const std::map<std::string, Hook>& Hooks, const std::string& Call) const;

    struct Failure {
        int Error;
        int Times;
    };

    mutable std::mutex Lock_;
    std::vector<std::string> OwnLog_;
    std::vector<std::string>* Log_;
    std::map<std::string, std::vector<Failure>> Failures_;
    std::map<std::string, Hook> Before_;
    std::map<std::string, Hook> After_;
    std::map<std::string, std::size_t> Limits_;
};

}  // namespace orvendel
