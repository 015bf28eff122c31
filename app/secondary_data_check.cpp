#include "app/secondary_data_check.h"

#include <memory>

#include "core/file_error.h"
#include "core/known_dumps.h"
#include "formats/image_digest.h"

namespace orvendel {

namespace {

constexpr std::size_t kChunk = 64 * 1024;

ImageDigest DigestOf(const InputFile& File) {
    ImageDigester digester;
    const auto chunk = std::make_unique_for_overwrite<char[]>(kChunk);
    std::uint64_t offset = 0;
    while (const std::size_t got = File.ReadAt(offset, chunk.get(), kChunk)) {
        digester.Update(chunk.get(), got);
        offset += got;
    }
    return digester.Finish();
}

}  // namespace

std::string SecondaryDataWarning(const InputFile& File) {
    const ImageDigest digest = DigestOf(File);
    if (IsKnownLockOnData(digest.Sha1, digest.Size)) return {};
    return "\"" + File.Path() + "\" is not the known lock-on data (SHA-1 " + digest.Sha1 + ")";
}

SecondaryDataCheck CheckSecondaryData(const SecondaryDataLookup& Lookup) {
    SecondaryDataCheck check;
    SecondaryDataAttempt attempt = Lookup.Open();
    if (!attempt.File) {
        check.Message = SecondaryDataMessage(attempt);
        check.Unusable = !attempt.Problem.empty();
        return check;
    }
    try {
        check.Warning = SecondaryDataWarning(*attempt.File);
        check.Found = true;
    } catch (const FileError& error) {
        check.Message = error.what();
        check.Unusable = true;
    }
    return check;
}

}  // namespace orvendel
