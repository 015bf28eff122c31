#pragma once

#include <optional>
#include <vector>

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "ui/wait_cursor.h"

namespace orvendel {

// How Window looks while it waits on work beside its event loop: the wait
// cursor, and its Controls disabled. It is shown only once the wait has lasted
// kDelayMs, so that the many short waits do not flash the buttons grey, and
// goes with this object, leaving each control, and the focus, as it was.
class BusyLook {
public:
    static constexpr int kDelayMs = 100;

    BusyLook(QWidget* Window, std::vector<QWidget*> Controls);
    BusyLook(const BusyLook&) = delete;
    BusyLook& operator=(const BusyLook&) = delete;
    ~BusyLook();

private:
    void Show();

    QPointer<QWidget> Window_;
    std::vector<QWidget*> Controls_;
    std::vector<QPointer<QWidget>> Disabled_;
    // The focus before, and where disabling moved it (if anywhere).
    QPointer<QWidget> Focus_;
    QPointer<QWidget> MovedFocus_;
    std::optional<WaitCursor> Cursor_;
    QTimer Delay_;
};

}  // namespace orvendel
