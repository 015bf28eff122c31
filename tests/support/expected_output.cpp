/*
 * Builds in memory the bytes a combination should produce; a patch whose offset lies at or past
 * the end of ROM 1 is skipped.
 */
#include "tests/support/expected_output.h"

#include "core/combined_image_writer.h"

namespace orvendel {

void PatchRom1(std::span<char> Rom1) {
    for (const PatchByte& patch : {PatchByteA, PatchByteB}) {
        if (patch.Offset < Rom1.size()) Rom1[patch.Offset] = patch.Value;
    }
}

std::string ExpectedCombinedImage(std::string Rom1, const std::string& Rom2, const std::string& LockOnData) {
    PatchRom1(Rom1);
    return Rom1 + Rom2 + LockOnData;
}

}  // namespace orvendel
