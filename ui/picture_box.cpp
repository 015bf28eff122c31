#include "picture_box.h"

#include <QPainter>

PictureBox::PictureBox(QWidget* Parent) : QFrame(Parent) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
}

void PictureBox::SetPicture(const QString& Name, const QPixmap& Picture) {
    PictureName_ = Name;
    Picture_ = Picture;
    update();
}

void PictureBox::paintEvent(QPaintEvent* Event) {
    QFrame::paintEvent(Event);
    if (Picture_.isNull()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(contentsRect(), Picture_);
}
