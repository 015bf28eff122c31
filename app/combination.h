#pragma once

#include <optional>
#include <string>

#include "app/combine_ports.h"
#include "app/image_choice.h"
#include "core/combined_image_writer.h"
#include "core/known_dumps.h"
#include "core/secondary_data_lookup.h"
#include "formats/image_digest.h"

namespace orvendel {

// A combination as the user set it up: the two images as they were accepted
// and where the result goes.
struct CombineRequest {
    AcceptedImage Rom1;
    AcceptedImage Rom2;
    std::string OutputPath;
};

// What a combination came to, for the front end to present.
struct CombineReport {
    CombineOutcome Outcome = CombineOutcome::Failed;
    // Failed: why. Abandoned: why the secondary data file could not be had.
    std::string Message;
    std::string ResultTitle;               // "Sonic 3 & Knuckles"
    std::optional<ImageDigest> Written;    // Completed: of the bytes this run wrote
    const KnownDump* Known = nullptr;      // Completed: the published dump they match
    std::string SecondaryDataWarning;      // see SecondaryDataCheck
};

// Writes the combination of Request through Ports, looking for the secondary
// data file through Lookup when ROM 2 needs it. What ROM 2 is, and so what the
// result is, is fixed by Request, whatever else the user chooses meanwhile.
CombineReport Combine(const CombineRequest& Request, const SecondaryDataLookup& Lookup, CombinePorts& Ports);

}  // namespace orvendel
