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

// The reason a refusal to replace a file gives in Situation.
MessageId OutputExistsReason(OutputExistsSituation Situation);

// The refusal to replace the file at Path, worded for Situation, before the
// writer is asked; the writer words its own the same way (CombineRequest).
Message OutputExistsMessage(const std::string& Path, OutputExistsSituation Situation);

// Whether a file stands at Path that the user may be asked to let go: the one
// look a front end takes as it sets a combination up, whose answer the
// request's ReplacePolicy carries. Anything else there is left to the
// writer, which names the reason whatever the policy; the writer's commit
// is what makes sure.
bool OutputFileFound(const std::string& Path);

}  // namespace orvendel
