#include "fixed_layout.h"

#include <QFontMetrics>
#include <QLabel>

#include <algorithm>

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
    const int advance = QFontMetrics(font).horizontalAdvance(Label->text());
    if (advance <= Label->width()) return;
    // Text width scales with the pixel size, so one step finds the size; each
    // size tried would cost a font engine of its own.
    font.setPixelSize(std::max(kSmallestPixelSize, font.pixelSize() * Label->width() / advance));
    Label->setFont(font);
}

QLabel* MakeLabel(QWidget* Parent, const char* Name, const QString& Text, const QRect& Place, Qt::Alignment Alignment) {
    auto* label = new QLabel(Text, Parent);
    label->setObjectName(QString::fromLatin1(Name));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Alignment | Qt::AlignVCenter);
    label->setGeometry(Place);
    return label;
}
