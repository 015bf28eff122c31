#include "cart_presentation.h"

#include <string_view>

#include "core/cart_catalogue.h"
#include "lock_on_rules.h"

namespace {

QString Utf8(std::string_view Text) { return QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size())); }

}  // namespace

CartPresentation PresentRom2(const CartType& Type) {
    const orvendel::CartKind& kind = orvendel::KindOfCode(Type);
    return {Utf8(kind.DisplayName), Utf8(kind.Picture)};
}

CartPresentation PresentLockOnOutcome(const CartType& Type) {
    const orvendel::OutcomeFacts& outcome = orvendel::FactsOfOutcome(PredictLockOnOutcome(Type));
    return {Utf8(outcome.Title), Utf8(outcome.Picture)};
}

QString PictureDescription(const QString& Picture) {
    return Utf8(orvendel::DescriptionOfPicture(Picture.toStdString()));
}
