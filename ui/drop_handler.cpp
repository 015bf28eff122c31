/*
 * Turns drag and drop on a window and its two cartridge frames into calls of the handlers it was
 * given. The event filter sees the events of all three widgets: entering works out an assignment
 * of the files, moving answers from that stored one, and dropping works it out again before
 * anything is opened. The same assignment decides whether the drag is accepted and which frames
 * are tinted. Files given by path instead of by a drag skip the events and go straight to opening.
 */
#include "ui/drop_handler.h"

#include <algorithm>

#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QPalette>
#include <QUrl>
#include <QWidget>

#include "app/form_messages.h"
#include "app/loose_file_assignment.h"
#include "ui/local_path.h"

namespace orvendel {

namespace {

// A light tint of the selection colour behind the frame.
QPalette HighlightPalette(const QWidget* Frame) {
    // Each channel is three parts window colour to one part selection colour: a window red of 240
    // and a tint red of 0 give (240 * 3 + 0) / 4 = 180.
    QPalette palette = Frame->palette();
    const QColor window = palette.color(QPalette::Window);
    const QColor tint = palette.color(QPalette::Highlight);
    const auto mix = [](int Window, int Tint) { return (Window * 3 + Tint) / 4; };
    palette.setColor(QPalette::Window, QColor(mix(window.red(), tint.red()), mix(window.green(), tint.green()),
                                              mix(window.blue(), tint.blue())));
    return palette;
}

}  // namespace

DropHandler::DropHandler(QWidget* Window, QWidget* Rom1Frame, QWidget* Rom2Frame, Opener Open)
    : QObject(Window), Rom1Frame_(Rom1Frame), Rom2Frame_(Rom2Frame), Open_(std::move(Open)) {
    // Drags over the frames' own controls reach the frames, the rest the window.
    for (QWidget* target : {Window, Rom1Frame, Rom2Frame}) {
        target->setAcceptDrops(true);
        target->installEventFilter(this);
    }
}

void DropHandler::TakeSecondaryData(DataHandler Take) { TakeData_ = std::move(Take); }

void DropHandler::TellNotUsed(NoticeHandler Tell) { TellNotUsed_ = std::move(Tell); }

void DropHandler::RefuseWhile(BusyCheck Busy) { Busy_ = std::move(Busy); }

std::vector<RomSlot> DropHandler::SlotsForLooseFiles(const QStringList& Paths) {
    std::vector<std::string> paths;
    for (const QString& path : Paths) paths.push_back(LocalPath(path));
    return AssignLooseFiles(paths);
}

QStringList DropHandler::LocalFiles(const QMimeData* Data) {
    QStringList files;
    if (Data == nullptr || !Data->hasUrls()) return files;
    for (const QUrl& url : Data->urls()) {
        // Web links carry URLs too, but have no path that could be opened here.
        if (url.isLocalFile() && !url.toLocalFile().isEmpty()) files << url.toLocalFile();
    }
    return files;
}

// Runs at once and does not ask Busy_; the secondary data list stays empty, so each path goes to a
// slot.
void DropHandler::OpenLooseFiles(const QStringList& Paths) { Open({Paths, SlotsForLooseFiles(Paths), {}, {}}); }

// Nothing is taken while busy, nor are the files looked at.
DropHandler::Assignment DropHandler::AssignmentFor(QObject* Watched, const QMimeData* Data) const {
    // An empty assignment is what makes Accept refuse the drag.
    if (Busy_ && Busy_()) return {};
    // Stays unset over the window itself, which leaves the choice to AssignDroppedFiles.
    std::optional<RomSlot> frame;
    if (Watched == Rom1Frame_) frame = RomSlot::Rom1;
    if (Watched == Rom2Frame_) frame = RomSlot::Rom2;
    const QStringList files = LocalFiles(Data);
    std::vector<std::string> paths;
    for (const QString& file : files) paths.push_back(LocalPath(file));
    const std::vector<std::optional<DropTarget>> targets = AssignDroppedFiles(paths, frame, bool(TakeData_));
    Assignment where;
    // targets runs parallel to files, while Files and Slots grow together. Targets of Rom2, none
    // and SecondaryData leave the first file in Files with slot Rom2 and the third in
    // SecondaryData; the second is in neither.
    for (qsizetype i = 0; i < files.size(); ++i) {
        const std::optional<DropTarget>& target = targets[static_cast<std::size_t>(i)];
        if (!target) continue;
        if (*target == DropTarget::SecondaryData) {
            where.SecondaryData << files[i];
        } else {
            where.Files << files[i];
            where.Slots.push_back(*target == DropTarget::Rom1 ? RomSlot::Rom1 : RomSlot::Rom2);
        }
    }
    where.NotUsed = NotUsedNotice(paths, targets);
    return where;
}

// Files are copied from, never moved: a source told of a move may delete them.
bool DropHandler::Accept(QDropEvent* Event, const Assignment& Where) {
    if (Where.Empty() || !(Event->possibleActions() & Qt::CopyAction)) {
        Event->ignore();
        return false;
    }
    Event->setDropAction(Qt::CopyAction);
    Event->accept();
    return true;
}

bool DropHandler::eventFilter(QObject* Watched, QEvent* Event) {
    switch (Event->type()) {
        case QEvent::DragEnter: {
            auto* drag = static_cast<QDragEnterEvent*>(Event);
            Pending_ = AssignmentFor(Watched, drag->mimeData());
            Highlight(Accept(drag, Pending_) ? Pending_.Slots : std::vector<RomSlot>{});
            return true;
        }
        case QEvent::DragMove:
            Accept(static_cast<QDragMoveEvent*>(Event), Pending_);
            return true;
        case QEvent::DragLeave:
            Highlight({});
            Pending_ = {};
            return true;
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(Event);
            Highlight({});
            Pending_ = {};
            // Worked out afresh, since Pending_ was just cleared and Busy_ may answer differently
            // than when the drag entered.
            const Assignment where = AssignmentFor(Watched, drop->mimeData());
            // Opening may show messages: they wait until the drag's source has
            // been told the drop is done.
            if (Accept(drop, where)) {
                // The assignment is captured by value because the local one is gone when the
                // queued call runs; with this as context, the call is dropped if the handler is
                // destroyed first.
                QMetaObject::invokeMethod(
                    this, [this, where] { Open(where); }, Qt::QueuedConnection);
            }
            return true;
        }
        default:
            return QObject::eventFilter(Watched, Event);
    }
}

void DropHandler::Highlight(const std::vector<RomSlot>& Slots) {
    for (const RomSlot slot : {RomSlot::Rom1, RomSlot::Rom2}) {
        QWidget* frame = slot == RomSlot::Rom1 ? Rom1Frame_ : Rom2Frame_;
        const bool on = std::find(Slots.begin(), Slots.end(), slot) != Slots.end();
        // The auto-fill flag doubles as the record of being highlighted, so a tinted palette is
        // never tinted again.
        if (on == frame->autoFillBackground()) continue;
        // A default palette sets no colours of its own, so the frame inherits its parent's again.
        frame->setPalette(on ? HighlightPalette(frame) : QPalette());
        frame->setAutoFillBackground(on);
    }
}

void DropHandler::Open(const Assignment& Where) {
    for (std::size_t i = 0; i < Where.Slots.size(); ++i) Open_(Where.Slots[i], Where.Files[static_cast<qsizetype>(i)]);
    for (const QString& file : Where.SecondaryData) TakeData_(file);
    if (Where.NotUsed && TellNotUsed_) TellNotUsed_(*Where.NotUsed);
}

}  // namespace orvendel
