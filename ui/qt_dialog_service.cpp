#include "ui/qt_dialog_service.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

#include "app/form_messages.h"
#include "app_identity.h"
#include "ui/core_text.h"

namespace orvendel {

namespace {

// The first entry is the default for a new user; the others only widen the
// choice. The output is always a plain image, so its dialog offers that alone.
QStringList OpenFilterTexts() {
    QStringList filters;
    for (const Message& filter : OpenFilters()) filters << Shown(filter);
    return filters;
}

// Where each dialog last took a file, where any image was last taken, and the
// file type last picked in an open dialog.
const QString kRom1FolderKey = QStringLiteral("Dialogs/Rom1Folder");
const QString kRom2FolderKey = QStringLiteral("Dialogs/Rom2Folder");
const QString kOutputFolderKey = QStringLiteral("Dialogs/OutputFolder");
const QString kImageFolderKey = QStringLiteral("Dialogs/ImageFolder");
const QString kOpenFilterKey = QStringLiteral("Dialogs/OpenFilter");

const QString& SlotFolderKey(RomSlot Slot) { return Slot == RomSlot::Rom1 ? kRom1FolderKey : kRom2FolderKey; }

struct FileDialogRequest {
    QFileDialog::AcceptMode Mode = QFileDialog::AcceptOpen;
    QStringList Filters;
    QString Filter;  // the one selected at first
    // Where the dialog starts: the current path when there is one, else the
    // folder, with the name proposed for it.
    QString CurrentPath;
    QString Folder;
    ResultFileNameFor ProposeResultFileName;
};

struct FileDialogAnswer {
    QString File;
    QString Filter;
};

std::optional<FileDialogAnswer> RunFileDialog(QWidget* Parent, const FileDialogRequest& Request) {
    QFileDialog dialog(Parent);
    dialog.setAcceptMode(Request.Mode);
    // Open: the file must exist. Save: any name; overwriting is confirmed by default.
    dialog.setFileMode(Request.Mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilters(Request.Filters);
    dialog.selectNameFilter(Request.Filter);
    if (!Request.CurrentPath.isEmpty()) {
        dialog.selectFile(Request.CurrentPath);
    } else {
        // Without a folder kept, the working folder, as for a program started from a terminal.
        dialog.setDirectory(Request.Folder.isEmpty() ? QDir::currentPath() : Request.Folder);
        const QString name =
            Request.ProposeResultFileName ? Request.ProposeResultFileName(dialog.directory().path()) : QString();
        if (!name.isEmpty()) dialog.selectFile(dialog.directory().filePath(name));
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return FileDialogAnswer{dialog.selectedFiles().constFirst(), dialog.selectedNameFilter()};
}

QMessageBox::Icon BoxIcon(MessageIcon Icon) {
    switch (Icon) {
        case MessageIcon::Critical:
            return QMessageBox::Critical;
        case MessageIcon::Question:
            return QMessageBox::Question;
        case MessageIcon::Information:
            break;
    }
    return QMessageBox::Information;
}

QMessageBox::StandardButtons BoxButtons(MessageButtons Buttons) {
    switch (Buttons) {
        case MessageButtons::RetryCancel:
            return QMessageBox::Retry | QMessageBox::Cancel;
        case MessageButtons::YesNo:
            return QMessageBox::Yes | QMessageBox::No;
        case MessageButtons::Ok:
            break;
    }
    return QMessageBox::Ok;
}

}  // namespace

QtDialogService::QtDialogService() = default;
QtDialogService::~QtDialogService() = default;

QSettings& QtDialogService::Settings() {
    if (!Settings_) {
        // As the data folder is named: lower case on Linux; on Windows the
        // folder Combine.DAT goes to, %APPDATA%\Orvendel\orvendel.ini.
        const QString name = QString::fromLatin1(kApplicationName).toLower();
#ifdef Q_OS_WIN
        const QString folder = QString::fromLatin1(kApplicationName);
#else
        const QString folder = name;
#endif
        Settings_ = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, folder, name);
    }
    return *Settings_;
}

// A remembered folder that has gone since counts as none.
QString QtDialogService::StartFolder(const QString& OwnKey) {
    for (const QString& key : {OwnKey, kImageFolderKey}) {
        const QString folder = Settings().value(key).toString();
        if (!folder.isEmpty() && QFileInfo(folder).isDir()) return folder;
    }
    return {};
}

void QtDialogService::RememberFolder(const QString& Key, const QString& Path) {
    Settings().setValue(Key, QFileInfo(Path).absolutePath());
}

void QtDialogService::RememberImage(RomSlot Slot, const QString& Path) {
    RememberFolder(SlotFolderKey(Slot), Path);
    RememberFolder(kImageFolderKey, Path);
    Settings().sync();
}

std::optional<QString> QtDialogService::ChooseOpenFile(QWidget* Parent, RomSlot Slot, const QString& CurrentPath) {
    const QStringList filters = OpenFilterTexts();
    QString filter = Settings().value(kOpenFilterKey).toString();
    if (!filters.contains(filter)) filter = filters.front();
    const std::optional<FileDialogAnswer> answer =
        RunFileDialog(Parent, {QFileDialog::AcceptOpen,
                               filters,
                               filter,
                               CurrentPath,
                               CurrentPath.isEmpty() ? StartFolder(SlotFolderKey(Slot)) : QString(),
                               {}});
    if (!answer) return std::nullopt;
    // The folder is kept once the image is taken; the filter at once.
    Settings().setValue(kOpenFilterKey, answer->Filter);
    Settings().sync();
    return answer->File;
}

// A small list of the archive's images; the first is selected, a double
// click or Enter takes the selected one.
std::optional<std::size_t> QtDialogService::ChooseArchiveMember(QWidget* Parent, const QString& ArchivePath,
                                                                const QStringList& Members) {
    QDialog dialog(Parent);
    dialog.setObjectName(QStringLiteral("dlgArchiveMember"));
    dialog.setWindowTitle(Shown(Message(MessageId::ChooseImageTitle)));
    const Message several = Message(MessageId::SeveralImages).File(QFileInfo(ArchivePath).fileName().toStdString());
    auto* caption = new QLabel(Shown(several), &dialog);
    caption->setTextFormat(Qt::PlainText);
    auto* list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("lstMembers"));
    list->addItems(Members);
    list->setCurrentRow(0);
    caption->setBuddy(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemActivated, &dialog, &QDialog::accept);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(caption);
    layout->addWidget(list);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted || list->currentRow() < 0) return std::nullopt;
    return static_cast<std::size_t>(list->currentRow());
}

std::optional<QString> QtDialogService::ChooseSaveFile(QWidget* Parent, const QString& CurrentPath,
                                                       const ResultFileNameFor& ProposeResultFileName) {
    const std::optional<FileDialogAnswer> answer =
        RunFileDialog(Parent, {QFileDialog::AcceptSave,
                               {Shown(SaveFilter())},
                               Shown(SaveFilter()),
                               CurrentPath,
                               CurrentPath.isEmpty() ? StartFolder(kOutputFolderKey) : QString(),
                               ProposeResultFileName});
    if (!answer) return std::nullopt;
    RememberFolder(kOutputFolderKey, answer->File);
    Settings().sync();
    return answer->File;
}

MessageAnswer QtDialogService::ShowMessage(QWidget* Parent, MessageIcon Icon, const QString& Title, const QString& Text,
                                           MessageButtons Buttons, const QString& Details) {
    QMessageBox box(BoxIcon(Icon), Title, Text, BoxButtons(Buttons), Parent);
    box.setTextFormat(Qt::PlainText);
    if (!Details.isEmpty()) {
        box.setInformativeText(Details);
        // Paths and digests are there to be copied; read as markup otherwise,
        // a path may hold "<".
        if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) {
            label->setTextFormat(Qt::PlainText);
            label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        }
    }
    const int pressed = box.exec();
    // Escape or the close box count as Cancel, or No.
    switch (Buttons) {
        case MessageButtons::Ok:
            return MessageAnswer::Ok;
        case MessageButtons::RetryCancel:
            return pressed == QMessageBox::Retry ? MessageAnswer::Retry : MessageAnswer::Cancel;
        case MessageButtons::YesNo:
            return pressed == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
    }
    return MessageAnswer::Cancel;
}

}  // namespace orvendel
