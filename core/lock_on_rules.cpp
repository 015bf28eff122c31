/*
 * Decides by type and length alone which image may take which place, and looks up names, outcomes
 * and the need for secondary data in the catalogue's facts.
 */
#include "core/lock_on_rules.h"

#include <string>

namespace orvendel {

bool IsAlreadyCombined(const Cartridge& Cart) {
    // Strictly longer: an image of 2097152 bytes is the bare cartridge, one of 2097153 already
    // counts as combined.
    return Cart.Type == kSonicAndKnucklesType && Cart.Length > kSonicAndKnucklesLength;
}

std::optional<Refusal> RefusalAsRom1(const Cartridge& Cart) {
    // A combined image has the Sonic & Knuckles type as well, so the type test below would let it
    // through.
    if (IsAlreadyCombined(Cart)) return kAlreadyLockedOn;
    if (Cart.Type != kSonicAndKnucklesType) return kRom1NotSonicAndKnuckles;
    return std::nullopt;
}

std::optional<Refusal> RefusalAsRom2(const Cartridge& Cart) {
    if (IsAlreadyCombined(Cart)) return kAlreadyLockedOn;
    return std::nullopt;
}

bool NeedsSecondaryData(CartKindId Rom2Type) { return FactsOfKind(Rom2Type).NeedsSecondaryData; }

std::string_view CartDisplayName(CartKindId Type) { return FactsOfKind(Type).DisplayName; }

Message CartNameWords(CartKindId Type) {
    if (Type == CartKindId::Unknown) return Message(MessageId::UnknownCartName);
    return Message::Plain(std::string(CartDisplayName(Type)));
}

LockOnOutcome PredictLockOnOutcome(CartKindId Rom2Type) { return FactsOfKind(Rom2Type).Outcome; }

std::string_view LockOnOutcomeTitle(LockOnOutcome Outcome) { return FactsOfOutcome(Outcome).Title; }

}  // namespace orvendel
