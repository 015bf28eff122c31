#pragma once

#include "app/image_choice.h"
#include "core/combined_image_writer.h"

namespace orvendel {

// What both programs tell the shell.
enum ExitStatus : int {
    kExitSuccess = 0,
    kExitRefused = 1,    // the rules refuse it, an image could not be identified, or there is no display
    kExitUsage = 2,      // the command line is wrong
    kExitFileError = 3,  // a file could not be opened, read or written
};

struct ChoiceExit {
    ChoiceStatus Status;
    ExitStatus Exit;
};

// An archive that offers no single image is refused; one that cannot be read
// is a file error.
inline constexpr ChoiceExit kChoiceExits[] = {
    {ChoiceStatus::Accepted, kExitSuccess},     {ChoiceStatus::Refused, kExitRefused},
    {ChoiceStatus::NeedsMember, kExitRefused},  {ChoiceStatus::NoImage, kExitRefused},
    {ChoiceStatus::Unreadable, kExitFileError},
};

constexpr ExitStatus ExitStatusOf(ChoiceStatus Status) {
    for (const ChoiceExit& row : kChoiceExits) {
        if (row.Status == Status) return row.Exit;
    }
    return kExitFileError;
}

}  // namespace orvendel
