/*
 * Holds the fixed tables of cartridge types and lock-on outcomes and answers lookups by
 * enumerator, code or picture name. Both tables are indexed by enumerator value, so the order of
 * their rows matters, and the static_asserts stop the build when a row is out of place or two
 * types could be confused. A type, code or picture that is not found falls back to the unknown
 * cartridge, which is kept outside the table. Everything is constant with static storage, so the
 * references and views handed out stay valid for the whole run.
 */
#include "core/cart_catalogue.h"

#include <algorithm>

namespace orvendel {
namespace {

// The runs of spaces belong to the names; TypesAreDistinct compares them character by character.
constexpr std::string_view kNameS1 = "SONIC THE               HEDGEHOG";
constexpr std::string_view kNameS2 = "SONIC THE             HEDGEHOG 2";
constexpr std::string_view kNameS3 = "SONIC THE             HEDGEHOG 3";
constexpr std::string_view kNameSpinball = "SONIC SPINBALL";
constexpr std::string_view kNameCrackers = "SONIC STUDIUM";
constexpr std::string_view kNameSK = "SONIC & KNUCKLES";

using enum LockOnOutcome;

// Identification tries the types in this order, and the window lists their
// pictures in it; no two types share a signature, so the order never decides
// a type.
constexpr std::array kCatalogue{
    CartFacts{.Id = CartType::Sonic1,
              .Code = "S1",
              .Signatures = {{{"GM 00001009-", kNameS1}, {"GM 00004049-", kNameS1}}},
              .DisplayName = "Sonic the Hedgehog 1",
              .Picture = "imgS1",
              .Description = MessageId::PictureSonic1,
              .Outcome = FullBonusStageGame,
              .NeedsSecondaryData = false},
    CartFacts{.Id = CartType::Sonic2,
              .Code = "S2",
              .Signatures = {{{"GM 00001051-", kNameS2}}},
              .DisplayName = "Sonic the Hedgehog 2",
              .Picture = "imgS2",
              .Description = MessageId::PictureSonic2,
              .Outcome = KnucklesInSonic2,
              .NeedsSecondaryData = true},
    CartFacts{.Id = CartType::Sonic2Beta,
              .Code = "S2B",
              .Signatures = {{{"GM 00001009-", kNameS2}, {"GM 00004049-", kNameS2}}},
              .DisplayName = "Sonic the Hedgehog 2 \303\237ETA",
              .Picture = "imgS2B",
              .Description = MessageId::PictureSonic2Beta,
              .Outcome = FullBonusStageGame,
              .NeedsSecondaryData = false},
    CartFacts{.Id = CartType::Sonic3,
              .Code = "S3",
              .Signatures = {{{"GM MK-1079 -", kNameS3}}},
              .DisplayName = "Sonic the Hedgehog 3",
              .Picture = "imgS3",
              .Description = MessageId::PictureSonic3,
              .Outcome = Sonic3AndKnuckles,
              .NeedsSecondaryData = false},
    CartFacts{.Id = CartType::SonicAndKnuckles,
              .Code = "SK",
              .Signatures = {{{"GM MK-1563 -", kNameSK}}},
              .DisplayName = "Sonic & Knuckles",
              .Picture = "imgSK",
              .Description = MessageId::PictureSonicAndKnuckles,
              .Outcome = SingleBonusStage,
              .NeedsSecondaryData = false},
    CartFacts{.Id = CartType::SonicCrackers,
              .Code = "SCR",
              .Signatures = {{{"GM XXXXXXXX-", kNameCrackers}}},
              .DisplayName = "Sonic Crackers",
              .Picture = "imgSCR",
              .Description = MessageId::PictureSonicCrackers,
              .Outcome = SingleBonusStage,
              .NeedsSecondaryData = false},
    CartFacts{.Id = CartType::SonicSpinball,
              .Code = "SB",
              .Signatures = {{{"GN NK-1\0013\001 -", kNameSpinball}}},
              .DisplayName = "Sonic Spinball",
              .Picture = "imgSB",
              .Description = MessageId::PictureSonicSpinball,
              .Outcome = SingleBonusStage,
              .NeedsSecondaryData = false},
    CartFacts{.Id = CartType::SonicSpinballBeta,
              .Code = "SSB",
              .Signatures = {{{"GM T-????? -", kNameSpinball}}},
              .DisplayName = "Sonic Spinball \303\237ETA",
              .Picture = "imgSB",
              .Description = MessageId::PictureSonicSpinball,
              .Outcome = SingleBonusStage,
              .NeedsSecondaryData = false},
};

// Not a row of kCatalogue, so code that walks the catalogue never meets it. Its enumerator equals
// the number of rows, now 8.
constexpr CartFacts kUnknownCart{.Id = CartType::Unknown,
                                 .Code = "?",
                                 .Signatures = {},
                                 .DisplayName = "Unknown ROM Image",
                                 .Picture = "imgUnknown",
                                 .Description = MessageId::PictureUnknown,
                                 .Outcome = SingleBonusStage,
                                 .NeedsSecondaryData = false};

// Each row is named in one of two ways: by a Title, with Verbatim as its Name, or by a message
// alone, with an empty Title.
constexpr std::array kOutcomes{
    OutcomeFacts{
        FullBonusStageGame, {}, MessageId::OutcomeFullBonusStageGame, "imgS1K", MessageId::PictureFullBonusStageGame},
    OutcomeFacts{KnucklesInSonic2, "Knuckles in Sonic 2", MessageId::Verbatim, "imgS2K",
                 MessageId::PictureKnucklesInSonic2},
    OutcomeFacts{Sonic3AndKnuckles, "Sonic 3 & Knuckles", MessageId::Verbatim, "imgS3K",
                 MessageId::PictureSonic3AndKnuckles},
    OutcomeFacts{
        SingleBonusStage, {}, MessageId::OutcomeSingleBonusStage, "imgSKB", MessageId::PictureSingleBonusStage},
};

// A header could otherwise be two types at once, or a code two types.
constexpr bool TypesAreDistinct() {
    for (std::size_t a = 0; a < kCatalogue.size(); ++a) {
        // The unknown type's code is reserved: a row that used "?" would make TypeOfCode("?")
        // return a real type.
        if (kCatalogue[a].Code.empty() || kCatalogue[a].Code == kUnknownCart.Code) return false;
        if (kCatalogue[a].Signatures[0].SerialPrefix.empty()) return false;
        for (std::size_t b = a + 1; b < kCatalogue.size(); ++b) {
            if (kCatalogue[a].Code == kCatalogue[b].Code) return false;
            for (const HeaderSignature& x : kCatalogue[a].Signatures) {
                for (const HeaderSignature& y : kCatalogue[b].Signatures) {
                    // Prefix and name must both match to count as a clash. Sonic1 and Sonic2Beta
                    // share the prefix "GM 00001009-" and differ by name, while Sonic2 and
                    // Sonic2Beta share a name and differ by prefix. Empty prefixes are unused
                    // places in Signatures; without the skip, two types with one signature each
                    // would seem to clash.
                    if (!x.SerialPrefix.empty() && x.SerialPrefix == y.SerialPrefix && x.Name == y.Name) return false;
                }
            }
        }
    }
    return true;
}
static_assert(TypesAreDistinct(), "every type needs its own code and a signature no other type has");

// A picture is described the same wherever it is shown.
constexpr bool SharedPicturesShareTheirWords() {
    for (const CartFacts& a : kCatalogue) {
        for (const CartFacts& b : kCatalogue) {
            // Both Spinball rows show imgSB, for example. DescriptionOfPicture returns the first
            // row's words, which is right only while the rows agree.
            if (a.Picture == b.Picture && a.Description != b.Description) return false;
        }
    }
    return true;
}
static_assert(SharedPicturesShareTheirWords(), "types that show one picture describe it alike");

// FactsOfOutcome uses the enumerator as an index, so a row moved without its enumerator would
// return another outcome's facts.
constexpr bool EveryOutcomeInItsPlace() {
    for (std::size_t i = 0; i < kOutcomes.size(); ++i) {
        if (static_cast<std::size_t>(kOutcomes[i].Outcome) != i) return false;
    }
    return true;
}
static_assert(EveryOutcomeInItsPlace(), "outcomes are listed in the order of their enumeration");

constexpr bool EveryOutcomeNamedOnce() {
    for (const OutcomeFacts& outcome : kOutcomes) {
        // The two tests must differ. Equal means either no name at all (empty Title with Verbatim)
        // or two names (a Title and a message). "Sonic 3 & Knuckles" with Verbatim compares false
        // with true and passes.
        if (outcome.Title.empty() == (outcome.Name == MessageId::Verbatim)) return false;
    }
    return true;
}
static_assert(EveryOutcomeNamedOnce(), "an outcome has either a cartridge's title or words for its name");

// A type's handle is its row's place.
constexpr bool EveryTypeInItsPlace() {
    for (std::size_t i = 0; i < kCatalogue.size(); ++i) {
        if (static_cast<std::size_t>(kCatalogue[i].Id) != i) return false;
    }
    // Unknown has to come right after the last row. A new type therefore needs its enumerator
    // before Unknown and its row at the same place in the table.
    return static_cast<std::size_t>(kUnknownCart.Id) == kCatalogue.size();
}
static_assert(EveryTypeInItsPlace(), "types are listed in the order of their enumeration, the unknown type last");

}  // namespace

// The unknown cartridge is not in the span; callers that need it use UnknownCartFacts.
std::span<const CartFacts> CartCatalogue() { return kCatalogue; }

const CartFacts& FactsOfType(CartType Type) {
    const auto index = static_cast<std::size_t>(Type);
    // Any value past the table gives the unknown cartridge: with 8 rows, Unknown is 8, and 8 < 8
    // fails.
    return index < kCatalogue.size() ? kCatalogue[index] : kUnknownCart;
}

// The match is exact, so "s1" is Unknown although "S1" is Sonic1. An empty code is Unknown too, as
// no row may have one.
CartType TypeOfCode(std::string_view Code) {
    for (const CartFacts& cart : kCatalogue) {
        if (cart.Code == Code) return cart.Id;
    }
    return CartType::Unknown;
}

const CartFacts& UnknownCartFacts() { return kUnknownCart; }

// There is no range check here, unlike in FactsOfType: Outcome must be one of the enumerators
// listed in kOutcomes.
const OutcomeFacts& FactsOfOutcome(LockOnOutcome Outcome) { return kOutcomes[static_cast<std::size_t>(Outcome)]; }

// Cartridges are searched before outcomes. The unknown cartridge's own picture needs no search,
// since the fallback already returns its description.
MessageId DescriptionOfPicture(std::string_view Picture) {
    for (const CartFacts& cart : kCatalogue) {
        if (cart.Picture == Picture) return cart.Description;
    }
    for (const OutcomeFacts& outcome : kOutcomes) {
        if (outcome.Picture == Picture) return outcome.Description;
    }
    return kUnknownCart.Description;
}

std::vector<std::string_view> CataloguePictures() {
    std::vector<std::string_view> pictures;
    const auto add = [&pictures](std::string_view Picture) {
        // Keeps the first appearance of each picture, so the result follows table order. The 8
        // cartridge rows give 7 pictures, because imgSB appears twice; 4 outcomes and the unknown
        // cartridge bring the list to 12.
        if (std::find(pictures.begin(), pictures.end(), Picture) == pictures.end()) pictures.push_back(Picture);
    };
    for (const CartFacts& cart : kCatalogue) add(cart.Picture);
    for (const OutcomeFacts& outcome : kOutcomes) add(outcome.Picture);
    add(kUnknownCart.Picture);
    return pictures;
}

}  // namespace orvendel
