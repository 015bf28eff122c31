#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/digest_key.h"
#include "core/message.h"
#include "core/secondary_data_lookup.h"
#include "formats/image_digest.h"

namespace orvendel {

// What a look for the secondary data file found, before anything is written.
struct SecondaryDataCheck {
    bool Found = false;
    // Not found: the message that says so, with where to put the file; or a
    // file that is there but cannot be used, named with the reason.
    orvendel::Message Message = orvendel::Message();
    bool Unusable = false;  // the latter
    // Found, but its bytes are not the known lock-on data: a sentence that
    // names the file and its SHA-1. Some users keep lock-on data of their
    // own, so such a file is used all the same.
    std::optional<orvendel::Message> Warning;
};

SecondaryDataCheck CheckSecondaryData(const SecondaryDataLookup& Lookup);

// The warning for a secondary data file that is not the known lock-on data,
// or nothing when it is. Reads File from its start; throws FileError.
std::optional<Message> SecondaryDataWarning(const InputFile& File);
// The same for a file at Path already hashed.
std::optional<Message> SecondaryDataWarning(const std::string& Path, const ImageDigest& Digest);

// The known lock-on data by size and SHA-1; the known-dump list's entry.
struct DataFingerprint {
    std::uint64_t Size = 0;
    std::string Sha1;

    DigestKey Key() const { return {Size, Sha1}; }
};
DataFingerprint KnownSecondaryData();
bool IsKnownSecondaryData(const ImageDigest& Digest);
// Why a file of Length bytes cannot be lock-on data, whoever made it: any copy
// has the known data's size, the chip's. Nothing when it has.
std::optional<Message> SecondaryDataLengthProblem(std::uint64_t Length);

// Tests cannot hold the real bytes, so they name a fingerprint of their own;
// nothing puts the list's back. Returns the replacement it ends.
std::optional<DataFingerprint> ReplaceKnownSecondaryData(std::optional<DataFingerprint> Replacement);

}  // namespace orvendel
