/*
 * Holds the rules for combining two cartridge images against tables of cases: which image is
 * refused in which place and in what words, what each type is said to yield, and how a type is
 * told from a header. Two small helpers build a cartridge from a type and a length and render a
 * message, so that expectations compare the words a reader sees. The last test starts from a built
 * image, reads its serial and title back, and checks the type, code, name and outcome that follow.
 * The expected words are English, so the user language must be English while these run.
 */
#include "core/lock_on_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/message_text.h"
#include "tests/support/cart_image_builder.h"
#include "tests/support/cart_kind_printing.h"

namespace orvendel {

namespace {

// The refusals are tested on type and length alone, so the two leading strings are left blank.
Cartridge Cart(CartType Type, std::uint64_t Length) { return {"", "", Type, Length}; }

// No style is given, so the text comes out in the user language.
std::string Shown(MessageId Id) { return MessageText(Message(Id)); }

// A result that is a cartridge keeps its title in every language; one named
// in words is said in the reader's.
TEST(LockOnRules, ResultsNamedInWordsAreTranslatedTitlesAreNot) {
    using enum LockOnOutcome;
    for (const LanguageFacts& language : Languages()) {
        SCOPED_TRACE(language.Catalogue);
        MessageStyle style;
        style.Lang = language.Lang;
        const auto named = [&style](LockOnOutcome Outcome) { return MessageText(LockOnOutcomeTitle(Outcome), style); };
        EXPECT_EQ(named(Sonic3AndKnuckles), "Sonic 3 & Knuckles");
        EXPECT_EQ(named(KnucklesInSonic2), "Knuckles in Sonic 2");
        for (const LockOnOutcome described : {FullBonusStageGame, SingleBonusStage}) {
            // Both sides must agree in English and differ in every other language, so a
            // translation left the same as the English words fails here.
            EXPECT_EQ(named(described) == MessageText(LockOnOutcomeTitle(described)),
                      language.Lang == Language::English);
        }
    }
}

TEST(LockOnRules, RefusesByPlaceCodeAndLength) {
    struct Case {
        const char* Label;
        Cartridge Image;
        std::optional<std::string> AsRom1;  // refusal text, none when accepted
        std::optional<std::string> AsRom2;
    };
    const std::string lockedOn = "You can not combine a ROM that is already locked on.";
    const std::string notSk = "You must have ROM 1 as Sonic & Knuckles.";
    // The length limit belongs to one type: Sonic & Knuckles passes in both places at 2097152
    // bytes and is refused in both at 2097153, while Sonic 3 at 4194304 bytes is still accepted as
    // ROM 2 and refused as ROM 1 only for its type.
    const Case cases[] = {
        {"S&K of exactly 2 MiB", Cart(CartType::SonicAndKnuckles, 2097152), std::nullopt, std::nullopt},
        {"S&K one byte longer", Cart(CartType::SonicAndKnuckles, 2097153), lockedOn, lockedOn},
        {"Sonic 2", Cart(CartType::Sonic2, 1048576), notSk, std::nullopt},
        {"long Sonic 3 is not combined", Cart(CartType::Sonic3, 4194304), notSk, std::nullopt},
        {"unknown", Cart(CartType::Unknown, 10), notSk, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        const auto rom1 = RefusalAsRom1(c.Image);
        const auto rom2 = RefusalAsRom2(c.Image);
        // Comparing optionals makes a missing refusal and an unexpected one both fail; wrapping
        // the text gives the two arms of the conditional a common type, which a string and nullopt
        // lack.
        EXPECT_EQ(rom1 ? std::optional(Shown(rom1->Text)) : std::nullopt, c.AsRom1);
        EXPECT_EQ(rom2 ? std::optional(Shown(rom2->Text)) : std::nullopt, c.AsRom2);
    }
    // The loop compares only the refusals' texts, so their titles are checked here.
    EXPECT_EQ(Shown(kAlreadyLockedOn.Title), "Lock-On Error");
    EXPECT_EQ(Shown(kRom1NotSonicAndKnuckles.Title), "Error");
}

// One row per catalogued type, with a header as it stands in a file; the
// unknown type and a near-miss code have none. Type and code map both ways.
TEST(LockOnRules, NamesAndOutcomesPerType) {
    struct Case {
        const char* Code;
        CartType Type;
        std::string Serial;
        std::string HeaderName;
        std::string_view Name;
        std::string_view Outcome;
        // Defaults to false, so a row says it only where it is true, as the Sonic 2 row does.
        bool NeedsSecondaryData = false;
    };
    using enum CartType;
    const std::string s1 = "SONIC THE               HEDGEHOG";
    // Sonic 2 and its beta share this title, so only the serial can tell their two rows apart.
    const std::string s2 = "SONIC THE             HEDGEHOG 2";
    // The escapes are octal because a hexadecimal one has no length limit: in the beta names it
    // would take the E of ETA as another digit. An octal escape ends after three digits.
    const Case cases[] = {
        {"S1", Sonic1, "GM 00004049-01", s1, "Sonic the Hedgehog 1", "Full 3-D Bonus Stage Game"},
        {"S2", Sonic2, "GM 00001051-02", s2, "Sonic the Hedgehog 2", "Knuckles in Sonic 2", true},
        {"S2B", Sonic2Beta, "GM 00001009-00", s2, "Sonic the Hedgehog 2 \303\237ETA", "Full 3-D Bonus Stage Game"},
        {"S3", Sonic3, "GM MK-1079 -00", "SONIC THE             HEDGEHOG 3", "Sonic the Hedgehog 3",
         "Sonic 3 & Knuckles"},
        {"SK", SonicAndKnuckles, "GM MK-1563 -00", "SONIC & KNUCKLES", "Sonic & Knuckles", "Single Bonus Stage"},
        {"SCR", SonicCrackers, "GM XXXXXXXX-00", "SONIC STUDIUM", "Sonic Crackers", "Single Bonus Stage"},
        {"SB", SonicSpinball, "GN NK-1\0013\001 -00", "SONIC SPINBALL", "Sonic Spinball", "Single Bonus Stage"},
        {"SSB", SonicSpinballBeta, "GM T-????? -00", "SONIC SPINBALL", "Sonic Spinball \303\237ETA",
         "Single Bonus Stage"},
        {"?", Unknown, "GM 12345678-00", "SOME OTHER GAME", "Unknown ROM Image", "Single Bonus Stage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Code);
        // Going through a built image covers the reading of the serial and title along with the
        // matching of them.
        const std::string image = BuildCartImage({c.Serial, c.HeaderName}, 0x200);
        EXPECT_EQ(TypeOfCart(GetSerialNumber(image), GetTitle(image)), c.Type);
        EXPECT_EQ(TypeOfCode(c.Code), c.Type);
        EXPECT_EQ(FactsOfType(c.Type).Code, c.Code);
        EXPECT_EQ(FactsOfType(c.Type).Id, c.Type);
        EXPECT_EQ(CartDisplayName(c.Type), c.Name);
        EXPECT_EQ(MessageText(LockOnOutcomeTitle(PredictLockOnOutcome(c.Type))), c.Outcome);
        EXPECT_EQ(NeedsSecondaryData(c.Type), c.NeedsSecondaryData);
    }
    // A code is matched exactly: a change of case, a trailing space or a longer name gives the
    // unknown type, not the nearest one.
    for (const char* other : {"s2", "", "S2 ", "Sonic2"}) {
        EXPECT_EQ(TypeOfCode(other), Unknown) << "code \"" << other << "\"";
    }

    // Walks the catalogue instead of the table above, so a type added there without a row fails.
    for (const CartFacts& cart : CartCatalogue()) {
        const bool listed =
            std::any_of(std::begin(cases), std::end(cases), [&cart](const Case& c) { return c.Type == cart.Id; });
        EXPECT_TRUE(listed) << "no row above for the catalogued type " << cart.Code;
    }
}

}  // namespace

}  // namespace orvendel
