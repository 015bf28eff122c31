#pragma once

#include <cstdint>

#include <QWidget>

class QLabel;

namespace orvendel {

// The small window shown while a combination runs: the stage, then
// "<count> bytes copied out of <total>". It has no close box.
class ProgressWindow : public QWidget {
    Q_OBJECT

public:
    explicit ProgressWindow(QWidget* Parent = nullptr);

    void SetStage(const QString& Text);
    void SetTotal(std::uint64_t Total);
    void SetProgress(std::uint64_t Count);

protected:
    void showEvent(QShowEvent* Event) override;

private:
    void CreateLabels();
    void CentreOnScreen();

    QLabel* Information_ = nullptr;
    QLabel* BytesProgress_ = nullptr;
    QLabel* CopiedCaption_ = nullptr;
    QLabel* TotalBytes_ = nullptr;
};

}  // namespace orvendel
