#include "ui/busy_look.h"

#include <utility>

namespace orvendel {

BusyLook::BusyLook(QWidget* Window, std::vector<QWidget*> Controls) : Window_(Window), Controls_(std::move(Controls)) {
    Delay_.setSingleShot(true);
    QObject::connect(&Delay_, &QTimer::timeout, &Delay_, [this] { Show(); });
    Delay_.start(kDelayMs);
}

void BusyLook::Show() {
    if (!Window_) return;
    Cursor_.emplace();
    Focus_ = Window_->focusWidget();
    for (QWidget* control : Controls_) {
        if (!control->isEnabled()) continue;
        control->setEnabled(false);
        Disabled_.emplace_back(control);
    }
    MovedFocus_ = Window_->focusWidget();
}

// The focus goes back only where disabling took it away, not where the user
// has put it since.
BusyLook::~BusyLook() {
    for (const QPointer<QWidget>& control : Disabled_) {
        if (control) control->setEnabled(true);
    }
    if (!Disabled_.empty() && Window_ && Focus_ && Window_->focusWidget() == MovedFocus_ && Focus_ != MovedFocus_) {
        Focus_->setFocus(Qt::OtherFocusReason);
    }
}

}  // namespace orvendel
