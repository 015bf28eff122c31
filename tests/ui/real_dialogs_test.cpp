#include <functional>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "cart_image_files.h"
#include "main_window.h"
#include "qt_dialog_service.h"

Q_DECLARE_METATYPE(MessageIcon)
Q_DECLARE_METATYPE(MessageButtons)
Q_DECLARE_METATYPE(MessageAnswer)

namespace {

// Runs Action on the next modal window that opens, from inside its event loop.
void WhenModalOpens(std::function<void(QWidget*)> Action) {
    QWidget* before = QApplication::activeModalWidget();
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, before, Action] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || modal == before || !modal->isVisible()) return;
        poll->deleteLater();
        poll->stop();
        Action(modal);
    });
    poll->start(5);
}

}  // namespace

class RealDialogsTest : public QObject {
    Q_OBJECT

private slots:
    void openDialogOffersRomFilesThatExist();
    void saveDialogConfirmsOverwriting();
    void saveDialogCancelled();
    void memberListTakesThePickedImage();
    void memberListCancelled();
    void messageBoxes_data();
    void messageBoxes();
    void mainWindowShowsAboutInARealMessageBox();
};

void RealDialogsTest::openDialogOffersRomFilesThatExist() {
    CartImageFiles files;
    const QString previous = files.WriteBytes("previous.bin", "x");
    const QString chosen = files.WriteBytes("chosen.bin", "y");
    QtDialogService dialogs;
    bool checked = false;
    WhenModalOpens([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        QVERIFY(dialog != nullptr);
        QCOMPARE(dialog->nameFilters(),
                 QStringList({"Binary ROM files (*.bin)",
                              "Cartridge images and archives (*.bin *.md *.gen *.smd *.zip *.7z)", "All files (*)"}));
        QCOMPARE(dialog->selectedNameFilter(), "Binary ROM files (*.bin)");
        QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFile);
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptOpen);
        QCOMPARE(dialog->directory().absolutePath(), files.Folder());
        QCOMPARE(dialog->selectedFiles(), QStringList({previous}));
        dialog->selectFile(chosen);
        checked = true;
        static_cast<QDialog*>(dialog)->accept();  // public there, and still the file dialog's own
    });
    QCOMPARE(dialogs.ChooseOpenFile(nullptr, previous), std::optional<QString>(chosen));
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
        QVERIFY(dialog->defaultSuffix().isEmpty());
        dialog->selectFile(existing);
        WhenModalOpens([&](QWidget* question) {
            auto* box = qobject_cast<QMessageBox*>(question);
            QVERIFY(box != nullptr);
            QVERIFY2(box->text().contains("already exists"), qPrintable(box->text()));
            confirmed = true;
            box->button(QMessageBox::Yes)->click();
        });
        static_cast<QDialog*>(dialog)->accept();  // public there, and still the file dialog's own
    });
    QCOMPARE(dialogs.ChooseSaveFile(nullptr, QString()), std::optional<QString>(existing));
    QVERIFY(confirmed);
}

void RealDialogsTest::saveDialogCancelled() {
    QtDialogService dialogs;
    WhenModalOpens([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    QCOMPARE(dialogs.ChooseSaveFile(nullptr, QString()), std::nullopt);
}

void RealDialogsTest::memberListTakesThePickedImage() {
    QtDialogService dialogs;
    QString caption;
    WhenModalOpens([&](QWidget* modal) {
        auto* list = modal->findChild<QListWidget*>("lstMembers");
        QVERIFY(list != nullptr);
        QCOMPARE(list->count(), 3);
        QCOMPARE(list->currentRow(), 0);
        caption = modal->findChild<QLabel*>()->text();
        list->setCurrentRow(2);
        modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    QCOMPARE(dialogs.ChooseArchiveMember(nullptr, "/some/where/Sonic 3.zip", {"s3.bin", "s3 & more.md", "s3.smd"}),
             std::optional<QString>("s3.smd"));
    QVERIFY2(caption.contains("\"Sonic 3.zip\""), qPrintable(caption));
}

void RealDialogsTest::memberListCancelled() {
    QtDialogService dialogs;
    WhenModalOpens([](QWidget* modal) {
        modal->findChild<QListWidget*>("lstMembers")->setCurrentRow(1);
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    QCOMPARE(dialogs.ChooseArchiveMember(nullptr, "a.zip", {"a.bin", "b.bin"}), std::nullopt);
}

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
    QTest::newRow("escape") << MessageIcon::Critical << MessageButtons::RetryCancel << 0 << MessageAnswer::Cancel;
}

void RealDialogsTest::messageBoxes() {
    QFETCH(MessageIcon, icon);
    QFETCH(MessageButtons, buttons);
    QFETCH(int, press);
    QFETCH(MessageAnswer, answer);

    const QString text = QStringLiteral("First line & more\nsecond <b>line</b>");
    QtDialogService dialogs;
    WhenModalOpens([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box != nullptr);
        QCOMPARE(box->windowTitle(), "Title!");
        QCOMPARE(box->text(), text);
        QCOMPARE(box->textFormat(), Qt::PlainText);
        QCOMPARE(box->icon(), icon == MessageIcon::Critical ? QMessageBox::Critical : QMessageBox::Information);
        QCOMPARE(box->standardButtons(), buttons == MessageButtons::Ok
                                             ? QMessageBox::StandardButtons(QMessageBox::Ok)
                                             : QMessageBox::Retry | QMessageBox::Cancel);
        if (press == 0) {
            QTest::keyClick(box, Qt::Key_Escape);
        } else {
            box->button(QMessageBox::StandardButton(press))->click();
        }
    });
    QCOMPARE(dialogs.ShowMessage(nullptr, icon, QStringLiteral("Title!"), text, buttons), answer);
}

void RealDialogsTest::mainWindowShowsAboutInARealMessageBox() {
    QtDialogService dialogs;
    MainWindow window(dialogs, QDir::tempPath());
    window.show();
    QString title;
    QString firstLine;
    WhenModalOpens([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box != nullptr);
        title = box->windowTitle();
        firstLine = box->text().section(QLatin1Char('\n'), 0, 0);
        QCOMPARE(box->icon(), QMessageBox::Information);
        QCOMPARE(box->parentWidget(), &window);
        box->button(QMessageBox::Ok)->click();
    });
    window.findChild<QPushButton*>("cmdAbout")->click();
    QCOMPARE(title, "About");
    QCOMPARE(firstLine, "Orvendel");
}

QTEST_MAIN(RealDialogsTest)
#include "real_dialogs_test.moc"
