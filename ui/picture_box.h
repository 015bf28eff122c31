#pragma once

#include <QFrame>
#include <QPixmap>
#include <QString>

// A bordered box that shows a stored picture and remembers which one it
// shows. The picture is stretched to the box before it is handed over.
class PictureBox : public QFrame {
    Q_OBJECT

public:
    explicit PictureBox(QWidget* Parent = nullptr);

    void SetPicture(const QString& Name, const QPixmap& Stretched);
    // The size, in device pixels, that pictures are stretched to.
    QSize PictureSize() const;
    const QString& PictureName() const { return PictureName_; }
    // False while the named picture is not handed over yet.
    bool HasPixmap() const { return !Picture_.isNull(); }

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    QString PictureName_;
    QPixmap Picture_;
};
