#include "image_argument.h"

#include "cli/text_escapes.h"
#include "image_inspection.h"

ImageLocation LocateImage(const std::string& Argument) {
    const ImageLocation parsed = ParseImageLocation(Argument);
    if (!parsed.Member.empty()) return parsed;
    const ImageInspection inspection = InspectImage(parsed.Path);
    if (inspection.Candidates.size() == 1) return inspection.Candidates.front().Location;
    // The names are escaped here, as the list's own line feeds must stay.
    std::string message = "\"";
    message += orvendel::TerminalText(parsed.Path) + "\" holds several cartridge images; name one as ARCHIVE#MEMBER:";
    for (const ImageCandidate& candidate : inspection.Candidates) {
        message += "\n  " + orvendel::TerminalText(ImageLocationText(candidate.Location));
    }
    throw SeveralImagesError(message);
}

std::string TerminalMessage(const FileError& Error) {
    if (dynamic_cast<const SeveralImagesError*>(&Error) != nullptr) return orvendel::TerminalLines(Error.what());
    return orvendel::TerminalText(Error.what());
}
