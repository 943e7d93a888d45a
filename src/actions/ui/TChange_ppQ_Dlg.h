#pragma once
// TChange_ppQ_Dlg: the song's resolution (ticks per quarter note) as one
// of the values the song model supports.  OK with another value rescales
// the whole song; the song window then calls RefreshAfterResolutionChange
// whether or not the value changed.

#include "songfiles/SongResolution.h"

#include "controls/C2_CheckedDialog.h"
#include <array>

class QLabel;
class TC2_QORGroupBox;
class TC2_RadioBttn;
class TC2_TextBttn;
class TTapeSong;

class TChange_ppQ_Dlg : public TC2_CheckedDialog {
    Q_OBJECT
public:
    explicit TChange_ppQ_Dlg(QWidget* owner = nullptr);

    void SetSong(TTapeSong* song);
    void OkBtnClick();
    // The resolution of the checked button, 0 when none is checked.
    int32_t ChosenResolution() const;

    TC2_QORGroupBox* MainGroupBox = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* FormatOut = nullptr;
    QLabel* ppQLabel = nullptr;
    // Radio_96 .. Radio_1920, in the order of SongResolutions.
    std::array<TC2_RadioBttn*, SongResolutions.size()> Radio{};
    TC2_TextBttn* OkBtn = nullptr;
    TC2_TextBttn* CancelBtn = nullptr;

public slots:
    void reject() override; // Escape and the close box: Abort

protected:
    // The song takes the chosen resolution; a failure keeps the dialog open.
    bool OkChecksPass() override;

private:
    TTapeSong* FSong = nullptr;
};
