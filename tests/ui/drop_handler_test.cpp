// Files dropped on the window and images given on the command line, driven
// through Qt's drag and drop events.

#include <optional>

#include <QCryptographicHash>
#include <QDir>
#include <QDropEvent>
#include <QGroupBox>
#include <QMimeData>
#include <QPushButton>
#include <QtTest>

#include "app/secondary_data_install.h"
#include "tests/support/cart_image_builder.h"
#include "tests/support/cart_image_files.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/user_data_folder.h"
#include "tests/support/window_driver.h"
#include "ui/main_window.h"

// Feeds hand-made drag and drop events to a window over generated image files, then checks which
// slot took which file, which dialogs appeared and which frames were filled. Window writes the
// images and sends the events, and a test makes a new one for each run, so rows share no window
// state. Dialog answers are queued before the event that needs them, because the dialogs come up
// while that event is handled. What counts as known lock-on data is replaced for the whole run in
// initTestCase, which secondaryDataDrops relies on, while DataHome changes the environment just
// while a window is built.
Q_DECLARE_METATYPE(orvendel::MessageAnswer)

namespace orvendel {

namespace {

// The largest S&K image still taken as a plain one: sk-2mib.bin with 2097152 bytes is accepted,
// sk-combined.bin with one byte more is refused as already combined.
constexpr std::uint64_t kTwoMiB = 2097152;
// The colon makes Data() pass this on as a URL of its own instead of looking for a file of that
// name.
const QString kNonLocal = QStringLiteral("https://example.com/sk.bin");

// A window and, in its folder, images named for what they hold.
struct Window : WindowDriver {
    // Rows name these files freely. gone.bin is not among them, which the missing-file row depends
    // on, and secondaryDataDrops writes lock-on.bin and Combine.DAT itself.
    Window() {
        Files.WriteOfType("sk.bin", CartType::SonicAndKnuckles, 4096);
        Files.WriteOfType("sk-2mib.bin", CartType::SonicAndKnuckles, kTwoMiB);
        Files.WriteOfType("sk-combined.bin", CartType::SonicAndKnuckles, kTwoMiB + 1);
        Files.WriteOfType("s3.bin", CartType::Sonic3, 4096);
        Files.WriteOfType("s2.bin", CartType::Sonic2, 4096);
        // The same bytes go plain into the zips and interleaved into sk.smd, so their length has
        // to be whole SMD blocks of 16384 bytes.
        const std::string sk = BuildCartImageOfType(CartType::SonicAndKnuckles, 16384);
        WriteArchive(Files.Path("sk.zip").toStdString(), ArchiveKind::Zip, {{"sk.bin", sk}});
        // With two images inside, the window has to ask which one is meant; drops() queues s3.bin
        // as the answer.
        WriteArchive(Files.Path("two.zip").toStdString(), ArchiveKind::Zip,
                     {{"sk.bin", sk}, {"s3.bin", BuildCartImageOfType(CartType::Sonic3, 16384)}});
        Files.WriteBytes("sk.smd", QByteArray::fromStdString(Interleave(sk)));
    }

    QWidget* Target(const QString& Name) {
        // findChild searches below the window and would not return the window itself. An unknown
        // name ends the run, so a misspelt row cannot pass as a refused drop.
        if (Name == Main.objectName()) return &Main;
        auto* target = Main.findChild<QWidget*>(Name);
        if (target == nullptr) qFatal("no widget %s", qPrintable(Name));
        return target;
    }
    // File names become local file URLs; anything with a scheme stays as it is.
    QMimeData* Data(const QStringList& Names) {
        // The caller owns the result; Drop and DragEnter put it in a unique_ptr at once.
        auto* data = new QMimeData;
        QList<QUrl> urls;
        for (const QString& name : Names) {
            urls << (name.contains(QLatin1Char(':')) ? QUrl(name) : QUrl::fromLocalFile(Files.Path(name)));
        }
        data->setUrls(urls);
        // A drag with nothing but kNonLocal thus still carries text, and the rows that expect a
        // refusal show that text alone is not enough.
        data->setText(Names.join(QLatin1Char(' ')));
        return data;
    }
    // A drag that enters On and is dropped there, as a file manager makes
    // it. Whether the drop was taken; the files are opened once events run.
    bool Drop(const QString& On, const QStringList& Names) {
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
        // Both events below keep only a pointer to this data, so it has to outlive them.
        const std::unique_ptr<QMimeData> data(Data(Names));
        QDragEnterEvent enter(QPoint(5, 5), actions, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Target(On), &enter);
        // sendEvent would deliver a drop even to a widget that refused the drag, which a real drag
        // does not do, so the refusal has to end it here.
        if (!enter.isAccepted()) return false;
        QDropEvent drop(QPointF(5, 5), actions, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Target(On), &drop);
        // Callers compare paths and dialog titles right after this returns, so the opening that
        // the drop has queued must run first.
        QCoreApplication::processEvents();
        // Copy and move were both offered, so an accepted drop counts only if the window settled
        // on copying.
        return drop.isAccepted() && drop.dropAction() == Qt::CopyAction;
    }
    // Stops after the enter event, so highlighting can be looked at before any drop. With Actions
    // holding only a move, acceptance as a copy is out of reach and this gives false.
    bool DragEnter(const QString& On, const QStringList& Names, Qt::DropActions Actions) {
        const std::unique_ptr<QMimeData> data(Data(Names));
        QDragEnterEvent enter(QPoint(5, 5), Actions, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Target(On), &enter);
        return enter.isAccepted() && enter.dropAction() == Qt::CopyAction;
    }
    void DragLeave(const QString& From) {
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(Target(From), &leave);
    }
    // Reads the highlight off autoFillBackground. The order is fixed, frmRom1 before fraRom2, and
    // expected lists must follow it because they are compared as lists.
    QStringList Highlighted() {
        QStringList frames;
        for (const char* frame : {"frmRom1", "fraRom2"}) {
            if (Target(QLatin1String(frame))->autoFillBackground()) frames << QLatin1String(frame);
        }
        return frames;
    }
    QString FileName(const QString& Path) const { return Path.isEmpty() ? QString() : QFileInfo(Path).fileName(); }
    QString Rom1() const { return FileName(Main.DialogPath(RomSlot::Rom1)); }
    QString Rom2() const { return FileName(Main.DialogPath(RomSlot::Rom2)); }
};

// The known lock-on data stands in for itself: the tests cannot hold its bytes.
const QByteArray kKnownData(3000, 'k');
// Of the known data's size, as any lock-on data is.
const QByteArray kOtherData(kKnownData.size(), 'o');

// Where the user's data folder is looked for, for a window made meanwhile.
class DataHome {
public:
    // The old values are read in the initialisers, before the body changes anything. A folder
    // replaces only the data variable; without one HOME goes too, so that it cannot lead to a data
    // folder either.
    explicit DataHome(const std::optional<QString>& Folder)
        : OldData_(qgetenv(kUserDataVariable)), OldHome_(qgetenv("HOME")) {
        if (Folder) {
            qputenv(kUserDataVariable, QFile::encodeName(ShownPath(*Folder)));
        } else {
            qunsetenv(kUserDataVariable);
            qunsetenv("HOME");
        }
    }
    ~DataHome() {
        qputenv(kUserDataVariable, OldData_);
        qputenv("HOME", OldHome_);
    }

private:
    QByteArray OldData_;
    QByteArray OldHome_;
};

}  // namespace

// Qt Test finds its way by name: a slot ending in _data fills the table for the slot without that
// ending, which then runs once per row. A renamed test needs its _data slot renamed with it.
class DropHandlerTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void secondaryDataDrops_data();
    void secondaryDataDrops();
    void drops_data();
    void drops();
    void dragShowsWhereTheDropGoes_data();
    void dragShowsWhereTheDropGoes();
    void imagesGivenToTheProgramAreAssignedAsADrop();
};

void DropHandlerTest::initTestCase() {
    // Known data is told by size and SHA-1 together. kOtherData has the same 3000 bytes of length
    // but another hash, so it can be recognised by its file name only. The replacement must be in
    // place before a row drops lock-on.bin.
    ReplaceKnownSecondaryData(
        DataFingerprint{static_cast<std::uint64_t>(kKnownData.size()),
                        QCryptographicHash::hash(kKnownData, QCryptographicHash::Sha1).toHex().toStdString()});
}

void DropHandlerTest::cleanupTestCase() { ReplaceKnownSecondaryData(std::nullopt); }

void DropHandlerTest::secondaryDataDrops_data() {
    QTest::addColumn<QString>("on");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("dataHome");  // under the scratch folder; "-" for none known
    QTest::addColumn<MessageAnswer>("answer");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QByteArray>("installed");  // empty: nothing is

    // Titles are compared in order, so a successful install is exactly the question followed by
    // the confirmation.
    const QStringList asked{"Install Combine.DAT?", "Combine.DAT installed"};
    QTest::newRow("the known data under any name")
        << "frmMain" << QStringList{"lock-on.bin"} << "data" << MessageAnswer::Yes << asked << kKnownData;
    // The content decides before the frame does: ROM 2 stays empty and the data is offered for
    // installing as elsewhere.
    QTest::newRow("on a frame it is no image")
        << "fraRom2" << QStringList{"lock-on.bin"} << "data" << MessageAnswer::Yes << asked << kKnownData;
    QTest::newRow("other data by its name")
        << "frmMain" << QStringList{"Combine.DAT"} << "data" << MessageAnswer::Yes << asked << kOtherData;
    // One drop serves both purposes: s3.bin lands in ROM 2 and lock-on.bin is installed.
    QTest::newRow("with an image, which goes to its frame")
        << "frmMain" << QStringList{"s3.bin", "lock-on.bin"} << "data" << MessageAnswer::Yes << asked << kKnownData;
    QTest::newRow("declined") << "frmMain" << QStringList{"lock-on.bin"} << "data" << MessageAnswer::No
                              << QStringList{"Install Combine.DAT?"} << QByteArray();
    // Neither new nor deeper exists beforehand, so more than one level has to be made.
    QTest::newRow("data folder missing, made")
        << "frmMain" << QStringList{"Combine.DAT"} << "new/deeper" << MessageAnswer::Yes << asked << kOtherData;
    // blocker is a plain file, so no folder can be made below it. The question still comes first;
    // the error follows the user's consent.
    QTest::newRow("data folder cannot be made")
        << "frmMain" << QStringList{"lock-on.bin"} << "blocker/data" << MessageAnswer::Yes
        << QStringList{"Install Combine.DAT?", "Error"} << QByteArray();
    // With nowhere to copy to, the error comes without a question before it.
    QTest::newRow("no data folder known")
        << "frmMain" << QStringList{"lock-on.bin"} << "-" << MessageAnswer::Yes << QStringList{"Error"} << QByteArray();
}

// Dropped lock-on data is copied to the user's data folder once the user
// agrees, and never taken for an image.
void DropHandlerTest::secondaryDataDrops() {
    QFETCH(QString, on);
    QFETCH(QStringList, files);
    QFETCH(QString, dataHome);
    QFETCH(MessageAnswer, answer);
    QFETCH(QStringList, titles);
    QFETCH(QByteArray, installed);

#ifdef _WIN32
    if (dataHome == "-") QSKIP("Without %APPDATA%, Windows names the program's own folder instead.");
#endif
    // A folder apart from the window's own image folder. It has to exist before the window, since
    // DataHome needs its path, and being declared first it is also removed last.
    CartImageFiles scratch;
    scratch.WriteBytes("blocker", "a file where a folder should be");
    // For "-" this is a path that nobody creates, so the checks below for an absent file hold
    // without a special case.
    const QString dataFolder = scratch.Path(dataHome);
    const QString subfolder = dataFolder + '/' + QString::fromLatin1(kUserDataSubfolder);
    const QString target = subfolder + "/Combine.DAT";
    // An optional lets the window be built inside the block below and live on after it.
    std::optional<Window> w;
    {
        // Covers the construction only; home is gone before the drop, so the window has to have
        // settled on its data folder by then.
        const DataHome home(dataHome == "-" ? std::nullopt : std::optional<QString>(dataFolder));
        w.emplace();
    }
    // Both files are written in every row, though a row may drop only one of them, because both
    // are compared at the end.
    const QString known = w->Files.WriteBytes("lock-on.bin", kKnownData);
    const QString other = w->Files.WriteBytes("Combine.DAT", kOtherData);
    w->Dialogs.MessageReplies.push_back([&](const ScriptedDialogs::Message&) { return answer; });

    // Taking the drop says nothing about installing: this holds for the declined and failing rows
    // too.
    QVERIFY(w->Drop(on, files));
    QCOMPARE(w->Titles(), titles);
    QCOMPARE(w->Rom2(), files.contains("s3.bin") ? QStringLiteral("s3.bin") : QString());
    QVERIFY(w->Rom1().isEmpty());
    QCOMPARE(QFileInfo::exists(target), !installed.isEmpty());
    if (!installed.isEmpty()) QCOMPARE(CartImageFiles::Read(target), installed);
    // Hidden files are listed as well, so a temporary file left beside Combine.DAT, or left after
    // a failure, would show. A folder that does not exist lists as empty.
    QCOMPARE(QDir(subfolder).entryList(QDir::Files | QDir::Hidden),
             installed.isEmpty() ? QStringList() : QStringList{"Combine.DAT"});

    // No row expects an empty title list, so after the comparison above there is a first message
    // to look at.
    const ScriptedDialogs::Message& first = w->Dialogs.Shown.front();
    if (first.Title == "Install Combine.DAT?") {
        QCOMPARE(first.Icon, MessageIcon::Question);
        QCOMPARE(first.Buttons, MessageButtons::YesNo);
        const QString sha1 = QCryptographicHash::hash(kOtherData, QCryptographicHash::Sha1).toHex();
        // The no-break space before the hash is part of the expected text. The paths go in through
        // one arg() call, which fills the places together, so a percent sign in a path is not
        // taken for a place.
        const QString question =
            files.contains("Combine.DAT")
                ? QStringLiteral("\"%1\" is not the known lock-on data.\nSHA-1:\u00a0%2\n\nCopy it to %3 all the same?")
                      .arg(other, sha1, ShownPath(target))
                : QStringLiteral("\"%1\" holds the known lock-on data.\n\nCopy it to %2?")
                      .arg(known, ShownPath(target));
        QCOMPARE(first.Text, question);
    }
    // When only the question was shown, this is the same message as first and neither check below
    // applies.
    const ScriptedDialogs::Message& last = w->Dialogs.Shown.back();
    if (last.Title == "Combine.DAT installed") QCOMPARE(last.Text, "Copied to " + ShownPath(target));
    // Why, naming the folder or the file.
    if (last.Title == "Error") {
        // Without a data folder the message can name only the dropped file; otherwise it names the
        // subfolder, with its closing slash.
        const QString named = dataHome == "-" ? known : ShownPath(subfolder + '/');
        QVERIFY2(last.Text.contains("\"" + named + "\""), qPrintable(last.Text));
    }
    // The dropped files stay as they were.
    QCOMPARE(CartImageFiles::Read(known), kKnownData);
    QCOMPARE(CartImageFiles::Read(other), kOtherData);
}

void DropHandlerTest::drops_data() {
    QTest::addColumn<QString>("on");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("rom1");
    QTest::addColumn<QString>("rom2");
    QTest::addColumn<QStringList>("titles");

    const QString none;
    QTest::newRow("S&K on the ROM 1 frame")
        << "frmRom1" << QStringList{"sk.bin"} << true << "sk.bin" << none << QStringList{};
    // accepted stays true for a refused image: the drag is judged by its URLs, and the image only
    // once it has been opened, through a dialog.
    QTest::newRow("Sonic 3 on the ROM 1 frame is refused there")
        << "frmRom1" << QStringList{"s3.bin"} << true << none << none << QStringList{"Error"};
    QTest::newRow("S&K on the ROM 2 frame")
        << "fraRom2" << QStringList{"sk-2mib.bin"} << true << none << "sk-2mib.bin" << QStringList{};
    // With no S&K to split off, the frame keeps the first file, s3.bin, and s2.bin is reported.
    QTest::newRow("a frame takes the first image and names the file not used")
        << "fraRom2" << QStringList{"s3.bin", "s2.bin"} << true << none << "s3.bin" << QStringList{"Files not used"};
    // Dropped in the order s3.bin, sk.bin, the pair still ends with sk.bin in ROM 1, so the type
    // outweighs both order and frame.
    QTest::newRow("a pair on the ROM 2 frame: S&K goes to ROM 1")
        << "fraRom2" << QStringList{"s3.bin", "sk.bin"} << true << "sk.bin"
        << "s3.bin" << QStringList{};
    QTest::newRow("elsewhere: S&K after another image")
        << "frmMain" << QStringList{"s3.bin", "sk.bin"} << true << "sk.bin"
        << "s3.bin" << QStringList{};
    QTest::newRow("elsewhere on a frame of the window: one image")
        << "fraFinal" << QStringList{"s2.bin"} << true << none << "s2.bin" << QStringList{};
    QTest::newRow("elsewhere: the second S&K goes to ROM 2")
        << "frmMain" << QStringList{"sk.bin", "sk-2mib.bin"} << true << "sk.bin"
        << "sk-2mib.bin" << QStringList{};
    // At 2097153 bytes it is no longer offered to ROM 1, and ROM 2 refuses it, so both slots stay
    // empty.
    QTest::newRow("elsewhere: a combined S&K goes to ROM 2 and is refused")
        << "frmMain" << QStringList{"sk-combined.bin"} << true << none << none << QStringList{"Lock-On Error"};
    // The first S&K, sk.zip, takes ROM 1. s3.bin and then sk.smd both go to ROM 2, where the later
    // one stays, and no message names s3.bin.
    QTest::newRow("elsewhere: a zipped S&K and an SMD dump of one, as plain images")
        << "frmMain" << QStringList{"s3.bin", "sk.zip", "sk.smd"} << true << "sk.zip"
        << "sk.smd" << QStringList{};
    // The archive is not split over the slots although it holds an S&K. The slot's path is that of
    // the archive, not of the image picked in it.
    QTest::newRow("elsewhere: an archive of several images goes to ROM 2, which asks")
        << "frmMain" << QStringList{"two.zip"} << true << none << "two.zip" << QStringList{};
    // gone.bin cannot be opened, so its type is unknown; its error does not keep sk.bin from
    // reaching ROM 1.
    QTest::newRow("elsewhere: a missing file goes to ROM 2 and is named")
        << "frmMain" << QStringList{"gone.bin", "sk.bin"} << true << "sk.bin" << none << QStringList{"Error"};
    QTest::newRow("elsewhere: other URLs are passed over")
        << "frmMain" << QStringList{kNonLocal, "s3.bin"} << true << none << "s3.bin" << QStringList{};
    // The drag is refused on entering, so Drop returns before it sends a drop event.
    QTest::newRow("only other URLs on a frame")
        << "frmRom1" << QStringList{kNonLocal} << false << none << none << QStringList{};
    QTest::newRow("only other URLs elsewhere")
        << "frmMain" << QStringList{kNonLocal} << false << none << none << QStringList{};
}

void DropHandlerTest::drops() {
    QFETCH(QString, on);
    QFETCH(QStringList, files);
    QFETCH(bool, accepted);
    QFETCH(QString, rom1);
    QFETCH(QString, rom2);
    QFETCH(QStringList, titles);

    Window w;
    // Whoever is asked to choose among an archive's images picks Sonic 3.
    w.Dialogs.MemberAnswers = {QStringLiteral("s3.bin")};
    QCOMPARE(w.Drop(on, files), accepted);
    QCOMPARE(w.Rom1(), rom1);
    // Path and loaded image have to agree: a refused file may leave neither behind.
    QCOMPARE(w.Main.Form().Image(RomSlot::Rom1).has_value(), !rom1.isEmpty());
    QCOMPARE(w.Rom2(), rom2);
    QCOMPARE(!w.Rom2Type(), rom2.isEmpty());
    QCOMPARE(w.Titles(), titles);
    QVERIFY(w.Highlighted().isEmpty());
    // Exactly as chosen in the dialog: the dialog starts at the dropped file.
    if (!rom1.isEmpty()) {
        // An empty answer cancels the dialog, so the click only records the path it started at.
        // The list then holds that one entry, which also shows that the drop opened no dialog.
        w.Dialogs.OpenAnswers = {std::nullopt};
        w.Main.findChild<QPushButton*>("cmdROM1Select")->click();
        QCOMPARE(w.Dialogs.OpenDialogPaths, std::vector<QString>{w.Files.Path(rom1)});
    }
}

void DropHandlerTest::dragShowsWhereTheDropGoes_data() {
    QTest::addColumn<QString>("on");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<int>("actions");
    QTest::addColumn<QStringList>("highlighted");

    // Kept as an int to fit the column; the test turns it back into Qt::DropActions.
    const int copyOrMove = Qt::CopyAction | Qt::MoveAction;
    // drops() shows this file refused here later, yet the frame lights up: over a frame, the
    // highlight does not depend on the image's type.
    QTest::newRow("ROM 1 frame") << "frmRom1" << QStringList{"s3.bin"} << copyOrMove << QStringList{"frmRom1"};
    QTest::newRow("ROM 2 frame") << "fraRom2" << QStringList{"sk.bin"} << copyOrMove << QStringList{"fraRom2"};
    QTest::newRow("elsewhere, both") << "frmMain" << QStringList{"s3.bin", "sk.bin"} << copyOrMove
                                     << QStringList{"frmRom1", "fraRom2"};
    // Away from the frames the files do matter: one byte over 2 MiB rules ROM 1 out.
    QTest::newRow("elsewhere, ROM 2 only")
        << "frmMain" << QStringList{"sk-combined.bin"} << copyOrMove << QStringList{"fraRom2"};
    QTest::newRow("other URLs") << "frmMain" << QStringList{kNonLocal} << copyOrMove << QStringList{};
    // A source told of a move may delete the file.
    QTest::newRow("move only") << "frmRom1" << QStringList{"sk.bin"} << int(Qt::MoveAction) << QStringList{};
}

void DropHandlerTest::dragShowsWhereTheDropGoes() {
    QFETCH(QString, on);
    QFETCH(QStringList, files);
    QFETCH(int, actions);
    QFETCH(QStringList, highlighted);

    Window w;
    // One column serves both checks, since a drag is accepted exactly when some frame lights up.
    QCOMPARE(w.DragEnter(on, files, Qt::DropActions(actions)), !highlighted.isEmpty());
    QCOMPARE(w.Highlighted(), highlighted);
    w.DragLeave(on);
    QVERIFY(w.Highlighted().isEmpty());
    // Dragging over the window chooses nothing.
    QVERIFY(w.Dialogs.Shown.empty());
    QVERIFY(w.Main.DialogPath(RomSlot::Rom1).isEmpty() && w.Main.DialogPath(RomSlot::Rom2).isEmpty());
}

void DropHandlerTest::imagesGivenToTheProgramAreAssignedAsADrop() {
    Window w;
    const QString before = QDir::currentPath();
    // OpenImages gets relative names, which are resolved against the current folder. That folder
    // belongs to the whole process and a failing check returns at once, so it is put back before
    // the first check.
    QDir::setCurrent(w.Files.Folder());
    // s2.bin goes to ROM 2 first and is replaced there by sk-2mib.bin, the second S&K, without a
    // message.
    w.Main.OpenImages({"s2.bin", w.Files.Path("sk.bin"), "sk-2mib.bin"});
    QDir::setCurrent(before);

    QVERIFY(w.Dialogs.Shown.empty());
    // Paths are compared in full, so names given relative must have been made absolute.
    QCOMPARE(w.Main.DialogPath(RomSlot::Rom1), w.Files.Path("sk.bin"));
    QCOMPARE(w.Main.DialogPath(RomSlot::Rom2), w.Files.Path("sk-2mib.bin"));
    QCOMPARE(w.Rom2Type(), std::optional(CartType::SonicAndKnuckles));
}

}  // namespace orvendel

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// here as well.
QTEST_MAIN(orvendel::DropHandlerTest)
#include "drop_handler_test.moc"
