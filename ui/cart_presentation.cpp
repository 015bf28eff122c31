/*
 * Looks up catalogue and outcome facts by cartridge type and turns their UTF-8 text into the
 * window's strings.
 */
#include "ui/cart_presentation.h"

#include "ui/core_text.h"

#include <string_view>

#include "core/cart_catalogue.h"
#include "core/lock_on_rules.h"
#include "core/message_text.h"

namespace orvendel {

CartPresentation PresentRom2(CartKindId Type) {
    const CartKind& kind = FactsOfKind(Type);
    return {CoreText(kind.DisplayName), CoreText(kind.Picture)};
}

// The outcome is predicted from the type alone; no image is read here.
CartPresentation PresentLockOnOutcome(CartKindId Type) {
    const OutcomeFacts& outcome = FactsOfOutcome(PredictLockOnOutcome(Type));
    return {CoreText(outcome.Title), CoreText(outcome.Picture)};
}

QString PictureDescription(const QString& Picture) {
    return CoreText(MessageText(Message(DescriptionOfPicture(Picture.toStdString()))));
}

}  // namespace orvendel
