#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/combine_sink.h"
#include "app/output_exists.h"
#include "core/combined_image_writer.h"
#include "core/file_system.h"
#include "core/known_dumps.h"
#include "core/message.h"
#include "core/secondary_data_lookup.h"
#include "formats/image_digest.h"
#include "formats/image_inspection.h"

namespace orvendel {

// A combination as the user set it up: the two images as they were accepted
// and where the result goes.
struct CombineRequest {
    ImageCandidate Rom1;
    ImageCandidate Rom2;
    std::string OutputPath;
    // ReplaceExisting only where the user allowed a file at OutputPath to go.
    ReplacePolicy Replace = ReplacePolicy::KeepExisting;
    // How a refusal to replace a file there is worded for this front end.
    OutputExistsSituation IfOutputExists = OutputExistsSituation::Found;
};

// What one combination wrote: the size of the bytes it put out and, up to the
// size images are hashed at, their digest and the published dump they match.
struct WrittenImage {
    std::uint64_t Size = 0;
    std::optional<ImageDigest> Digest;
    const KnownDump* Known = nullptr;
};

// What a combination came to, for the front end to present.
struct CombineReport {
    CombineStatus Status = CombineStatus::Failed;
    // Failed and OutputExists: why, as the writer said it. Abandoned: why the secondary data file
    // could not be had.
    orvendel::Message Message = orvendel::Message();
    orvendel::Message ResultTitle = orvendel::Message();    // "Sonic 3 & Knuckles", "Single Bonus Stage"
    WrittenImage Written;                                   // Completed
    std::optional<orvendel::Message> SecondaryDataWarning;  // see SecondaryDataCheck
};

// Writes the combination of Request through Ports, looking for the secondary
// data file through Lookup when ROM 2 needs it. What ROM 2 is, and so what the
// result is, is fixed by Request, whatever else the user chooses meanwhile.
CombineReport Combine(const CombineRequest& Request, const SecondaryDataLookup& Lookup, CombineSink& Ports);

}  // namespace orvendel
