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
