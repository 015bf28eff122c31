#include "cart_presentation.h"

#include <array>
#include <string_view>

namespace {

struct PresentationRow {
    std::string_view Code;
    const char* Title;  // UTF-8
    const char* Picture;
};

constexpr std::array kRom2Rows{
    PresentationRow{"S1", "Sonic the Hedgehog 1", "imgS1"},
    PresentationRow{"S2", "Sonic the Hedgehog 2", "imgS2"},
    PresentationRow{"S2B", "Sonic the Hedgehog 2 \u00DFETA", "imgS2B"},
    PresentationRow{"S3", "Sonic the Hedgehog 3", "imgS3"},
    PresentationRow{"SK", "Sonic & Knuckles", "imgSK"},
    PresentationRow{"SCR", "Sonic Crackers", "imgSCR"},
    PresentationRow{"SB", "Sonic Spinball", "imgSB"},
    PresentationRow{"SSB", "Sonic Spinball \u00DFETA", "imgSB"},
};
constexpr PresentationRow kUnknownRom2{"", "Unknown ROM Image", "imgUnknown"};

constexpr std::array kLockOnRows{
    PresentationRow{"S1", "Full 3-D Bonus Stage Game", "imgS1K"},
    PresentationRow{"S2B", "Full 3-D Bonus Stage Game", "imgS1K"},
    PresentationRow{"S2", "Knuckles in Sonic 2", "imgS2K"},
    PresentationRow{"S3", "Sonic 3 & Knuckles", "imgS3K"},
};
constexpr PresentationRow kOtherLockOn{"", "Single Bonus Stage", "imgSKB"};

template <std::size_t N>
CartPresentation Lookup(const std::array<PresentationRow, N>& Rows, const PresentationRow& Fallback,
                        const CartType& Type) {
    const PresentationRow* found = &Fallback;
    for (const PresentationRow& row : Rows) {
        if (row.Code == Type) {
            found = &row;
            break;
        }
    }
    return {QString::fromUtf8(found->Title), QString::fromLatin1(found->Picture)};
}

}  // namespace

CartPresentation PresentRom2(const CartType& Type) { return Lookup(kRom2Rows, kUnknownRom2, Type); }

CartPresentation PresentLockOnOutcome(const CartType& Type) { return Lookup(kLockOnRows, kOtherLockOn, Type); }
