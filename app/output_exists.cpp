/*
 * Chooses the wording for an output file that is in the way, and looks whether a regular file
 * stands at the output path.
 */
#include "app/output_exists.h"

#include "core/file_error.h"
#include "core/file_system.h"

namespace orvendel {

MessageId OutputExistsReason(OutputExistsSituation Situation) {
    switch (Situation) {
        case OutputExistsSituation::OverwriteOffered:
            return MessageId::ItAlreadyExistsGiveOverwrite;
        case OutputExistsSituation::AppearedWhileCombining:
            return MessageId::ItAppearedWhileCombining;
        case OutputExistsSituation::Found:
            // Leaves the switch for the plain reason below, so the function returns a value on
            // every path.
            break;
    }
    return MessageId::ItAlreadyExists;
}

Message OutputExistsMessage(const std::string& Path, OutputExistsSituation Situation) {
    return OutputExistsError(Path, OutputExistsReason(Situation)).Text();
}

// A folder at Path gives false, as does a path with nothing there.
bool OutputFileFound(const std::string& Path) { return CurrentFileSystem().Probe(Path) == PathKind::RegularFile; }

}  // namespace orvendel
