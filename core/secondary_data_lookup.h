#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "input_file.h"

// The secondary data file: the lock-on data appended after a Sonic 2 ROM 2.
inline constexpr std::string_view kSecondaryDataFileName = "Combine.DAT";

// What one look for the secondary data file found.
struct SecondaryDataAttempt {
    std::optional<InputFile> File;
    // A file that is there but cannot be used, named with the reason;
    // empty when it was simply not found.
    std::string Problem;
};

// Where the secondary data file is looked for: candidate paths tried in
// order, the first that exists deciding, so that an unusable file is
// reported rather than passed over.
class SecondaryDataLookup {
public:
    explicit SecondaryDataLookup(std::vector<std::string> Candidates);

    // The secondary data file's name in the program's own folder.
    static SecondaryDataLookup ForProgramFolder(const std::string& ProgramFolder);

    const std::vector<std::string>& Candidates() const { return Candidates_; }
    SecondaryDataAttempt Open() const;

private:
    std::vector<std::string> Candidates_;
};

// The three lines of the not-found message, and a fourth naming the file and
// the reason when one was found but could not be used.
std::string SecondaryDataMessage(const SecondaryDataAttempt& Attempt);

// Looks until the file opens or AskRetry, given the message for the failed
// attempt, says to give up; then returns nothing.
std::optional<InputFile> AcquireSecondaryData(const SecondaryDataLookup& Lookup,
                                              const std::function<bool(const std::string& Message)>& AskRetry);
