#pragma once

#include <QString>

#include "core/cart_identification.h"

namespace orvendel {

// A name and a stored picture to show for a cartridge or a result.
struct CartPresentation {
    QString Title;
    QString Picture;
};

// How an accepted ROM 2 is shown.
CartPresentation PresentRom2(CartKindId Type);

// The cartridge that ROM 1 locked on to a ROM 2 of this type becomes.
CartPresentation PresentLockOnOutcome(CartKindId Type);

// What a stored picture shows, in words for a screen reader.
QString PictureDescription(const QString& Picture);

}  // namespace orvendel
