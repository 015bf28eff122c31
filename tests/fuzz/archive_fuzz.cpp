// Feeds arbitrary bytes, as a file, through the whole path an image takes:
// inspection with hashing, opening each image found, identifying it and
// reading it to its end. The bytes may be a plain or SMD image or a zip or
// 7z archive of them. A FileError is a fair refusal; anything else that
// escapes, and an image whose opening or naming tells other than its
// inspection, stops.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/file_error.h"
#include "formats/image_identity.h"
#include "formats/image_inspection.h"
#include "formats/image_opener.h"
#include "tests/fuzz/fuzz_invariant.h"

using namespace orvendel;

namespace {

// One in-memory file reused for every input, named by its /proc path.
std::string WriteImageFile(const std::uint8_t* Data, std::size_t Size) {
    static const int fd = ::memfd_create("image", MFD_CLOEXEC);
    Require(fd >= 0, "memfd_create failed");
    Require(::ftruncate(fd, 0) == 0, "ftruncate failed");
    std::size_t done = 0;
    while (done < Size) {
        const ssize_t put = ::pwrite(fd, Data + done, Size - done, static_cast<off_t>(done));
        Require(put > 0, "pwrite failed");
        done += static_cast<std::size_t>(put);
    }
    return "/proc/self/fd/" + std::to_string(fd);
}

// A damaged zip may read differently by its directory than as a stream, so
// opening may refuse what inspection took; it must never disagree with it.
void CheckOpenedAsInspected(const ImageCandidate& Candidate) {
    OpenedImage image;
    try {
        image = OpenImage(Candidate.Location);
    } catch (const FileError&) {
        return;
    }
    const ImageIdentity identity = IdentifyImage(*image.Source);
    Require(image.Format == Candidate.Format, "opening found another format");
    Require(identity.Cart.Length == Candidate.Length, "opening found another length");
    Require(identity.Cart.Type == Candidate.Identity.Cart.Type, "opening found another cartridge");
    Require(identity.Digest.has_value() == Candidate.Identity.Digest.has_value(), "only one of them was hashed");
    if (identity.Digest) {
        Require(identity.Digest->Sha1 == Candidate.Identity.Digest->Sha1, "opening found another SHA-1");
        Require(identity.Digest->Crc32 == Candidate.Identity.Digest->Crc32, "opening found another CRC32");
    }
}

// A member named is looked into alone; it must be found as inspection found it.
void CheckNamedAsInspected(const ImageCandidate& Candidate) {
    if (Candidate.Location.Member.empty()) return;
    ImageCandidate named;
    try {
        named = InspectMember(Candidate.Location, true);
    } catch (const FileError&) {
        return;
    }
    Require(named.Format == Candidate.Format, "naming the member found another format");
    Require(named.Length == Candidate.Length, "naming the member found another length");
    Require(named.Identity.Cart.Type == Candidate.Identity.Cart.Type, "naming the member found another cartridge");
    Require(named.Identity.Digest.has_value() == Candidate.Identity.Digest.has_value(), "only one was hashed");
    if (named.Identity.Digest) {
        Require(named.Identity.Digest->Sha1 == Candidate.Identity.Digest->Sha1, "naming found another SHA-1");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    const std::string path = WriteImageFile(Data, Size);
    ImageInspection inspection;
    try {
        inspection = InspectImage(path, true);
    } catch (const FileError&) {
        return 0;
    }
    Require(!inspection.Candidates.empty(), "an inspection offered nothing");
    for (const ImageCandidate& candidate : inspection.Candidates) {
        CheckOpenedAsInspected(candidate);
        CheckNamedAsInspected(candidate);
    }
    return 0;
}
