/*
 * Draws a sunken frame and, within it, the pixmap last handed over; with a null pixmap only the
 * frame is painted.
 */
#include "ui/picture_box.h"

#include <QPainter>

namespace orvendel {

PictureBox::PictureBox(QWidget* Parent) : QFrame(Parent) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
}

void PictureBox::SetPicture(const QString& Name, const QPixmap& Stretched) {
    PictureName_ = Name;
    Picture_ = Stretched;
    Picture_.setDevicePixelRatio(devicePixelRatioF());
    update();
}

// A 213 by 149 box has 211 by 147 inside its one-pixel border, so a ratio of 2 gives 422 by 294.
QSize PictureBox::PictureSize() const { return contentsRect().size() * devicePixelRatioF(); }

void PictureBox::paintEvent(QPaintEvent* Event) {
    QFrame::paintEvent(Event);
    if (Picture_.isNull()) return;
    QPainter painter(this);
    painter.drawPixmap(contentsRect(), Picture_);
}

}  // namespace orvendel
