/*
 * Sizes text in pixels and narrows a label's font until its text fits.
 */
#include "window_font.h"

#include <QFontMetrics>
#include <QLabel>

namespace {
constexpr int kWindowPixelSize = 11;
constexpr int kSmallestPixelSize = 8;
}  // namespace

QFont WindowFont() {
    QFont font;
    font.setPixelSize(kWindowPixelSize);
    return font;
}

void ShrinkFontToFit(QLabel* Label) {
    QFont font = Label->font();
    // Stops at 8 even if the text is still too wide: from 11, three steps at most.
    while (font.pixelSize() > kSmallestPixelSize &&
           QFontMetrics(font).horizontalAdvance(Label->text()) > Label->width()) {
        font.setPixelSize(font.pixelSize() - 1);
    }
    Label->setFont(font);
}
