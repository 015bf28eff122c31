#pragma once

#include <string>

namespace orvendel {

// Removes from Folder the staged files whose maker ended before it could
// commit or remove them (killed, or the machine lost power). Only regular
// files of this user, named as StagedFileOwner names them for a process of
// this system that has ended, are removed; links are not followed. Whatever
// fails is left as it is: this is tidying, never a reason to stop.
void RemoveLeftoverStagedFiles(const std::string& Folder);

}  // namespace orvendel
