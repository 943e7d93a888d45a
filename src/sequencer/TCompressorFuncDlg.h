#pragma once
// The velocity compressor of the controller pane: chooses the notes (the
// marked ones or the whole part), the mode (compress, expand, shift) and the
// target range, by hand or from a velocity zone.  The dialog only chooses;
// the pane computes the velocities and applies them as one change.

#include "actions/VelocityCompressor.h"
#include "controls/C2_CheckedDialog.h"
#include "sequencer/TGridHost.h"

#include <functional>

class QLabel;
class QListWidget;
class TC2_QORGroupBox;
class TC2_RadioBttn;
class TC2_TextBttn;
class TConfigFile;
class TScrollComponent;

class TCompressorFuncDlg : public TC2_CheckedDialog {
    Q_OBJECT
public:
    // Fills the list with the notes worked on.
    using TCollect = std::function<void(TNoteMsgList &)>;

    TCompressorFuncDlg(QWidget *owner, TConfigFile *store = nullptr);

    void SetNoteList(TNoteMsgList *list) { FList = list; }
    void SetCollectors(TCollect marked, TCollect wholePart);

    void LoadSettings();
    void UpdateControls();
    void SaveSettings();
    void ShowVelocityRange();
    void ValueListBoxClick();
    void ScrollerChanged() { FValuesEdited = true; }
    void MaxScrollMouseMove();
    void OKBtnClick();
    void SelectedNoteRadioBtnClick();
    void WholePartRadioBtnClick();
    void ModeRadioClick(TCompressorMode mode);

    TCompressorMode Mode() const;
    bool ValuesEdited() const { return FValuesEdited; }
    TVelocitySpan Span() const { return {FHighest, FLowest}; }

    TC2_QORGroupBox *BereichBox = nullptr;
    TC2_RadioBttn *SelectedNoteRadioBtn = nullptr;
    TC2_RadioBttn *WholePartRadioBtn = nullptr;
    TC2_QORGroupBox *CompressorTypeBox = nullptr;
    TC2_RadioBttn *CompressTypeRadio = nullptr;
    TC2_RadioBttn *DeCompressTypeRadio = nullptr;
    TC2_RadioBttn *MoveTypeRadio = nullptr;
    TC2_QORGroupBox *ValueBox = nullptr;
    QLabel *HighesValueLabel = nullptr;
    QLabel *LowestValueLabel = nullptr;
    TScrollComponent *MaxScroll = nullptr;
    TScrollComponent *MinScroll = nullptr;
    QLabel *MaxLabel = nullptr;
    QLabel *MinLabel = nullptr;
    QListWidget *ValueListBox = nullptr;
    TC2_TextBttn *OKBtn = nullptr;
    TC2_TextBttn *CancelBtn = nullptr;
    TC2_TextBttn *HelpBtn = nullptr;

protected:
    // Notes to work on, and minimum below maximum outside shift mode.
    bool OkChecksPass() override;
    void showEvent(QShowEvent *) override;
    void keyPressEvent(QKeyEvent *) override;

private:
    void FormCreate();
    void ApplyZone(int index);
    void Refill(bool wholePart);
    TConfigFile &Store() const;

    TConfigFile *FStore;
    TNoteMsgList *FList = nullptr;
    TCollect FCollectMarked;
    TCollect FCollectPart;
    bool FValuesEdited = false;
    int FHighest = -1;
    int FLowest = -1;
};
