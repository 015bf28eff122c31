#pragma once

#include <atomic>
#include <optional>

#include <QString>
#include <QWidget>

#include "app/combination.h"
#include "app/image_choice.h"
#include "core/cartridge.h"
#include "core/combined_image_writer.h"
#include "core/lock_on_rules.h"
#include "core/secondary_data_lookup.h"
#include "formats/image_identity.h"
#include "formats/image_inspection.h"
#include "ui/form_state.h"
#include "ui/picture_set.h"

class QGroupBox;
class QLabel;
class QPushButton;

namespace orvendel {

class DialogService;
class DropHandler;
class PictureBox;

// The program's window: the two cartridges, the predicted result and the
// commands that combine them.
class MainWindow : public QWidget {
    Q_OBJECT

public:
    // The secondary data file is looked for in ProgramFolder first, then in
    // the data folders the environment names.
    MainWindow(DialogService& Dialogs, const QString& ProgramFolder, QWidget* Parent = nullptr);

    const FormState& State() const { return State_; }

    // Take Path as if it had been chosen in that frame's open dialog: the
    // same checks, messages and state.
    void OpenRom1(const QString& Path);
    void OpenRom2(const QString& Path);
    // Opens images given to the program as a drop elsewhere on the window
    // would; relative paths are taken from the working folder.
    void OpenImages(const QStringList& Paths);

protected:
    void closeEvent(QCloseEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;

private slots:
    void onRom1SelectClicked();
    void onRom2SelectClicked();
    void onResultClicked();
    void onCombineClicked();
    void onAboutClicked();

private:
    // The controls of one cartridge's frame.
    struct CartFrame {
        QGroupBox* Frame = nullptr;
        PictureBox* Image = nullptr;
        QLabel* Title = nullptr;
        QLabel* Serial = nullptr;
        QPushButton* Select = nullptr;
    };
    struct CartFrameNames {
        const char* Frame;
        const char* Image;
        const char* Title;
        const char* SerialCaption;
        const char* Serial;
        const char* Select;
    };

    // The predicted result and the commands that make it.
    struct OutputFrame {
        QGroupBox* Frame = nullptr;
        QPushButton* Check = nullptr;
        PictureBox* Image = nullptr;
        QLabel* Title = nullptr;
        QPushButton* Combine = nullptr;
        QPushButton* About = nullptr;
    };

    CartFrame CreateCartFrame(const CartFrameNames& Names, const QString& Caption, int Left);
    void CreateOutputFrame();
    void SetFocusOrder();
    void SetAccessibleTexts();
    void ShowPicture(PictureBox* Box, const QString& Name);
    void ShowPlaceholders();

    std::optional<AcceptedImage> ChooseFor(RomSlot Slot, const QString& Path, QString& DialogPath, std::string& Member);
    std::optional<std::size_t> ChooseMember(const QString& Path, const std::vector<ImageCandidate>& Candidates);
    static void ShowDigest(const CartFrame& Cart, const AcceptedImage& Chosen);
    void ShowError(const QString& Title, const QString& Text);
    bool ChosenFilesStillKnown();
    CombineReport RunCombination(const CombineRequest& Request);
    void ShowOutcome(const CombineReport& Report);
    QString SuggestedOutputName() const;
    void OfferSecondaryData(const QString& Path);

    DialogService& Dialogs_;
    SecondaryDataLookup SecondaryData_;
    FormState State_;
    // The images the frames show, as they were accepted.
    std::optional<AcceptedImage> Rom1Image_;
    std::optional<AcceptedImage> Rom2Image_;
    PictureSet Pictures_;
    // Set on the window's thread, read on the writer's.
    std::atomic<bool> Closing_ = false;
    DropHandler* Drops_ = nullptr;

    CartFrame Rom1_;
    CartFrame Rom2_;

    OutputFrame Output_;
};

}  // namespace orvendel
