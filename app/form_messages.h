#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/loose_file_assignment.h"
#include "app/notice.h"
#include "app/secondary_data_install.h"
#include "core/file_error.h"
#include "core/message.h"
#include "core/secondary_data_lookup.h"

namespace orvendel {

// What a front end that installs a dropped secondary data file asks and says.
// Target is where the file would go.
Notice InstallQuestion(const SecondaryDataOffer& Offer, const std::string& Target);
Notice InstalledNotice(const std::string& Written);

// What went wrong with a file, under the title "Error".
Notice ProblemNotice(const FileError& Problem);

// The About box, ending with the program's Version.
Notice AboutNotice(std::string_view Version);

// The files of a drop that no place took (a nothing in Targets, as
// AssignDroppedFiles gives them), named with the reason; nothing when every
// file was taken.
std::optional<Notice> NotUsedNotice(const std::vector<std::string>& Paths,
                                    const std::vector<std::optional<DropTarget>>& Targets);

// For a front end that installs a Combine.DAT dropped on it: when the file is
// not found, the question whether to look again adds Note to Reason. Nothing
// where no folder to install to is known, as a drop would not help.
struct RetryNote {
    Message Reason;
    Message Note;
};
std::optional<RetryNote> SecondaryDataDropNote(const SecondaryDataLookup& Lookup);

// The file types an open dialog offers: every cartridge image and archive
// the program reads, which is chosen at first, plain images, any file.
std::vector<Message> OpenFilters();
// The only one a save dialog offers: the result is a plain image.
Message SaveFilter();

}  // namespace orvendel
