// The window with images as people keep them: in zip and 7z archives and as
// SMD dumps, chosen through scripted dialogs and combined end to end.

#include <QCryptographicHash>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "tests/support/cart_image_builder.h"
#include "tests/support/cart_image_files.h"
#include "tests/support/expected_output.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/window_driver.h"
#include "ui/main_window.h"

namespace orvendel {

namespace {

// Wraps the same two generated images in different packings, chooses them through scripted dialogs
// and checks that the window works with the plain bytes inside. Window keeps those plain bytes,
// and Put interleaves and packs them as a Stored describes and returns the path to choose. The
// plain bytes then serve as the measure for tooltip hashes, the size limit and the combined
// output, whatever the packing. Answers for the archive list and the save dialog must be queued
// before the click that opens them. The unusable archives start from a finished pair, so anything
// they disturb shows up.
constexpr std::size_t kImageLength = 2 * 16384;  // whole SMD blocks

enum class Packing { File, Zip, SevenZip };

// How one image lies on disk.
struct Stored {
    const char* FileName;
    Packing How;
    const char* Member;  // its name in the archive
    // Independent of the file name: one case stores an SMD dump as s&k.bin, so the window has to
    // tell it by its content.
    bool Smd;
    const char* Decoy;  // another image ahead of it in the archive, if any
};

// The length is passed along because images contain zero bytes, at which a plain C string would
// end.
QByteArray Bytes(const std::string& Text) { return QByteArray(Text.data(), static_cast<qsizetype>(Text.size())); }

std::string Sha1(const std::string& Bytes) {
    // The parameter hides the function Bytes in here, hence fromStdString.
    return QCryptographicHash::hash(QByteArray::fromStdString(Bytes), QCryptographicHash::Sha1).toHex().toStdString();
}

QByteArray Expected(const std::string& Rom1, const std::string& Rom2) {
    return Bytes(ExpectedCombinedImage(Rom1, Rom2));
}

// Sk and S3 are whole SMD blocks long, so Put can interleave either. They are const and compared
// against to the end of a test.
struct Window : WindowDriver {
    const std::string Sk = BuildCartImageOfType(CartType::SonicAndKnuckles, kImageLength, 1);
    const std::string S3 = BuildCartImageOfType(CartType::Sonic3, kImageLength, 2);

    // Writes Plain as Where says and returns the path the open dialog gives.
    QString Put(const Stored& Where, const std::string& Plain) {
        // Interleaving comes before packing, so an archive holds the finished dump.
        const std::string bytes = Where.Smd ? Interleave(Plain) : Plain;
        const QString path = Files.Path(QString::fromUtf8(Where.FileName));
        // A plain file returns here, before Member and Decoy are looked at, so both may be null
        // for it.
        if (Where.How == Packing::File) return Files.WriteBytes(QString::fromUtf8(Where.FileName), Bytes(bytes));
        std::vector<MemberSpec> members;
        // The decoy goes in first, so taking an archive's first image blindly would give Sonic 1
        // and fail the title check.
        if (Where.Decoy != nullptr)
            members.push_back({Where.Decoy, BuildCartImageOfType(CartType::Sonic1, kImageLength, 3)});
        members.push_back({Where.Member, bytes});
        const ArchiveKind kind = Where.How == Packing::Zip ? ArchiveKind::Zip : ArchiveKind::SevenZip;
        WriteArchive(QFile::encodeName(path).toStdString(), kind, members);
        return path;
    }
    // Plain S&K and Sonic 3 chosen and previewed.
    void ChoosePlainPair() {
        // Both slots have to be filled before cmdResult is clicked; after that the result is shown
        // and Combine can be pressed.
        Choose("cmdROM1Select", Put({"sk.bin", Packing::File, nullptr, false, nullptr}, Sk));
        Choose("cmdROM2Select", Put({"s3.bin", Packing::File, nullptr, false, nullptr}, S3));
        Click("cmdResult");
    }
};

struct CombineCase {
    const char* Label;
    Stored Rom1;
    Stored Rom2;
    // Has the form "member in archive, SMD interleaved", with the parts that apply. Empty means
    // the tooltip starts straight with its size line.
    const char* Rom1Where;  // the tooltip's first line; empty for a plain file
    const char* Rom2Where;
};

// In the third case Put writes Sonic 3.zip with sonic1.bin ahead of the interleaved sonic3.md. The
// scripted answer picks sonic3.md, and ROM 2's tooltip has to begin "sonic3.md in Sonic 3.zip, SMD
// interleaved".
const CombineCase kCombineCases[] = {
    {"S&K.zip and Sonic 3.7z",
     {"S&K.zip", Packing::Zip, "s&k.bin", false, nullptr},
     {"Sonic 3.7z", Packing::SevenZip, "sonic3.bin", false, nullptr},
     "s&k.bin in S&K.zip",
     "sonic3.bin in Sonic 3.7z"},
    {"SMD S&K named .bin and plain Sonic 3",
     {"s&k.bin", Packing::File, nullptr, true, nullptr},
     {"sonic3.bin", Packing::File, nullptr, false, nullptr},
     "s&k.bin, SMD interleaved",
     ""},
    {"the second of two images, SMD in a zip",
     {"s&k.bin", Packing::File, nullptr, false, nullptr},
     {"Sonic 3.zip", Packing::Zip, "sonic3.md", true, "sonic1.bin"},
     "",
     "sonic3.md in Sonic 3.zip, SMD interleaved"},
    {"7z holding SMD as ROM 1",
     {"S&K.7z", Packing::SevenZip, "s&k.smd", true, nullptr},
     {"Sonic 3.zip", Packing::Zip, "sonic3.gen", false, nullptr},
     "s&k.smd in S&K.7z, SMD interleaved",
     "sonic3.gen in Sonic 3.zip"},
};

}  // namespace

class ImageFormatsTest : public QObject {
    Q_OBJECT

private slots:
    void combinesTheImagesInside_data();
    void combinesTheImagesInside();
    void unusableArchive_data();
    void unusableArchive();
    void lockOnLimitCountsThePlainBytes();
};

void ImageFormatsTest::combinesTheImagesInside_data() {
    QTest::addColumn<int>("row");
    // Only the index goes through Qt's table, and the test looks the case up again, so CombineCase
    // need not be a type that Qt can store.
    for (int i = 0; i < static_cast<int>(std::size(kCombineCases)); ++i) QTest::newRow(kCombineCases[i].Label) << i;
}

void ImageFormatsTest::combinesTheImagesInside() {
    QFETCH(int, row);
    const CombineCase& c = kCombineCases[row];
    Window w;
    const QString rom1 = w.Put(c.Rom1, w.Sk);
    const QString rom2 = w.Put(c.Rom2, w.S3);
    // Queued before the choice, which opens the list at once. Only ROM 2's decoy is handled, so a
    // case with a decoy for ROM 1 would need an answer here too.
    if (c.Rom2.Decoy != nullptr) w.Dialogs.MemberAnswers.push_back(QString::fromUtf8(c.Rom2.Member));
    w.Choose("cmdROM1Select", rom1);
    w.Choose("cmdROM2Select", rom2);
    QVERIFY(w.Dialogs.Shown.empty());
    if (c.Rom2.Decoy != nullptr) {
        QCOMPARE(w.Dialogs.MemberLists,
                 std::vector<QStringList>({{QString::fromUtf8(c.Rom2.Decoy), QString::fromUtf8(c.Rom2.Member)}}));
    }
    QCOMPARE(w.Text("lblROM1Title"), "Sonic & Knuckles");
    QCOMPARE(w.Text("lblROM2Title"), "Sonic the Hedgehog 3");
    QCOMPARE(w.Main.DialogPath(RomSlot::Rom1), rom1);
    QCOMPARE(w.Main.DialogPath(RomSlot::Rom2), rom2);
    // A plain file has a null Member, which cannot be made into a std::string, and is expected to
    // have an empty one.
    QCOMPARE(w.Main.Form().Image(RomSlot::Rom2)->Location.Member,
             c.Rom2.Member == nullptr ? std::string() : std::string(c.Rom2.Member));

    // The tooltips describe where the image lies and hash its plain bytes.
    const struct {
        const char* Label;
        const char* Where;
        // Refers to the window's own images, which outlive this table.
        const std::string& Plain;
    } shown[] = {{"lblROM1Title", c.Rom1Where, w.Sk}, {"lblROM2Title", c.Rom2Where, w.S3}};
    for (const auto& s : shown) {
        const QString tip = w.Control(s.Label)->toolTip();
        // For 2 * 16384 this is 32768 bytes. An SMD dump of it takes 33280 on disk, so a size
        // taken from the file would fail.
        const QString size = QStringLiteral("Size: %1 bytes\n").arg(kImageLength);
        const QString expectedStart = *s.Where == '\0' ? size : QString::fromUtf8(s.Where) + "\n" + size;
        QVERIFY2(tip.startsWith(expectedStart), qPrintable(tip));
        QVERIFY2(tip.contains(QString::fromStdString("SHA-1: " + Sha1(s.Plain))), qPrintable(tip));
    }

    w.Main.findChild<QPushButton*>("cmdResult")->click();
    QCOMPARE(w.Text("lblROM3Title"), "Sonic 3 & Knuckles");
    const QString output = w.Files.Path("out.bin");
    // The click on cmdCombine asks for the output path straight away, so the answer has to be
    // waiting.
    w.Dialogs.SaveAnswers.push_back(output);
    w.Main.findChild<QPushButton*>("cmdCombine")->click();
    QCOMPARE(w.Dialogs.Shown.size(), 1u);
    QCOMPARE(w.Dialogs.Shown[0].Title, "Finished!");
    // The same bytes are expected in each case, since neither archive nor interleaving may leave a
    // trace in the result.
    QCOMPARE(CartImageFiles::Read(output), Expected(w.Sk, w.S3));
}

void ImageFormatsTest::unusableArchive_data() {
    QTest::addColumn<QByteArray>("button");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");  // empty: no message, nothing changes
    // Both buttons are tried, since cancelling has to leave the path of either slot alone.
    QTest::newRow("ROM 1 list cancelled") << QByteArray("cmdROM1Select") << "two images" << QString();
    QTest::newRow("ROM 2 list cancelled") << QByteArray("cmdROM2Select") << "two images" << QString();
    QTest::newRow("no image") << QByteArray("cmdROM2Select") << "no image"
                              << "holds no cartridge image.";
    QTest::newRow("truncated") << QByteArray("cmdROM1Select") << "truncated"
                               << "Could not read";
    QTest::newRow("password") << QByteArray("cmdROM2Select") << "password"
                              << "Passphrase required";
}

// From a combination ready to run, the choice of a bad archive shows at most
// its message, clears at most its dialog's path and keeps everything else.
void ImageFormatsTest::unusableArchive() {
    QFETCH(QByteArray, button);
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    Window w;
    w.ChoosePlainPair();
    // Taken after the pair is in place and before the bad archive is chosen, as the state to
    // compare with.
    const QString rom1Before = w.Main.DialogPath(RomSlot::Rom1);
    const QString rom2Before = w.Main.DialogPath(RomSlot::Rom2);
    const std::optional<CartType> typeBefore = w.Rom2Type();
    const QString tipBefore = w.Control("lblROM2Title")->toolTip();

    const QString path = w.Files.Path("bad archive.zip");
    const std::string zipPath = QFile::encodeName(path).toStdString();
    if (kind == "two images") {
        WriteArchive(zipPath, ArchiveKind::Zip, {{"a.bin", w.Sk}, {"b.bin", w.S3}});
        // An empty answer stands for cancelling the list.
        w.Dialogs.MemberAnswers.push_back(std::nullopt);
    } else if (kind == "no image") {
        WriteArchive(zipPath, ArchiveKind::Zip, {{"readme.txt", "text"}});
    } else if (kind == "truncated") {
        WriteArchive(zipPath, ArchiveKind::Zip, {{"s&k.bin", w.Sk}});
        // Halving the file cuts off its end, where a zip keeps its directory of members.
        QFile::resize(path, QFile(path).size() / 2);
    } else {
        // Reached by the password row, but also by any kind not named above, so a new kind needs a
        // branch of its own.
        WriteArchive(zipPath, ArchiveKind::Zip, {{"s&k.bin", w.Sk}}, "secret");
    }
    w.Choose(button.constData(), path);

    const bool rom1 = button == "cmdROM1Select";
    if (reason.isEmpty()) {
        QVERIFY(w.Dialogs.Shown.empty());
        // The list was offered exactly once, with the names in archive order, so it is the cancel
        // that kept things as they were.
        QCOMPARE(w.Dialogs.MemberLists, std::vector<QStringList>({{"a.bin", "b.bin"}}));
        QCOMPARE(w.Main.DialogPath(RomSlot::Rom1), rom1Before);
        QCOMPARE(w.Main.DialogPath(RomSlot::Rom2), rom2Before);
    } else {
        QCOMPARE(w.Dialogs.Shown.size(), 1u);
        QCOMPARE(w.Dialogs.Shown[0].Title, "Error");
        QCOMPARE(w.Dialogs.Shown[0].Icon, MessageIcon::Critical);
        const QString text = w.Dialogs.Shown[0].Text;
        // Only the opening quote is matched, so the message may name more after the path before it
        // closes the quote.
        QVERIFY2(text.contains("\"" + path) && text.contains(reason), qPrintable(text));
        // A failure clears the path of the slot that was tried but not its image, so path and
        // image part ways here; the other slot keeps both.
        QVERIFY(w.Main.DialogPath(rom1 ? RomSlot::Rom1 : RomSlot::Rom2).isEmpty());
        QCOMPARE(w.Main.DialogPath(rom1 ? RomSlot::Rom2 : RomSlot::Rom1), rom1 ? rom2Before : rom1Before);
    }
    // The images in use came from plain files, whose member name is empty. One taken from the bad
    // archive would bring a name such as a.bin.
    QVERIFY(w.Main.Form().Image(RomSlot::Rom1)->Location.Member.empty() &&
            w.Main.Form().Image(RomSlot::Rom2)->Location.Member.empty());
    QCOMPARE(w.Rom2Type(), typeBefore);
    QCOMPARE(w.Text("lblROM1Title"), "Sonic & Knuckles");
    QCOMPARE(w.Text("lblROM2Title"), "Sonic the Hedgehog 3");
    QCOMPARE(w.Control("lblROM2Title")->toolTip(), tipBefore);
    // The result and the Combine button survive as well, so the user can go on without another
    // check.
    QCOMPARE(w.Text("lblROM3Title"), "Sonic 3 & Knuckles");
    QVERIFY(w.Main.findChild<QPushButton*>("cmdCombine")->isEnabled());
}

// An SMD dump is 512 bytes longer than its image: S&K of exactly 2 MiB
// stays acceptable, one block more is already combined.
void ImageFormatsTest::lockOnLimitCountsThePlainBytes() {
    constexpr std::size_t kTwoMiB = 2 * 1024 * 1024;
    Window w;
    const std::string sk = BuildCartImageOfType(CartType::SonicAndKnuckles, kTwoMiB, 4);
    // As a dump this is 2097152 + 512 = 2097664 bytes, over the limit if the file's own size were
    // counted.
    w.Choose("cmdROM1Select", w.Put({"s&k.smd", Packing::File, nullptr, true, nullptr}, sk));
    QVERIFY(w.Dialogs.Shown.empty());
    QCOMPARE(w.Text("lblROM1Title"), "Sonic & Knuckles");
    const QString tip = w.Control("imgRom1")->toolTip();
    QVERIFY2(tip.startsWith(QStringLiteral("s&k.smd, SMD interleaved\nSize: 2097152 bytes\n")), qPrintable(tip));

    // Interleaving works in whole blocks, so 2097152 + 16384 = 2113536 bytes is the smallest dump
    // content above the limit. Zipped, the file's size says nothing about it, so the limit has to
    // be applied to the unpacked, plain image.
    const std::string combined = BuildCartImageOfType(CartType::SonicAndKnuckles, kTwoMiB + 16384, 5);
    w.Choose("cmdROM2Select", w.Put({"S&K and more.zip", Packing::Zip, "s&k+.smd", true, nullptr}, combined));
    QCOMPARE(w.Dialogs.Shown.size(), 1u);
    QCOMPARE(w.Dialogs.Shown[0].Title, "Lock-On Error");
    // The refused image leaves no path behind for its dialog.
    QVERIFY(w.Main.DialogPath(RomSlot::Rom2).isEmpty());
}

}  // namespace orvendel

QTEST_MAIN(orvendel::ImageFormatsTest)
#include "image_formats_test.moc"
