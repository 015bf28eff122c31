#pragma once

#include <QList>
#include <QObject>
#include <QString>

class QAction;
class QGroupBox;
class QMenu;
class QPoint;
class QWidget;

namespace orvendel {

// Where a cartridge's frame gives the details of its image (where it lies,
// its size, digests and known dump): the tooltip of the controls that show
// the image, the frame's description for screen readers, and the frame's
// context menu, whose one entry copies them. A tooltip alone reaches neither
// the keyboard nor the clipboard.
class FrameDetails : public QObject {
    Q_OBJECT

public:
    // CopyCaption names the menu's entry.
    FrameDetails(QGroupBox* Frame, const QString& CopyCaption, const QList<QWidget*>& ShownOn);

    // Empty for an empty frame, which has nothing to copy.
    void Show(const QString& Details);

private:
    void OpenMenu(const QPoint& Position);
    void Copy() const;

    QGroupBox* Frame_;
    QList<QWidget*> ShownOn_;
    QString Details_;
    QMenu* Menu_;
    QAction* Copy_;
};

}  // namespace orvendel
