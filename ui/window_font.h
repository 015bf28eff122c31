#pragma once

#include <QFont>

class QLabel;

// The compact font both windows are laid out for: their controls have fixed
// places and sizes, so the text must be small enough to fit them.
QFont WindowFont();

// Shrinks a fixed caption's font until the caption fits the label's width,
// for desktops whose fonts run wider than the layout expects.
void ShrinkFontToFit(QLabel* Label);
