#include "cart_presentation.h"

#include "core_text.h"

#include <string_view>

#include "core/cart_catalogue.h"
#include "lock_on_rules.h"

namespace {}  // namespace

CartPresentation PresentRom2(const CartType& Type) {
    const orvendel::CartKind& kind = orvendel::KindOfCode(Type);
    return {CoreText(kind.DisplayName), CoreText(kind.Picture)};
}

CartPresentation PresentLockOnOutcome(const CartType& Type) {
    const orvendel::OutcomeFacts& outcome = orvendel::FactsOfOutcome(PredictLockOnOutcome(Type));
    return {CoreText(outcome.Title), CoreText(outcome.Picture)};
}

QString PictureDescription(const QString& Picture) {
    return CoreText(orvendel::DescriptionOfPicture(Picture.toStdString()));
}
