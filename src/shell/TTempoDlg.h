#pragma once
// The tempo popup: a floating tool window with a tempo slider (30-240), a
// close button and the metronome switch.  The main window keeps one as a
// stay-on-top popup; the style maker shows its own modally (ModalUse).

#include "controls/D_ToolFormBase.h"

class TC2_SpeedBttn;
class TC2_CheckBox;
class TScrollComponent;

class TTempoDlg : public TToolFormBaseDlg {
    Q_OBJECT
public:
    explicit TTempoDlg(QWidget* host = nullptr);

    TC2_SpeedBttn* CloseBttn = nullptr;
    TScrollComponent* TempoScroller = nullptr;
    TC2_CheckBox* MetronomCheck = nullptr;
    // 1 when shown modally: the close button then ends with OK.
    uint8_t ModalUse = 0;

    void Setup();
    int GetTempo() const;
    void SetTempo(int tempo);
    // Sets the check box without reporting a change.
    void SetMetronome(bool on);
    bool MetronomeOn() const;

signals:
    // The slider was released at this tempo.
    void TempoChosen(int tempo);
    void MetronomeChanged(bool on);

private:
    void CloseBttnClick();
};
