// Choosing an image reads it beside the window's thread: the window keeps
// answering meanwhile, takes nothing that would use the form, and a close
// ends it quietly.

#include <atomic>
#include <functional>

#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QSemaphore>
#include <QThread>
#include <QtTest>

#include "tests/support/cart_image_builder.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/scripted_file_system.h"
#include "tests/support/window_driver.h"
#include "ui/local_path.h"

namespace orvendel {

namespace {

// Long enough for any machine; a window that never runs what it is sent
// fails the test after it instead of hanging it.
constexpr int kHoldMs = 10000;
constexpr std::uint64_t kTwoMiB = WindowDriver::kTwoMiB;
constexpr int kBusyLookWaitMs = 5000;

const char* const kCommands[] = {"cmdROM1Select", "cmdROM2Select", "cmdResult", "cmdCombine", "cmdAbout"};

// Counts the paints a widget gets.
class PaintCount : public QObject {
public:
    explicit PaintCount(QWidget* Widget) { Widget->installEventFilter(this); }
    int Paints = 0;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() == QEvent::Paint) ++Paints;
        return QObject::eventFilter(Watched, Event);
    }
};

// The window, shown, with the first open of one file off the window's thread
// held back: While runs on the window's thread as that open waits, and the
// open goes on once it returns. Held says whether there was such an open.
struct HeldWindow : WindowDriver {
    ScriptedFileSystem System;
    QString HeldPath;
    std::function<void()> While;
    std::atomic<bool> Held = false;
    std::atomic<bool> RanWhileHeld = false;
    QSemaphore Done;

    HeldWindow() {
        Main.show();
        Main.activateWindow();
        if (!QTest::qWaitForWindowActive(&Main)) qFatal("the window was not activated");
        QThread* windowThread = QThread::currentThread();
        // A drop opens its files on the window's thread too, to see whether
        // one is the secondary data file; those opens are not held.
        System.Script.Before("open", [this, windowThread](const std::string& Path) {
            if (Path != LocalPath(HeldPath) || QThread::currentThread() == windowThread) return;
            if (Held.exchange(true)) return;
            QMetaObject::invokeMethod(
                &Main,
                [this] {
                    if (While) While();
                    Done.release();
                },
                Qt::QueuedConnection);
            RanWhileHeld = Done.tryAcquire(1, kHoldMs);
        });
    }

    // How the user takes Path for its slot.
    void Take(const QString& How, const QString& Path) {
        HeldPath = Path;
        if (How == "rom1 dialog") {
            Choose("cmdROM1Select", Path);
        } else if (How == "rom2 dialog") {
            Choose("cmdROM2Select", Path);
        } else if (How == "drop on rom2") {
            QVERIFY(Drop("fraRom2", Path));
        } else {
            QFAIL("no such way");
        }
    }

    // A drag from a file manager entering Target, then dropped there; whether
    // the drop was taken. Its files open once events run.
    bool Drop(const char* Target, const QString& Path) {
        QWidget* target = Main.objectName() == QLatin1String(Target) ? &Main : Control(Target);
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(Path)});
        QDragEnterEvent enter(QPoint(5, 5), actions, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        if (!enter.isAccepted()) return false;
        QDropEvent drop(QPointF(5, 5), actions, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &drop);
        QCoreApplication::processEvents();
        return drop.isAccepted();
    }

    QStringList EnabledCommands() {
        QStringList enabled;
        for (const char* name : kCommands) {
            if (Control(name)->isEnabled()) enabled << QString::fromLatin1(name);
        }
        return enabled;
    }
    bool WaitCursorShown() const {
        return QGuiApplication::overrideCursor() != nullptr &&
               QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
    }
};

// S&K as ROM 1, Sonic 3 as ROM 2 and the result checked: Combine can be pressed.
void PrepareCombine(HeldWindow& W) {
    W.ChooseRom1OfType(CartType::SonicAndKnuckles);
    W.ChooseRom2OfType(CartType::Sonic3);
    W.Click("cmdResult");
    if (!W.CombineEnabled() || !W.Dialogs.Shown.empty()) qFatal("set-up failed");
}

}  // namespace

class ImageReadingTest : public QObject {
    Q_OBJECT

private slots:
    void windowAnswersWhileAnImageIsRead_data();
    void windowAnswersWhileAnImageIsRead();
    void archiveIsReadBeforeItsImagesAreOffered();
    void closingWhileAnImageIsReadShowsNothing_data();
    void closingWhileAnImageIsReadShowsNothing();
};

void ImageReadingTest::windowAnswersWhileAnImageIsRead_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QByteArray>("title");  // the label the image's name shows in
    QTest::addColumn<QByteArray>("focus");  // where the focus is before, and again after
    QTest::addColumn<QString>("shown");
    QTest::newRow("ROM 1's open dialog") << "rom1 dialog" << QByteArray("lblROM1Title") << QByteArray("cmdROM1Select")
                                         << "Sonic & Knuckles";
    QTest::newRow("ROM 2's open dialog") << "rom2 dialog" << QByteArray("lblROM2Title") << QByteArray("cmdROM2Select")
                                         << "Sonic the Hedgehog 2";
    QTest::newRow("dropped on ROM 2's frame")
        << "drop on rom2" << QByteArray("lblROM2Title") << QByteArray("cmdResult") << "Sonic the Hedgehog 2";
}

// While the read waits, the window paints, and whatever the user presses or
// drops is not taken; the commands are shown disabled under the wait cursor
// once the read lasts. Then the frame shows the image, and the window is as
// it was, the focus included; ROM 2 changed, so Combine waits for a new Check.
void ImageReadingTest::windowAnswersWhileAnImageIsRead() {
    QFETCH(QString, how);
    QFETCH(QByteArray, title);
    QFETCH(QByteArray, focus);
    QFETCH(QString, shown);
    HeldWindow w;
    PrepareCombine(w);
    const QString rom1Before = w.Text("lblROM1Title");
    const QString other = w.Files.WriteOfType("other.bin", CartType::Sonic1, 4096);
    const QString held = how == "rom1 dialog" ? w.Files.WriteOfType("sk2.bin", CartType::SonicAndKnuckles, kTwoMiB)
                                              : w.Files.WriteOfType("s2.bin", CartType::Sonic2, 4096);
    w.Control(focus.constData())->setFocus();
    PaintCount paints(w.Control("imgRom3"));

    bool pressesTaken = true;
    bool dropTaken = true;
    bool painted = false;
    bool busyShown = false;
    w.While = [&] {
        const std::size_t opened = w.Dialogs.OpenDialogPaths.size();
        w.Dialogs.OpenAnswers = {other, other};
        w.Dialogs.SaveAnswers.push_back(w.Files.Path("out.bin"));
        for (const char* name : kCommands) w.Click(name);
        QTest::keyClick(&w.Main, Qt::Key_Return);
        pressesTaken = w.Dialogs.OpenDialogPaths.size() != opened || !w.Dialogs.SaveDialogPaths.empty() ||
                       !w.Dialogs.Shown.empty();
        dropTaken = w.Drop("fraRom2", other) || w.Drop("frmMain", other);
        w.Control("imgRom3")->update();
        painted = QTest::qWaitFor([&] { return paints.Paints > 0; }, kBusyLookWaitMs);
        busyShown =
            QTest::qWaitFor([&] { return w.EnabledCommands().isEmpty() && w.WaitCursorShown(); }, kBusyLookWaitMs);
        w.Dialogs.OpenAnswers.clear();
        w.Dialogs.SaveAnswers.clear();
    };
    w.Take(how, held);

    QVERIFY(w.Held);
    QVERIFY(w.RanWhileHeld);
    QVERIFY(painted);
    QVERIFY(!pressesTaken);
    QVERIFY(!dropTaken);
    QVERIFY(busyShown);
    QCOMPARE(w.Text(title.constData()), shown);
    if (title != "lblROM1Title") QCOMPARE(w.Text("lblROM1Title"), rom1Before);
    QCOMPARE(w.Main.DialogPath(how == "rom1 dialog" ? RomSlot::Rom1 : RomSlot::Rom2), held);
    QVERIFY(w.Dialogs.Shown.empty());
    const bool rom2Changed = how != "rom1 dialog";
    QCOMPARE(w.CombineEnabled(), !rom2Changed);
    QCOMPARE(w.EnabledCommands().contains("cmdCombine"), !rom2Changed);
    QCOMPARE(w.EnabledCommands().size(), rom2Changed ? 4 : 5);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QCOMPARE(QApplication::focusWidget(), w.Control(focus.constData()));
}

// The archive is read, off the window's thread, before its images are offered.
void ImageReadingTest::archiveIsReadBeforeItsImagesAreOffered() {
    HeldWindow w;
    const std::string s3 = BuildCartImageOfType(CartType::Sonic3, 16384);
    const std::string s2 = BuildCartImageOfType(CartType::Sonic2, 16384);
    const QString archive = w.Files.Path("two.zip");
    WriteArchive(archive.toStdString(), ArchiveKind::Zip, {{"s3.bin", s3}, {"s2.bin", s2}});
    std::size_t listsWhileHeld = 1;
    bool busyShown = false;
    w.While = [&] {
        listsWhileHeld = w.Dialogs.MemberLists.size();
        busyShown = QTest::qWaitFor([&] { return w.EnabledCommands().isEmpty(); }, kBusyLookWaitMs);
    };
    w.Dialogs.MemberAnswers = {QStringLiteral("s2.bin")};
    w.Take("rom2 dialog", archive);

    QVERIFY(w.Held);
    QVERIFY(w.RanWhileHeld);
    QCOMPARE(listsWhileHeld, 0u);
    QVERIFY(busyShown);
    QCOMPARE(w.Dialogs.MemberLists, std::vector<QStringList>({{"s3.bin", "s2.bin"}}));
    QCOMPARE(w.Text("lblROM2Title"), "Sonic the Hedgehog 2");
    QCOMPARE(w.EnabledCommands(), QStringList({"cmdROM1Select", "cmdROM2Select", "cmdResult", "cmdAbout"}));
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void ImageReadingTest::closingWhileAnImageIsReadShowsNothing_data() {
    QTest::addColumn<QString>("held");
    QTest::newRow("an image ROM 1 takes") << "sk.bin";
    QTest::newRow("an image ROM 1 refuses") << "s3.bin";
    QTest::newRow("an archive of several images") << "two.zip";
}

// The window goes at once; once the read is done nothing more is shown or
// asked, and nothing is remembered of the file.
void ImageReadingTest::closingWhileAnImageIsReadShowsNothing() {
    QFETCH(QString, held);
    HeldWindow w;
    w.Files.WriteOfType("sk.bin", CartType::SonicAndKnuckles, kTwoMiB);
    w.Files.WriteOfType("s3.bin", CartType::Sonic3, 4096);
    const std::string sk = BuildCartImageOfType(CartType::SonicAndKnuckles, 16384);
    WriteArchive(w.Files.Path("two.zip").toStdString(), ArchiveKind::Zip, {{"a.bin", sk}, {"b.bin", sk}});
    bool hiddenAtOnce = false;
    w.While = [&] {
        w.Main.close();
        hiddenAtOnce = !w.Main.isVisible();
    };
    w.Dialogs.MemberAnswers = {QStringLiteral("a.bin")};
    w.Take("rom1 dialog", w.Files.Path(held));

    QVERIFY(w.RanWhileHeld);
    QVERIFY(hiddenAtOnce);
    QVERIFY(!w.Main.isVisible());
    QVERIFY(w.Dialogs.Shown.empty());
    QVERIFY(w.Dialogs.MemberLists.empty());
    QVERIFY(w.Dialogs.RememberedImages.empty());
    QCOMPARE(w.Text("lblROM1Title"), "None");
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

}  // namespace orvendel

QTEST_MAIN(orvendel::ImageReadingTest)
#include "image_reading_test.moc"
