/*
 * Answers lock-on questions from the catalogue's facts about a type or outcome. Only the refusals
 * look at a cartridge's length, through IsAlreadyCombined, and an empty optional means no
 * objection.
 */
#include "core/lock_on_rules.h"

#include <string>

namespace orvendel {

bool IsAlreadyCombined(const Cartridge& Cart) {
    // Exactly 2097152 bytes is the cartridge alone; one byte more counts as combined.
    return Cart.Type == kSonicAndKnucklesType && Cart.Length > kSonicAndKnucklesLength;
}

std::optional<Refusal> RefusalAsRom1(const Cartridge& Cart) {
    // A combined image has the Sonic & Knuckles type too, so the type test below would let it
    // through.
    if (IsAlreadyCombined(Cart)) return kAlreadyLockedOn;
    if (Cart.Type != kSonicAndKnucklesType) return kRom1NotSonicAndKnuckles;
    return std::nullopt;
}

std::optional<Refusal> RefusalAsRom2(const Cartridge& Cart) {
    if (IsAlreadyCombined(Cart)) return kAlreadyLockedOn;
    return std::nullopt;
}

bool NeedsSecondaryData(CartType Rom2Type) { return FactsOfType(Rom2Type).NeedsSecondaryData; }

std::string_view CartDisplayName(CartType Type) { return FactsOfType(Type).DisplayName; }

Message CartNameMessage(CartType Type) {
    if (Type == CartType::Unknown) return Message(MessageId::UnknownCartName);
    return Message::Plain(std::string(CartDisplayName(Type)));
}

LockOnOutcome PredictLockOnOutcome(CartType Rom2Type) { return FactsOfType(Rom2Type).Outcome; }

Message LockOnOutcomeTitle(LockOnOutcome Outcome) {
    const OutcomeFacts& facts = FactsOfOutcome(Outcome);
    return facts.Title.empty() ? Message(facts.Name) : Message::Plain(std::string(facts.Title));
}

}  // namespace orvendel
