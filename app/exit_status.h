#pragma once

#include "app/form_views.h"
#include "core/combined_image_writer.h"

namespace orvendel {

// What both programs tell the shell.
enum ExitStatus : int {
    kExitSuccess = 0,
    kExitRefused = 1,    // the rules refuse it, an image could not be identified, or there is no display
    kExitUsage = 2,      // the command line is wrong
    kExitFileError = 3,  // a file could not be opened, read or written
};

// What the shell is told of a slot's answer: an archive that offers no single
// image is refused; a file that cannot be read is a file error.
inline ExitStatus ExitStatusOf(const SlotAnswer& Answer) {
    switch (Answer.Status) {
        case SlotAnswer::Kind::Accepted:
            return kExitSuccess;
        case SlotAnswer::Kind::Refused:
            return Answer.Unreadable ? kExitFileError : kExitRefused;
        case SlotAnswer::Kind::NeedsMember:
        case SlotAnswer::Kind::Unchanged:
            break;
    }
    return kExitRefused;
}

}  // namespace orvendel
