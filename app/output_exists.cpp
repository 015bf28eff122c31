#include "app/output_exists.h"

#include "core/file_error.h"

namespace orvendel {

namespace {

MessageId ReasonFor(OutputExistsSituation Situation) {
    switch (Situation) {
        case OutputExistsSituation::OverwriteOffered:
            return MessageId::ItAlreadyExistsGiveOverwrite;
        case OutputExistsSituation::AppearedWhileCombining:
            return MessageId::ItAppearedWhileCombining;
        case OutputExistsSituation::Found:
            break;
    }
    return MessageId::ItAlreadyExists;  // as the writer's OutputExistsError says
}

}  // namespace

Message OutputExistsMessage(const std::string& Path, OutputExistsSituation Situation) {
    return FileError(MessageId::WillNotReplace, Path, Message(ReasonFor(Situation))).Text();
}

}  // namespace orvendel
