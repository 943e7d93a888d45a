#pragma once
// TAnalyseSongDlg: starts the song analyser with its options and keeps the
// undo step of the chord list (and key) it replaces, which the song window
// pushes after the dialog closes.

#include <QDialog>
#include <memory>

class QLabel;
class QProgressBar;
class TC2_CheckBox;
class TC2_QORGroupBox;
class TC2_QORPanel;
class TC2_RadioBttn;
class TC2_TextBttn;
class TConfigFile;
class TTapeSong;
class TUndoBasisObject;

class TAnalyseSongDlg : public QDialog {
    Q_OBJECT
public:
    // Options shown add this height to the form.
    static constexpr int OptionsHeight = 107;

    // The settings store holds the detail level and whether the options
    // are shown; without one the program's settings are used.
    TAnalyseSongDlg(QWidget *owner, TTapeSong *song, TConfigFile *store = nullptr);
    ~TAnalyseSongDlg() override;

    void OptionenButtonClick();
    void OKBtnClick();
    void HelpBtnClick();
    // The step of the analysis, for the caller to push; nullptr before it ran.
    std::unique_ptr<TUndoBasisObject> TakeUndoStep();
    int NormalHeight() const { return FNormalHeight; }

    TC2_QORPanel *Bevel1 = nullptr;
    QLabel *Image1 = nullptr;
    QLabel *Label1 = nullptr;
    TC2_TextBttn *OKBtn = nullptr;
    TC2_TextBttn *CancelBtn = nullptr;
    TC2_TextBttn *HelpBtn = nullptr;
    TC2_TextBttn *CloseBtn = nullptr;
    TC2_TextBttn *OptionenButton = nullptr;
    QProgressBar *ProgressBar = nullptr;
    TC2_CheckBox *TonartCheckBox = nullptr;
    TC2_QORGroupBox *AnalyserGroupBox = nullptr;
    TC2_RadioBttn *Analyse3Button = nullptr;
    TC2_RadioBttn *Analyse4Button = nullptr;
    TC2_RadioBttn *AnalyseFullButton = nullptr;

private:
    TConfigFile &Store() const;
    void ShowOptions(bool shown);

    TTapeSong *FSong;
    TConfigFile *FStore;
    std::unique_ptr<TUndoBasisObject> FUndo;
    int FNormalHeight = 0;
};
