/*
 * Drives the Combine button of a real main window through scripted dialogs and checks the
 * messages, the output file and the window's state afterwards. Each test builds a Combining, which
 * chooses both ROMs and previews the result, then calls Combine(), which comes back once the run
 * is over. What has to happen during the run is placed in a message reply, a zero-delay timer or a
 * file system hook set up before that call. Those callbacks record what they see in local flags,
 * and the test checks them afterwards. The data folders are shared by all tests, so a test that
 * puts a file there has to take it away again.
 */
#include <zlib.h>

#include <filesystem>
#include <utility>

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSemaphore>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include "tests/support/cart_image_files.h"
#include "tests/support/expected_output.h"
#include "tests/support/expected_texts.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_file_system.h"
#include "tests/support/user_data_folder.h"
#include "tests/support/window_driver.h"
#include "ui/local_path.h"
#include "ui/main_window.h"

namespace orvendel {

namespace {

const QString kCompleteText = QStringLiteral("Combination complete!");
// The size is passed along with the data, so the conversion does not depend on a terminating null.
const QString kMissingDatText =
    QString::fromUtf8(kSecondaryDataNotFoundText.data(), static_cast<qsizetype>(kSecondaryDataNotFoundText.size()));
const QString kDropHint = QStringLiteral("You can also drop the file onto the main window to install it.");
const QByteArray kOldOutput("bytes the user had before");
constexpr std::uint64_t kRom1Length = 8192;
// 4196 is 4096 + 100, so ROM 2 does not end on a 4096-byte boundary; the check of the progress
// count for missing secondary data relies on this.
constexpr std::uint64_t kRom2Length = 4196;

// The user's and the system's data folders, where Combine.DAT is looked for
// after the program's own folder: scratch folders for the whole run.
struct DataFolders {
    CartImageFiles User;
    CartImageFiles System;
    // The folders are members, so they already exist when this body puts their paths into the
    // environment.
    DataFolders() {
        qputenv(kUserDataVariable, QFile::encodeName(ShownPath(User.Folder())));
        qputenv("XDG_DATA_DIRS", QFile::encodeName(System.Folder()));
    }
    // The '/' at the end matters: a test appends the file name straight to this path, and the
    // message is expected to show it with the separator too.
    QString PutFolder() const { return ShownPath(User.Path(QString::fromLatin1(kUserDataSubfolder) + '/')); }
};

// Finds the progress window by object name among all top-level widgets, visible or not. A hidden
// window is therefore still returned, and nullptr means that it no longer exists.
QWidget* ProgressWindowShown() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("frmCombining")) return widget;
    }
    return nullptr;
}

// An empty string stands for no progress window at all; Label has to name a label that the window
// holds.
QString ProgressText(const char* Label) {
    QWidget* window = ProgressWindowShown();
    return window == nullptr ? QString() : window->findChild<QLabel*>(QLatin1String(Label))->text();
}

// ROM 1 with its two bytes replaced, then ROM 2, then the data file if any.
QByteArray Expected(const QByteArray& Rom1, const QByteArray& Rom2, const QByteArray& Secondary = {}) {
    return QByteArray::fromStdString(
        ExpectedCombinedImage(Rom1.toStdString(), Rom2.toStdString(), Secondary.toStdString()));
}

QString Sha1Hex(const QByteArray& Bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(Bytes, QCryptographicHash::Sha1).toHex());
}

QString Crc32Hex(const QByteArray& Bytes) {
    const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(Bytes.constData()), static_cast<uInt>(Bytes.size()));
    // Padded with zeros to eight lower-case hex digits: a checksum of 0x1a2b gives "00001a2b".
    return QStringLiteral("%1").arg(crc, 8, 16, QLatin1Char('0'));
}

QByteArray SecondaryBytes() {
    QByteArray bytes(5000, '\0');
    // The pattern repeats every 251 bytes, which fits no power-of-two block size, so a block that
    // is skipped, repeated or misplaced shows up in a comparison. Offset 4096, for example, holds
    // 4096 % 251 = 80, not the 0 found at offset 0.
    for (qsizetype i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i % 251);
    return bytes;
}

// A main window with S&K as ROM 1, a ROM 2 of the given type, a preview
// done, and a program folder that may hold Combine.DAT.
struct Combining : WindowDriver {
    QString Rom1;
    QString Rom2;
    QString Output;

    explicit Combining(CartType Rom2Type) {
        Rom1 = Files.WriteOfType("sk.bin", CartType::SonicAndKnuckles, kRom1Length);
        Rom2 = Files.WriteOfType("rom2.bin", Rom2Type, kRom2Length);
        Output = Files.Path("out.bin");
        // The answers stand in the order of the clicks below: ROM 1 first, then ROM 2.
        Dialogs.OpenAnswers = {Rom1, Rom2};
        Click("cmdROM1Select");
        Click("cmdROM2Select");
        Click("cmdResult");
        // A QVERIFY would only return from this constructor and let the test go on with a window
        // that is not ready, so a failed set-up ends the whole run instead.
        if (!Dialogs.Shown.empty() || !CombineEnabled()) qFatal("set-up failed");
    }

    void PutSecondaryData() { Program.WriteBytes("Combine.DAT", SecondaryBytes()); }
    void PutOldOutput() { Files.WriteBytes("out.bin", kOldOutput); }
    QPushButton* CombineButton() { return Control<QPushButton>("cmdCombine"); }

    // An empty SaveAnswer stands for a cancelled save dialog. The click returns only when the
    // combination is over, yet timers and queued calls are served meanwhile, so tests can act on
    // the window during the run and read the outcome right after this call.
    void Combine(std::optional<QString> SaveAnswer) {
        Dialogs.SaveAnswers.push_back(std::move(SaveAnswer));
        CombineButton()->click();
    }
    void Combine() { Combine(Output); }

    QStringList FilesBesideOutput() const {
        // Hidden files are listed too, because on Unix a name that starts with a dot would
        // otherwise be left out and a leftover working file would go unnoticed.
        return QDir(Files.Folder()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    // The state every combination ends in, whatever its outcome.
    void VerifyIdle() {
        // A check that fails in here marks the test as failed but returns from this function only;
        // the calling test carries on with its next line.
        QVERIFY(!Main.Form().Busy());
        QVERIFY(CombineEnabled());
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        // This asks for more than a hidden window: the search also finds hidden ones, so the
        // progress window must be gone.
        QCOMPARE(ProgressWindowShown(), nullptr);
        // The filter matches any name containing ".out.bin". The output itself, "out.bin", has no
        // dot in front and does not match, so only leftovers named after it would.
        QCOMPARE(FilesBesideOutput().filter(QStringLiteral(".out.bin")), QStringList());
    }
};

}  // namespace

// QtTest runs the private slots as tests, and a slot ending in _data fills the table of rows for
// the test of the same name. Data_ is built with this object, before the first test, so every
// window looks in the scratch data folders and not in those of the user running the tests.
class CombineCommandTest : public QObject {
    Q_OBJECT

    DataFolders Data_;

private slots:
    void cancellingTheSaveDialogChangesNothing();
    void completes_data();
    void completes();
    void missingSecondaryDataThenRetry();
    void secondaryDataPutWhereTheMessageSaysIsFound();
    void cancelAtMissingSecondaryDataKeepsTheOldOutput();
    void unusableSecondaryDataIsNamedWithItsReason();
    void failureIsReportedAndKeepsTheOldOutput();
    void refusedChoiceAfterAcceptedOneAsksForItAgain_data();
    void refusedChoiceAfterAcceptedOneAsksForItAgain();
    void windowStaysUsableWhileCombining();
    void progressWindowIsTheMainWindowsDialog();
    void rom2ChosenDuringCombinationDoesNotChangeIt_data();
    void rom2ChosenDuringCombinationDoesNotChangeIt();
    void closingDuringCombinationStopsWithoutTrace();
    void closeIsTakenWhileTheWriterWaitsOnAFile_data();
    void closeIsTakenWhileTheWriterWaitsOnAFile();
    void aFileThatTakesTheOutputNameMeanwhileIsKept();
    void anInputIsNeitherProposedNorReplaced();
    void anImageChangedSinceItWasChosenIsNotCombined_data();
    void anImageChangedSinceItWasChosenIsNotCombined();
};

void CombineCommandTest::cancellingTheSaveDialogChangesNothing() {
    Combining c(CartType::Sonic3);
    // No answer means that the user cancelled the save dialog, which must end the command without
    // a message, a remembered output path or a file.
    c.Combine(std::nullopt);
    QVERIFY(c.Dialogs.Shown.empty());
    QVERIFY(c.Main.OutputPath().isEmpty());
    QVERIFY(!QFile::exists(c.Output));
    c.VerifyIdle();
}

void CombineCommandTest::completes_data() {
    // The values of a row must follow the order and the exact types of these columns, and QFETCH
    // finds them by variable name.
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("withSecondary");
    QTest::addColumn<QString>("suggestedName");
    // Combine.DAT lies beside the program in every row; only Sonic 2 takes it.
    QTest::newRow("Sonic 3") << "S3" << false << "Sonic 3 & Knuckles.bin";
    QTest::newRow("Sonic & Knuckles") << "SK" << false << "Single Bonus Stage.bin";
    QTest::newRow("Sonic 2 beta") << "S2B" << false << "Full 3-D Bonus Stage Game.bin";
    QTest::newRow("Sonic 2") << "S2" << true << "Knuckles in Sonic 2.bin";
}

void CombineCommandTest::completes() {
    QFETCH(QString, type);
    QFETCH(bool, withSecondary);
    QFETCH(QString, suggestedName);
    Combining c(TypeOfCode(type.toStdString()));
    c.PutSecondaryData();
    // The old file is there before the save dialog asks, so this run may replace it.
    c.PutOldOutput();
    c.Combine();

    // Nothing has been written yet, so the first save dialog gets no path, only a suggested name.
    QCOMPARE(c.Dialogs.SaveDialogPaths, std::vector<QString>({QString()}));
    QCOMPARE(c.Dialogs.SaveDialogNames, std::vector<QString>({suggestedName}));
    QCOMPARE(c.Titles(), QStringList({"Finished!"}));
    QCOMPARE(c.Dialogs.Shown[0].Text, kCompleteText);
    QCOMPARE(c.Dialogs.Shown[0].Icon, MessageIcon::Information);
    QCOMPARE(c.Dialogs.Shown[0].Buttons, MessageButtons::Ok);
    QCOMPARE(c.Main.OutputPath(), c.Output);
    const QByteArray expected = Expected(CartImageFiles::Read(c.Rom1), CartImageFiles::Read(c.Rom2),
                                         withSecondary ? SecondaryBytes() : QByteArray());
    QCOMPARE(CartImageFiles::Read(c.Output), expected);
    // The figures of the bytes written, and a word on lock-on data that is not the known one;
    // no line of the box parts a label from its figure, or a figure from its unit.
    QStringList details{"Written to: " + c.Output, QStringLiteral("Size:\u00a0%1\u00a0bytes").arg(expected.size()),
                        "CRC32:\u00a0" + Crc32Hex(expected), "SHA-1:\u00a0" + Sha1Hex(expected)};
    // The pattern bytes are not the known lock-on data, so the row that uses them expects a
    // warning line with their SHA-1. The other rows must not show one, although the same file lies
    // beside the program.
    if (withSecondary) {
        details << QStringLiteral("Warning: \"%1\" is not the known lock-on data (SHA-1\u00a0%2)")
                       .arg(ShownPath(c.Program.Path("Combine.DAT")), Sha1Hex(SecondaryBytes()));
    }
    QCOMPARE(c.Dialogs.Shown[0].Details, details.join('\n'));
    c.VerifyIdle();

    // The next time the dialog starts at the file written.
    c.Combine();
    QCOMPARE(c.Dialogs.SaveDialogPaths.back(), c.Output);
}

void CombineCommandTest::missingSecondaryDataThenRetry() {
    Combining c(CartType::Sonic2);
    bool progressHidden = false;
    QString totalShown;
    QString countShown;
    // These values are taken while the message is up, since the progress window no longer exists
    // once Combine() returns.
    c.Dialogs.MessageReplies.push_back([&](const ScriptedDialogs::Message& message) {
        progressHidden = ProgressWindowShown() != nullptr && !ProgressWindowShown()->isVisible();
        totalShown = ProgressText("lblTotalBytes");
        countShown = ProgressText("lblBytesProgress");
        // Retry is answered without supplying the file, so the same message has to come a second
        // time; only the second reply puts the file in place. Hence two "Error!" titles before
        // "Finished!".
        return message.Buttons == MessageButtons::RetryCancel ? MessageAnswer::Retry : MessageAnswer::Ok;
    });
    c.Dialogs.MessageReplies.push_back([&](const ScriptedDialogs::Message&) {
        c.PutSecondaryData();
        return MessageAnswer::Retry;
    });
    c.Combine();

    QCOMPARE(c.Titles(), QStringList({"Error!", "Error!", "Finished!"}));
    const auto& missing = c.Dialogs.Shown[0];
    QCOMPARE(missing.Text, kMissingDatText + "\nPut it in " + Data_.PutFolder() + "\n" + kDropHint);
    QCOMPARE(missing.Icon, MessageIcon::Critical);
    QCOMPARE(missing.Buttons, MessageButtons::RetryCancel);
    QVERIFY(progressHidden);
    // The total already counts 262144 bytes for the secondary data before any has been found: 8192
    // + 4196 + 262144 = 274532.
    QCOMPARE(totalShown, QString::number(kRom1Length + kRom2Length + 262144));
    // Both ROMs make 8192 + 4196 = 12388 bytes, but the label stands at 12288, which is 3 * 4096.
    // The last 100 bytes of ROM 2 are not on display at this point.
    QCOMPARE(countShown, QString::number(12288));
    QCOMPARE(CartImageFiles::Read(c.Output),
             Expected(CartImageFiles::Read(c.Rom1), CartImageFiles::Read(c.Rom2), SecondaryBytes()));
    // The lookup reads the file and never makes one.
    QCOMPARE(CartImageFiles::Read(c.Program.Path("Combine.DAT")), SecondaryBytes());
    c.VerifyIdle();
}

void CombineCommandTest::secondaryDataPutWhereTheMessageSaysIsFound() {
    Combining c(CartType::Sonic2);
    QString putFolder;
    c.Dialogs.MessageReplies.push_back([&](const ScriptedDialogs::Message& message) {
        // Cuts the folder out of the message: first everything after "Put it in ", then only what
        // comes before the next line break. The test thus follows the text as a user would,
        // instead of using the path it expects.
        putFolder = message.Text.section(QStringLiteral("Put it in "), 1).section(QLatin1Char('\n'), 0, 0);
        QDir().mkpath(putFolder);
        // Written under a different name in the program's folder first, so that the copy in the
        // named folder is the only Combine.DAT to be found.
        c.Program.WriteBytes("dat.bin", SecondaryBytes());
        QFile::copy(c.Program.Path("dat.bin"), putFolder + "Combine.DAT");
        return MessageAnswer::Retry;
    });
    c.Combine();

    QCOMPARE(putFolder, Data_.PutFolder());
    QCOMPARE(c.Titles(), QStringList({"Error!", "Finished!"}));
    QCOMPARE(CartImageFiles::Read(c.Output),
             Expected(CartImageFiles::Read(c.Rom1), CartImageFiles::Read(c.Rom2), SecondaryBytes()));
    // The user's data folder is shared by all tests. A Combine.DAT left here would be found by the
    // later ones that need it to be missing.
    QVERIFY(QDir(putFolder).removeRecursively());
}

void CombineCommandTest::cancelAtMissingSecondaryDataKeepsTheOldOutput() {
    Combining c(CartType::Sonic2);
    c.PutOldOutput();
    c.Dialogs.MessageReplies.push_back([](const ScriptedDialogs::Message&) { return MessageAnswer::Cancel; });
    c.Combine();

    // One title only: cancelling at the question is not followed by a second message about a
    // failed combination.
    QCOMPARE(c.Titles(), QStringList({"Error!"}));
    QCOMPARE(CartImageFiles::Read(c.Output), kOldOutput);
    QVERIFY(!QFile::exists(c.Program.Path("Combine.DAT")));
    c.VerifyIdle();
}

void CombineCommandTest::unusableSecondaryDataIsNamedWithItsReason() {
    Combining c(CartType::Sonic2);
    const QString path = c.Program.Path("Combine.DAT");
    // A folder takes the name, so something is found there that cannot be read as a file. This
    // must be told apart from a missing file, yet still offer Retry.
    QVERIFY(QDir().mkdir(path));
    c.Dialogs.MessageReplies.push_back([&](const ScriptedDialogs::Message&) {
        // The folder has to go before the file can be written under the same name.
        QDir().rmdir(path);
        c.PutSecondaryData();
        return MessageAnswer::Retry;
    });
    c.Combine();

    QCOMPARE(c.Titles(), QStringList({"Error!", "Finished!"}));
    const auto& unusable = c.Dialogs.Shown[0];
    QCOMPARE(unusable.Text, "Could not open \"" + ShownPath(path) + "\": it is not a regular file.");
    QCOMPARE(unusable.Buttons, MessageButtons::RetryCancel);
    QCOMPARE(CartImageFiles::Read(c.Output),
             Expected(CartImageFiles::Read(c.Rom1), CartImageFiles::Read(c.Rom2), SecondaryBytes()));
    c.VerifyIdle();
}

void CombineCommandTest::failureIsReportedAndKeepsTheOldOutput() {
    Combining c(CartType::Sonic3);
    c.PutOldOutput();
    // ROM 2 vanishes after it was chosen and previewed, so the failure can only come up during the
    // combination.
    QVERIFY(QFile::remove(c.Rom2));
    c.Combine();

    // The title "Error" has no exclamation mark here; "Error!" is the title of the question about
    // the secondary data.
    QCOMPARE(c.Titles(), QStringList({"Error"}));
    const auto& error = c.Dialogs.Shown[0];
    QCOMPARE(error.Icon, MessageIcon::Critical);
    QVERIFY2(error.Text.contains(c.Rom2) && error.Text.contains("No such file or directory"), qPrintable(error.Text));
    QCOMPARE(CartImageFiles::Read(c.Output), kOldOutput);
    c.VerifyIdle();
}

void CombineCommandTest::refusedChoiceAfterAcceptedOneAsksForItAgain_data() {
    QTest::addColumn<QByteArray>("button");
    QTest::addColumn<QString>("text");
    QTest::newRow("ROM 1") << QByteArray("cmdROM1Select") << "Please select the Sonic & Knuckles ROM again.";
    QTest::newRow("ROM 2") << QByteArray("cmdROM2Select") << "Please select the Lock-On ROM again.";
}

// The frame still shows the image accepted before, but its file is no
// longer known; combining must not go ahead without it.
void CombineCommandTest::refusedChoiceAfterAcceptedOneAsksForItAgain() {
    QFETCH(QByteArray, button);
    QFETCH(QString, text);
    Combining c(CartType::Sonic3);
    c.PutOldOutput();
    // One byte over 2 MiB makes this Sonic & Knuckles image one that both buttons refuse, so a
    // single file serves both rows.
    c.Dialogs.OpenAnswers.push_back(c.Files.WriteOfType("locked.bin", CartType::SonicAndKnuckles, 2097152 + 1));
    c.Main.findChild<QPushButton*>(button.constData())->click();
    // The refused choice leaves the button enabled, so it is the click on Combine that has to
    // notice the lost file.
    QVERIFY(c.CombineEnabled());
    c.Combine();

    QCOMPARE(c.Titles(), QStringList({"Lock-On Error", "Error"}));
    QCOMPARE(c.Dialogs.Shown[1].Text, text);
    // The request to select again comes before the save dialog, so the user is not asked for a
    // name in vain.
    QVERIFY(c.Dialogs.SaveDialogPaths.empty());
    QCOMPARE(CartImageFiles::Read(c.Output), kOldOutput);
    c.VerifyIdle();
}

void CombineCommandTest::windowStaysUsableWhileCombining() {
    Combining c(CartType::Sonic3);
    bool busyShown = false;
    bool previewKeptCombineDisabled = false;
    bool newRom2KeptCombineDisabled = false;
    // The zero-delay timer fires the first time events are handled, which is inside Combine()
    // below. The flags start as false, so the test also fails if the timer never gets its turn
    // during the run.
    QTimer::singleShot(0, &c.Main, [&] {
        QWidget* progress = ProgressWindowShown();
        // The texts show the very start of the run: "Initializing..." with both counts still at 0.
        // The window must be visible without being modal, or the main window could not be used
        // meanwhile.
        busyShown = c.Main.Form().Busy() && !c.CombineEnabled() && progress != nullptr && progress->isVisible() &&
                    !progress->isModal() && progress->windowTitle() == "Combining ROMS..." &&
                    progress->size() == QSize(313, 33) && !(progress->windowFlags() & Qt::WindowCloseButtonHint) &&
                    progress->frameGeometry().center() == progress->screen()->availableGeometry().center() &&
                    ProgressText("lblInformation") == "Initializing..." && ProgressText("lblBytesProgress") == "0" &&
                    ProgressText("lblTotalBytes") == "0" && QGuiApplication::overrideCursor() != nullptr &&
                    QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
        // When idle, a preview enables the Combine button, as the set-up relies on. During a run
        // it must still show its result but leave the button disabled.
        c.Main.findChild<QPushButton*>("cmdResult")->click();
        previewKeptCombineDisabled =
            !c.CombineEnabled() && c.Main.findChild<QLabel*>("lblROM3Title")->text() == "Sonic 3 & Knuckles";
        c.Dialogs.OpenAnswers.push_back(c.Files.WriteOfType("other.bin", CartType::Sonic1, 4096));
        c.Main.findChild<QPushButton*>("cmdROM2Select")->click();
        // The form takes the new ROM 2 at once, even though a combination of the former one is
        // under way.
        newRom2KeptCombineDisabled = !c.CombineEnabled() && c.Rom2Type() == CartType::Sonic1;
    });
    c.Combine();

    QVERIFY(busyShown);
    QVERIFY(previewKeptCombineDisabled);
    QVERIFY(newRom2KeptCombineDisabled);
    QCOMPARE(c.Titles(), QStringList({"Finished!"}));
    c.VerifyIdle();
}

// A dialog of the main window to the window manager: no taskbar entry of its own.
void CombineCommandTest::progressWindowIsTheMainWindowsDialog() {
    Combining c(CartType::Sonic3);
    c.Main.show();
    // Native window handles exist only once a window has been created on the screen system, and
    // the comparison of transient parents below needs the main window's.
    QVERIFY(QTest::qWaitForWindowExposed(&c.Main));
    bool dialogOfMain = false;
    QTimer::singleShot(0, &c.Main, [&] {
        QWidget* progress = ProgressWindowShown();
        dialogOfMain = progress != nullptr && progress->parentWidget() == &c.Main && progress->isWindow() &&
                       progress->windowType() == Qt::Dialog && progress->windowHandle() != nullptr &&
                       progress->windowHandle()->transientParent() == c.Main.windowHandle() &&
                       progress->frameGeometry().center() == progress->screen()->availableGeometry().center();
    });
    c.Combine();

    QVERIFY(dialogOfMain);
    QCOMPARE(c.Titles(), QStringList({"Finished!"}));
}

void CombineCommandTest::rom2ChosenDuringCombinationDoesNotChangeIt_data() {
    QTest::addColumn<QString>("startType");
    QTest::addColumn<QString>("laterType");
    QTest::newRow("Sonic 2, then Sonic 3 chosen") << "S2"
                                                  << "S3";
    QTest::newRow("Sonic 3, then Sonic 2 chosen") << "S3"
                                                  << "S2";
}

void CombineCommandTest::rom2ChosenDuringCombinationDoesNotChangeIt() {
    QFETCH(QString, startType);
    QFETCH(QString, laterType);
    Combining c(TypeOfCode(startType.toStdString()));
    c.PutSecondaryData();
    // Both inputs are read before the run, so the result is compared with the images chosen at its
    // start.
    const QByteArray rom1 = CartImageFiles::Read(c.Rom1);
    const QByteArray rom2 = CartImageFiles::Read(c.Rom2);
    QTimer::singleShot(0, &c.Main, [&] {
        // 6000 bytes against the 4196 of the first ROM 2, so a mix-up of the two would change the
        // output's length as well as its contents.
        c.Dialogs.OpenAnswers.push_back(c.Files.WriteOfType("later.bin", TypeOfCode(laterType.toStdString()), 6000));
        c.Main.findChild<QPushButton*>("cmdROM2Select")->click();
    });
    c.Combine();

    QCOMPARE(c.Rom2Type(), std::optional(TypeOfCode(laterType.toStdString())));
    QCOMPARE(c.Titles(), QStringList({"Finished!"}));
    // Combine.DAT is present in both rows, but whether it is appended depends on the starting type
    // alone. Choosing Sonic 2 later must not add it, and choosing Sonic 3 later must not drop it.
    QCOMPARE(CartImageFiles::Read(c.Output), Expected(rom1, rom2, startType == "S2" ? SecondaryBytes() : QByteArray()));
}

void CombineCommandTest::closingDuringCombinationStopsWithoutTrace() {
    Combining c(CartType::Sonic3);
    // The window is shown first, so that finding it not visible at the end proves that the close
    // was accepted.
    c.Main.show();
    c.PutOldOutput();
    QTimer::singleShot(0, &c.Main, [&] { c.Main.close(); });
    c.Combine();

    QVERIFY(!c.Main.isVisible());
    QVERIFY(!c.Titles().contains("Finished!"));
    QCOMPARE(CartImageFiles::Read(c.Output), kOldOutput);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QCOMPARE(ProgressWindowShown(), nullptr);
    // The full list is compared, so any extra file left beside the output fails the test, whatever
    // its name.
    QCOMPARE(c.FilesBesideOutput(), QStringList({"out.bin", "rom2.bin", "sk.bin"}));
}

// The point at which the writer is held up. Before the open and after the flush the output has not
// been put in place, so the old file must survive; after the commit the new one is already there
// and stays.
enum class WriterWait { BeforeOpen, AfterFlush, AfterCommit };

void CombineCommandTest::closeIsTakenWhileTheWriterWaitsOnAFile_data() {
    QTest::addColumn<int>("moment");
    QTest::newRow("before the inputs are opened") << int(WriterWait::BeforeOpen);
    QTest::newRow("while the output is flushed") << int(WriterWait::AfterFlush);
    QTest::newRow("once the output is in place") << int(WriterWait::AfterCommit);
}

// A file system that keeps the writer waiting, as a loaded disk does: the
// window must take the close meanwhile, not once the writer comes back, and
// the program ends without a word even when the output was already in place.
void CombineCommandTest::closeIsTakenWhileTheWriterWaitsOnAFile() {
    QFETCH(int, moment);
    const bool afterCommit = moment == int(WriterWait::AfterCommit);
    Combining c(CartType::Sonic3);
    c.Main.show();
    c.PutOldOutput();
    ScriptedFileSystem system;
    QSemaphore closed;
    bool waited = false;
    bool closedWhileWaiting = false;
    // The writer waits until the window has taken the close, or at most 3 s.
    const auto waitForClose = [&](const std::string&) {
        // The hook may be called more than once, for example for each file opened, but only the
        // first call waits. The flag is set before the wait starts.
        if (std::exchange(waited, true)) return;
        // The close is queued so that it runs in the window's own thread, as widgets require, and
        // not in the writer's thread that runs this hook. It can only be handled if the window
        // keeps serving events while the writer is blocked.
        QMetaObject::invokeMethod(
            &c.Main,
            [&] {
                c.Main.close();
                // Released after close() has returned, so acquiring the semaphore proves that the
                // close was handled in full.
                closed.release();
            },
            Qt::QueuedConnection);
        // The semaphore starts at 0, so this blocks until the release. After 3000 ms it gives up
        // with false, which fails the test instead of hanging it.
        closedWhileWaiting = closed.tryAcquire(1, 3000);
    };
    if (moment == int(WriterWait::BeforeOpen)) {
        system.Script.Before("open", waitForClose);
    } else {
        system.Script.After(moment == int(WriterWait::AfterFlush) ? "flush" : "commit", waitForClose);
    }
    c.Combine();

    QVERIFY(closedWhileWaiting);
    QVERIFY(!c.Main.isVisible());
    // Not even "Finished!" may appear, also in the row where the output is already in place.
    QVERIFY(c.Dialogs.Shown.empty());
    QCOMPARE(CartImageFiles::Read(c.Output),
             afterCommit ? Expected(CartImageFiles::Read(c.Rom1), CartImageFiles::Read(c.Rom2)) : kOldOutput);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QCOMPARE(ProgressWindowShown(), nullptr);
    QCOMPARE(c.FilesBesideOutput(), QStringList({"out.bin", "rom2.bin", "sk.bin"}));
}

// Only a file there when the save dialog asked may be replaced.
void CombineCommandTest::aFileThatTakesTheOutputNameMeanwhileIsKept() {
    Combining c(CartType::Sonic3);
    ScriptedFileSystem system;
    // The other file appears at the last moment, just before the output would take its name. No
    // old output was there when the save dialog asked, so the user never agreed to replace one.
    system.Script.Before("commit", [](const std::string& Path) { WriteFile(Path, "theirs"); });
    c.Combine();

    QCOMPARE(c.Titles(), QStringList({"Error"}));
    QCOMPARE(c.Dialogs.Shown[0].Text,
             "Will not replace \"" + c.Output +
                 "\": it appeared while the ROMs were being combined, so it was left as it is.");
    QCOMPARE(CartImageFiles::Read(c.Output), QByteArray("theirs"));
    c.VerifyIdle();
}

// ROM 2 bears the result's name too (a hard link), and the user picks it all
// the same and confirms replacing it.
void CombineCommandTest::anInputIsNeitherProposedNorReplaced() {
    Combining c(CartType::Sonic3);
    // The link carries exactly the name the dialog would suggest for Sonic 3, and it is the same
    // file as ROM 2. The suggestion must therefore move on to "Sonic 3 & Knuckles (2).bin".
    std::filesystem::create_hard_link(LocalPath(c.Rom2), LocalPath(c.Files.Path("Sonic 3 & Knuckles.bin")));
    const QByteArray rom2 = CartImageFiles::Read(c.Rom2);
    c.Dialogs.SaveDialogFolder = c.Files.Folder();
    // The save dialog is answered with ROM 2 itself, so the command has to refuse although the
    // user picked it.
    c.Combine(c.Rom2);

    QCOMPARE(c.Dialogs.SaveDialogNames, std::vector<QString>({"Sonic 3 & Knuckles (2).bin"}));
    QCOMPARE(c.Titles(), QStringList({"Error"}));
    QCOMPARE(c.Dialogs.Shown[0].Text,
             "Will not replace \"" + c.Rom2 + "\": it is the file ROM 2 is read from, \"" + c.Rom2 + "\".");
    // Compared with the bytes read before the run, as a refusal that came after writing had begun
    // would not be enough.
    QCOMPARE(CartImageFiles::Read(c.Rom2), rom2);
    c.VerifyIdle();
}

void CombineCommandTest::anImageChangedSinceItWasChosenIsNotCombined_data() {
    QTest::addColumn<bool>("rom1Changed");
    QTest::addColumn<QString>("type");
    QTest::addColumn<qint64>("length");
    // In the first and last rows only the kind changes and the length stays the same, so comparing
    // lengths would not notice. The middle row keeps the kind but grows by one byte past 2 MiB,
    // 2097152 + 1 = 2097153.
    QTest::newRow("ROM 1 is Sonic 3 now") << true << "S3" << qint64(kRom1Length);
    QTest::newRow("ROM 1 is already locked on now") << true << "SK" << qint64(2097153);
    QTest::newRow("ROM 2 is of another kind now") << false << "S1" << qint64(kRom2Length);
}

// The file is renamed over between choosing and combining, as another program could.
void CombineCommandTest::anImageChangedSinceItWasChosenIsNotCombined() {
    QFETCH(bool, rom1Changed);
    QFETCH(QString, type);
    QFETCH(qint64, length);
    Combining c(CartType::Sonic3);
    const QString changed = rom1Changed ? c.Rom1 : c.Rom2;
    const QString replacement = c.Files.WriteOfType("replacement.bin", TypeOfCode(type.toStdString()), length);
    // QFile::rename does not overwrite an existing file, so the old image has to be removed first.
    QVERIFY(QFile::remove(changed));
    QVERIFY(QFile::rename(replacement, changed));
    c.Combine();

    QCOMPARE(c.Titles(), QStringList({"Error"}));
    QCOMPARE(c.Dialogs.Shown[0].Text,
             "Could not use \"" + changed + "\": it changed since it was chosen; select it again.");
    QVERIFY(!QFile::exists(c.Output));
    c.VerifyIdle();
}

}  // namespace orvendel

// Creates the application object that widgets need, then runs the tests. The class declares
// Q_OBJECT in a source file, so its generated moc code has to be included below, after the class
// definition.
QTEST_MAIN(orvendel::CombineCommandTest)
#include "combine_command_test.moc"
