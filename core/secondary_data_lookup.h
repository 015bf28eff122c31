#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/input_file.h"
#include "core/message.h"

namespace orvendel {

// The secondary data file: the lock-on data appended after a Sonic 2 ROM 2.
inline constexpr std::string_view kSecondaryDataFileName = "Combine.DAT";

// What one look for the secondary data file found.
struct SecondaryDataAttempt {
    std::optional<InputFile> File;
    // A file that is there but cannot be used, named with the reason;
    // empty when it was simply not found.
    std::optional<Message> Problem;
    // Where the user should put the file when it was not found; may be empty.
    std::string PutFolder;
};

// Where the secondary data file is looked for: candidate paths tried in
// order, the first that exists deciding, so that an unusable file is
// reported rather than passed over.
class SecondaryDataLookup {
public:
    // PutFolder is the folder the not-found message asks the user to put the file in.
    explicit SecondaryDataLookup(std::vector<std::string> Candidates, std::string PutFolder = {});

    // The secondary data file's name in the program's own folder.
    static SecondaryDataLookup ForProgramFolder(const std::string& ProgramFolder);

    const std::vector<std::string>& Candidates() const { return Candidates_; }
    const std::string& PutFolder() const { return PutFolder_; }
    SecondaryDataAttempt Open() const;

private:
    std::vector<std::string> Candidates_;
    std::string PutFolder_;
};

// When the file was not found, the three lines of the not-found message, then
// a fourth naming the folder to put it in where one is known. When one was
// found but could not be used (a folder, a pipe, unreadable), the file and
// the reason alone.
Message SecondaryDataMessage(const SecondaryDataAttempt& Attempt);

// Looks until the file opens or AskRetry, given the message for the failed
// attempt, says to give up; then returns nothing.
std::optional<InputFile> AcquireSecondaryData(const SecondaryDataLookup& Lookup,
                                              const std::function<bool(const Message& Said)>& AskRetry);

}  // namespace orvendel
