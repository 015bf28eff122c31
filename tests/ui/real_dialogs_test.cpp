/*
 * Runs the dialogs of QtDialogService as real Qt windows and answers them from code. A dialog call
 * blocks the test in the dialog's own event loop, so each test first queues its steps with
 * WhenModalOpens and only then makes the call; a timer runs the steps once the window is up.
 * StartOf wraps that for tests that only need to see where a file dialog begins. ModalWatch ticks
 * beside it and closes a dialog that a failed or missing step left open. The tests share one
 * settings store in a temporary configuration folder, emptied before each test, and one owner
 * object for pending waits, emptied after each.
 */
#include <functional>
#include <memory>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QStyle>
#include <QTimer>
#include <QtTest>

#include "app/rom_slot.h"
#include "tests/support/cart_image_files.h"
#include "tests/support/user_data_folder.h"
#include "ui/main_window.h"
#include "ui/qt_dialog_service.h"

// addColumn and QFETCH carry these enums through QVariant, which needs them declared as metatypes.
// The macro has to stand at global scope and ahead of the first use.
Q_DECLARE_METATYPE(orvendel::MessageIcon)
Q_DECLARE_METATYPE(orvendel::MessageButtons)
Q_DECLARE_METATYPE(orvendel::MessageAnswer)

namespace orvendel {

namespace {

// Owns the waits for dialogs of the test that runs: those a test leaves,
// when it failed before its dialog came, must not answer the next test's.
QObject* ModalWaits() {
    // Made on the first call, not during static initialization, because the parent qApp must exist
    // by then. The application deletes it at its end; cleanup() deletes only its children, so the
    // pointer stays valid from test to test.
    static QObject* waits = nullptr;
    if (waits == nullptr) waits = new QObject(qApp);
    return waits;
}

// Runs Action on the next modal window that opens, from inside its event loop.
void WhenModalOpens(std::function<void(QWidget*)> Action) {
    // Remembers the modal window already open at the time of the call, null if there is none. This
    // lets a step inside one dialog wait for the next: the outer dialog is still the active modal,
    // but it is skipped because it equals this pointer.
    QWidget* before = QApplication::activeModalWidget();
    auto* poll = new QTimer(ModalWaits());
    // Action is copied into the lambda, but what Action itself captured by reference must still be
    // alive when the window opens. The tests meet this by making the blocking dialog call in the
    // same scope.
    QObject::connect(poll, &QTimer::timeout, poll, [poll, before, Action] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || modal == before || !modal->isVisible()) return;
        // Deletion is put off because the timer is still emitting the signal that runs this
        // lambda.
        poll->deleteLater();
        // Stopped before Action runs: Action may enter an event loop of its own, as TypeFileName
        // does while it waits for the window, and another tick there would run the steps a second
        // time.
        poll->stop();
        Action(modal);
    });
    // The timer repeats, since the dialog is not open yet when the wait is queued. Ticks that find
    // no new visible modal window return and try again 5 ms later.
    poll->start(5);
}

// A modal window that no step answers would hold the test until CTest's
// timeout, and every test after it: once a check has failed, or once one has
// been open kUnansweredMs, the modal window is closed, so that the test runs
// to its end and the next one starts.
constexpr int kUnansweredMs = 20000;

// Its timer is served by the event loop of the open dialog, so it still works while the test
// function itself is blocked in the dialog call. One instance covers one test.
class ModalWatch : public QObject {
public:
    ModalWatch() {
        // Ticks every 50 ms, which is also about how long a dialog outlives a failed check.
        connect(&Poll_, &QTimer::timeout, this, [this] { Look(); });
        Poll_.start(50);
    }

private:
    void Look() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr) return;
        // A dialog gone since reads as null, even where the next takes its place.
        if (Seen_ != modal) {
            // Seen_ starts out null and modal is not null here, so Open_ has been started before
            // elapsed() is first read. A nested dialog restarts the count, and so does the return
            // to the outer one.
            Seen_ = modal;
            Open_.start();
        }
        // A failed QVERIFY or QCOMPARE in a step returns from that lambda only and leaves the
        // dialog open. This is where such a dialog is noticed, without waiting for kUnansweredMs.
        const bool failed = QTest::currentTestFailed();
        if (!failed && Open_.elapsed() < kUnansweredMs) return;
        // Also marks the test as failed, so further dialogs of the same test are closed at the
        // next tick instead of each getting the full 20000 ms.
        if (!failed) QTest::qFail("a dialog was left open, unanswered", __FILE__, __LINE__);
        // reject() ends the dialog as a cancel, and the blocked call returns. It does not depend
        // on a close event, which a message box without an escape button ignores.
        if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialog->reject();
        } else {
            modal->close();
        }
    }

    QTimer Poll_;
    // Becomes null when the dialog is destroyed, so a new dialog at the same address still counts
    // as new.
    QPointer<QWidget> Seen_;
    QElapsedTimer Open_;
};

// Types Path into the dialog's file name box, as a user does: in the active
// dialog, the box focused. Neither is so yet when the dialog has just opened
// on a busy machine, and both change what the dialog gives: selectFile leaves
// alone a focused box, where the user may be typing, and a name typed into a
// box without focus adds to the selection instead of replacing it.
void TypeFileName(QFileDialog* Dialog, const QString& Path) {
    // Found by the object name it has inside Qt's own widget file dialog; a dialog without that
    // child fails the next check.
    auto* name = Dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(name != nullptr);
    // Runs an event loop until the window is active, so timers, ModalWatch's among them, go on
    // firing meanwhile.
    QVERIFY(QTest::qWaitForWindowActive(Dialog));
    name->setFocus(Qt::OtherFocusReason);
    QVERIFY(name->hasFocus());
    name->setText(Path);
}

// Where a file dialog started, read as it opens; the dialog is then cancelled.
struct DialogStart {
    QString Folder;
    QString Filter;
    QStringList Files;
};

// Run must open one file dialog and return what it gave. The values are read before reject(),
// while the dialog still exists, and start is filled in by the time Run() returns. If the window
// is no file dialog, start stays empty and the test is marked as failed.
DialogStart StartOf(const std::function<std::optional<QString>()>& Run) {
    DialogStart start;
    WhenModalOpens([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        QVERIFY(dialog != nullptr);
        start = {dialog->directory().absolutePath(), dialog->selectedNameFilter(), dialog->selectedFiles()};
        dialog->reject();
    });
    // An empty result is expected after reject(). A path here only prints a warning and does not
    // fail the test.
    if (Run()) qWarning("a cancelled dialog gave a file");
    return start;
}

}  // namespace

class RealDialogsTest : public QObject {
    Q_OBJECT

    CartImageFiles Config_;  // the user's configuration folder for the whole run
    // Set from init() to cleanup(), so the 20-second count is never carried from one test to
    // another.
    std::unique_ptr<ModalWatch> Watch_;

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void openDialogOffersRomFilesThatExist();
    void dialogsStartWhereFilesWereLastTaken();
    void openDialogsKeepTheFileTypeLastPicked();
    void finishedDetailsCanBeSelected();
    void saveDialogConfirmsOverwriting();
    void saveDialogCancelled();
    void memberListTakesThePickedImage();
    void memberListCancelled();
    void messageBoxes_data();
    void messageBoxes();
    void mainWindowShowsAboutInARealMessageBox();
};

// Before any settings are read, which fixes the folder for the process.
void RealDialogsTest::initTestCase() {
#ifdef _WIN32
    // Windows keeps settings in its own roaming folder, whatever %APPDATA% says.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, Config_.Folder());
#else
    // Qt looks here for the user's configuration on Unix. The variable has to be set before the
    // first QSettings object, which init() creates.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(Config_.Folder()));
#endif
}

// Every test starts as a new user.
void RealDialogsTest::init() {
    // Organization and application name together give the file orvendel/orvendel.ini under the
    // configuration folder, the file whose presence dialogsStartWhereFilesWereLastTaken checks.
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, "orvendel", "orvendel");
    settings.clear();
    Watch_ = std::make_unique<ModalWatch>();
}

// Runs after each test and each data row, failed ones too. Waits still pending hold references to
// locals of the test function that has just returned, so they have to go before another event loop
// can fire them.
void RealDialogsTest::cleanup() {
    Watch_.reset();
    qDeleteAll(ModalWaits()->children());
}

// Passing a previous path sets both the folder and the selected file of the dialog. The typed name
// must then replace that selection: the call has to give chosen.bin, not previous.bin.
void RealDialogsTest::openDialogOffersRomFilesThatExist() {
    CartImageFiles files;
    const QString previous = files.WriteBytes("previous.bin", "x");
    const QString chosen = files.WriteBytes("chosen.bin", "y");
    QtDialogService dialogs;
    bool checked = false;
    WhenModalOpens([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        QVERIFY(dialog != nullptr);
        // At first every image and archive shows, whatever its name ends with.
        QCOMPARE(dialog->nameFilters(),
                 QStringList({"Cartridge images and archives (*.bin *.md *.gen *.smd *.zip *.7z)",
                              "Binary ROM files (*.bin)", "All files (*)"}));
        QCOMPARE(dialog->selectedNameFilter(), "Cartridge images and archives (*.bin *.md *.gen *.smd *.zip *.7z)");
        QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFile);
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptOpen);
        QCOMPARE(dialog->directory().absolutePath(), files.Folder());
        QCOMPARE(dialog->selectedFiles(), QStringList({previous}));
        TypeFileName(dialog, chosen);
        // Reached only if none of the checks above returned early, so the QVERIFY at the end
        // proves that the dialog really was inspected.
        checked = true;
        static_cast<QDialog*>(dialog)->accept();  // public there, and still the file dialog's own
    });
    // Blocks until the step above has accepted the dialog; the wait must therefore be queued
    // first.
    QCOMPARE(dialogs.ChooseOpenFile(nullptr, RomSlot::Rom1, previous), std::optional<QString>(chosen));
    QVERIFY(checked);
}

void RealDialogsTest::saveDialogConfirmsOverwriting() {
    CartImageFiles files;
    const QString existing = files.WriteBytes("existing.bin", "old");
    QtDialogService dialogs;
    bool confirmed = false;
    WhenModalOpens([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        QVERIFY(dialog != nullptr);
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        QCOMPARE(dialog->nameFilters(), QStringList({"Binary ROM files (*.bin)"}));
        QVERIFY(!dialog->testOption(QFileDialog::DontConfirmOverwrite));
        // A default suffix would be added to a name typed without one, so the result could differ
        // from what the user entered.
        QVERIFY(dialog->defaultSuffix().isEmpty());
        TypeFileName(dialog, existing);
        // Has to be queued before accept(), which opens the overwrite question and does not return
        // until it is answered. The file dialog is the active modal at this point, so the wait
        // passes over it and takes the question.
        WhenModalOpens([&](QWidget* question) {
            auto* box = qobject_cast<QMessageBox*>(question);
            QVERIFY(box != nullptr);
            QVERIFY2(box->text().contains("already exists"), qPrintable(box->text()));
            confirmed = true;
            box->button(QMessageBox::Yes)->click();
        });
        static_cast<QDialog*>(dialog)->accept();  // public there, and still the file dialog's own
    });
    QCOMPARE(dialogs.ChooseSaveFile(nullptr, QString(), {}), std::optional<QString>(existing));
    QVERIFY(confirmed);
}

void RealDialogsTest::saveDialogCancelled() {
    QtDialogService dialogs;
    // A cancel must come back as no value at all, not as an empty path.
    WhenModalOpens([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    QCOMPARE(dialogs.ChooseSaveFile(nullptr, QString(), {}), std::nullopt);
}

// Each dialog starts in the folder it last took a file from, else where an
// image was last taken, also in a later run; a folder gone since counts as none.
void RealDialogsTest::dialogsStartWhereFilesWereLastTaken() {
    CartImageFiles rom1Folder;
    CartImageFiles rom2Folder;
    CartImageFiles outputFolder;
    const QString suggestedName = QStringLiteral("Sonic 3 & Knuckles.bin");
    QString proposedIn;
    // Notes the folder it is called with, so the test can check that the name is asked for the
    // same folder in which the dialog then starts.
    const ResultFileNameFor suggested = [&](const QString& Folder) {
        proposedIn = Folder;
        return suggestedName;
    };
    // Builds a new QtDialogService for each dialog. Whatever one call remembers can reach the next
    // only through the stored settings, which stands in for a later run of the program.
    const auto open = [](RomSlot Slot) {
        return StartOf([Slot] { return QtDialogService().ChooseOpenFile(nullptr, Slot, QString()); });
    };
    const auto save = [&] {
        return StartOf([&] { return QtDialogService().ChooseSaveFile(nullptr, QString(), suggested); });
    };

    // A new user: the working folder, as before.
    QCOMPARE(open(RomSlot::Rom2).Folder, QDir::currentPath());

    // Only Rom1 has a folder now, so Rom2 and the save dialog both fall back to it as the place an
    // image was last taken from.
    QtDialogService().RememberImage(RomSlot::Rom1, rom1Folder.Path("sk.bin"));
    QCOMPARE(open(RomSlot::Rom1).Folder, rom1Folder.Folder());
    QCOMPARE(open(RomSlot::Rom2).Folder, rom1Folder.Folder());
    const DialogStart firstSave = save();
    QCOMPARE(firstSave.Folder, rom1Folder.Folder());
    QCOMPARE(firstSave.Files, QStringList({rom1Folder.Path(suggestedName)}));
    QCOMPARE(proposedIn, rom1Folder.Folder());

    // From here each slot has its own folder. The save dialog has not taken a file yet and follows
    // the latest image, so it moves from rom1Folder to rom2Folder.
    QtDialogService().RememberImage(RomSlot::Rom2, rom2Folder.Path("s3.bin"));
    QCOMPARE(open(RomSlot::Rom1).Folder, rom1Folder.Folder());
    QCOMPARE(open(RomSlot::Rom2).Folder, rom2Folder.Folder());
    QCOMPARE(save().Folder, rom2Folder.Folder());

    // A file taken in the save dialog.
    QtDialogService dialogs;
    WhenModalOpens([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        TypeFileName(dialog, outputFolder.Path("out.bin"));
        static_cast<QDialog*>(dialog)->accept();
    });
    QCOMPARE(dialogs.ChooseSaveFile(nullptr, QString(), suggested),
             std::optional<QString>(outputFolder.Path("out.bin")));
    // The save dialog now has a folder of its own, which wins over the last image's. Rom2 is asked
    // next to show that saving does not move the open dialogs.
    QCOMPARE(save().Folder, outputFolder.Folder());
    QCOMPARE(open(RomSlot::Rom2).Folder, rom2Folder.Folder());
    // A path of this run comes first.
    QCOMPARE(
        StartOf([&] { return QtDialogService().ChooseSaveFile(nullptr, rom1Folder.Path("x.bin"), suggested); }).Files,
        QStringList({rom1Folder.Path("x.bin")}));

    // rom2Folder was both Rom2's own folder and that of the last image, so with it gone neither
    // choice is left and Rom2 starts in the working folder. It does not borrow Rom1's or the
    // output folder; Rom1 keeps its own.
    QVERIFY(QDir(rom2Folder.Folder()).removeRecursively());
    QCOMPARE(open(RomSlot::Rom2).Folder, QDir::currentPath());
    QCOMPARE(open(RomSlot::Rom1).Folder, rom1Folder.Folder());
    // Shows that the settings went to disk inside the test's configuration folder.
    QVERIFY(QFileInfo(Config_.Path(QString::fromLatin1(kUserDataSubfolder) + "/orvendel.ini")).isFile());
}

void RealDialogsTest::openDialogsKeepTheFileTypeLastPicked() {
    CartImageFiles files;
    const QString zip = files.WriteBytes("sk.zip", "zip");
    const QString allFiles = QStringLiteral("All files (*)");
    // Reads the filter from a dialog that is then cancelled, with a new service each time, so the
    // answer comes from the settings.
    const auto filterOf = [](RomSlot Slot) {
        return StartOf([Slot] { return QtDialogService().ChooseOpenFile(nullptr, Slot, QString()); }).Filter;
    };
    QCOMPARE(filterOf(RomSlot::Rom1), "Cartridge images and archives (*.bin *.md *.gen *.smd *.zip *.7z)");

    WhenModalOpens([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        // Picked before the name is typed and accepted; the choice is expected to be kept once the
        // dialog has given a file.
        dialog->selectNameFilter(allFiles);
        TypeFileName(dialog, zip);
        static_cast<QDialog*>(dialog)->accept();
    });
    QCOMPARE(QtDialogService().ChooseOpenFile(nullptr, RomSlot::Rom1, QString()), std::optional<QString>(zip));
    // The file type is shared by the slots, unlike the folder: it was picked for Rom1 and must
    // show for Rom2 as well.
    QCOMPARE(filterOf(RomSlot::Rom2), allFiles);
    QCOMPARE(filterOf(RomSlot::Rom1), allFiles);
    // The output is a plain image whatever was picked.
    QCOMPARE(StartOf([] { return QtDialogService().ChooseSaveFile(nullptr, QString(), {}); }).Filter,
             "Binary ROM files (*.bin)");
}

void RealDialogsTest::memberListTakesThePickedImage() {
    QtDialogService dialogs;
    QString caption;
    WhenModalOpens([&](QWidget* modal) {
        auto* list = modal->findChild<QListWidget*>("lstMembers");
        QVERIFY(list != nullptr);
        QCOMPARE(list->count(), 3);
        QCOMPARE(list->currentRow(), 0);
        // Copied while the dialog is open and checked after the call, when the label may no longer
        // exist.
        caption = modal->findChild<QLabel*>()->text();
        // Rows count from 0, so row 2 is the third name, s3.smd, and the call must return 2. Row 0
        // was current at the start, so a result of 2 can only come from this pick.
        list->setCurrentRow(2);
        modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    QCOMPARE(dialogs.ChooseArchiveMember(nullptr, "/some/where/Sonic 3.zip", {"s3.bin", "s3 & more.md", "s3.smd"}),
             std::optional<std::size_t>(2));
    // The caption names the archive by file name in quotes, without the folder /some/where.
    QVERIFY2(caption.contains("\"Sonic 3.zip\""), qPrintable(caption));
}

void RealDialogsTest::memberListCancelled() {
    QtDialogService dialogs;
    WhenModalOpens([](QWidget* modal) {
        // Moves off the first row before Escape, so that a list returning its current row despite
        // the cancel would give 1 and fail the comparison.
        modal->findChild<QListWidget*>("lstMembers")->setCurrentRow(1);
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    QCOMPARE(dialogs.ChooseArchiveMember(nullptr, "a.zip", {"a.bin", "b.bin"}), std::nullopt);
}

// Each row is one run of messageBoxes(), with its own init() and cleanup(). Values must follow the
// column order, and the column names must match the QFETCH names. In press, 0 stands for the
// Escape key; other values are the QMessageBox button to click.
void RealDialogsTest::messageBoxes_data() {
    QTest::addColumn<MessageIcon>("icon");
    QTest::addColumn<MessageButtons>("buttons");
    QTest::addColumn<int>("press");
    QTest::addColumn<MessageAnswer>("answer");
    QTest::newRow("critical, OK") << MessageIcon::Critical << MessageButtons::Ok << int(QMessageBox::Ok)
                                  << MessageAnswer::Ok;
    QTest::newRow("information, OK") << MessageIcon::Information << MessageButtons::Ok << int(QMessageBox::Ok)
                                     << MessageAnswer::Ok;
    QTest::newRow("retry") << MessageIcon::Critical << MessageButtons::RetryCancel << int(QMessageBox::Retry)
                           << MessageAnswer::Retry;
    QTest::newRow("cancel") << MessageIcon::Critical << MessageButtons::RetryCancel << int(QMessageBox::Cancel)
                            << MessageAnswer::Cancel;
    // Escape must give the same answer as the Cancel button, not a value of its own.
    QTest::newRow("escape") << MessageIcon::Critical << MessageButtons::RetryCancel << 0 << MessageAnswer::Cancel;
    QTest::newRow("yes") << MessageIcon::Question << MessageButtons::YesNo << int(QMessageBox::Yes)
                         << MessageAnswer::Yes;
    QTest::newRow("no") << MessageIcon::Question << MessageButtons::YesNo << int(QMessageBox::No) << MessageAnswer::No;
    // There is no Cancel among Yes and No, so Escape has to count as No.
    QTest::newRow("escape a question") << MessageIcon::Question << MessageButtons::YesNo << 0 << MessageAnswer::No;
}

void RealDialogsTest::messageBoxes() {
    QFETCH(MessageIcon, icon);
    QFETCH(MessageButtons, buttons);
    QFETCH(int, press);
    QFETCH(MessageAnswer, answer);

    // The ampersand, the line break and the tag would each look different if the text were taken
    // as rich text or as a button label; the box must hold them unchanged, as plain text.
    const QString text = QStringLiteral("First line & more\nsecond <b>line</b>");
    QtDialogService dialogs;
    WhenModalOpens([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box != nullptr);
        QCOMPARE(box->windowTitle(), "Title!");
        QCOMPARE(box->text(), text);
        QCOMPARE(box->textFormat(), Qt::PlainText);
        // The expected Qt counterpart of each MessageIcon. value() gives a default for a missing
        // key, so a data row with a new icon or button set needs an entry in these maps too.
        const QMap<MessageIcon, QMessageBox::Icon> icons{{MessageIcon::Critical, QMessageBox::Critical},
                                                         {MessageIcon::Information, QMessageBox::Information},
                                                         {MessageIcon::Question, QMessageBox::Question}};
        const QMap<MessageButtons, QMessageBox::StandardButtons> buttonSets{
            {MessageButtons::Ok, QMessageBox::Ok},
            {MessageButtons::RetryCancel, QMessageBox::Retry | QMessageBox::Cancel},
            {MessageButtons::YesNo, QMessageBox::Yes | QMessageBox::No}};
        QCOMPARE(box->icon(), icons.value(icon));
        QCOMPARE(box->standardButtons(), buttonSets.value(buttons));
        // Selectable only where there are details to copy.
        QCOMPARE(box->textInteractionFlags(), box->style()->styleHint(QStyle::SH_MessageBox_TextInteractionFlags));
        if (press == 0) {
            QTest::keyClick(box, Qt::Key_Escape);
        } else {
            // Ends the box's event loop, after which ShowMessage returns the answer compared
            // below.
            box->button(QMessageBox::StandardButton(press))->click();
        }
    });
    QCOMPARE(dialogs.ShowMessage(nullptr, icon, QStringLiteral("Title!"), text, buttons), answer);
}

// The step only copies values and closes the box; they are compared after the call, so a wrong
// value does not leave the box open. The tag in details shows that paths with such characters are
// kept literally.
void RealDialogsTest::finishedDetailsCanBeSelected() {
    const QString details = QStringLiteral("Written to: /a/<b>.bin\nSHA-1: 0123");
    QtDialogService dialogs;
    QString text;
    QString informative;
    QMessageBox::StandardButtons buttons;
    QLabel* label = nullptr;
    Qt::TextFormat format = Qt::AutoText;
    Qt::TextInteractionFlags flags;
    WhenModalOpens([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box != nullptr);
        text = box->text();
        informative = box->informativeText();
        buttons = box->standardButtons();
        // Looks up Qt's own label for the informative text by its object name. If it is missing,
        // format and flags keep their initial values and the null check after the call fails
        // first.
        label = box->findChild<QLabel*>("qt_msgbox_informativelabel");
        if (label != nullptr) {
            format = label->textFormat();
            flags = label->textInteractionFlags();
        }
        box->button(QMessageBox::Ok)->click();
    });
    QCOMPARE(dialogs.ShowMessage(nullptr, MessageIcon::Information, QStringLiteral("Finished!"),
                                 QStringLiteral("Combination complete!"), MessageButtons::Ok, details),
             MessageAnswer::Ok);
    QCOMPARE(text, "Combination complete!");
    QCOMPARE(informative, details);
    QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // Only compared with null here; the label belongs to a box that has already been closed and
    // must not be read any more.
    QVERIFY(label != nullptr);
    QCOMPARE(format, Qt::PlainText);
    QCOMPARE(flags, Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void RealDialogsTest::mainWindowShowsAboutInARealMessageBox() {
    QtDialogService dialogs;
    // Declared after dialogs, so the window is destroyed before the service that was passed to it.
    MainWindow window(dialogs, QDir::tempPath());
    window.show();
    QString title;
    QString firstLine;
    WhenModalOpens([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box != nullptr);
        title = box->windowTitle();
        // Takes the text up to the first line break, so the lines below it can change without
        // breaking this test.
        firstLine = box->text().section(QLatin1Char('\n'), 0, 0);
        QCOMPARE(box->icon(), QMessageBox::Information);
        QCOMPARE(box->parentWidget(), &window);
        box->button(QMessageBox::Ok)->click();
    });
    // click() runs the button's handler directly and returns only when the message box has been
    // closed, so title and firstLine are filled in by the next line.
    window.findChild<QPushButton*>("cmdAbout")->click();
    QCOMPARE(title, "About");
    QCOMPARE(firstLine, "Orvendel");
}

}  // namespace orvendel

QTEST_MAIN(orvendel::RealDialogsTest)
#include "real_dialogs_test.moc"
