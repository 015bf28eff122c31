#include "ui/main_window.h"

#include <cstdlib>
#include <exception>
#include <functional>
#include <memory>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include "app/output_exists.h"
#include "app/output_file_name.h"
#include "app/secondary_data_install.h"
#include "app/written_output.h"
#include "core/combined_image_writer.h"
#include "core/file_error.h"
#include "core/known_dumps.h"
#include "core/message_text.h"
#include "formats/image_opener.h"
#include "ui/access_key_proxy.h"
#include "ui/cart_presentation.h"
#include "ui/core_text.h"
#include "ui/dialog_service.h"
#include "ui/drop_handler.h"
#include "ui/fixed_layout.h"
#include "ui/picture_box.h"
#include "ui/progress_window.h"
#include "ui/progress_window_sink.h"
#include "ui/start_up.h"
#include "ui/wait_cursor.h"

namespace orvendel {

namespace {

const QString kUnknownPicture = QStringLiteral("imgUnknown");
const QString kSkPicture = QStringLiteral("imgSK");
const QString kNoneTitle = QStringLiteral("None");
const QString kBlankSerial = QStringLiteral("GM 00000000-00");

const QString kAboutText = QStringLiteral(
    "Orvendel\n"
    "By Pallowick\n"
    "\n"
    "Have you ever looked all over the net for\n"
    "rare ROMS such as Sonic 3 & Knuckles? Are you\n"
    "frustrated because KGen won't run your\n"
    "manually combined Sonic 2 & Knuckles game?\n"
    "This program has special functions that\n"
    "combine Sonic & Knuckles with other games,\n"
    "AND it even makes working Knuckles in Sonic 2\n"
    "ROMS! Truly amazing!\n"
    "\n"
    "Now even faster at combining ROMs!");

// Positions are those of the original layout in twips, 15 to a pixel.
QRect Twips(int Left, int Top, int Width, int Height) { return QRect(Left / 15, Top / 15, Width / 15, Height / 15); }

template <typename Widget>
Widget* Place(Widget* Control, const char* Name, const QRect& Geometry) {
    Control->setObjectName(QString::fromLatin1(Name));
    Control->setGeometry(Geometry);
    return Control;
}

std::string LocalPath(const QString& Path) { return QFile::encodeName(Path).toStdString(); }

// Header bytes are characters one for one.
QString SerialText(const Cartridge& Cart) {
    return QString::fromLatin1(Cart.SerialNumber.data(), static_cast<qsizetype>(Cart.SerialNumber.size()));
}

constexpr qint64 kWriterWaitStepMs = 10;

// Runs Work on a thread of its own while this thread's event loop turns, so
// that the windows take a close, or anything else, at once; what Work throws
// is thrown again here.
CombineReport RunBesideEventLoop(const std::function<CombineReport()>& Work) {
    CombineReport report;
    std::exception_ptr failure;
    QEventLoop loop;
    const std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            report = Work();
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    // Started from the loop, once what was already queued has run.
    QTimer::singleShot(0, &loop, [&thread] { thread->start(); });
    loop.exec();
    // A quit for the whole program ends the loop early; the writer still gets
    // what it waits for from this thread until it stops.
    while (!thread->wait(QDeadlineTimer(kWriterWaitStepMs))) QCoreApplication::processEvents();
    if (failure) std::rethrow_exception(failure);
    return report;
}

}  // namespace

MainWindow::MainWindow(DialogService& Dialogs, const QString& ProgramFolder, QWidget* Parent)
    : QWidget(Parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      Dialogs_(Dialogs),
      SecondaryData_(SecondaryDataLookup::ForInstalledProgram(LocalPath(ProgramFolder), std::getenv)) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Orvendel"));
    setWindowIcon(PictureSet::ProgramIcon());
    setFixedSize(473, 481);
    setFont(WindowFont());

    Rom1_ = CreateCartFrame({"frmRom1", "imgRom1", "lblROM1Title", "Label2", "lblROM1SN", "cmdROM1Select"},
                            QStringLiteral("ROM 1: (Sonic && Knuckles)"), 0);
    Rom2_ = CreateCartFrame({"fraRom2", "imgRom2", "lblROM2Title", "Label3", "lblROM2SN", "cmdROM2Select"},
                            QStringLiteral("ROM 2: (Lock-On ROM)"), 3600);
    CreateOutputFrame();
    SetFocusOrder();
    SetAccessibleTexts();
    Drops_ = new DropHandler(this, Rom1_.Frame, Rom2_.Frame, [this](RomSlot Slot, const QString& Path) {
        Slot == RomSlot::Rom1 ? OpenRom1(Path) : OpenRom2(Path);
    });
    Drops_->TakeSecondaryData([this](const QString& Path) { OfferSecondaryData(Path); });

    connect(Rom1_.Select, &QPushButton::clicked, this, &MainWindow::onRom1SelectClicked);
    connect(Rom2_.Select, &QPushButton::clicked, this, &MainWindow::onRom2SelectClicked);
    connect(Output_.Check, &QPushButton::clicked, this, &MainWindow::onResultClicked);
    connect(Output_.Combine, &QPushButton::clicked, this, &MainWindow::onCombineClicked);
    connect(Output_.About, &QPushButton::clicked, this, &MainWindow::onAboutClicked);

    ShowPlaceholders();
}

// The boxes are named at once; the placeholder picture is decoded once the
// window is up, where it costs the window's first sight nothing.
void MainWindow::ShowPlaceholders() {
    for (PictureBox* box : {Rom1_.Image, Rom2_.Image, Output_.Image}) {
        box->SetPicture(kUnknownPicture, {});
        box->setAccessibleDescription(PictureDescription(kUnknownPicture));
    }
    StartUp::AfterFirstPaint(this, [this] {
        for (PictureBox* box : {Rom1_.Image, Rom2_.Image, Output_.Image}) {
            if (!box->HasPixmap()) ShowPicture(box, box->PictureName());
        }
    });
}

MainWindow::CartFrame MainWindow::CreateCartFrame(const CartFrameNames& Names, const QString& Caption, int Left) {
    CartFrame cart;
    cart.Frame = Place(new QGroupBox(Caption, this), Names.Frame, Twips(Left, 0, 3495, 3735));
    cart.Image = Place(new PictureBox(cart.Frame), Names.Image, Twips(120, 240, 3195, 2235));
    cart.Title = MakeLabel(cart.Frame, Names.Title, kNoneTitle, Twips(120, 2520, 3195, 255), Qt::AlignHCenter);
    ShrinkFontToFit(
        MakeLabel(cart.Frame, Names.SerialCaption, QStringLiteral("Serial Number:"), Twips(120, 2760, 1095, 255)));
    cart.Select =
        Place(new QPushButton(QStringLiteral("Select ROM..."), cart.Frame), Names.Select, Twips(120, 3000, 3255, 615));
    cart.Serial = MakeLabel(cart.Frame, Names.Serial, kBlankSerial, Twips(1200, 2760, 2175, 255), Qt::AlignRight);
    // An ampersand in a serial number marks an access key, as on a caption;
    // the text stays plain, so header bytes are never read as markup.
    new AccessKeyProxy(cart.Serial, cart.Select);
    return cart;
}

void MainWindow::CreateOutputFrame() {
    QGroupBox* frame = Place(new QGroupBox(QStringLiteral("Output ROM"), this), "fraFinal", Twips(0, 3840, 7095, 3375));
    Output_.Frame = frame;
    Output_.Check = Place(new QPushButton(QStringLiteral("Check what the result ROM will be!"), frame), "cmdResult",
                          Twips(120, 240, 6855, 375));
    Output_.Image = Place(new PictureBox(frame), "imgRom3", Twips(120, 720, 3195, 2235));
    Output_.Title = MakeLabel(frame, "lblROM3Title", kNoneTitle, Twips(120, 3000, 3195, 255), Qt::AlignHCenter);
    Output_.Combine =
        Place(new QPushButton(QStringLiteral("Combine ROM..."), frame), "cmdCombine", Twips(4440, 1440, 1815, 495));
    Output_.Combine->setEnabled(false);
    Output_.About = Place(new QPushButton(QStringLiteral("About"), frame), "cmdAbout", Twips(4440, 1920, 1815, 495));
}

void MainWindow::SetFocusOrder() {
    setTabOrder(Rom1_.Select, Rom2_.Select);
    setTabOrder(Rom2_.Select, Output_.Check);
    setTabOrder(Output_.Check, Output_.Combine);
    setTabOrder(Output_.Combine, Output_.About);
    Rom1_.Select->setFocus();
}

// The serial label is the Select button's buddy for its access key only: the
// button keeps its own name.
void MainWindow::SetAccessibleTexts() {
    Rom1_.Select->setAccessibleName(Rom1_.Select->text());
    Rom1_.Select->setAccessibleDescription(QStringLiteral("Select ROM 1, the Sonic & Knuckles image"));
    Rom2_.Select->setAccessibleName(Rom2_.Select->text());
    Rom2_.Select->setAccessibleDescription(QStringLiteral("Select ROM 2, the image to lock on to Sonic & Knuckles"));
    Rom1_.Image->setAccessibleName(QStringLiteral("ROM 1 picture"));
    Rom2_.Image->setAccessibleName(QStringLiteral("ROM 2 picture"));
    Output_.Image->setAccessibleName(QStringLiteral("Output ROM picture"));
}

void MainWindow::ShowPicture(PictureBox* Box, const QString& Name) {
    Box->SetPicture(Name, Pictures_.Stretched(Name, Box->PictureSize()));
    Box->setAccessibleDescription(PictureDescription(Name));
}

// Paths are taken relative to the working folder; the dialogs then start at
// the full path.
void MainWindow::OpenImages(const QStringList& Paths) {
    QStringList absolute;
    for (const QString& path : Paths) absolute << QFileInfo(path).absoluteFilePath();
    Drops_->OpenLooseFiles(absolute);
}

void MainWindow::ShowError(const QString& Title, const QString& Text) {
    Dialogs_.ShowMessage(this, MessageIcon::Critical, Title, Text, MessageButtons::Ok);
}

// What both frames share: the image in the chosen file (the member the user
// picks, for an archive holding several), its identification and the refusal
// of an image that may not take this place. A refused or unreadable choice
// clears the dialog's path; a cancelled member list changes nothing.
std::optional<AcceptedImage> MainWindow::ChooseFor(RomSlot Slot, const QString& Path, QString& DialogPath,
                                                   std::string& Member) {
    ImageChoice choice = ChooseImage(Slot, {LocalPath(Path), {}});
    if (choice.Status == ChoiceStatus::NeedsMember) {
        const std::optional<std::size_t> picked = ChooseMember(Path, choice.Candidates);
        if (!picked) return std::nullopt;
        choice = ChooseCandidate(Slot, choice.Candidates[*picked]);
    }
    if (choice.Status == ChoiceStatus::Accepted) {
        Dialogs_.RememberImage(Slot, Path);
        DialogPath = Path;
        Member = choice.Image.Location.Member;
        return choice.Image;
    }
    ShowError(CoreText(MessageText(choice.Title)), CoreText(MessageText(choice.Text)));
    DialogPath.clear();
    Member.clear();
    return std::nullopt;
}

// Which of an archive's images the user picks; nothing when the list is
// cancelled, or when the pick is not one of them (nothing then changes, as
// after a cancel).
std::optional<std::size_t> MainWindow::ChooseMember(const QString& Path,
                                                    const std::vector<ImageCandidate>& Candidates) {
    QStringList members;
    for (const ImageCandidate& candidate : Candidates) members << CoreText(candidate.Location.Member);
    const std::optional<QString> member = Dialogs_.ChooseArchiveMember(this, Path, members);
    if (!member) return std::nullopt;
    const qsizetype index = members.indexOf(*member);
    if (index < 0) return std::nullopt;
    return static_cast<std::size_t>(index);
}

void MainWindow::onRom1SelectClicked() {
    const std::optional<QString> chosen = Dialogs_.ChooseOpenFile(this, RomSlot::Rom1, State_.Rom1Path);
    if (chosen) OpenRom1(*chosen);
}

void MainWindow::onRom2SelectClicked() {
    const std::optional<QString> chosen = Dialogs_.ChooseOpenFile(this, RomSlot::Rom2, State_.Rom2Path);
    if (chosen) OpenRom2(*chosen);
}

void MainWindow::OpenRom1(const QString& Path) {
    const std::optional<AcceptedImage> chosen = ChooseFor(RomSlot::Rom1, Path, State_.Rom1Path, State_.Rom1Member);
    if (!chosen) return;
    Rom1Image_ = chosen;
    Rom1_.Title->setText(CoreText(CartDisplayName(kSonicAndKnucklesType)));
    Rom1_.Serial->setText(SerialText(chosen->Identity.Cart));
    ShowDigest(Rom1_, *chosen);
    ShowPicture(Rom1_.Image, kSkPicture);
    State_.Rom1Selected = true;
}

void MainWindow::OpenRom2(const QString& Path) {
    const std::optional<AcceptedImage> chosen = ChooseFor(RomSlot::Rom2, Path, State_.Rom2Path, State_.Rom2Member);
    if (!chosen) return;
    Rom2Image_ = chosen;
    const Cartridge& cart = chosen->Identity.Cart;
    const CartPresentation shown = PresentRom2(cart.Type);
    Rom2_.Serial->setText(SerialText(cart));
    Rom2_.Title->setText(shown.Title);
    ShowPicture(Rom2_.Image, shown.Picture);
    ShowDigest(Rom2_, *chosen);
    State_.Rom2Type = cart.Type;

    ShowPicture(Output_.Image, kUnknownPicture);
    Output_.Title->setText(kNoneTitle);
    Output_.Combine->setEnabled(false);
}

void MainWindow::ShowDigest(const CartFrame& Cart, const AcceptedImage& Chosen) {
    const QString summary = CoreText(MessageText(ImageSummary(Chosen)));
    Cart.Title->setToolTip(summary);
    Cart.Image->setToolTip(summary);
}

void MainWindow::onResultClicked() {
    if (!State_.Rom1Selected) {
        ShowError(QStringLiteral("Sonic & Knuckles ROM not selected"),
                  QStringLiteral("Please select a Sonic & Knuckles ROM."));
        return;
    }
    if (State_.Rom2Type.empty()) {
        ShowError(QStringLiteral("Lock-On ROM not selected."),
                  QStringLiteral("Please select a ROM to lock-on to Sonic & Knuckles."));
        return;
    }
    const CartPresentation outcome = PresentLockOnOutcome(State_.Rom2Type);
    Output_.Title->setText(outcome.Title);
    ShowPicture(Output_.Image, outcome.Picture);
    if (!State_.CombineBusy) Output_.Combine->setEnabled(true);
}

void MainWindow::onCombineClicked() {
    if (!ChosenFilesStillKnown()) return;
    const std::optional<QString> chosen = Dialogs_.ChooseSaveFile(this, State_.OutputPath, SuggestedOutputName());
    if (!chosen) return;
    State_.OutputPath = *chosen;
    const std::string outputPath = LocalPath(State_.OutputPath);
    // The save dialog asks before it returns a file that exists, so only a
    // file there now may be replaced; one that appears later is kept.
    const bool replaceConfirmed = CurrentFileSystem().Probe(outputPath) != PathKind::Missing;
    // Choosing another ROM 2 while this runs must not change what is combined.
    const CombineRequest request{*Rom1Image_, *Rom2Image_, outputPath,
                                 replaceConfirmed ? ReplacePolicy::ReplaceExisting : ReplacePolicy::KeepExisting};

    CombineReport report;
    {
        const WaitCursor busy;
        State_.CombineBusy = true;
        Output_.Combine->setEnabled(false);
        try {
            report = RunCombination(request);
        } catch (const CombinationInterrupted&) {
            QCoreApplication::quit();
            return;
        }
    }
    // Closed as the writer finished: the program ends all the same.
    if (Closing_) {
        QCoreApplication::quit();
        return;
    }
    ShowOutcome(report);
    State_.CombineBusy = false;
    Output_.Combine->setEnabled(true);
}

void MainWindow::ShowOutcome(const CombineReport& Report) {
    switch (Report.Outcome) {
        case CombineOutcome::Completed:
            Dialogs_.ShowMessage(this, MessageIcon::Information, QStringLiteral("Finished!"),
                                 QStringLiteral("Combination complete!"), MessageButtons::Ok,
                                 CoreText(MessageText(DescribeWrittenOutput(Report))));
            break;
        case CombineOutcome::Abandoned:
            // Only the writer's temporary file was written, and it is gone:
            // whatever stood at the output path is kept.
            break;
        case CombineOutcome::Failed:
            ShowError(QStringLiteral("Error"), CoreText(MessageText(Report.Message)));
            break;
        case CombineOutcome::OutputExists:
            ShowError(QStringLiteral("Error"), CoreText(MessageText(OutputExistsMessage(
                                                   Report.OutputPath, OutputExistsSituation::AppearedWhileCombining))));
            break;
    }
}

// A refused choice clears its dialog's path while the frame keeps showing the
// image accepted before, so that image's file is no longer known.
bool MainWindow::ChosenFilesStillKnown() {
    if (State_.Rom1Path.isEmpty()) {
        ShowError(QStringLiteral("Error"), QStringLiteral("Please select the Sonic & Knuckles ROM again."));
        return false;
    }
    if (State_.Rom2Path.isEmpty()) {
        ShowError(QStringLiteral("Error"), QStringLiteral("Please select the Lock-On ROM again."));
        return false;
    }
    return true;
}

// Runs the writer with the progress window shown; the window is gone when
// this returns. The writer runs beside this thread, never on it: a file
// system that keeps a write waiting, or a machine under load, must not keep
// the windows from taking a close.
CombineReport MainWindow::RunCombination(const CombineRequest& Request) {
    // The window manager treats it as this window's dialog.
    ProgressWindow progress(this);
    progress.show();
    progress.SetStage(QStringLiteral("Initializing..."));

    ProgressWindowSink sink(progress, Dialogs_, this, [this] { return Closing_.load(); });
    // A file dropped on the window goes to the folder the not-found message
    // names; without one, or for a file there that cannot be used, a drop is no help.
    if (!SecondaryData_.PutFolder().empty()) {
        SecondaryDataAttempt notFound;
        notFound.PutFolder = SecondaryData_.PutFolder();
        sink.AddNote(SecondaryDataMessage(notFound), kSecondaryDataDropHint);
    }
    return RunBesideEventLoop([&] { return orvendel::Combine(Request, SecondaryData_, sink); });
}

// The predicted result's name, as a file name.
QString MainWindow::SuggestedOutputName() const {
    return CoreText(OutputFileName(LockOnOutcomeTitle(PredictLockOnOutcome(State_.Rom2Type))));
}

// A file dropped as the secondary data file is copied to the user's data
// folder once the user agrees; one that is not the known lock-on data is
// named with its SHA-1 first.
void MainWindow::OfferSecondaryData(const QString& Path) {
    const std::string folder = SecondaryData_.PutFolder();
    if (folder.empty()) {
        ShowError(QStringLiteral("Error"), CoreText(NoDataFolderError(LocalPath(Path)).what()));
        return;
    }
    const QString target = CoreText(folder) + CoreText(kSecondaryDataFileName);
    try {
        const SecondaryDataOffer offer = InspectSecondaryData(LocalPath(Path));
        const QString question =
            offer.Known
                ? QStringLiteral("\"%1\" holds the known lock-on data.\n\nCopy it to %2?").arg(Path, target)
                : QStringLiteral("\"%1\" is not the known lock-on data.\nSHA-1: %2\n\nCopy it to %3 all the same?")
                      .arg(Path, CoreText(offer.Digest.Sha1), target);
        if (Dialogs_.ShowMessage(this, MessageIcon::Question, QStringLiteral("Install Combine.DAT?"), question,
                                 MessageButtons::YesNo) != MessageAnswer::Yes) {
            return;
        }
        const std::string written = InstallSecondaryData(offer.Path, folder);
        Dialogs_.ShowMessage(this, MessageIcon::Information, QStringLiteral("Combine.DAT installed"),
                             QStringLiteral("Copied to %1").arg(CoreText(written)), MessageButtons::Ok);
    } catch (const FileError& error) {
        ShowError(QStringLiteral("Error"), CoreText(error.what()));
    }
}

void MainWindow::onAboutClicked() {
    Dialogs_.ShowMessage(this, MessageIcon::Information, QStringLiteral("About"), kAboutText, MessageButtons::Ok);
}

// Enter presses the focused button, as Space does; push buttons do so by
// themselves only in dialogs.
void MainWindow::keyPressEvent(QKeyEvent* Event) {
    auto* button = qobject_cast<QPushButton*>(focusWidget());
    const bool enter = Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter;
    if (enter && button != nullptr && button->isEnabled()) {
        button->click();
        return;
    }
    QWidget::keyPressEvent(Event);
}

void MainWindow::closeEvent(QCloseEvent* Event) {
    // A running combination stops at its next report and quits the program.
    if (State_.CombineBusy) Closing_ = true;
    QWidget::closeEvent(Event);
}

}  // namespace orvendel
