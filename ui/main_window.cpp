#include "ui/main_window.h"

#include <cstdlib>
#include <exception>
#include <functional>
#include <memory>

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QThread>
#include <QTimer>

#include "app/form_messages.h"
#include "app/output_exists.h"
#include "app/secondary_data_install.h"
#include "app_identity.h"
#include "core/file_error.h"
#include "core/program_folders.h"
#include "ui/access_key_proxy.h"
#include "ui/busy_look.h"
#include "ui/core_text.h"
#include "ui/drop_handler.h"
#include "ui/fixed_layout.h"
#include "ui/frame_details.h"
#include "ui/local_path.h"
#include "ui/picture_box.h"
#include "ui/progress_window.h"
#include "ui/progress_window_sink.h"
#include "ui/start_up.h"
#include "ui/wait_cursor.h"

namespace orvendel {

namespace {

// Positions are those of the original layout in twips, 15 to a pixel.
QRect Twips(int Left, int Top, int Width, int Height) { return QRect(Left / 15, Top / 15, Width / 15, Height / 15); }

template <typename Widget>
Widget* Place(Widget* Control, const char* Name, const QRect& Geometry) {
    Control->setObjectName(QString::fromLatin1(Name));
    Control->setGeometry(Geometry);
    return Control;
}

// A caption's ampersand would mark an access key.
QString Caption(const Message& Said) { return Shown(Said).replace(QLatin1Char('&'), QStringLiteral("&&")); }

MessageIcon IconOf(Notice::Tone Tone) {
    switch (Tone) {
        case Notice::Tone::Information:
            return MessageIcon::Information;
        case Notice::Tone::Question:
            return MessageIcon::Question;
        case Notice::Tone::Error:
            break;
    }
    return MessageIcon::Critical;
}

bool AsksForContextMenu(const QKeyEvent& Key) {
    return Key.key() == Qt::Key_Menu || (Key.key() == Qt::Key_F10 && Key.modifiers() == Qt::ShiftModifier);
}

// As the platforms that open context menus from the keyboard do: at the
// control's centre, passed on to its parents until one takes it.
void OpenContextMenu(QWidget* Control) {
    const QPoint centre = Control->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Keyboard, centre, Control->mapToGlobal(centre));
    QCoreApplication::sendEvent(Control, &event);
}

constexpr qint64 kWorkerWaitStepMs = 10;

// Runs Work on a thread of its own while this thread's event loop turns, so
// that the windows take a close, or anything else, at once; what Work throws
// is thrown again here.
template <typename Result>
Result RunBesideEventLoop(const std::function<Result()>& Work) {
    Result result{};
    std::exception_ptr failure;
    QEventLoop loop;
    const std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            result = Work();
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    // Started from the loop, once what was already queued has run.
    QTimer::singleShot(0, &loop, [&thread] { thread->start(); });
    loop.exec();
    // A quit for the whole program ends the loop early; the work still gets
    // what it waits for from this thread until it stops.
    while (!thread->wait(QDeadlineTimer(kWorkerWaitStepMs))) QCoreApplication::processEvents();
    if (failure) std::rethrow_exception(failure);
    return result;
}

}  // namespace

MainWindow::MainWindow(DialogService& Dialogs, const QString& ProgramFolder, QWidget* Parent)
    : QWidget(Parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      Dialogs_(Dialogs),
      SecondaryData_(PlatformSecondaryDataLookup(LocalPath(QDir::toNativeSeparators(ProgramFolder)))) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(Shown(Message(MessageId::WindowTitle)));
    setWindowIcon(PictureSet::ProgramIcon());
    setFixedSize(473, 481);
    setFont(WindowFont());

    Rom1_ = CreateCartFrame({"frmRom1", "imgRom1", "lblROM1Title", "Label2", "lblROM1SN", "cmdROM1Select"},
                            Message(MessageId::Rom1Caption), 0);
    Rom2_ = CreateCartFrame({"fraRom2", "imgRom2", "lblROM2Title", "Label3", "lblROM2SN", "cmdROM2Select"},
                            Message(MessageId::Rom2Caption), 3600);
    CreateOutputFrame();
    SetFocusOrder();
    SetAccessibleTexts();
    Drops_ = new DropHandler(this, Rom1_.Frame, Rom2_.Frame, [this](RomSlot Slot, const QString& Path) {
        Slot == RomSlot::Rom1 ? OpenRom1(Path) : OpenRom2(Path);
    });
    Drops_->TakeSecondaryData([this](const QString& Path) { OfferSecondaryData(Path); });
    Drops_->TellNotUsed([this](const Notice& Said) { Show(Said); });
    Drops_->RefuseWhile([this] { return Choosing_; });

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
    const FrameView blank = CombineForm::EmptyFrame();
    for (PictureBox* box : {Rom1_.Image, Rom2_.Image, Output_.Image}) {
        box->SetPicture(CoreText(blank.Picture), {});
        box->setAccessibleDescription(Shown(blank.Description));
    }
    StartUp::AfterFirstPaint(this, [this] {
        for (PictureBox* box : {Rom1_.Image, Rom2_.Image, Output_.Image}) {
            if (!box->HasPixmap())
                box->SetPicture(box->PictureName(), Pictures_.Stretched(box->PictureName(), box->PictureSize()));
        }
    });
}

MainWindow::CartFrame MainWindow::CreateCartFrame(const CartFrameNames& Names, const Message& Caption, int Left) {
    CartFrame cart;
    cart.Frame = Place(new QGroupBox(orvendel::Caption(Caption), this), Names.Frame, Twips(Left, 0, 3495, 3735));
    cart.Image = Place(new PictureBox(cart.Frame), Names.Image, Twips(120, 240, 3195, 2235));
    cart.Title = MakeLabel(cart.Frame, Names.Title, Shown(Message(MessageId::NoneTitle)), Twips(120, 2520, 3195, 255),
                           Qt::AlignHCenter);
    ShrinkFontToFit(MakeLabel(cart.Frame, Names.SerialCaption, Shown(Message(MessageId::SerialCaption)),
                              Twips(120, 2760, 1095, 255)));
    cart.Select = Place(new QPushButton(orvendel::Caption(Message(MessageId::SelectRom)), cart.Frame), Names.Select,
                        Twips(120, 3000, 3255, 615));
    cart.Serial = MakeLabel(cart.Frame, Names.Serial, Shown(Message(MessageId::BlankSerial)),
                            Twips(1200, 2760, 2175, 255), Qt::AlignRight);
    // An ampersand in a serial number marks an access key, as on a caption;
    // the text stays plain, so header bytes are never read as markup.
    new AccessKeyProxy(cart.Serial, cart.Select);
    cart.Details =
        new FrameDetails(cart.Frame, orvendel::Caption(Message(MessageId::CopyDetails)), {cart.Title, cart.Image});
    return cart;
}

void MainWindow::CreateOutputFrame() {
    QGroupBox* frame =
        Place(new QGroupBox(Caption(Message(MessageId::OutputCaption)), this), "fraFinal", Twips(0, 3840, 7095, 3375));
    Output_.Frame = frame;
    Output_.Check = Place(new QPushButton(Caption(Message(MessageId::CheckResult)), frame), "cmdResult",
                          Twips(120, 240, 6855, 375));
    Output_.Image = Place(new PictureBox(frame), "imgRom3", Twips(120, 720, 3195, 2235));
    Output_.Title = MakeLabel(frame, "lblROM3Title", Shown(Message(MessageId::NoneTitle)), Twips(120, 3000, 3195, 255),
                              Qt::AlignHCenter);
    Output_.Combine = Place(new QPushButton(Caption(Message(MessageId::CombineRom)), frame), "cmdCombine",
                            Twips(4440, 1440, 1815, 495));
    Output_.Combine->setEnabled(false);
    Output_.About =
        Place(new QPushButton(Caption(Message(MessageId::About)), frame), "cmdAbout", Twips(4440, 1920, 1815, 495));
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
    Rom1_.Select->setAccessibleDescription(Shown(Message(MessageId::Rom1SelectDescription)));
    Rom2_.Select->setAccessibleName(Rom2_.Select->text());
    Rom2_.Select->setAccessibleDescription(Shown(Message(MessageId::Rom2SelectDescription)));
    Rom1_.Image->setAccessibleName(Shown(Message(MessageId::Rom1PictureName)));
    Rom2_.Image->setAccessibleName(Shown(Message(MessageId::Rom2PictureName)));
    Output_.Image->setAccessibleName(Shown(Message(MessageId::OutputPictureName)));
}

void MainWindow::ShowPicture(PictureBox* Box, const std::string& Name, const Message& Description) {
    const QString name = CoreText(Name);
    Box->SetPicture(name, Pictures_.Stretched(name, Box->PictureSize()));
    Box->setAccessibleDescription(Shown(Description));
}

// Paths are taken relative to the working folder; the dialogs then start at
// the full path.
void MainWindow::OpenImages(const QStringList& Paths) {
    QStringList absolute;
    for (const QString& path : Paths) absolute << QFileInfo(path).absoluteFilePath();
    Drops_->OpenLooseFiles(absolute);
}

MessageAnswer MainWindow::Show(const Notice& Said, MessageButtons Buttons) {
    return Dialogs_.ShowMessage(this, IconOf(Said.Kind), Shown(Said.Title), ShownWrapped(Said.Text), Buttons,
                                ShownWrapped(Said.Details));
}

QString MainWindow::DialogPath(RomSlot Slot) const { return FromLocalPath(Form_.KnownPath(Slot)); }

// What both frames share: the image in the chosen file (the member the user
// picks, for an archive holding several), as the form takes or refuses it;
// the frame to show when it was taken.
// The form reads the image beside the event loop and is the reader's
// meanwhile: until the choice is settled the window takes no other choice,
// drop, Check or Combine. A close meanwhile ends the program once the read is
// done, showing nothing of it.
std::optional<FrameView> MainWindow::ChooseFor(RomSlot Slot, const QString& Path) {
    if (Choosing_) return std::nullopt;
    const QScopedValueRollback<bool> choosing(Choosing_, true);
    SlotAnswer answer = ReadBeside([&] { return Form_.Choose(Slot, LocalPath(Path)); });
    if (answer.Status == SlotAnswer::Kind::NeedsMember && !Closing_) answer = ChooseMember(Slot, Path);
    if (Closing_) {
        QCoreApplication::quit();
        return std::nullopt;
    }
    if (answer.Refusal) Show(*answer.Refusal);
    if (answer.Status != SlotAnswer::Kind::Accepted) return std::nullopt;
    Dialogs_.RememberImage(Slot, Path);
    return std::move(answer.Frame);
}

// Which of an archive's images the user picks; a cancelled list, or a pick
// that is not one of them, changes nothing.
SlotAnswer MainWindow::ChooseMember(RomSlot Slot, const QString& Path) {
    QStringList members;
    for (const std::string& member : Form_.PendingMembers(Slot)) members << CoreText(member);
    const std::optional<std::size_t> index = Dialogs_.ChooseArchiveMember(this, Path, members);
    if (!index) {
        Form_.CancelMember(Slot);
        return {};
    }
    return ReadBeside([&] { return Form_.ChooseMember(Slot, *index); });
}

SlotAnswer MainWindow::ReadBeside(const std::function<SlotAnswer()>& Read) {
    const BusyLook busy(this, {Rom1_.Select, Rom2_.Select, Output_.Check, Output_.Combine, Output_.About});
    return RunBesideEventLoop(Read);
}

void MainWindow::onRom1SelectClicked() {
    if (Choosing_) return;
    const std::optional<QString> chosen = Dialogs_.ChooseOpenFile(this, RomSlot::Rom1, DialogPath(RomSlot::Rom1));
    if (chosen) OpenRom1(*chosen);
}

void MainWindow::onRom2SelectClicked() {
    if (Choosing_) return;
    const std::optional<QString> chosen = Dialogs_.ChooseOpenFile(this, RomSlot::Rom2, DialogPath(RomSlot::Rom2));
    if (chosen) OpenRom2(*chosen);
}

void MainWindow::OpenRom1(const QString& Path) {
    if (const std::optional<FrameView> frame = ChooseFor(RomSlot::Rom1, Path)) ShowFrame(Rom1_, *frame);
}

void MainWindow::OpenRom2(const QString& Path) {
    const std::optional<FrameView> frame = ChooseFor(RomSlot::Rom2, Path);
    if (!frame) return;
    ShowFrame(Rom2_, *frame);
    ShowPrediction();
}

void MainWindow::ShowFrame(const CartFrame& Cart, const FrameView& View) {
    Cart.Title->setText(Shown(View.Title));
    Cart.Serial->setText(CoreText(View.Serial));
    ShowPicture(Cart.Image, View.Picture, View.Description);
    Cart.Details->Show(View.Filled ? Shown(View.Summary) : QString());
}

// The predicted result, or the empty frame until there is one.
void MainWindow::ShowPrediction() {
    const std::optional<PredictionView>& predicted = Form_.Prediction();
    const FrameView blank = CombineForm::EmptyFrame();
    Output_.Title->setText(Shown(predicted ? predicted->Title : blank.Title));
    ShowPicture(Output_.Image, predicted ? predicted->Picture : blank.Picture,
                predicted ? predicted->Description : blank.Description);
    Output_.Combine->setEnabled(Form_.CombineEnabled());
}

void MainWindow::onResultClicked() {
    if (Choosing_) return;
    if (const std::optional<Notice> whyNot = Form_.Check()) {
        Show(*whyNot);
        return;
    }
    ShowPrediction();
}

void MainWindow::onCombineClicked() {
    if (Choosing_) return;
    if (const std::optional<Notice> whyNot = Form_.WhyNotCombine()) {
        Show(*whyNot);
        return;
    }
    const std::optional<QString> chosen = Dialogs_.ChooseSaveFile(this, OutputPath_, [this](const QString& Folder) {
        return CoreText(Form_.ResultFileNameIn(LocalPath(Folder)));
    });
    if (!chosen) return;
    OutputPath_ = *chosen;
    const std::string outputPath = LocalPath(OutputPath_);
    // The save dialog asks before it returns a file that exists, so only a
    // file there now may be replaced; one that appears later is kept.
    const bool replaceConfirmed = OutputFileFound(outputPath);
    // Choosing another ROM 2 while this runs must not change what is combined.
    const std::optional<CombineRequest> request =
        Form_.Request(outputPath, replaceConfirmed ? ReplacePolicy::ReplaceExisting : ReplacePolicy::KeepExisting);
    if (!request) return;

    CombineReport report;
    {
        const WaitCursor busy;
        Form_.SetBusy(true);
        Output_.Combine->setEnabled(Form_.CombineEnabled());
        try {
            report = RunCombination(*request);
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
    // Abandoned: only the writer's temporary file was written, and it is gone.
    if (const std::optional<Notice> outcome = CombineForm::ReportNotice(report, outputPath)) Show(*outcome);
    Form_.SetBusy(false);
    Output_.Combine->setEnabled(Form_.CombineEnabled());
}

// Runs the writer with the progress window shown; the window is gone when
// this returns. The writer runs beside this thread, never on it: a file
// system that keeps a write waiting, or a machine under load, must not keep
// the windows from taking a close.
CombineReport MainWindow::RunCombination(const CombineRequest& Request) {
    // The window manager treats it as this window's dialog.
    ProgressWindow progress(this);
    progress.show();
    progress.SetStage(Shown(Message(MessageId::ProgressStarting)));

    ProgressWindowSink sink(progress, Dialogs_, this, [this] { return Closing_.load(); });
    // A file there that cannot be used is not helped by a drop: its message differs.
    if (const std::optional<RetryNote> note = SecondaryDataDropNote(SecondaryData_)) {
        sink.AddNote(note->Reason, note->Note);
    }
    return RunBesideEventLoop<CombineReport>([&] { return orvendel::Combine(Request, SecondaryData_, sink); });
}

// A file dropped as the secondary data file is copied to the user's data
// folder once the user agrees; one that is not the known lock-on data is
// named with its SHA-1 first.
void MainWindow::OfferSecondaryData(const QString& Path) {
    const std::string folder = SecondaryData_.PutFolder();
    if (folder.empty()) {
        Show(ProblemNotice(NoDataFolderError(LocalPath(Path))));
        return;
    }
    try {
        const SecondaryDataOffer offer = InspectSecondaryData(LocalPath(Path));
        const Notice question = InstallQuestion(offer, folder + std::string(kSecondaryDataFileName));
        if (Show(question, MessageButtons::YesNo) != MessageAnswer::Yes) return;
        Show(InstalledNotice(InstallSecondaryData(offer.Path, folder)));
    } catch (const FileError& error) {
        Show(ProblemNotice(error));
    }
}

void MainWindow::onAboutClicked() {
    if (!Choosing_) Show(AboutNotice(kApplicationVersion));
}

// Enter presses the focused button, as Space does; push buttons do so by
// themselves only in dialogs. The menu key and Shift+F10 open the focused
// control's context menu, which not every platform does by itself.
void MainWindow::keyPressEvent(QKeyEvent* Event) {
    auto* button = qobject_cast<QPushButton*>(focusWidget());
    const bool enter = Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter;
    if (enter && button != nullptr && button->isEnabled()) {
        button->click();
        return;
    }
    if (AsksForContextMenu(*Event) && focusWidget() != nullptr) {
        OpenContextMenu(focusWidget());
        return;
    }
    QWidget::keyPressEvent(Event);
}

void MainWindow::closeEvent(QCloseEvent* Event) {
    // A running combination stops at its next report and quits the program;
    // the read of a chosen image cannot be stopped, so the program quits once
    // it is done. The form is the reader's meanwhile: Busy is not asked.
    if (Choosing_ || Form_.Busy()) Closing_ = true;
    QWidget::closeEvent(Event);
}

}  // namespace orvendel
