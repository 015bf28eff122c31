/*
 * Drives the main window through WindowDriver, which answers its dialogs from a script and writes
 * cartridge images to disk, and checks what the window then shows, says and remembers. Most tests
 * follow the user's path: choose ROM 1, choose ROM 2, then press cmdResult, which predicts the
 * result and enables cmdCombine. Taking a new ROM 2 undoes that prediction, while a refused or
 * cancelled choice leaves it standing. Tests that use a window build their own, so no choice
 * carries over from one to the next. A slot ending in _data supplies the rows for the test of the
 * same name.
 */
#include <QAccessible>
#include <QClipboard>
#include <QCryptographicHash>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include "core/cart_catalogue.h"
#include "tests/support/cart_image_files.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/window_driver.h"
#include "ui/core_text.h"
#include "ui/main_window.h"
#include "ui/picture_box.h"
#include "ui/picture_set.h"

Q_DECLARE_METATYPE(orvendel::MessageIcon)

namespace orvendel {

namespace {

// The largest image the slots accept: 2097152 bytes pass, and one byte more is refused as already
// locked on.
constexpr std::uint64_t kTwoMiB = WindowDriver::kTwoMiB;
// Marks a row in which the choice is taken; rom1Selection branches on an empty message title.
const QString kNoMessage;

using Window = WindowDriver;

// Opens the context menu on Control as a user does: Key pressed with the
// focus on it, or a right click on it when Key is 0. The menu now up, if any.
QMenu* OpenContextMenu(Window& W, const char* Control, int Key, Qt::KeyboardModifiers Modifiers) {
    QWidget* control = W.Control(Control);
    if (Key == 0) {
        // The click goes to the native window, at the control's centre in window coordinates, so
        // that Qt finds the control and raises the context menu event itself. windowHandle() is
        // null until the window has been created, so show it first.
        QTest::mouseClick(W.Main.windowHandle(), Qt::RightButton, {},
                          control->mapTo(&W.Main, control->rect().center()));
    } else {
        // A menu key belongs to the control with the focus, so focus moves before the key is sent.
        control->setFocus();
        QTest::keyClick(control, Qt::Key(Key), Modifiers);
    }
    // Null both when nothing popped up and when the popup is no menu; callers test for it.
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

QString AccessibleDescription(QWidget* Control) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(Control);
    return face == nullptr ? QStringLiteral("<none>") : face->text(QAccessible::Description);
}

}  // namespace

// Qt Test finds the tests through the meta-object and runs the private slots in the order declared
// here; a test declared as an ordinary method would not run.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void startsWithNothingChosen();
    void laysOutControlsAtTheirPlaces();
    void movesFocusThroughTheButtonsInOrder();
    void enterPressesTheFocusedButton_data();
    void enterPressesTheFocusedButton();
    void describesPicturesAndButtonsToScreenReaders();
    void serialAccessKeyPressesSelectWithoutLabellingIt();
    void describesEveryPictureApart();
    void aboutShowsTheProgramText();
    void storesTwelvePicturesOfTheRightSize();

    void rom1Selection_data();
    void rom1Selection();
    void rom2Selection_data();
    void rom2Selection();
    void unreadableChoiceNamesTheFileAndChangesNothing_data();
    void unreadableChoiceNamesTheFileAndChangesNothing();
    void cancelledDialogChangesNothing();
    void refusedRom1KeepsThePreviousOneAndClearsThePath();
    void dialogsStartWithTheirLastPath();
    void takenImagesAreRemembered();
    void tooltipsGiveSizeAndDigests();
    void frameMenuCopiesTheDetails_data();
    void frameMenuCopiesTheDetails();

    void preview_data();
    void preview();
    void previewAsksForMissingChoices();
    void newRom2ResetsThePreview();
};

void MainWindowTest::startsWithNothingChosen() {
    Window w;
    QCOMPARE(w.Main.windowTitle(), QStringLiteral("Orvendel"));
    QVERIFY(!w.Main.windowIcon().isNull());
    // The picture's name is set at once, before the window is shown, so it can be compared without
    // waiting.
    for (const char* box : {"imgRom1", "imgRom2", "imgRom3"}) QCOMPARE(w.Picture(box), QStringLiteral("imgUnknown"));
    // The placeholder picture itself follows the first paint.
    w.Main.show();
    for (const char* box : {"imgRom1", "imgRom2", "imgRom3"}) QTRY_VERIFY(w.Control<PictureBox>(box)->HasPixmap());
    for (const char* title : {"lblROM1Title", "lblROM2Title", "lblROM3Title"}) QCOMPARE(w.Text(title), "None");
    for (const char* serial : {"lblROM1SN", "lblROM2SN"}) QCOMPARE(w.Text(serial), "GM 00000000-00");
    // Combining stays disabled until a prediction has been made.
    QVERIFY(!w.CombineEnabled());
    QVERIFY(w.Control<QPushButton>("cmdAbout")->isEnabled());
    // title() gives the raw text, where a doubled ampersand stands for one visible ampersand.
    QCOMPARE(w.Control<QGroupBox>("frmRom1")->title(), QStringLiteral("ROM 1: (Sonic && Knuckles)"));
    QVERIFY(w.Main.DialogPath(RomSlot::Rom1).isEmpty() && w.Main.DialogPath(RomSlot::Rom2).isEmpty());
    QVERIFY(!w.Main.Form().Image(RomSlot::Rom1) && !w.Main.Form().Image(RomSlot::Rom2) && !w.Main.Form().Busy());
}

void MainWindowTest::laysOutControlsAtTheirPlaces() {
    // Geometry is relative to the control's parent, so imgRom1 and imgRom2 share the same
    // rectangle inside different frames; in the window the second starts at 240 + 8 = 248.
    // Horizontal is compared for labels only and left empty for the rest.
    struct Place {
        const char* Name;
        QRect Geometry;
        Qt::Alignment Horizontal;
    };
    const Place places[] = {
        {"frmRom1", {0, 0, 233, 249}, {}},
        {"imgRom1", {8, 16, 213, 149}, {}},
        {"lblROM1Title", {8, 168, 213, 17}, Qt::AlignHCenter},
        {"Label2", {8, 184, 73, 17}, Qt::AlignLeft},
        {"lblROM1SN", {80, 184, 145, 17}, Qt::AlignRight},
        {"cmdROM1Select", {8, 200, 217, 41}, {}},
        {"fraRom2", {240, 0, 233, 249}, {}},
        {"imgRom2", {8, 16, 213, 149}, {}},
        {"lblROM2Title", {8, 168, 213, 17}, Qt::AlignHCenter},
        {"Label3", {8, 184, 73, 17}, Qt::AlignLeft},
        {"lblROM2SN", {80, 184, 145, 17}, Qt::AlignRight},
        {"cmdROM2Select", {8, 200, 217, 41}, {}},
        {"fraFinal", {0, 256, 473, 225}, {}},
        {"cmdResult", {8, 16, 457, 25}, {}},
        {"imgRom3", {8, 48, 213, 149}, {}},
        {"lblROM3Title", {8, 200, 213, 17}, Qt::AlignHCenter},
        {"cmdCombine", {296, 96, 121, 33}, {}},
        {"cmdAbout", {296, 128, 121, 33}, {}},
    };
    Window w;
    // The size follows from the frames: 240 + 233 = 473 wide and 256 + 225 = 481 high.
    QCOMPARE(w.Main.size(), QSize(473, 481));
    // Equal minimum and maximum sizes are what keep the user from resizing the window, which has
    // fixed positions throughout.
    QCOMPARE(w.Main.minimumSize(), w.Main.maximumSize());
    QVERIFY(!(w.Main.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(w.Main.windowFlags() & Qt::WindowMinimizeButtonHint);
    for (const Place& place : places) {
        QWidget* control = w.Control(place.Name);
        QCOMPARE(control->geometry(), place.Geometry);
        if (auto* label = qobject_cast<QLabel*>(control)) {
            // The mask drops the vertical part of the alignment, which the table does not state.
            QCOMPARE(label->alignment() & Qt::AlignHorizontal_Mask, place.Horizontal);
        }
    }
    QCOMPARE(w.Text("Label2"), "Serial Number:");
    QCOMPARE(w.Control<QPushButton>("cmdResult")->text(), "Check what the result ROM will be!");
}

void MainWindowTest::movesFocusThroughTheButtonsInOrder() {
    Window w;
    w.Main.show();
    // Focus is given only inside an active window, so without this wait focusWidget() could be
    // null.
    QVERIFY(QTest::qWaitForWindowActive(&w.Main));
    QCOMPARE(QApplication::focusWidget(), w.Control("cmdROM1Select"));
    // Enabled by hand, since a disabled button takes no focus and the full order would not show.
    w.Control<QPushButton>("cmdCombine")->setEnabled(true);
    QStringList order;
    // The name is noted before each Tab, so five passes record all five buttons and the last Tab
    // leads to a control that is not recorded.
    for (int i = 0; i < 5; ++i) {
        order << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(order, QStringList({"cmdROM1Select", "cmdROM2Select", "cmdResult", "cmdCombine", "cmdAbout"}));
    // A disabled Combine button is passed over.
    w.Control<QPushButton>("cmdCombine")->setEnabled(false);
    w.Control("cmdResult")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), "cmdAbout");
}

void MainWindowTest::enterPressesTheFocusedButton_data() {
    QTest::addColumn<QByteArray>("button");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("title");  // of the message it shows; empty: an open dialog
    QTest::newRow("Return on About") << QByteArray("cmdAbout") << int(Qt::Key_Return) << "About";
    // With nothing chosen, a preview can only complain, and the title of that complaint shows that
    // cmdResult was the button pressed.
    QTest::newRow("keypad Enter on the preview")
        << QByteArray("cmdResult") << int(Qt::Key_Enter) << "Sonic & Knuckles ROM not selected";
    QTest::newRow("Return on ROM 2's Select") << QByteArray("cmdROM2Select") << int(Qt::Key_Return) << QString();
}

void MainWindowTest::enterPressesTheFocusedButton() {
    QFETCH(QByteArray, button);
    QFETCH(int, key);
    QFETCH(QString, title);
    Window w;
    w.Main.show();
    QVERIFY(QTest::qWaitForWindowActive(&w.Main));
    // An empty answer cancels the open dialog. It is set for every row but used only by the one
    // that opens a dialog.
    w.Dialogs.OpenAnswers = {std::nullopt};
    w.Control(button.constData())->setFocus();
    // A real keypad Enter arrives with this modifier, while Return does not.
    const Qt::KeyboardModifiers keypad = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), keypad);
    if (title.isEmpty()) {
        // A recorded dialog with no message beside it shows that the Select button was pressed and
        // its dialog cancelled.
        QCOMPARE(w.Dialogs.OpenDialogPaths.size(), 1u);
        QVERIFY(w.Dialogs.Shown.empty());
    } else {
        QCOMPARE(w.Dialogs.Shown.size(), 1u);
        QCOMPARE(w.Dialogs.Shown[0].Title, title);
    }
}

// What a screen reader is told, through Qt's accessibility interfaces.
void MainWindowTest::describesPicturesAndButtonsToScreenReaders() {
    Window w;
    const auto told = [&](const char* Name, QAccessible::Text Text) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w.Control(Name));
        return face == nullptr ? QStringLiteral("<none>") : face->text(Text);
    };
    // A serial number gives the button an access key, not its name.
    w.Choose("cmdROM1Select", w.Files.Write("rom1.bin", "GM MK-1563 -&0", "SONIC & KNUCKLES", 4096));
    // The label must show the ampersand itself, although it also serves as the mark for an access
    // key.
    QCOMPARE(w.Text("lblROM1SN"), "GM MK-1563 -&0");
    QCOMPARE(told("cmdROM1Select", QAccessible::Name), "Select ROM...");
    QCOMPARE(told("cmdROM1Select", QAccessible::Description), "Select ROM 1, the Sonic & Knuckles image");
    QCOMPARE(told("cmdROM2Select", QAccessible::Name), "Select ROM...");
    QCOMPARE(told("cmdROM2Select", QAccessible::Description), "Select ROM 2, the image to lock on to Sonic & Knuckles");

    QCOMPARE(told("imgRom1", QAccessible::Name), "ROM 1 picture");
    QCOMPARE(told("imgRom1", QAccessible::Description), "Sonic & Knuckles cartridge");
    // Nothing has been chosen for ROM 2 or predicted yet, so both boxes describe the placeholder.
    QCOMPARE(told("imgRom2", QAccessible::Description), "Unknown cartridge");
    QCOMPARE(told("imgRom3", QAccessible::Description), "Unknown cartridge");
    w.ChooseRom2OfType(CartType::Sonic3);
    // The output picture gets its description from the prediction, so the button must be pressed
    // before imgRom3 is asked again.
    w.Click("cmdResult");
    QCOMPARE(told("imgRom2", QAccessible::Name), "ROM 2 picture");
    QCOMPARE(told("imgRom2", QAccessible::Description), "Sonic the Hedgehog 3 cartridge");
    QCOMPARE(told("imgRom3", QAccessible::Name), "Output ROM picture");
    QCOMPARE(told("imgRom3", QAccessible::Description), "Sonic 3 & Knuckles cartridge");
}

// An ampersand in a serial number marks an access key for the frame's button,
// but screen readers must not announce the serial number as that button's label.
void MainWindowTest::serialAccessKeyPressesSelectWithoutLabellingIt() {
    Window w;
    w.Main.show();
    w.Main.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.Main));
    w.Choose("cmdROM1Select", w.Files.Write("rom1.bin", "GM MK-1563 -&0", "SONIC & KNUCKLES", 4096));
    QCOMPARE(w.Text("lblROM1SN"), "GM MK-1563 -&0");

    // A cancelled dialog is enough, because only its opening is counted.
    w.Dialogs.OpenAnswers = {std::nullopt};
    // The serial number contains "&0", so its access key is Alt+0.
    QTest::keyClick(&w.Main, Qt::Key_0, Qt::AltModifier);
    // The first dialog came from Choose above, so the access key must bring the count to 2. It is
    // polled because the press may not have happened yet when keyClick returns.
    QTRY_COMPARE(w.Dialogs.OpenDialogPaths.size(), 2u);
    QCOMPARE(QApplication::focusWidget(), w.Control("cmdROM1Select"));

    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(w.Control("cmdROM1Select"));
    QVERIFY(button != nullptr);
    QStringList labels;  // the frame's caption is one, rightly
    // Collects every object that Qt reports as a label of the button, by object name.
    for (const auto& [label, relation] : button->relations(QAccessible::Label)) labels << label->object()->objectName();
    QVERIFY2(!labels.contains("lblROM1SN"), qPrintable(labels.join(", ")));
}

void MainWindowTest::describesEveryPictureApart() {
    QStringList seen;
    for (const QString& name : PictureSet::Names()) {
        // A picture's name leads to a message and the message to its text, so two names mapped to
        // the same message are found as a repeat.
        const QString description = Shown(Message(DescriptionOfPicture(name.toStdString())));
        QVERIFY2(!seen.contains(description), qPrintable(name + ": " + description));
        seen << description;
    }
    QCOMPARE(Shown(Message(DescriptionOfPicture("imgUnknown"))), "Unknown cartridge");
}

void MainWindowTest::aboutShowsTheProgramText() {
    Window w;
    w.Click("cmdAbout");
    QCOMPARE(w.Dialogs.Shown.size(), 1u);
    const auto& about = w.Dialogs.Shown.front();
    QCOMPARE(about.Title, "About");
    QCOMPARE(about.Icon, MessageIcon::Information);
    QCOMPARE(about.Buttons, MessageButtons::Ok);
    const QStringList lines = about.Text.split(QLatin1Char('\n'));
    // The exact count pins the version to the last line, index 14, and must hold before the lines
    // are read by index.
    QCOMPARE(lines.size(), 15);
    QCOMPARE(lines[0], "Orvendel");
    QCOMPARE(lines[1], "By Pallowick");
    QVERIFY(lines[2].isEmpty() && lines[11].isEmpty());
    QCOMPARE(lines[5], "frustrated because KGen won't run your");
    QCOMPARE(lines[9], "AND it even makes working Knuckles in Sonic 2");
    QCOMPARE(lines[12], "Now even faster at combining ROMs!");
    QVERIFY(lines[13].isEmpty());
    // The two literals are joined by the compiler, so ORVENDEL_VERSION has to be a quoted string.
    QCOMPARE(lines[14], "Version " ORVENDEL_VERSION);
    // Splitting at '\n' would leave a carriage return at the end of a line, so none may be in the
    // text.
    QVERIFY(!about.Text.contains(QLatin1Char('\r')));
}

void MainWindowTest::storesTwelvePicturesOfTheRightSize() {
    PictureSet pictures;
    const QStringList names = PictureSet::Names();
    // The tests here use twelve names: the placeholder, seven cartridges (S1, S2, S2B, S3, SK,
    // SCR, SB) and four results (S1K, S2K, S3K, SKB).
    QCOMPARE(names.size(), 12);
    QList<QImage> seen;
    for (const QString& name : names) {
        const QPixmap& picture = pictures.Picture(name);
        QVERIFY2(!picture.isNull(), qPrintable(name));
        QCOMPARE(picture.size(), QSize(320, 224));
        const QImage image = picture.toImage();
        // Compares image contents, so a picture stored twice under different names is found.
        QVERIFY2(!seen.contains(image), qPrintable(name + " repeats another picture"));
        seen << image;
    }
    // An unknown name gives a null picture instead of the placeholder.
    QVERIFY(pictures.Picture(QStringLiteral("imgNothing")).isNull());
    // Every picture in the assets folder is stored: none may be left out of the list.
    QStringList stored = QDir(QStringLiteral(":/pictures")).entryList(QDir::Files);
    QStringList listed;
    for (const QString& name : names) listed << name + QStringLiteral(".gif");
    // The folder listing and the name list may differ in order; sorting both leaves only missing
    // or extra entries to fail the comparison.
    stored.sort();
    listed.sort();
    QCOMPARE(stored, listed);
    QVERIFY(PictureSet::ProgramIcon().availableSizes().contains(QSize(32, 32)));
}

// Serial and name as they stand in the file, its length, and what the frame
// must show afterwards (or the refusal message).
void MainWindowTest::rom1Selection_data() {
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("length");
    QTest::addColumn<QString>("messageTitle");
    QTest::addColumn<QString>("messageText");

    const QString sk = QStringLiteral("SONIC & KNUCKLES");
    // Exactly 2097152 bytes, the largest length that is still taken.
    QTest::newRow("S&K, 2 MiB") << "GM MK-1563 -00" << sk << qint64(kTwoMiB) << kNoMessage << kNoMessage;
    // Letter case in the file does not matter: the image is recognised, and the serial number is
    // shown in capitals.
    QTest::newRow("S&K, small, lower case") << "gm mk-1563 -01"
                                            << "sonic & knuckles" << qint64(4096) << kNoMessage << kNoMessage;
    // One byte over, 2097153. The header is that of the accepted row, so the length alone causes
    // the refusal.
    QTest::newRow("S&K, 2 MiB + 1") << "GM MK-1563 -00" << sk << qint64(kTwoMiB + 1) << "Lock-On Error"
                                    << "You can not combine a ROM that is already locked on.";
    // The text has a second line because the cartridge is known and belongs in the other slot. It
    // contains the file name, so it depends on the "rom1.bin" that the test writes.
    QTest::newRow("Sonic 2") << "GM 00001051-02"
                             << "SONIC THE             HEDGEHOG 2" << qint64(4096) << "Error"
                             << "You must have ROM 1 as Sonic & Knuckles.\n"
                                "rom1.bin is Sonic the Hedgehog 2, which goes in ROM 2.";
    // An unrecognised image gets the first line alone, with no advice about ROM 2.
    QTest::newRow("unknown") << "XX"
                             << "SOMETHING" << qint64(1024) << "Error"
                             << "You must have ROM 1 as Sonic & Knuckles.";
}

void MainWindowTest::rom1Selection() {
    QFETCH(QString, serial);
    QFETCH(QString, name);
    QFETCH(qint64, length);
    QFETCH(QString, messageTitle);
    QFETCH(QString, messageText);

    Window w;
    const QString path = w.Files.Write("rom1.bin", serial.toStdString(), name.toStdString(), length);
    w.Choose("cmdROM1Select", path);

    if (messageTitle.isEmpty()) {
        QVERIFY(w.Dialogs.Shown.empty());
        QCOMPARE(w.Text("lblROM1Title"), "Sonic & Knuckles");
        // The file may hold small letters; the frame shows capitals, so "gm mk-1563 -01" is
        // expected as "GM MK-1563 -01".
        QCOMPARE(w.Text("lblROM1SN"), serial.toUpper());
        QCOMPARE(w.Picture("imgRom1"), "imgSK");
        QVERIFY(w.Main.Form().Image(RomSlot::Rom1).has_value());
        QCOMPARE(w.Main.DialogPath(RomSlot::Rom1), path);
    } else {
        QCOMPARE(w.Dialogs.Shown.size(), 1u);
        QCOMPARE(w.Dialogs.Shown[0].Title, messageTitle);
        QCOMPARE(w.Dialogs.Shown[0].Text, messageText);
        QCOMPARE(w.Dialogs.Shown[0].Icon, MessageIcon::Critical);
        QCOMPARE(w.Text("lblROM1Title"), "None");
        QCOMPARE(w.Picture("imgRom1"), "imgUnknown");
        QVERIFY(!w.Main.Form().Image(RomSlot::Rom1).has_value());
        // The path stays empty after a refusal, so the next dialog does not start at the refused
        // file.
        QVERIFY(w.Main.DialogPath(RomSlot::Rom1).isEmpty());
    }
    // Choosing ROM 1 never touches the result area.
    QCOMPARE(w.Text("lblROM3Title"), "None");
    QVERIFY(!w.CombineEnabled());
}

void MainWindowTest::rom2Selection_data() {
    // A short code that TypeOfCode turns into a CartType; a question mark stands for an unknown
    // image.
    QTest::addColumn<QString>("type");
    QTest::addColumn<qint64>("length");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("picture");

    QTest::newRow("S1") << "S1" << qint64(4096) << "Sonic the Hedgehog 1"
                        << "imgS1";
    QTest::newRow("S2") << "S2" << qint64(4096) << "Sonic the Hedgehog 2"
                        << "imgS2";
    // The title holds a letter outside ASCII, so it is decoded as UTF-8 rather than taken as plain
    // text.
    QTest::newRow("S2B") << "S2B" << qint64(4096) << QString::fromUtf8("Sonic the Hedgehog 2 \u00DFETA") << "imgS2B";
    QTest::newRow("S3") << "S3" << qint64(4096) << "Sonic the Hedgehog 3"
                        << "imgS3";
    QTest::newRow("SK 2 MiB") << "SK" << qint64(kTwoMiB) << "Sonic & Knuckles"
                              << "imgSK";
    QTest::newRow("SCR") << "SCR" << qint64(4096) << "Sonic Crackers"
                         << "imgSCR";
    QTest::newRow("SB") << "SB" << qint64(4096) << "Sonic Spinball"
                        << "imgSB";
    // Shares its picture with the SB row, so only the title tells the two apart.
    QTest::newRow("SSB") << "SSB" << qint64(4096) << QString::fromUtf8("Sonic Spinball \u00DFETA") << "imgSB";
    QTest::newRow("unknown") << "?" << qint64(4096) << "Unknown ROM Image"
                             << "imgUnknown";
    // 100 bytes end well before the serial number at 0x180, which is byte 384. Such a file is
    // still taken, as an unknown image.
    QTest::newRow("tiny unknown") << "?" << qint64(100) << "Unknown ROM Image"
                                  << "imgUnknown";
    // An empty title marks the row whose image must be refused.
    QTest::newRow("SK 2 MiB + 1") << "SK" << qint64(kTwoMiB + 1) << QString() << QString();
}

void MainWindowTest::rom2Selection() {
    QFETCH(QString, type);
    QFETCH(qint64, length);
    QFETCH(QString, title);
    QFETCH(QString, picture);

    Window w;
    w.ChooseRom1OfType(CartType::SonicAndKnuckles);
    // A first ROM 2 and a preview, so that the reset of the result area shows.
    w.ChooseRom2OfType(CartType::Sonic3);
    w.Click("cmdResult");
    // Confirms the starting point; otherwise the disabled button checked at the end would prove
    // nothing.
    QVERIFY(w.CombineEnabled());

    const QString path =
        w.Files.WriteOfType("chosen.bin", TypeOfCode(type.toStdString()), static_cast<std::uint64_t>(length));
    w.Choose("cmdROM2Select", path);

    // After a refusal everything from before must still stand, including the prediction and the
    // enabled Combine button. Only the remembered path is cleared.
    if (title.isEmpty()) {
        QCOMPARE(w.LastMessageText(), "You can not combine a ROM that is already locked on.");
        QCOMPARE(w.Dialogs.Shown.back().Title, "Lock-On Error");
        QCOMPARE(w.Text("lblROM2Title"), "Sonic the Hedgehog 3");
        QCOMPARE(w.Rom2Type(), std::optional(CartType::Sonic3));
        QVERIFY(w.Main.DialogPath(RomSlot::Rom2).isEmpty());
        QCOMPARE(w.Text("lblROM3Title"), "Sonic 3 & Knuckles");
        QVERIFY(w.CombineEnabled());
        return;
    }
    QVERIFY(w.Dialogs.Shown.empty());
    QCOMPARE(w.Text("lblROM2Title"), title);
    QCOMPARE(w.Picture("imgRom2"), picture);
    const QByteArray image = CartImageFiles::Read(path);
    // The serial number is the 14 bytes from 0x180. For the 100-byte file mid() finds nothing
    // there, and the padding makes up 14 zero bytes to compare with.
    const QByteArray serial = image.mid(0x180, 14).leftJustified(14, '\0');
    QCOMPARE(w.Text("lblROM2SN"), QString::fromLatin1(serial).toUpper());
    QCOMPARE(w.Rom2Type(), std::optional(TypeOfCode(type.toStdString())));
    QCOMPARE(w.Main.DialogPath(RomSlot::Rom2), path);
    // Taking a new ROM 2 clears the old prediction, because that was made for the earlier image.
    QCOMPARE(w.Text("lblROM3Title"), "None");
    QCOMPARE(w.Picture("imgRom3"), "imgUnknown");
    QVERIFY(!w.CombineEnabled());
}

void MainWindowTest::unreadableChoiceNamesTheFileAndChangesNothing_data() {
    QTest::addColumn<QByteArray>("button");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("reason");
    // The reason is the system's own English wording for a missing file, so the test depends on
    // those messages not being translated.
    QTest::newRow("ROM 1 removed") << QByteArray("cmdROM1Select") << "/nonexistent/gone.bin"
                                   << "No such file or directory";
    QTest::newRow("ROM 2 removed") << QByteArray("cmdROM2Select") << "/nonexistent/gone.bin"
                                   << "No such file or directory";
    // /dev/null exists and can be opened and read as empty, so it has to be turned away for its
    // kind and not for a read error.
    QTest::newRow("ROM 2 a device") << QByteArray("cmdROM2Select") << "/dev/null"
                                    << "not a regular file";
    QTest::newRow("ROM 1 a folder") << QByteArray("cmdROM1Select") << "/tmp"
                                    << "not a regular file";
}

void MainWindowTest::unreadableChoiceNamesTheFileAndChangesNothing() {
    QFETCH(QByteArray, button);
    QFETCH(QString, path);
    QFETCH(QString, reason);

    Window w;
    w.ChooseRom1OfType(CartType::SonicAndKnuckles);
    w.ChooseRom2OfType(CartType::Sonic2);
    // Both slots are filled and a result is predicted first, so that any loss caused by the failed
    // choice would show.
    w.Click("cmdResult");
    w.Choose(button.constData(), path);

    QCOMPARE(w.Dialogs.Shown.size(), 1u);
    const auto& message = w.Dialogs.Shown[0];
    QCOMPARE(message.Title, "Error");
    QCOMPARE(message.Icon, MessageIcon::Critical);
    // Checks for the path and the reason separately, leaving the rest of the sentence free.
    QVERIFY2(message.Text.contains(path) && message.Text.contains(reason), qPrintable(message.Text));
    QCOMPARE(w.Text("lblROM1Title"), "Sonic & Knuckles");
    QCOMPARE(w.Text("lblROM2Title"), "Sonic the Hedgehog 2");
    QCOMPARE(w.Rom2Type(), std::optional(CartType::Sonic2));
    QCOMPARE(w.Text("lblROM3Title"), "Knuckles in Sonic 2");
    QVERIFY(w.CombineEnabled());
    // Works out from the button which slot failed, because the two paths must behave differently.
    const RomSlot chosen = button == "cmdROM1Select" ? RomSlot::Rom1 : RomSlot::Rom2;
    const RomSlot other = chosen == RomSlot::Rom1 ? RomSlot::Rom2 : RomSlot::Rom1;
    // The failed slot forgets its path although it keeps its image; the other slot keeps both.
    QVERIFY(w.Main.DialogPath(chosen).isEmpty());
    QVERIFY(!w.Main.DialogPath(other).isEmpty());
}

void MainWindowTest::cancelledDialogChangesNothing() {
    Window w;
    w.ChooseRom1OfType(CartType::SonicAndKnuckles);
    w.ChooseRom2OfType(CartType::Sonic1);
    w.Click("cmdResult");
    const QString rom1Before = w.Main.DialogPath(RomSlot::Rom1);
    const QString rom2Before = w.Main.DialogPath(RomSlot::Rom2);
    const std::optional<CartType> typeBefore = w.Rom2Type();
    // One cancelled answer for each of the two clicks below.
    w.Dialogs.OpenAnswers = {std::nullopt, std::nullopt};
    w.Click("cmdROM1Select");
    w.Click("cmdROM2Select");
    QVERIFY(w.Dialogs.Shown.empty());
    // Unlike a refusal, a cancelled dialog also leaves the remembered path as it was.
    QCOMPARE(w.Main.DialogPath(RomSlot::Rom1), rom1Before);
    QCOMPARE(w.Main.DialogPath(RomSlot::Rom2), rom2Before);
    QCOMPARE(w.Rom2Type(), typeBefore);
    QCOMPARE(w.Text("lblROM3Title"), "Full 3-D Bonus Stage Game");
    QVERIFY(w.CombineEnabled());
}

void MainWindowTest::refusedRom1KeepsThePreviousOneAndClearsThePath() {
    Window w;
    w.ChooseRom1OfType(CartType::SonicAndKnuckles);
    // Saved so that the frame can be shown to keep the accepted image's serial number after the
    // refusal.
    const QString serialBefore = w.Text("lblROM1SN");
    w.ChooseRom1OfType(CartType::Sonic3);
    QCOMPARE(w.LastMessageText(),
             "You must have ROM 1 as Sonic & Knuckles.\nrom1_S3.bin is Sonic the Hedgehog 3, which goes in ROM 2.");
    QCOMPARE(w.Text("lblROM1SN"), serialBefore);
    QCOMPARE(w.Picture("imgRom1"), "imgSK");
    QVERIFY(w.Main.Form().Image(RomSlot::Rom1).has_value());
    // The slot holds an image and no path at the same time, so an empty path must not be read as
    // an empty slot.
    QVERIFY(w.Main.DialogPath(RomSlot::Rom1).isEmpty());
    // ROM 1 stays taken, so the preview still works.
    w.ChooseRom2OfType(CartType::Sonic3);
    w.Click("cmdResult");
    QCOMPARE(w.Text("lblROM3Title"), "Sonic 3 & Knuckles");
}

void MainWindowTest::dialogsStartWithTheirLastPath() {
    Window w;
    w.ChooseRom1OfType(CartType::SonicAndKnuckles);
    w.ChooseRom2OfType(CartType::Sonic3);
    // The two choices above used up their own answers; these cancel the next two dialogs, which
    // are opened only to see where they start.
    w.Dialogs.OpenAnswers = {std::nullopt, std::nullopt};
    w.Click("cmdROM1Select");
    w.Click("cmdROM2Select");
    // Four dialogs are recorded, because the driver's choices open one each. The first two start
    // with an empty path, the later two with the file last taken by their slot.
    QCOMPARE(w.Dialogs.OpenDialogPaths,
             std::vector<QString>({"", "", w.Files.Path("rom1_SK.bin"), w.Files.Path("rom2_S3.bin")}));
    QCOMPARE(w.Dialogs.OpenDialogSlots,
             std::vector<RomSlot>({RomSlot::Rom1, RomSlot::Rom2, RomSlot::Rom1, RomSlot::Rom2}));
}

// Only an image a slot took is kept for later runs' dialogs: the one the
// rules refuse is not.
void MainWindowTest::takenImagesAreRemembered() {
    Window w;
    w.ChooseRom1OfType(CartType::SonicAndKnuckles);
    w.ChooseRom1OfType(CartType::Sonic3);
    // OpenRom2 is given the path directly, with no dialog, and the image is remembered all the
    // same.
    w.Main.OpenRom2(w.Files.WriteOfType("dropped.bin", CartType::Sonic2, 4096));
    using Taken = std::pair<RomSlot, QString>;
    // Two entries from three attempts: the Sonic 3 image offered as ROM 1 leaves none. The order
    // is that in which the images were taken.
    QCOMPARE(w.Dialogs.RememberedImages, std::vector<Taken>({{RomSlot::Rom1, w.Files.Path("rom1_SK.bin")},
                                                             {RomSlot::Rom2, w.Files.Path("dropped.bin")}}));
}

void MainWindowTest::preview_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("picture");
    QTest::newRow("S1") << "S1"
                        << "Full 3-D Bonus Stage Game"
                        << "imgS1K";
    // S2B is predicted like S1, not like S2, so the two Sonic 2 types must not be treated as one.
    QTest::newRow("S2B") << "S2B"
                         << "Full 3-D Bonus Stage Game"
                         << "imgS1K";
    QTest::newRow("S2") << "S2"
                        << "Knuckles in Sonic 2"
                        << "imgS2K";
    QTest::newRow("S3") << "S3"
                        << "Sonic 3 & Knuckles"
                        << "imgS3K";
    // These five share one result. They include a second Sonic & Knuckles image and an unknown
    // one, so an unrecognised ROM 2 still gives a prediction.
    for (const char* other : {"SK", "SCR", "SB", "SSB", "?"}) {
        QTest::newRow(other) << other << "Single Bonus Stage"
                             << "imgSKB";
    }
}

void MainWindowTest::preview() {
    QFETCH(QString, type);
    QFETCH(QString, title);
    QFETCH(QString, picture);
    Window w;
    w.ChooseRom1OfType(CartType::SonicAndKnuckles);
    w.ChooseRom2OfType(TypeOfCode(type.toStdString()));
    w.Click("cmdResult");
    QVERIFY(w.Dialogs.Shown.empty());
    QCOMPARE(w.Text("lblROM3Title"), title);
    QCOMPARE(w.Picture("imgRom3"), picture);
    // A successful prediction is what enables combining; the choices alone do not.
    QVERIFY(w.CombineEnabled());
}

void MainWindowTest::previewAsksForMissingChoices() {
    Window w;
    // Only ROM 2 is chosen, so the preview has to ask for ROM 1. With both slots empty it asks for
    // ROM 1 as well, as enterPressesTheFocusedButton shows.
    w.ChooseRom2OfType(CartType::Sonic3);
    w.Click("cmdResult");
    QCOMPARE(w.Dialogs.Shown.back().Title, "Sonic & Knuckles ROM not selected");
    QCOMPARE(w.LastMessageText(), "Please select a Sonic & Knuckles ROM.");

    // A second window is needed, because the first already holds a ROM 2.
    Window noRom2;
    noRom2.ChooseRom1OfType(CartType::SonicAndKnuckles);
    noRom2.Click("cmdResult");
    QCOMPARE(noRom2.Dialogs.Shown.back().Title, "Lock-On ROM not selected.");
    QCOMPARE(noRom2.Dialogs.Shown.back().Icon, MessageIcon::Critical);
    QCOMPARE(noRom2.LastMessageText(), "Please select a ROM to lock-on to Sonic & Knuckles.");
    // A failed preview leaves the result area as it was at the start, with combining disabled.
    QVERIFY(!noRom2.CombineEnabled());
    QCOMPARE(noRom2.Text("lblROM3Title"), "None");
}

void MainWindowTest::newRom2ResetsThePreview() {
    Window w;
    w.ChooseRom1OfType(CartType::SonicAndKnuckles);
    w.ChooseRom2OfType(CartType::Sonic3);
    w.Click("cmdResult");
    // The same type is chosen again on purpose: taking an image resets the result even when the
    // prediction would be the same.
    w.ChooseRom2OfType(CartType::Sonic3);
    QCOMPARE(w.Text("lblROM3Title"), "None");
    QCOMPARE(w.Picture("imgRom3"), "imgUnknown");
    QVERIFY(!w.CombineEnabled());
}

// The digests are checked against Qt's own SHA-1, the size against the file.
void MainWindowTest::tooltipsGiveSizeAndDigests() {
    Window w;
    // The title and the picture of each slot carry the tooltip, so all four start empty.
    const char* shownOn[] = {"lblROM1Title", "imgRom1", "lblROM2Title", "imgRom2"};
    for (const char* name : shownOn) QVERIFY(w.Control(name)->toolTip().isEmpty());

    // Different types and lengths give the two files different details, so a tooltip put on the
    // wrong slot is noticed.
    w.ChooseRom1OfType(CartType::SonicAndKnuckles, 8192);
    w.ChooseRom2OfType(CartType::Unknown, 5000);
    // Builds the pattern for one file. The size and SHA-1 must match exactly, while the CRC32 is
    // checked only for its form of eight small hexadecimal digits. The anchors at both ends leave
    // no room for extra lines.
    const auto expected = [&](const QString& FileName, int Size) {
        const QByteArray bytes = CartImageFiles::Read(w.Files.Path(FileName));
        return QRegularExpression(
            QStringLiteral("^Size: %1 bytes\nCRC32: [0-9a-f]{8}\nSHA-1: %2\nNot in the list of known dumps$")
                .arg(Size)
                .arg(QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex())));
    };
    const QRegularExpression rom1 = expected("rom1_SK.bin", 8192);
    const QRegularExpression rom2 = expected("rom2_unknown.bin", 5000);
    QVERIFY2(rom1.match(w.Control("lblROM1Title")->toolTip()).hasMatch(),
             qPrintable(w.Control("lblROM1Title")->toolTip()));
    QCOMPARE(w.Control("imgRom1")->toolTip(), w.Control("lblROM1Title")->toolTip());
    QVERIFY2(rom2.match(w.Control("lblROM2Title")->toolTip()).hasMatch(),
             qPrintable(w.Control("lblROM2Title")->toolTip()));
    QCOMPARE(w.Control("imgRom2")->toolTip(), w.Control("lblROM2Title")->toolTip());
    QVERIFY(w.Control("lblROM1Title")->toolTip() != w.Control("lblROM2Title")->toolTip());

    // A refused choice keeps the image shown before, and its tooltip.
    const QString before = w.Control("imgRom1")->toolTip();
    // This file has 4096 bytes against 8192 before, so a tooltip taken from the refused image
    // would differ.
    w.ChooseRom1OfType(CartType::Sonic3, 4096);
    QCOMPARE(w.Control("imgRom1")->toolTip(), before);
}

// The tooltip's details are also the frame's description, and what its one
// menu entry copies; the menu opens from the keyboard on the frame's button.
void MainWindowTest::frameMenuCopiesTheDetails_data() {
    QTest::addColumn<QByteArray>("button");
    QTest::addColumn<QByteArray>("opener");  // where the menu is opened
    QTest::addColumn<int>("key");            // 0: a right click
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QByteArray>("title");
    // Here the menu is opened on the button itself; frame and title name where the same details
    // must also be found.
    QTest::newRow("ROM 1, menu key") << QByteArray("cmdROM1Select") << QByteArray("cmdROM1Select") << int(Qt::Key_Menu)
                                     << int(Qt::NoModifier) << QByteArray("frmRom1") << QByteArray("lblROM1Title");
    // Shift+F10 is the usual replacement for the menu key on keyboards without one.
    QTest::newRow("ROM 2, Shift+F10") << QByteArray("cmdROM2Select") << QByteArray("cmdROM2Select") << int(Qt::Key_F10)
                                      << int(Qt::ShiftModifier) << QByteArray("fraRom2") << QByteArray("lblROM2Title");
    // The only row where the menu is opened away from the button, so the image is still chosen
    // with cmdROM1Select. Its modifiers are not used by a click.
    QTest::newRow("ROM 1, right click on the picture")
        << QByteArray("cmdROM1Select") << QByteArray("imgRom1") << 0 << int(Qt::NoModifier) << QByteArray("frmRom1")
        << QByteArray("lblROM1Title");
}

void MainWindowTest::frameMenuCopiesTheDetails() {
    QFETCH(QByteArray, button);
    QFETCH(QByteArray, opener);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QByteArray, frame);
    QFETCH(QByteArray, title);
    Window w;
    w.Main.show();
    // The keyboard rows need the focus, which an inactive window cannot give.
    QVERIFY(QTest::qWaitForWindowActive(&w.Main));
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Runs the menu once and returns what reached the clipboard. Clearing it first keeps an
    // earlier copy from passing as a new one. Down highlights the only entry and Return triggers
    // it.
    const auto copied = [&] {
        clipboard->clear();
        QMenu* menu = OpenContextMenu(w, opener.constData(), key, Qt::KeyboardModifiers(modifiers));
        if (menu == nullptr) return QStringLiteral("<no menu>");
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
        return clipboard->text();
    };

    // Nothing to copy before an image is chosen.
    QMenu* menu = OpenContextMenu(w, opener.constData(), key, Qt::KeyboardModifiers(modifiers));
    // The menu opens even with an empty slot; its one entry is there but disabled.
    QVERIFY(menu != nullptr);
    QCOMPARE(menu->actions().size(), 1);
    QCOMPARE(menu->actions()[0]->text(), "Copy details");
    QVERIFY(!menu->actions()[0]->isEnabled());
    QTest::keyClick(menu, Qt::Key_Escape);
    // The menu must be gone before the next one is opened, since an open popup takes the keys and
    // would itself be found as the active popup.
    QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
    QCOMPARE(AccessibleDescription(w.Control(frame.constData())), QString());

    // The image must suit the slot, or the choice would be refused and there would be no details
    // to copy.
    const QString image = button == "cmdROM1Select" ? w.Files.WriteOfType("rom1.bin", CartType::SonicAndKnuckles, 8192)
                                                    : w.Files.WriteOfType("rom2.bin", CartType::Sonic3, 5000);
    w.Choose(button.constData(), image);
    // The tooltip is the reference for the rest of the test; its own contents are checked in
    // tooltipsGiveSizeAndDigests.
    const QString details = w.Control(title.constData())->toolTip();
    QVERIFY2(details.startsWith("Size: ") && details.contains("SHA-1: "), qPrintable(details));
    QCOMPARE(copied(), details);
    // Choosing the entry must also close the menu, or it would get in the way when copied() runs
    // again.
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
    QCOMPARE(AccessibleDescription(w.Control(frame.constData())), details);

    // A refused choice keeps the image shown before, and its details.
    w.Choose(button.constData(), "/nonexistent/gone.bin");
    // One message in all: the first choice was taken silently, and the missing file is reported
    // once.
    QCOMPARE(w.Dialogs.Shown.size(), 1u);
    QCOMPARE(copied(), details);
    QCOMPARE(AccessibleDescription(w.Control(frame.constData())), details);
}

}  // namespace orvendel

// The .moc file below holds the meta-object of the class above. It is included because a class
// with Q_OBJECT is defined in a source file, not in a header.
QTEST_MAIN(orvendel::MainWindowTest)
#include "main_window_test.moc"
