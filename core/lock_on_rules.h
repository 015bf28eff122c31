#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "cart_identification.h"
#include "cartridge_file.h"
#include "core/cart_catalogue.h"

// What may be combined with what, what each cartridge is called and what the
// combination becomes, as the cartridge catalogue has it. Every front end
// decides through these, so the window and the command line always agree.

inline constexpr std::string_view kSonicAndKnucklesType = "SK";
// A Sonic & Knuckles image longer than its own cartridge is already combined.
inline constexpr std::uint64_t kSonicAndKnucklesLength = 2097152;

// Why an image may not take the place it was chosen for.
struct Refusal {
    std::string_view Title;
    std::string_view Text;
};
inline constexpr Refusal kAlreadyLockedOn{"Lock-On Error", "You can not combine a ROM that is already locked on."};
inline constexpr Refusal kRom1NotSonicAndKnuckles{"Error", "You must have ROM 1 as Sonic & Knuckles."};

bool IsAlreadyCombined(const CartridgeFile& Cart);
// The already-combined check comes first, in both places.
std::optional<Refusal> RefusalAsRom1(const CartridgeFile& Cart);
std::optional<Refusal> RefusalAsRom2(const CartridgeFile& Cart);

bool NeedsSecondaryData(std::string_view Rom2Type);

// The cartridge's name as shown for ROM 2 (UTF-8): "Sonic the Hedgehog 2 ßETA",
// "Unknown ROM Image" for "?" and the empty code.
std::string_view CartDisplayName(std::string_view Type);

using orvendel::LockOnOutcome;

// For any non-empty ROM 2 code.
LockOnOutcome PredictLockOnOutcome(std::string_view Rom2Type);
std::string_view LockOnOutcomeTitle(LockOnOutcome Outcome);
