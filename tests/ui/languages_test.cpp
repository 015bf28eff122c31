// The window in every language it speaks: every fixed caption fits its
// control, the words are the catalogue's, and Qt's own buttons follow.
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include "core/language.h"
#include "core/lock_on_rules.h"
#include "core/message_text.h"
#include "tests/support/window_driver.h"
#include "ui/core_text.h"
#include "ui/picture_box.h"
#include "ui/progress_window.h"
#include "ui/qt_translation.h"

// Qt Test carries row values in a QVariant, so Language must be a known metatype before addColumn
// and QFETCH can use it. The macro has to stand at global scope, with the full name.
Q_DECLARE_METATYPE(orvendel::Language)

namespace orvendel {

namespace {

// Builds the expected wording for the tests below. The language is passed in through the style, so
// a caption can be compared with its message in a named language.
QString Said(MessageId Id, Language Lang) {
    MessageStyle style;
    style.Lang = Lang;
    return CoreText(MessageText(Message(Id), style));
}

// A caption's text without the ampersands that mark access keys.
QString Shown(QString Text) {
    // The order matters: doubled ampersands are parked as \x01 first, the single ones left are
    // dropped, and then the parked ones come back as one each. So "Sonic && Knuckles" becomes
    // "Sonic & Knuckles", and "&Select" becomes "Select". Removing single ampersands first would
    // lose the doubled ones too.
    return Text.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(u'&').replace(u'\x01', u'&');
}

// Every caption of Top that does not fit its control, as "name: text (needed > has)".
QStringList Misfits(QWidget* Top) {
    QStringList misfits;
    // A text exactly as wide as its room still fits; one pixel more is reported, under the
    // control's object name.
    const auto report = [&misfits](const QWidget* Control, const QString& Text, int Needed, int Has) {
        if (Needed > Has) {
            misfits << QStringLiteral("%1: \"%2\" (%3 > %4)").arg(Control->objectName(), Text).arg(Needed).arg(Has);
        }
    };
    for (const QLabel* label : Top->findChildren<QLabel*>()) {
        // An empty label needs 0 pixels, yet it would be reported where its indent is larger than
        // its width.
        if (label->text().isEmpty()) continue;
        const int needed = QFontMetrics(label->font()).horizontalAdvance(label->text());
        // QLabel uses a negative indent for "not set"; without qMax it would add to the room
        // instead of taking from it.
        report(label, label->text(), needed, label->contentsRect().width() - qMax(0, label->indent()));
    }
    for (const QPushButton* button : Top->findChildren<QPushButton*>()) {
        // A button's size hint includes the margins the style draws around the text, so this asks
        // for more than the bare text width.
        report(button, button->text(), button->sizeHint().width(), button->width());
    }
    for (const QGroupBox* frame : Top->findChildren<QGroupBox*>()) {
        // Laid out by hand, a frame needs no more room than its title.
        report(frame, frame->title(), frame->minimumSizeHint().width(), frame->width());
    }
    return misfits;
}

// Holds the user language for one test. It must be created before the window, which takes its
// captions from that language, and so it is also destroyed after it. The destructor goes back to
// English, not to whatever was set before; tests that expect English words rely on that.
class Speaking {
public:
    explicit Speaking(Language Lang) { SetUserLanguage(Lang); }
    ~Speaking() { SetUserLanguage(Language::English); }
};

}  // namespace

class LanguagesTest : public QObject {
    Q_OBJECT

private slots:
    void everyCaptionFitsItsControl_data();
    void everyCaptionFitsItsControl();
    void everyResultsNameFitsAndAboutShowsTheVersion_data();
    void everyResultsNameFitsAndAboutShowsTheVersion();
    void startStateAndARefusalInTheUserLanguage_data();
    void startStateAndARefusalInTheUserLanguage();
    void qtButtonsFollowTheLanguage();
};

void LanguagesTest::everyCaptionFitsItsControl_data() {
    QTest::addColumn<Language>("language");
    for (const LanguageFacts& facts : Languages()) {
        // One row for each language the program lists, so a new language is measured without a
        // change here. The row name is read as a C string, so Catalogue must end in a zero byte.
        QTest::newRow(facts.Catalogue.data()) << facts.Lang;
    }
}

// Also leaves a picture of the window and of one of its messages in each
// language, for a person to look at (ORVENDEL_SCREENSHOTS names the folder).
void LanguagesTest::everyCaptionFitsItsControl() {
    QFETCH(Language, language);
    const Speaking speaking(language);
    WindowDriver w;
    w.Main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.Main));
    // The pictures arrive only after the window is painted, so each is polled for. Without the
    // wait, the window could be grabbed below with its boxes still empty.
    for (const char* box : {"imgRom1", "imgRom2", "imgRom3"}) QTRY_VERIFY(w.Control<PictureBox>(box)->HasPixmap());
    QStringList misfits = Misfits(&w.Main);

    ProgressWindow progress;
    for (const MessageId stage : {MessageId::ProgressStarting, MessageId::ReadingRom1Stage, MessageId::WritingRom1Stage,
                                  MessageId::ReadingRom2Stage, MessageId::WritingRom2Stage,
                                  MessageId::ReadingSecondaryStage, MessageId::WritingSecondaryStage}) {
        // Each stage has a caption of its own, and which one is longest differs between languages,
        // so the window is measured again after each.
        progress.SetStage(Said(stage, language));
        misfits << Misfits(&progress);
    }
    // The caption beside the count takes each of the count's forms.
    for (const std::uint64_t count : {0, 1, 2, 5, 21, 2097152}) {
        // Some languages use the singular form for 21 as for 1, or different plurals for 2 and 5.
        // The last count, with seven digits, is the widest number.
        progress.SetProgress(count);
        misfits << Misfits(&progress);
    }
    // The progress window is measured 13 times, for seven stages and six counts, so a caption that
    // stays the same would otherwise be listed 13 times.
    misfits.removeDuplicates();
    QVERIFY2(misfits.isEmpty(), qPrintable(misfits.join(QStringLiteral("\n"))));

    const QString folder = qEnvironmentVariable("ORVENDEL_SCREENSHOTS");
    // Without the variable the test ends here with every caption check done; what follows makes
    // pictures.
    if (folder.isEmpty()) return;
    QVERIFY(QDir().mkpath(folder));
    const QString name = QString::fromLatin1(FactsOf(language).Catalogue.data());
    QVERIFY(w.Main.grab().save(QDir(folder).filePath(name + QStringLiteral("-window.png"))));
    // Must exist before the message boxes below, since a box takes the words of its standard
    // buttons when they are created.
    const QtTranslation qtWords(language);
    QMessageBox box(QMessageBox::Critical, Said(MessageId::LockOnErrorTitle, language),
                    Said(MessageId::Rom1NotSonicAndKnuckles, language), QMessageBox::Ok | QMessageBox::Retry, &w.Main);
    // grab() renders the box without showing it, so no modal dialog waits for an answer.
    QVERIFY(box.grab().save(QDir(folder).filePath(name + QStringLiteral("-message.png"))));

    // The states a user sees on the way: both images chosen and the result
    // predicted, the progress of a combination, and its end.
    w.ChooseRom1OfType(CartType::SonicAndKnuckles);
    w.ChooseRom2OfType(CartType::Sonic3);
    w.Click("cmdResult");
    QVERIFY(w.Main.grab().save(QDir(folder).filePath(name + QStringLiteral("-predicted.png"))));
    progress.SetStage(Said(MessageId::WritingRom2Stage, language));
    progress.SetTotal(4194304);
    // 2097152 of 4194304 is exactly half, so the picture shows a combination midway.
    progress.SetProgress(2097152);
    QVERIFY(progress.grab().save(QDir(folder).filePath(name + QStringLiteral("-progress.png"))));
    QMessageBox finished(QMessageBox::Information, Said(MessageId::FinishedTitle, language),
                         Said(MessageId::CombinationComplete, language), QMessageBox::Ok, &w.Main);
    QVERIFY(finished.grab().save(QDir(folder).filePath(name + QStringLiteral("-finished.png"))));
}

void LanguagesTest::everyResultsNameFitsAndAboutShowsTheVersion_data() { everyCaptionFitsItsControl_data(); }

// The result's caption after each prediction; a picture of each, as above.
void LanguagesTest::everyResultsNameFitsAndAboutShowsTheVersion() {
    QFETCH(Language, language);
    const Speaking speaking(language);
    WindowDriver w;
    w.Main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.Main));
    // One ROM 2 type for each of the four predictions. Shot becomes the end of the picture's file
    // name and is the same in each language, which keeps the pictures comparable.
    const struct {
        CartType Rom2Type;
        const char* Shot;
    } outcomes[] = {
        {CartType::Sonic1, "full-bonus-stage-game"},
        {CartType::Sonic2, "knuckles-in-sonic-2"},
        {CartType::Sonic3, "sonic-3-and-knuckles"},
        {CartType::SonicAndKnuckles, "single-bonus-stage"},
    };
    const QString folder = qEnvironmentVariable("ORVENDEL_SCREENSHOTS");
    const QString name = QString::fromLatin1(FactsOf(language).Catalogue.data());
    MessageStyle style;
    style.Lang = language;
    w.ChooseRom1OfType(CartType::SonicAndKnuckles);
    QStringList misfits;
    for (const auto& outcome : outcomes) {
        w.ChooseRom2OfType(outcome.Rom2Type);
        w.Click("cmdResult");
        // The expected title comes from the core rules and the same message text, so one
        // comparison serves all languages.
        const Message title = LockOnOutcomeTitle(PredictLockOnOutcome(outcome.Rom2Type));
        QCOMPARE(w.Text("lblROM3Title"), CoreText(MessageText(title, style)));
        QTRY_VERIFY(w.Control<PictureBox>("imgRom3")->HasPixmap());
        // The result caption is replaced on each pass, so it has to be measured inside the loop,
        // before the next choice resets it.
        misfits << Misfits(&w.Main);
        if (folder.isEmpty()) continue;
        QVERIFY(QDir().mkpath(folder));
        const QString shot = name + u'-' + QString::fromLatin1(outcome.Shot) + QStringLiteral(".png");
        QVERIFY(w.Main.grab().save(QDir(folder).filePath(shot)));
    }
    misfits.removeDuplicates();
    QVERIFY2(misfits.isEmpty(), qPrintable(misfits.join(QStringLiteral("\n"))));

    // Empties the record of messages, so the size check below counts the About message alone.
    w.Dialogs.Shown.clear();
    w.Click("cmdAbout");
    QCOMPARE(w.Dialogs.Shown.size(), 1u);
    const QString about = w.Dialogs.Shown.front().Text;
    QVERIFY(about.startsWith(Said(MessageId::AboutText, language)));
    QVERIFY2(about.endsWith(QStringLiteral(ORVENDEL_VERSION)), qPrintable(about));
}

void LanguagesTest::startStateAndARefusalInTheUserLanguage_data() {
    QTest::addColumn<Language>("language");
    // English could not be a row here, as the test also checks that the title is not the English
    // "None".
    QTest::newRow("de") << Language::German;
    QTest::newRow("ja") << Language::Japanese;
}

void LanguagesTest::startStateAndARefusalInTheUserLanguage() {
    QFETCH(Language, language);
    const Speaking speaking(language);
    WindowDriver w;
    QCOMPARE(w.Main.windowTitle(), QStringLiteral("Orvendel"));
    QCOMPARE(w.Text("lblROM1Title"), Said(MessageId::NoneTitle, language));
    QCOMPARE(w.Text("Label2"), Said(MessageId::SerialCaption, language));
    QCOMPARE(w.Text("lblROM1SN"), QStringLiteral("GM 00000000-00"));
    // The title still holds its access key mark and doubled ampersands, which the catalogue
    // comparison must not see.
    QCOMPARE(Shown(w.Control<QGroupBox>("fraRom2")->title()), Said(MessageId::Rom2Caption, language));
    QCOMPARE(Shown(w.Control<QPushButton>("cmdResult")->text()), Said(MessageId::CheckResult, language));
    // If the catalogue fell back to English, the window and Said would still agree; the fixed
    // English word catches that.
    QVERIFY(w.Text("lblROM1Title") != QStringLiteral("None"));

    w.ChooseRom1OfType(CartType::Sonic3);
    QCOMPARE(w.Dialogs.Shown.back().Title, Said(MessageId::ErrorTitle, language));
    // The line break is part of the check because Sonic 3 is a recognised cartridge: the refusal
    // goes on with a second line about the chosen file.
    QVERIFY(w.LastMessageText().startsWith(Said(MessageId::Rom1NotSonicAndKnuckles, language) + u'\n'));
    QVERIFY(w.LastMessageText() != QStringLiteral("You must have ROM 1 as Sonic & Knuckles."));

    // A cartridge's name stays; "unknown" is a word like any other.
    w.ChooseRom2OfType(CartType::Sonic3);
    QCOMPARE(w.Text("lblROM2Title"), QStringLiteral("Sonic the Hedgehog 3"));
    w.ChooseRom2OfType(CartType::Unknown);
    QCOMPARE(w.Text("lblROM2Title"), Said(MessageId::UnknownCartName, language));
}

void LanguagesTest::qtButtonsFollowTheLanguage() {
    // Built before the translation is loaded, so it shows the English wording that the German box
    // is compared against.
    QMessageBox english(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("t"),
                        QMessageBox::Ok | QMessageBox::Cancel);
    QCOMPARE(english.button(QMessageBox::Cancel)->text(), QStringLiteral("Cancel"));
    const QtTranslation german(Language::German);
    // Checked on its own so that a translation that did not load is told apart from a wrong word
    // on the button.
    QVERIFY(german.Loaded());
    QMessageBox box(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("t"),
                    QMessageBox::Ok | QMessageBox::Cancel);
    QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("Abbrechen"));
}

}  // namespace orvendel

// Supplies main() with a QApplication, which widgets need, and runs this one test class as its own
// program.
QTEST_MAIN(orvendel::LanguagesTest)
#include "languages_test.moc"
