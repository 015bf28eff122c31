#include "image_argument.h"

#include "image_inspection.h"

ImageLocation LocateImage(const std::string& Argument) {
    const ImageLocation parsed = ParseImageLocation(Argument);
    if (!parsed.Member.empty()) return parsed;
    const ImageInspection inspection = InspectImage(parsed.Path);
    if (inspection.Candidates.size() == 1) return inspection.Candidates.front().Location;
    std::string message = "\"" + parsed.Path + "\" holds several cartridge images; name one as ARCHIVE#MEMBER:";
    for (const ImageCandidate& candidate : inspection.Candidates) {
        message += "\n  " + ImageLocationText(candidate.Location);
    }
    throw SeveralImagesError(message);
}
