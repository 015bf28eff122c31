/*
 * Holds the fixed tables of cartridge kinds and lock-on outcomes and answers lookups in them by
 * handle, code or picture name. The tables are compile-time constants, so the lookups share no
 * changing state and can be called in any order. Handles double as row numbers: FactsOfKind and
 * FactsOfOutcome index straight into the tables, and static assertions stop the build when a row
 * is out of place. Lookups by text scan the rows from the top and fall back to the unknown kind
 * when nothing matches.
 */
#include "core/cart_catalogue.h"

#include <algorithm>

namespace orvendel {
namespace {

// TypeOfCart compares these names character for character with a title that GetTitle has put in
// upper case and trimmed only at its ends, so the runs of spaces inside them count. A name must
// also fit the 48 characters of the domestic field, because IsExpectedTitle expects it padded to
// that width before its second copy.
constexpr std::string_view kNameS1 = "SONIC THE               HEDGEHOG";
constexpr std::string_view kNameS2 = "SONIC THE             HEDGEHOG 2";
constexpr std::string_view kNameS3 = "SONIC THE             HEDGEHOG 3";
constexpr std::string_view kNameSpinball = "SONIC SPINBALL";
constexpr std::string_view kNameCrackers = "SONIC STUDIUM";
constexpr std::string_view kNameSK = "SONIC & KNUCKLES";

using enum LockOnOutcome;

// Identification tries the kinds in this order, and the window lists their
// pictures in it; no two kinds share a signature, so the order never decides
// a kind.
constexpr std::array kKinds{
    CartKind{.Id = CartKindId::Sonic1,
             .Code = "S1",
             .Signatures = {{{"GM 00001009-", kNameS1}, {"GM 00004049-", kNameS1}}},
             .DisplayName = "Sonic the Hedgehog 1",
             .Picture = "imgS1",
             .Description = MessageId::PictureSonic1,
             .Outcome = FullBonusStageGame,
             .NeedsSecondaryData = false},
    CartKind{.Id = CartKindId::Sonic2,
             .Code = "S2",
             .Signatures = {{{"GM 00001051-", kNameS2}}},
             .DisplayName = "Sonic the Hedgehog 2",
             .Picture = "imgS2",
             .Description = MessageId::PictureSonic2,
             .Outcome = KnucklesInSonic2,
             .NeedsSecondaryData = true},
    CartKind{.Id = CartKindId::Sonic2Beta,
             .Code = "S2B",
             .Signatures = {{{"GM 00001009-", kNameS2}, {"GM 00004049-", kNameS2}}},
             .DisplayName = "Sonic the Hedgehog 2 \303\237ETA",
             .Picture = "imgS2B",
             .Description = MessageId::PictureSonic2Beta,
             .Outcome = FullBonusStageGame,
             .NeedsSecondaryData = false},
    CartKind{.Id = CartKindId::Sonic3,
             .Code = "S3",
             .Signatures = {{{"GM MK-1079 -", kNameS3}}},
             .DisplayName = "Sonic the Hedgehog 3",
             .Picture = "imgS3",
             .Description = MessageId::PictureSonic3,
             .Outcome = Sonic3AndKnuckles,
             .NeedsSecondaryData = false},
    CartKind{.Id = CartKindId::SonicAndKnuckles,
             .Code = "SK",
             .Signatures = {{{"GM MK-1563 -", kNameSK}}},
             .DisplayName = "Sonic & Knuckles",
             .Picture = "imgSK",
             .Description = MessageId::PictureSonicAndKnuckles,
             .Outcome = SingleBonusStage,
             .NeedsSecondaryData = false},
    CartKind{.Id = CartKindId::SonicCrackers,
             .Code = "SCR",
             .Signatures = {{{"GM XXXXXXXX-", kNameCrackers}}},
             .DisplayName = "Sonic Crackers",
             .Picture = "imgSCR",
             .Description = MessageId::PictureSonicCrackers,
             .Outcome = SingleBonusStage,
             .NeedsSecondaryData = false},
    CartKind{.Id = CartKindId::SonicSpinball,
             .Code = "SB",
             .Signatures = {{{"GN NK-1\0013\001 -", kNameSpinball}}},
             .DisplayName = "Sonic Spinball",
             .Picture = "imgSB",
             .Description = MessageId::PictureSonicSpinball,
             .Outcome = SingleBonusStage,
             .NeedsSecondaryData = false},
    CartKind{.Id = CartKindId::SonicSpinballBeta,
             .Code = "SSB",
             .Signatures = {{{"GM T-????? -", kNameSpinball}}},
             .DisplayName = "Sonic Spinball \303\237ETA",
             .Picture = "imgSB",
             .Description = MessageId::PictureSonicSpinball,
             .Outcome = SingleBonusStage,
             .NeedsSecondaryData = false},
};

// Kept out of kKinds so that loops over the known kinds never meet it; the lookups return it, or
// its values, when no row fits.
constexpr CartKind kUnknownKind{.Id = CartKindId::Unknown,
                                .Code = "?",
                                .Signatures = {},
                                .DisplayName = "Unknown ROM Image",
                                .Picture = "imgUnknown",
                                .Description = MessageId::PictureUnknown,
                                .Outcome = SingleBonusStage,
                                .NeedsSecondaryData = false};

// FactsOfOutcome uses the enumerator as the index here, so a new outcome needs its row at the
// matching place.
constexpr std::array kOutcomes{
    OutcomeFacts{FullBonusStageGame, "Full 3-D Bonus Stage Game", "imgS1K", MessageId::PictureFullBonusStageGame},
    OutcomeFacts{KnucklesInSonic2, "Knuckles in Sonic 2", "imgS2K", MessageId::PictureKnucklesInSonic2},
    OutcomeFacts{Sonic3AndKnuckles, "Sonic 3 & Knuckles", "imgS3K", MessageId::PictureSonic3AndKnuckles},
    OutcomeFacts{SingleBonusStage, "Single Bonus Stage", "imgSKB", MessageId::PictureSingleBonusStage},
};

// A header could otherwise be two kinds at once, or a code two kinds.
constexpr bool KindsAreDistinct() {
    for (std::size_t a = 0; a < kKinds.size(); ++a) {
        // The unknown kind's code is reserved: a row using it would make KindOfCode return that
        // row's kind for "?".
        if (kKinds[a].Code.empty() || kKinds[a].Code == kUnknownKind.Code) return false;
        // The first signature has to be filled in, or the kind could never be identified by it.
        // The second may stay empty, and both the comparison below and TypeOfCart skip it then.
        if (kKinds[a].Signatures[0].SerialPrefix.empty()) return false;
        for (std::size_t b = a + 1; b < kKinds.size(); ++b) {
            if (kKinds[a].Code == kKinds[b].Code) return false;
            for (const HeaderSignature& x : kKinds[a].Signatures) {
                for (const HeaderSignature& y : kKinds[b].Signatures) {
                    // Two kinds clash only when serial prefix and name both agree. Sonic1 and
                    // Sonic2Beta share "GM 00001009-" but differ in name, while the two Spinball
                    // kinds share a name but differ in prefix, so both pairs pass.
                    if (!x.SerialPrefix.empty() && x.SerialPrefix == y.SerialPrefix && x.Name == y.Name) return false;
                }
            }
        }
    }
    return true;
}
static_assert(KindsAreDistinct(), "every kind needs its own code and a signature no other kind has");

// A picture is described the same wherever it is shown.
constexpr bool SharedPicturesShareTheirWords() {
    // DescriptionOfPicture returns the words of the first row with a given picture, which is right
    // for the later rows only while they agree. "imgSB" is the picture two kinds share.
    for (const CartKind& a : kKinds) {
        for (const CartKind& b : kKinds) {
            if (a.Picture == b.Picture && a.Description != b.Description) return false;
        }
    }
    return true;
}
static_assert(SharedPicturesShareTheirWords(), "kinds that show one picture describe it alike");

// Lets FactsOfOutcome index without a search. It tests the rows that exist, so an enumerator added
// without a row is not noticed here.
constexpr bool EveryOutcomeInItsPlace() {
    for (std::size_t i = 0; i < kOutcomes.size(); ++i) {
        if (static_cast<std::size_t>(kOutcomes[i].Outcome) != i) return false;
    }
    return true;
}
static_assert(EveryOutcomeInItsPlace(), "outcomes are listed in the order of their enumeration");

// A kind's handle is its row's place.
constexpr bool EveryKindInItsPlace() {
    for (std::size_t i = 0; i < kKinds.size(); ++i) {
        if (static_cast<std::size_t>(kKinds[i].Id) != i) return false;
    }
    // Unknown must equal the number of rows, now 8, which makes it the first index past the table.
    // A kind added to the enumeration without a row breaks this equality and stops the build.
    return static_cast<std::size_t>(kUnknownKind.Id) == kKinds.size();
}
static_assert(EveryKindInItsPlace(), "kinds are listed in the order of their enumeration, the unknown kind last");

}  // namespace

// The span views a table that lasts as long as the program, so callers may keep it. The unknown
// kind is not in it.
std::span<const CartKind> CartKinds() { return kKinds; }

// Unknown, with index 8, fails the bounds test and gets the unknown row, as would a value cast
// from outside the enumeration.
const CartKind& FactsOfKind(CartKindId Kind) {
    const auto index = static_cast<std::size_t>(Kind);
    return index < kKinds.size() ? kKinds[index] : kUnknownKind;
}

// The match is exact, case included: "S2B" finds Sonic2Beta, while "s2b" gives Unknown.
CartKindId KindOfCode(std::string_view Code) {
    for (const CartKind& kind : kKinds) {
        if (kind.Code == Code) return kind.Id;
    }
    return CartKindId::Unknown;
}

const CartKind& UnknownKind() { return kUnknownKind; }

// There is no bounds test, so Outcome must be one of the enumerators.
const OutcomeFacts& FactsOfOutcome(LockOnOutcome Outcome) { return kOutcomes[static_cast<std::size_t>(Outcome)]; }

MessageId DescriptionOfPicture(std::string_view Picture) {
    for (const CartKind& kind : kKinds) {
        if (kind.Picture == Picture) return kind.Description;
    }
    for (const OutcomeFacts& outcome : kOutcomes) {
        if (outcome.Picture == Picture) return outcome.Description;
    }
    return kUnknownKind.Description;
}

// Rows that share a picture add it once, at its first appearance: the 13 rows, 8 kinds, 4 outcomes
// and the unknown kind, give 12 pictures. The views point at string literals and stay valid after
// the vector is gone.
std::vector<std::string_view> CataloguePictures() {
    std::vector<std::string_view> pictures;
    const auto add = [&pictures](std::string_view Picture) {
        if (std::find(pictures.begin(), pictures.end(), Picture) == pictures.end()) pictures.push_back(Picture);
    };
    for (const CartKind& kind : kKinds) add(kind.Picture);
    for (const OutcomeFacts& outcome : kOutcomes) add(outcome.Picture);
    add(kUnknownKind.Picture);
    return pictures;
}

}  // namespace orvendel
