// A ROM 2 over the size a front end can keep in memory is refused when chosen.

#include <gtest/gtest.h>

#include "app/image_size_limit.h"
#include "core/message_text.h"

namespace orvendel {
namespace {

constexpr std::uint64_t kMiB = 1024 * 1024;

// Sets just the whereabouts and the length. No file is made, so a case of 600 MiB costs no disk or
// memory.
ImageCandidate ImageOf(ImageLocation Location, std::uint64_t Length) {
    ImageCandidate image;
    image.Location = std::move(Location);
    image.Identity.Cart.Length = Length;
    return image;
}

// The limit itself is accepted: 256 MiB passes and one byte more is refused. That size is shown
// rounded up, as 257 MiB, because rounding down would report 256 MiB as over a limit of 256 MiB.
// The folder in "2/big.bin" is left out of the name.
TEST(ImageSizeLimit, RefusesOnlyAnImageOverTheLimitNamingItTheLimitAndItsSize) {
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
        const std::optional<Notice> refusal = Rom2LengthRefusal(ImageOf(c.Location, c.Length), 256 * kMiB);
        if (c.Text.empty()) {
            EXPECT_FALSE(refusal) << c.Length;
        } else {
            // Stops the test when no refusal came back, as the checks below dereference it.
            ASSERT_TRUE(refusal) << c.Length;
            EXPECT_EQ(refusal->Kind, Notice::Tone::Error);
            EXPECT_EQ(MessageText(refusal->Title), "Error");
            EXPECT_EQ(MessageText(refusal->Text), c.Text);
        }
    }
}

}  // namespace
}  // namespace orvendel
