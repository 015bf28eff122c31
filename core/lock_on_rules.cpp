#include "lock_on_rules.h"

#include <array>

namespace {

struct NameRow {
    std::string_view Code;
    std::string_view Name;
};

// Tested in this order; anything else is unknown.
constexpr std::array kDisplayNames{
    NameRow{"S1", "Sonic the Hedgehog 1"},
    NameRow{"S2", "Sonic the Hedgehog 2"},
    NameRow{"S2B", "Sonic the Hedgehog 2 \xC3\x9F" "ETA"},
    NameRow{"S3", "Sonic the Hedgehog 3"},
    NameRow{"SK", "Sonic & Knuckles"},
    NameRow{"SCR", "Sonic Crackers"},
    NameRow{"SB", "Sonic Spinball"},
    NameRow{"SSB", "Sonic Spinball \xC3\x9F" "ETA"},
};
constexpr std::string_view kUnknownName = "Unknown ROM Image";

struct OutcomeRow {
    std::string_view Code;
    LockOnOutcome Outcome;
};

constexpr std::array kOutcomes{
    OutcomeRow{"S1", LockOnOutcome::FullBonusStageGame},
    OutcomeRow{"S2B", LockOnOutcome::FullBonusStageGame},
    OutcomeRow{"S2", LockOnOutcome::KnucklesInSonic2},
    OutcomeRow{"S3", LockOnOutcome::Sonic3AndKnuckles},
};

struct OutcomeTitle {
    LockOnOutcome Outcome;
    std::string_view Title;
};

constexpr std::array kOutcomeTitles{
    OutcomeTitle{LockOnOutcome::FullBonusStageGame, "Full 3-D Bonus Stage Game"},
    OutcomeTitle{LockOnOutcome::KnucklesInSonic2, "Knuckles in Sonic 2"},
    OutcomeTitle{LockOnOutcome::Sonic3AndKnuckles, "Sonic 3 & Knuckles"},
    OutcomeTitle{LockOnOutcome::SingleBonusStage, "Single Bonus Stage"},
};

}  // namespace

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

bool NeedsSecondaryData(std::string_view Rom2Type) { return Rom2Type == kSecondaryDataType; }

std::string_view CartDisplayName(std::string_view Type) {
    for (const NameRow& row : kDisplayNames) {
        if (row.Code == Type) return row.Name;
    }
    return kUnknownName;
}

LockOnOutcome PredictLockOnOutcome(std::string_view Rom2Type) {
    for (const OutcomeRow& row : kOutcomes) {
        if (row.Code == Rom2Type) return row.Outcome;
    }
    return LockOnOutcome::SingleBonusStage;
}

std::string_view LockOnOutcomeTitle(LockOnOutcome Outcome) {
    for (const OutcomeTitle& row : kOutcomeTitles) {
        if (row.Outcome == Outcome) return row.Title;
    }
    return {};
}
