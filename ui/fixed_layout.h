#pragma once

#include <QFont>
#include <QRect>
#include <QString>

class QLabel;
class QWidget;

namespace orvendel {

// The compact font both windows are laid out for: their controls have fixed
// places and sizes, so the text must be small enough to fit them.
QFont WindowFont();

// Shrinks a fixed caption's font until the caption fits the label's width,
// for desktops whose fonts run wider than the layout expects.
void ShrinkFontToFit(QLabel* Label);

// A plain-text label with its object name, place and alignment (vertically
// centred), as both windows lay out theirs.
QLabel* MakeLabel(QWidget* Parent, const char* Name, const QString& Text, const QRect& Place,
                  Qt::Alignment Alignment = Qt::AlignLeft);

}  // namespace orvendel
