#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "core/cart_catalogue.h"
#include "core/chosen_image_check.h"
#include "core/file_system.h"
#include "core/image_source.h"
#include "core/message.h"
#include "core/progress_sink.h"

namespace orvendel {

// ROM 1 is written with these two bytes replaced, where it reaches them.
struct PatchByte {
    std::uint64_t Offset;
    char Value;
};
inline constexpr PatchByte PatchByteA{949, 0x02};
inline constexpr PatchByte PatchByteB{1075, 0x2C};

// The secondary data file is announced at this size, whatever its length.
inline constexpr std::uint64_t kAnnouncedSecondaryLength = 262144;
inline constexpr std::uint64_t kProgressStep = 4096;
// The inputs are copied through one buffer of this size, whatever their length.
inline constexpr std::size_t kCopyChunkSize = std::size_t{1} << 20;

// Substitutes the patch bytes that fall in Chunk, which holds Count bytes of
// ROM 1 from offset ChunkOffset, and touches nothing past them.
void SubstitutePatchBytes(char* Chunk, std::uint64_t ChunkOffset, std::size_t Count);

// OutputExists: a file stood at the output path when the output was to be
// put in place, and replacing it was not allowed; it was left as it is.
enum class CombineStatus { Completed, Abandoned, Failed, OutputExists };

struct CombineResult {
    CombineStatus Status;
    orvendel::Message Message = orvendel::Message();  // why it failed; empty otherwise
};

// Gets every byte put into the output, in order, once it is written.
using WrittenBytesObserver = std::function<void(const char* Bytes, std::size_t Count)>;

// How a combination treats what it finds.
struct CombineSettings {
    // ReplaceExisting only where the user allowed it.
    ReplacePolicy Replace = ReplacePolicy::KeepExisting;
    // When set, the bytes copied are identified again: ROM 1 must still be
    // Sonic & Knuckles within the lock-on limit, and ROM 2 still of the type
    // given and acceptable, or the combination fails naming the file.
    bool RecheckTypes = false;
    WrittenBytesObserver OnWritten;
    // When set, the bytes copied of each ROM must match what was chosen, or
    // the combination fails naming the file.
    ChosenImageCheck* Rom1Match = nullptr;
    ChosenImageCheck* Rom2Match = nullptr;
    // The reason the refusal to replace a file at the output path gives: the
    // front end knows what the user can do about it.
    MessageId ExistingOutputReason = MessageId::ItAlreadyExists;
};

// Writes ROM 1 (patched), ROM 2 and, when the catalogue row of Rom2Type (the
// type the front end identified and predicted the outcome for) needs it, the
// secondary data file obtained from the sink, to OutputPath. The output is
// built in a temporary file beside OutputPath and put in place only when
// everything succeeded; on any other outcome, whatever stood at OutputPath is
// left exactly as it was. An input that holds more or fewer bytes than its
// announced length fails the combination.
CombineResult CombineImages(const ImageOpener& OpenRom1, const ImageOpener& OpenRom2, const std::string& OutputPath,
                            ProgressSink& Sink, CartType Rom2Type, const CombineSettings& Settings);

}  // namespace orvendel
