#pragma once

#include <functional>
#include <vector>

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

#include "app/notice.h"
#include "app/rom_slot.h"

class QDropEvent;
class QMimeData;
class QWidget;

namespace orvendel {

// Files dragged onto the window. One dropped on a cartridge's frame goes to
// that frame; files dropped anywhere else go where SlotsForLooseFiles assigns them.
// While a drag is over the window, the frames that would take its files are
// highlighted. Anything that is not a local file is ignored. Once TakeSecondaryData
// is given a handler, a file meant as the secondary data file goes there instead,
// wherever it is dropped.
class DropHandler : public QObject {
    Q_OBJECT

public:
    // Open takes each file as if it had been chosen in that slot's open dialog.
    using Opener = std::function<void(RomSlot Slot, const QString& Path)>;
    DropHandler(QWidget* Window, QWidget* Rom1Frame, QWidget* Rom2Frame, Opener Open);

    using DataHandler = std::function<void(const QString& Path)>;
    void TakeSecondaryData(DataHandler Take);

    // Told, once the others are open, of the files of a drop no place took.
    using NoticeHandler = std::function<void(const Notice& Said)>;
    void TellNotUsed(NoticeHandler Tell);

    // While Busy says so, no drop is taken: the drag shows it is refused.
    using BusyCheck = std::function<bool()>;
    void RefuseWhile(BusyCheck Busy);

    // Opens each file where a drop elsewhere on the window would put it.
    void OpenLooseFiles(const QStringList& Paths);

    // In order: a Sonic & Knuckles image that ROM 1 would accept goes to ROM 1
    // while ROM 1 has not been given one, everything else to ROM 2.
    static std::vector<RomSlot> SlotsForLooseFiles(const QStringList& Paths);
    static QStringList LocalFiles(const QMimeData* Data);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    struct Assignment {
        QStringList Files;
        std::vector<RomSlot> Slots;  // one for each file taken
        QStringList SecondaryData;   // files for the secondary data handler
        std::optional<Notice> NotUsed;
        bool Empty() const { return Slots.empty() && SecondaryData.isEmpty(); }
    };
    Assignment AssignmentFor(QObject* Watched, const QMimeData* Data) const;
    static bool Accept(QDropEvent* Event, const Assignment& Where);
    void Highlight(const std::vector<RomSlot>& Slots);
    void Open(const Assignment& Where);

    QWidget* Rom1Frame_;
    QWidget* Rom2Frame_;
    Opener Open_;
    DataHandler TakeData_;
    NoticeHandler TellNotUsed_;
    BusyCheck Busy_;
    // What the drag now over the window would do; worked out once as it enters.
    Assignment Pending_;
};

}  // namespace orvendel
