#include "lock_on_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "cart_image_builder.h"

namespace {

CartridgeFile Cart(const std::string& Type, std::uint64_t Length) { return {"", "", Type, Length}; }

TEST(LockOnRules, RefusesByPlaceCodeAndLength) {
    struct Case {
        const char* Label;
        CartridgeFile Image;
        std::optional<std::string_view> AsRom1;  // refusal text, none when accepted
        std::optional<std::string_view> AsRom2;
    };
    const Case cases[] = {
        {"S&K of exactly 2 MiB", Cart("SK", 2097152), std::nullopt, std::nullopt},
        {"S&K one byte longer", Cart("SK", 2097153), kAlreadyLockedOn.Text, kAlreadyLockedOn.Text},
        {"Sonic 2", Cart("S2", 1048576), kRom1NotSonicAndKnuckles.Text, std::nullopt},
        {"long Sonic 3 is not combined", Cart("S3", 4194304), kRom1NotSonicAndKnuckles.Text, std::nullopt},
        {"unknown", Cart("?", 10), kRom1NotSonicAndKnuckles.Text, std::nullopt},
        {"unreadable header", Cart("", 10), kRom1NotSonicAndKnuckles.Text, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        const auto rom1 = RefusalAsRom1(c.Image);
        const auto rom2 = RefusalAsRom2(c.Image);
        EXPECT_EQ(rom1 ? std::optional(rom1->Text) : std::nullopt, c.AsRom1);
        EXPECT_EQ(rom2 ? std::optional(rom2->Text) : std::nullopt, c.AsRom2);
    }
    EXPECT_EQ(kAlreadyLockedOn.Title, "Lock-On Error");
    EXPECT_EQ(kRom1NotSonicAndKnuckles.Title, "Error");
}

// One row per catalogued kind, with a header as it stands in a file; the
// unknown and near-miss codes have none.
TEST(LockOnRules, NamesAndOutcomesPerCode) {
    struct Case {
        const char* Code;
        std::string Serial;
        std::string HeaderName;
        std::string_view Name;
        std::string_view Outcome;
        bool NeedsSecondaryData = false;
    };
    const std::string s1 = "SONIC THE               HEDGEHOG";
    const std::string s2 = "SONIC THE             HEDGEHOG 2";
    const Case cases[] = {
        {"S1", "GM 00004049-01", s1, "Sonic the Hedgehog 1", "Full 3-D Bonus Stage Game"},
        {"S2", "GM 00001051-02", s2, "Sonic the Hedgehog 2", "Knuckles in Sonic 2", true},
        {"S2B", "GM 00001009-00", s2, "Sonic the Hedgehog 2 \303\237ETA", "Full 3-D Bonus Stage Game"},
        {"S3", "GM MK-1079 -00", "SONIC THE             HEDGEHOG 3", "Sonic the Hedgehog 3", "Sonic 3 & Knuckles"},
        {"SK", "GM MK-1563 -00", "SONIC & KNUCKLES", "Sonic & Knuckles", "Single Bonus Stage"},
        {"SCR", "GM XXXXXXXX-00", "SONIC STUDIUM", "Sonic Crackers", "Single Bonus Stage"},
        {"SB", "GN NK-1\0013\001 -00", "SONIC SPINBALL", "Sonic Spinball", "Single Bonus Stage"},
        {"SSB", "GM T-????? -00", "SONIC SPINBALL", "Sonic Spinball \303\237ETA", "Single Bonus Stage"},
        {"?", "GM 12345678-00", "SOME OTHER GAME", "Unknown ROM Image", "Single Bonus Stage"},
        {"s2", "", "", "Unknown ROM Image", "Single Bonus Stage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Code);
        if (!c.Serial.empty()) {
            std::istringstream image(BuildCartImage({c.Serial, c.HeaderName}, 0x200));
            const std::string serial = GetSerialNumber(image);
            EXPECT_EQ(TypeOfCart(serial, GetTitle(image)), c.Code);
        }
        EXPECT_EQ(CartDisplayName(c.Code), c.Name);
        EXPECT_EQ(LockOnOutcomeTitle(PredictLockOnOutcome(c.Code)), c.Outcome);
        EXPECT_EQ(NeedsSecondaryData(c.Code), c.NeedsSecondaryData);
    }
    EXPECT_EQ(CartDisplayName(""), "Unknown ROM Image");

    for (const orvendel::CartKind& kind : orvendel::CartKinds()) {
        const bool listed =
            std::any_of(std::begin(cases), std::end(cases), [&kind](const Case& c) { return c.Code == kind.Code; });
        EXPECT_TRUE(listed) << "no row above for the catalogued kind " << kind.Code;
    }
}

}  // namespace
