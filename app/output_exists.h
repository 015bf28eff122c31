#pragma once

#include <string>

#include "core/message.h"

namespace orvendel {

// Where a front end meets an output file it may not replace.
enum class OutputExistsSituation {
    Found,                   // no more to say than that it exists
    OverwriteOffered,        // the user may ask for it to be replaced (--overwrite)
    AppearedWhileCombining,  // it was not there when the combination began
};

// The one refusal to replace the file at Path, worded for Situation.
Message OutputExistsMessage(const std::string& Path, OutputExistsSituation Situation);

}  // namespace orvendel
