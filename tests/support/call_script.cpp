/*
 * Plays back what a test scripted, keyed by call name, as the calls come in. Enter runs the hook
 * set for before the call, logs the name and hands out the next failure; Succeeded runs the hook
 * set for after it. One mutex guards the tables and the writes to the log, and hooks are copied
 * out under it but run once it is released.
 */
#include "tests/support/call_script.h"

#include <algorithm>
#include <utility>

namespace orvendel {

void CallScript::Fail(const std::string& Call, int Error, int Times) {
    const std::lock_guard<std::mutex> hold(Lock_);
    Failures_[Call].push_back({Error, Times});
}

void CallScript::Before(const std::string& Call, Hook Run) {
    const std::lock_guard<std::mutex> hold(Lock_);
    if (Run) {
        Before_[Call] = std::move(Run);
    } else {
        Before_.erase(Call);
    }
}

void CallScript::After(const std::string& Call, Hook Run) {
    const std::lock_guard<std::mutex> hold(Lock_);
    if (Run) {
        After_[Call] = std::move(Run);
    } else {
        After_.erase(Call);
    }
}

void CallScript::Limit(const std::string& Call, std::size_t Count) {
    const std::lock_guard<std::mutex> hold(Lock_);
    Limits_[Call] = Count;
}

// Takes the lock itself, so a caller already holding the mutex would deadlock. The copy stays
// valid if another thread replaces or erases the hook meanwhile.
std::optional<CallScript::Hook> CallScript::HookOf(const std::map<std::string, Hook>& Hooks,
                                                   const std::string& Call) const {
    const std::lock_guard<std::mutex> hold(Lock_);
    const auto hook = Hooks.find(Call);
    if (hook == Hooks.end()) return std::nullopt;
    return hook->second;
}

std::optional<int> CallScript::Enter(const std::string& Call, const std::string& Subject) {
    if (const std::optional<Hook> hook = HookOf(Before_, Call)) (*hook)(Subject);
    const std::lock_guard<std::mutex> hold(Lock_);
    Log_->push_back(Call);
    const auto failures = Failures_.find(Call);
    if (failures == Failures_.end() || failures->second.empty()) return std::nullopt;
    Failure& next = failures->second.front();
    // Copied out first: the erase below ends the entry that next refers to.
    const int error = next.Error;
    // With Times 2, two calls get the error and the second removes the entry. A kEveryTime entry
    // stays in front, so later ones are not reached.
    if (next.Times != kEveryTime && --next.Times == 0) failures->second.erase(failures->second.begin());
    return error;
}

void CallScript::Note(std::string Entry) {
    const std::lock_guard<std::mutex> hold(Lock_);
    Log_->push_back(std::move(Entry));
}

void CallScript::Succeeded(const std::string& Call, const std::string& Subject) {
    if (const std::optional<Hook> hook = HookOf(After_, Call)) (*hook)(Subject);
}

std::size_t CallScript::LimitOf(const std::string& Call, std::size_t Count) const {
    const std::lock_guard<std::mutex> hold(Lock_);
    const auto limit = Limits_.find(Call);
    return limit == Limits_.end() ? Count : std::min(Count, limit->second);
}

std::size_t CallScript::Count(const std::string& Call) const {
    const std::lock_guard<std::mutex> hold(Lock_);
    // Entries added by Note count too when their text equals Call.
    return static_cast<std::size_t>(std::count(Log_->begin(), Log_->end(), Call));
}

}  // namespace orvendel
