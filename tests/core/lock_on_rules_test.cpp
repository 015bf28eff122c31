#include "lock_on_rules.h"

#include <gtest/gtest.h>

#include <string>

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

TEST(LockOnRules, NamesAndOutcomesPerCode) {
    struct Case {
        const char* Code;
        std::string_view Name;
        std::string_view Outcome;
    };
    const Case cases[] = {
        {"S1", "Sonic the Hedgehog 1", "Full 3-D Bonus Stage Game"},
        {"S2", "Sonic the Hedgehog 2", "Knuckles in Sonic 2"},
        {"S2B", "Sonic the Hedgehog 2 \xC3\x9F" "ETA", "Full 3-D Bonus Stage Game"},
        {"S3", "Sonic the Hedgehog 3", "Sonic 3 & Knuckles"},
        {"SK", "Sonic & Knuckles", "Single Bonus Stage"},
        {"SCR", "Sonic Crackers", "Single Bonus Stage"},
        {"SB", "Sonic Spinball", "Single Bonus Stage"},
        {"SSB", "Sonic Spinball \xC3\x9F" "ETA", "Single Bonus Stage"},
        {"?", "Unknown ROM Image", "Single Bonus Stage"},
        {"s2", "Unknown ROM Image", "Single Bonus Stage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Code);
        EXPECT_EQ(CartDisplayName(c.Code), c.Name);
        EXPECT_EQ(LockOnOutcomeTitle(PredictLockOnOutcome(c.Code)), c.Outcome);
        EXPECT_EQ(NeedsSecondaryData(c.Code), std::string_view(c.Code) == "S2");
    }
    EXPECT_EQ(CartDisplayName(""), "Unknown ROM Image");
}

}  // namespace
