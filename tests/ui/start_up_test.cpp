/*
 * Checks what the program settles before it has a window: its desktop entry name, the parsed
 * command line and whether a display can be expected. Two of the tests are driven by tables: Qt
 * Test calls the _data slot first, then the slot of the same name once for each row, so the names
 * and types in QFETCH must match the columns added there. The runner creates only a
 * QCoreApplication, so the tests themselves need no display.
 */
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcessEnvironment>
#include <QTest>

#include "ui/start_up.h"

namespace orvendel {

// The command line and the display check, without starting the window.
class StartUpTest : public QObject {
    Q_OBJECT

private slots:
    void NamesTheInstalledDesktopEntry();
    void ParsesImagesInOrder_data();
    void ParsesImagesInOrder();
    void ReportsUnknownOptions();
    void FindsADisplay_data();
    void FindsADisplay();
};

// The desktop matches windows to their menu entry (and its icon) by this name.
void StartUpTest::NamesTheInstalledDesktopEntry() {
    // Must come before the path is built, which reads the name back through the static
    // desktopFileName().
    StartUp::SetIdentity();
    const QString entry = QString::fromUtf8(ORVENDEL_PACKAGING_DIR) + QLatin1Char('/') +
                          QGuiApplication::desktopFileName() + QLatin1String(".desktop");
    QVERIFY2(QFileInfo::exists(entry), qPrintable(entry));
}

void StartUpTest::ParsesImagesInOrder_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("images");
    QTest::addColumn<bool>("help");
    QTest::addColumn<bool>("version");

    QTest::newRow("none") << QStringList{"orvendel"} << QStringList{} << false << false;
    QTest::newRow("two images") << QStringList{"orvendel", "S&K.bin", "Sonic 3.zip"}
                                << QStringList{"S&K.bin", "Sonic 3.zip"} << false << false;
    // What follows -- is a file name even with a leading dash: -v.smd joins the images behind
    // a.bin, and the version flag stays false.
    QTest::newRow("a name that looks like an option, after --")
        << QStringList{"orvendel", "a.bin", "--", "-v.smd"} << QStringList{"a.bin", "-v.smd"} << false << false;
    QTest::newRow("help among images") << QStringList{"orvendel", "a.bin", "--help"} << QStringList{"a.bin"} << true
                                       << false;
    QTest::newRow("short version") << QStringList{"orvendel", "-v"} << QStringList{} << false << true;
}

void StartUpTest::ParsesImagesInOrder() {
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, images);
    QFETCH(bool, help);
    QFETCH(bool, version);
    const StartUp::Request request = StartUp::Parse(arguments);
    // Checked first, so a failed parse prints its own message instead of a mismatch in the lists.
    QVERIFY2(request.Error.isEmpty(), qPrintable(request.Error));
    QCOMPARE(request.Images, images);
    QCOMPARE(request.Help, help);
    QCOMPARE(request.Version, version);
}

void StartUpTest::ReportsUnknownOptions() {
    const StartUp::Request request = StartUp::Parse({"orvendel", "a.bin", "--overwrite"});
    // Looks for the option's name alone, which leaves the wording of the message free to change.
    QVERIFY(request.Error.contains(QLatin1String("overwrite")));
}

void StartUpTest::FindsADisplay_data() {
    QTest::addColumn<QStringList>("variables");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("found");

    QTest::newRow("nothing") << QStringList{} << QStringList{"orvendel"} << false;
    // A variable that is set but empty counts the same as one that is missing.
    QTest::newRow("empty variables") << QStringList{"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="}
                                     << QStringList{"orvendel"} << false;
    QTest::newRow("X11") << QStringList{"DISPLAY=:0"} << QStringList{"orvendel"} << true;
    QTest::newRow("Wayland") << QStringList{"WAYLAND_DISPLAY=wayland-0"} << QStringList{"orvendel"} << true;
    QTest::newRow("platform variable") << QStringList{"QT_QPA_PLATFORM=offscreen"} << QStringList{"orvendel"} << true;
    QTest::newRow("platform argument") << QStringList{} << QStringList{"orvendel", "-platform", "offscreen"} << true;
    // The leading ./ makes this a path, so no platform is named and the answer stays false.
    QTest::newRow("an image named like the argument is still an image")
        << QStringList{} << QStringList{"orvendel", "./-platform"} << false;
}

void StartUpTest::FindsADisplay() {
    QFETCH(QStringList, variables);
    QFETCH(QStringList, arguments);
    QFETCH(bool, found);
#ifdef Q_OS_WIN
    // Replaces the expectation of every row, including those that say false.
    found = true;  // every Windows session has its desktop
#endif
    QProcessEnvironment environment;
    for (const QString& variable : variables) {
        // Splits at the first equals sign: "DISPLAY=:0" has it at 7, giving the name DISPLAY and
        // the value :0. A value may hold further equals signs.
        const qsizetype equals = variable.indexOf(QLatin1Char('='));
        environment.insert(variable.left(equals), variable.mid(equals + 1));
    }
    QCOMPARE(StartUp::HasDisplay(environment, arguments), found);
}

}  // namespace orvendel

QTEST_GUILESS_MAIN(orvendel::StartUpTest)
#include "start_up_test.moc"
