#pragma once

#include <QAbstractButton>

class QLabel;

namespace orvendel {

// Lets a label's access key press a button without the label becoming that
// button's accessible label: assistive tools take a label whose buddy is a
// sibling widget as that widget's label, so the label's buddy is this hidden
// stand-in inside the label, which passes the press on.
class AccessKeyProxy : public QAbstractButton {
    Q_OBJECT

public:
    AccessKeyProxy(QLabel* Label, QAbstractButton* Target);

protected:
    void paintEvent(QPaintEvent*) override {}
};

}  // namespace orvendel
