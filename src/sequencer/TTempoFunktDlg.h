#pragma once
// The tempo fade dialog: the marked range as two positions, the tempo step
// per change (1..10 BPM) and the start and end tempos (30..240).  Enter
// closes with OK, Escape cancels.  The caller reads the values after OK.

#include <QDialog>

#include <cstdint>

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class TScrollComponent;
class TTapeSong;

class TTempoFunktDlg : public QDialog {
    Q_OBJECT
public:
    explicit TTempoFunktDlg(QWidget* owner);

    void Setup(const TTapeSong& song, int32_t fromTick, int32_t toTick);
    // The selected step (none selected counts as 1).
    int Step() const;
    int StartTempo() const;
    int EndTempo() const;

    QGroupBox* ResolutionBox = nullptr;
    QListWidget* PitchDeltaListBox = nullptr;
    QLabel* FromBarLabel = nullptr;
    QLabel* ToBarLabel = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    TScrollComponent* AnfangsTempoScroll = nullptr;
    TScrollComponent* EndTempoScroll = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void FormCreate();
};
