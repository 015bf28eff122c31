#pragma once

#include <QFrame>
#include <QPixmap>
#include <QString>

// A bordered box that shows a stored picture stretched to its size and
// remembers which one it shows.
class PictureBox : public QFrame {
    Q_OBJECT

public:
    explicit PictureBox(QWidget* Parent = nullptr);

    void SetPicture(const QString& Name, const QPixmap& Picture);
    const QString& PictureName() const { return PictureName_; }

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    QString PictureName_;
    QPixmap Picture_;
};
