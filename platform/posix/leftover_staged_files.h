#pragma once

#include <string>

namespace orvendel {

// Removes from Folder the staged files whose maker was killed before it could
// commit or remove them. Only regular files of this user, named as
// StagedFileOwner names them for a process of this boot and process id
// namespace that has ended, are removed; links are not followed. A file of an
// earlier boot stays, as it cannot be told from one another machine is
// writing into a shared folder. Whatever fails is left as it is: this is
// tidying, never a reason to stop.
void RemoveLeftoverStagedFiles(const std::string& Folder);

}  // namespace orvendel
