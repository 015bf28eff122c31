#include "lock_on_rules.h"

bool IsAlreadyCombined(const CartridgeFile& Cart) {
    return Cart.Type == kSonicAndKnucklesType && Cart.Length > kSonicAndKnucklesLength;
}

std::optional<Refusal> RefusalAsRom1(const CartridgeFile& Cart) {
    if (IsAlreadyCombined(Cart)) return kAlreadyLockedOn;
    if (Cart.Type != kSonicAndKnucklesType) return kRom1NotSonicAndKnuckles;
    return std::nullopt;
}

std::optional<Refusal> RefusalAsRom2(const CartridgeFile& Cart) {
    if (IsAlreadyCombined(Cart)) return kAlreadyLockedOn;
    return std::nullopt;
}

bool NeedsSecondaryData(std::string_view Rom2Type) { return orvendel::KindOfCode(Rom2Type).NeedsLockOnData; }

std::string_view CartDisplayName(std::string_view Type) { return orvendel::KindOfCode(Type).DisplayName; }

LockOnOutcome PredictLockOnOutcome(std::string_view Rom2Type) { return orvendel::KindOfCode(Rom2Type).Outcome; }

std::string_view LockOnOutcomeTitle(LockOnOutcome Outcome) { return orvendel::FactsOfOutcome(Outcome).Title; }
