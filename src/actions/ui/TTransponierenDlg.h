#pragma once
// TTransponierenDlg: chooses a transposition interval in semitones (whole
// song, or the selected parts and tracks), or a key signature at a bar.
// The callers set it up, show it modally and read the result; the dialog
// changes nothing in the song.

#include <QDialog>
#include <cstdint>

class QLabel;
class TALScrollBar;
class TAlCustomScrollBar;
class TC2_CheckBox;
class TC2_QORPanel;
class TC2_TextBttn;
class TTuneGroup;

class TTransponierenDlg : public QDialog {
    Q_OBJECT
public:
    explicit TTransponierenDlg(QWidget *owner = nullptr);
    ~TTransponierenDlg() override;

    static constexpr int Centre = 24; // the scroll bar position of no transposition
    static constexpr int Range = 48;

    void SetCaptions();
    void SetupForSongTranspose(uint8_t key);
    void SetupForKey(uint8_t key);
    void SetupForKeyChange(uint8_t key, int32_t bar);
    void SetupForKeyDelete(uint8_t formerKey, uint8_t key, int32_t bar);
    int GetSemitones() const;
    int GetScrollPosition() const;
    void TransposeScrollBarChange();
    void HelpBtnClick();

    // 0 none, 1 transposition, 2 key.
    int HelpMode() const { return FHelpMode; }
    bool DirectKey() const { return FDirectKey; }

    TC2_QORPanel *C2_QORPanel1 = nullptr;
    TTuneGroup *VonTune = nullptr;
    TTuneGroup *NachTune = nullptr;
    QLabel *TonartLabel = nullptr;
    QLabel *TransposeLabel = nullptr;
    QLabel *PlusMinusLabel = nullptr;
    QLabel *TransposePanel = nullptr;
    TALScrollBar *TransposeScrollBar = nullptr;
    TC2_CheckBox *ChordsCheckBox = nullptr;
    TC2_CheckBox *GlobalTransposeCheckBox = nullptr;
    TC2_TextBttn *OkBtn = nullptr;
    TC2_TextBttn *CancelBtn = nullptr;
    TC2_TextBttn *HelpBtn = nullptr;

    // The program-wide dialog while one exists.
    static TTransponierenDlg *Current;

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    void SetupTranspose(uint8_t key, bool chordOption);
    void ShowKey(TTuneGroup *tune, int key);

    uint8_t FStartKey = 0;
    bool FDirectKey = false;
    int FHelpMode = 0;
};
