#include "ui/frame_details.h"

#include <QAction>
#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QMenu>

namespace orvendel {

// The frame's controls leave their context menu events to it, so a right
// click anywhere in the frame, or the menu key on its button, opens the menu.
FrameDetails::FrameDetails(QGroupBox* Frame, const QString& CopyCaption, const QList<QWidget*>& ShownOn)
    : QObject(Frame), Frame_(Frame), ShownOn_(ShownOn), Menu_(new QMenu(Frame)) {
    Copy_ = Menu_->addAction(CopyCaption, this, &FrameDetails::Copy);
    Copy_->setEnabled(false);
    Frame->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Frame, &QWidget::customContextMenuRequested, this, &FrameDetails::OpenMenu);
}

void FrameDetails::Show(const QString& Details) {
    Details_ = Details;
    for (QWidget* control : ShownOn_) control->setToolTip(Details);
    Frame_->setAccessibleDescription(Details);
    Copy_->setEnabled(!Details.isEmpty());
}

// Not modal: the window goes on while the menu is up.
void FrameDetails::OpenMenu(const QPoint& Position) { Menu_->popup(Frame_->mapToGlobal(Position)); }

void FrameDetails::Copy() const { QGuiApplication::clipboard()->setText(Details_); }

}  // namespace orvendel
