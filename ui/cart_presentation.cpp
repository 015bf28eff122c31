#include "cart_presentation.h"

#include <array>
#include <string_view>

#include "lock_on_rules.h"

namespace {

struct CartPicture {
    std::string_view Code;
    const char* Picture;
};

constexpr std::array kRom2Pictures{
    CartPicture{"S1", "imgS1"},   CartPicture{"S2", "imgS2"},   CartPicture{"S2B", "imgS2B"},
    CartPicture{"S3", "imgS3"},   CartPicture{"SK", "imgSK"},   CartPicture{"SCR", "imgSCR"},
    CartPicture{"SB", "imgSB"},   CartPicture{"SSB", "imgSB"},
};
constexpr char kUnknownPicture[] = "imgUnknown";

struct OutcomePicture {
    LockOnOutcome Outcome;
    const char* Picture;
};

constexpr std::array kOutcomePictures{
    OutcomePicture{LockOnOutcome::FullBonusStageGame, "imgS1K"},
    OutcomePicture{LockOnOutcome::KnucklesInSonic2, "imgS2K"},
    OutcomePicture{LockOnOutcome::Sonic3AndKnuckles, "imgS3K"},
    OutcomePicture{LockOnOutcome::SingleBonusStage, "imgSKB"},
};

struct PictureWords {
    const char* Picture;
    const char* Description;
};

constexpr std::array kPictureWords{
    PictureWords{"imgS1", "Sonic the Hedgehog cartridge"},
    PictureWords{"imgS2", "Sonic the Hedgehog 2 cartridge"},
    PictureWords{"imgS2B", "Sonic the Hedgehog 2 beta cartridge"},
    PictureWords{"imgS3", "Sonic the Hedgehog 3 cartridge"},
    PictureWords{"imgSK", "Sonic & Knuckles cartridge"},
    PictureWords{"imgSCR", "Sonic Crackers cartridge"},
    PictureWords{"imgSB", "Sonic Spinball cartridge"},
    PictureWords{"imgS1K", "Sonic & Knuckles locked on: the full 3-D bonus stage game"},
    PictureWords{"imgS2K", "Knuckles in Sonic 2 cartridge"},
    PictureWords{"imgS3K", "Sonic 3 & Knuckles cartridge"},
    PictureWords{"imgSKB", "Sonic & Knuckles locked on: a single bonus stage"},
};
constexpr char kUnknownDescription[] = "Unknown cartridge";

QString Utf8(std::string_view Text) { return QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size())); }

}  // namespace

CartPresentation PresentRom2(const CartType& Type) {
    const char* picture = kUnknownPicture;
    for (const CartPicture& row : kRom2Pictures) {
        if (row.Code == Type) picture = row.Picture;
    }
    return {Utf8(CartDisplayName(Type)), QString::fromLatin1(picture)};
}

CartPresentation PresentLockOnOutcome(const CartType& Type) {
    const LockOnOutcome outcome = PredictLockOnOutcome(Type);
    const char* picture = kUnknownPicture;
    for (const OutcomePicture& row : kOutcomePictures) {
        if (row.Outcome == outcome) picture = row.Picture;
    }
    return {Utf8(LockOnOutcomeTitle(outcome)), QString::fromLatin1(picture)};
}

QString PictureDescription(const QString& Picture) {
    for (const PictureWords& row : kPictureWords) {
        if (Picture == QLatin1String(row.Picture)) return QString::fromLatin1(row.Description);
    }
    return QString::fromLatin1(kUnknownDescription);
}
