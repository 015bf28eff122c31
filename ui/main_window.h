#pragma once

#include <atomic>
#include <functional>

#include <QString>
#include <QWidget>

#include "app/combination.h"
#include "app/combine_form.h"
#include "core/secondary_data_lookup.h"
#include "ui/dialog_service.h"
#include "ui/picture_set.h"

class QGroupBox;
class QLabel;
class QPushButton;

namespace orvendel {

class DropHandler;
class FrameDetails;
class PictureBox;

// The program's window: the two cartridges, the predicted result and the
// commands that combine them.
class MainWindow : public QWidget {
    Q_OBJECT

public:
    // The secondary data file is looked for in ProgramFolder first, then in
    // the data folders the environment names.
    MainWindow(DialogService& Dialogs, const QString& ProgramFolder, QWidget* Parent = nullptr);

    const CombineForm& Form() const { return Form_; }
    // Where Slot's open dialog starts: the file of the image the frame shows,
    // or nothing once a choice was refused.
    QString DialogPath(RomSlot Slot) const;
    // Where the output dialog starts: the file last combined to.
    const QString& OutputPath() const { return OutputPath_; }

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
        FrameDetails* Details = nullptr;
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

    CartFrame CreateCartFrame(const CartFrameNames& Names, const Message& Caption, int Left);
    void CreateOutputFrame();
    void SetFocusOrder();
    void SetAccessibleTexts();
    void ShowPicture(PictureBox* Box, const std::string& Name, const Message& Description);
    void ShowPlaceholders();
    void ShowFrame(const CartFrame& Cart, const FrameView& View);
    void ShowPrediction();

    std::optional<FrameView> ChooseFor(RomSlot Slot, const QString& Path);
    SlotAnswer ChooseMember(RomSlot Slot, const QString& Path);
    // Runs Read, which reads an image into the form, beside the event loop.
    SlotAnswer ReadBeside(const std::function<SlotAnswer()>& Read);
    MessageAnswer Show(const Notice& Said, MessageButtons Buttons = MessageButtons::Ok);
    CombineReport RunCombination(const CombineRequest& Request);
    void OfferSecondaryData(const QString& Path);

    DialogService& Dialogs_;
    SecondaryDataLookup SecondaryData_;
    CombineForm Form_;
    QString OutputPath_;  // where the output dialog starts
    PictureSet Pictures_;
    // Set on the window's thread, read on the writer's.
    std::atomic<bool> Closing_ = false;
    // An image is being chosen: read beside the event loop, or its member asked for.
    bool Choosing_ = false;
    DropHandler* Drops_ = nullptr;

    CartFrame Rom1_;
    CartFrame Rom2_;

    OutputFrame Output_;
};

}  // namespace orvendel
