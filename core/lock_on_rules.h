#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/cart_catalogue.h"
#include "core/cart_identification.h"
#include "core/cartridge.h"
#include "core/message.h"

namespace orvendel {

// What may be combined with what, what each cartridge is called and what the
// combination becomes, as the cartridge catalogue has it. Every front end
// decides through these, so the window and the command line always agree.

inline constexpr CartType kSonicAndKnucklesType = CartType::SonicAndKnuckles;
// A Sonic & Knuckles image longer than its own cartridge is already combined.
inline constexpr std::uint64_t kSonicAndKnucklesLength = 2097152;

// Why an image may not take the place it was chosen for.
struct Refusal {
    MessageId Title;
    MessageId Text;
};
inline constexpr Refusal kAlreadyLockedOn{MessageId::LockOnErrorTitle, MessageId::AlreadyLockedOn};
inline constexpr Refusal kRom1NotSonicAndKnuckles{MessageId::ErrorTitle, MessageId::Rom1NotSonicAndKnuckles};

bool IsAlreadyCombined(const Cartridge& Cart);
// The already-combined check comes first, in both places.
std::optional<Refusal> RefusalAsRom1(const Cartridge& Cart);
std::optional<Refusal> RefusalAsRom2(const Cartridge& Cart);

bool NeedsSecondaryData(CartType Rom2Type);

// The cartridge's name as shown for ROM 2 (UTF-8): "Sonic the Hedgehog 2 ßETA",
// "Unknown ROM Image" for the unknown type.
std::string_view CartDisplayName(CartType Type);
// The same as a person reads it: a cartridge's name is a proper name and
// stays as it is, but the unknown type's is words in the reader's language.
// What scripts read keeps CartDisplayName.
Message CartNameMessage(CartType Type);

LockOnOutcome PredictLockOnOutcome(CartType Rom2Type);
// What the result is called: a cartridge's title as it stands ("Sonic 3 &
// Knuckles"), or words in the reader's language ("Single Bonus Stage").
// What scripts read is it rendered in English.
Message LockOnOutcomeTitle(LockOnOutcome Outcome);

}  // namespace orvendel
