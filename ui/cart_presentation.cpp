#include "ui/cart_presentation.h"

#include "ui/core_text.h"

#include <string_view>

#include "core/cart_catalogue.h"
#include "core/lock_on_rules.h"

namespace orvendel {

CartPresentation PresentRom2(const CartType& Type) {
    const CartKind& kind = KindOfCode(Type);
    return {CoreText(kind.DisplayName), CoreText(kind.Picture)};
}

CartPresentation PresentLockOnOutcome(const CartType& Type) {
    const OutcomeFacts& outcome = FactsOfOutcome(PredictLockOnOutcome(Type));
    return {CoreText(outcome.Title), CoreText(outcome.Picture)};
}

QString PictureDescription(const QString& Picture) { return CoreText(DescriptionOfPicture(Picture.toStdString())); }

}  // namespace orvendel
