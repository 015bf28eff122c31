// A ROM 2 over the size a front end can keep in memory is refused when chosen.

#include <gtest/gtest.h>

#include "app/image_size_limit.h"
#include "core/message_text.h"

namespace orvendel {
namespace {

constexpr std::uint64_t kMiB = 1024 * 1024;

// Fills in the status, the location and the length and leaves the other fields at their defaults,
// so results can differ between rows only through the table's values.
ImageChoice AcceptedOf(ImageLocation Location, std::uint64_t Length) {
    ImageChoice choice;
    choice.Status = ChoiceStatus::Accepted;
    choice.Image.Location = std::move(Location);
    choice.Image.Identity.Cart.Length = Length;
    return choice;
}

// The limit itself still passes: 256 MiB is accepted, one byte more is refused. That refusal gives
// the size as 257 MiB, so a part of a MiB counts as a whole one and the message does not name the
// same figure twice. Of a path just the last name is shown, 2/big.bin as big.bin.
TEST(ImageSizeLimit, RefusesOnlyAnAcceptedImageOverTheLimitNamingItTheLimitAndItsSize) {
    const struct {
        ImageLocation Location;
        std::uint64_t Length;
        std::string_view Text;  // empty: accepted as it was
    } cases[] = {
        {{"big.bin", ""}, 256 * kMiB, ""},
        {{"2/big.bin", ""},
         256 * kMiB + 1,
         "Could not use \"big.bin\": ROM 2 can be at most 256 MiB here, as the result is kept in memory "
         "(this one is 257 MiB)."},
        {{"roms.zip", "big.bin"},
         600 * kMiB,
         "Could not use \"big.bin in roms.zip\": ROM 2 can be at most 256 MiB here, as the result is kept in "
         "memory (this one is 600 MiB)."},
    };
    for (const auto& c : cases) {
        const ImageChoice choice = LimitRom2Length(AcceptedOf(c.Location, c.Length), 256 * kMiB);
        if (c.Text.empty()) {
            EXPECT_EQ(choice.Status, ChoiceStatus::Accepted) << c.Length;
            EXPECT_EQ(choice.Image.Identity.Cart.Length, c.Length);
        } else {
            EXPECT_EQ(choice.Status, ChoiceStatus::Refused) << c.Length;
            EXPECT_EQ(MessageText(choice.Title), "Error");
            EXPECT_EQ(MessageText(choice.Text), c.Text);
        }
    }
    // A refusal for another reason keeps its own words.
    ImageChoice refused;
    // 600 MiB is over the limit, so only the status already being Refused can keep the text as it
    // is.
    refused.Status = ChoiceStatus::Refused;
    refused.Text = Message::Plain("You must have ROM 1 as Sonic & Knuckles.");
    refused.Image.Identity.Cart.Length = 600 * kMiB;
    EXPECT_EQ(LimitRom2Length(refused, 256 * kMiB).Text, refused.Text);
}

}  // namespace
}  // namespace orvendel
