/*
 * Builds a small fixed-size window with a stage line above a count, its caption and a total. The
 * constructor lays out the labels and starts the count at zero; the setters then replace their
 * texts. Each show centres the window on its screen again, even if it was moved before being
 * hidden.
 */
#include "ui/progress_window.h"

#include <QLabel>
#include <QScreen>

#include "ui/core_text.h"
#include "ui/fixed_layout.h"

namespace orvendel {

ProgressWindow::ProgressWindow(QWidget* Parent)
    : QWidget(Parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("frmCombining"));
    setWindowTitle(Shown(Message(MessageId::ProgressTitle)));
    setFixedSize(313, 33);
    setFont(WindowFont());
    CreateLabels();
}

void ProgressWindow::CreateLabels() {
    Information_ = MakeLabel(this, "lblInformation", QString(), QRect(0, 0, 313, 17), Qt::AlignHCenter);
    BytesProgress_ = MakeLabel(this, "lblBytesProgress", QStringLiteral("0"), QRect(0, 16, 105, 17), Qt::AlignRight);
    CopiedCaption_ = MakeLabel(this, "Label2", QString(), QRect(111, 16, 97, 17), Qt::AlignLeft);
    TotalBytes_ = MakeLabel(this, "lblTotalBytes", QStringLiteral("0"), QRect(208, 16, 105, 17), Qt::AlignLeft);
    TotalBytes_->setIndent(3);  // keeps the total clear of the caption that ends where it starts
    // The caption is created empty, so this call gives it its first wording.
    SetProgress(0);
}

void ProgressWindow::SetStage(const QString& Text) { Information_->setText(Text); }

void ProgressWindow::SetTotal(std::uint64_t Total) { TotalBytes_->setText(QString::number(Total)); }

// The caption takes the plural form of the count beside it.
void ProgressWindow::SetProgress(std::uint64_t Count) {
    BytesProgress_->setText(QString::number(Count));
    const QString caption = Shown(Message(MessageId::BytesCopiedOutOf).Count(Count));
    // While the wording stays the same, only the number changes, so frequent reports skip fitting
    // the font again.
    if (caption == CopiedCaption_->text()) return;
    CopiedCaption_->setText(caption);
    ShrinkFontToFit(CopiedCaption_);
}

void ProgressWindow::showEvent(QShowEvent* Event) {
    QWidget::showEvent(Event);
    CentreOnScreen();
}

void ProgressWindow::CentreOnScreen() {
    const QScreen* target = screen();
    if (target == nullptr) return;
    // The frame includes the title bar, and move() places a window by its frame, so the whole
    // window is centred.
    QRect frame = frameGeometry();
    frame.moveCenter(target->availableGeometry().center());
    move(frame.topLeft());
}

}  // namespace orvendel
