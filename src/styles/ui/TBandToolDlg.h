#pragma once
// The floating palette of the band window: eight toggle buttons that set
// the form marks of the selected chord-sheet bar.  A click reports the
// button number 1..8 through OnBttnMessage.

#include "controls/D_ToolFormBase.h"
#include "styles/BandFormRules.h"

#include <array>

class QPushButton;

class TBandToolDlg : public TToolFormBaseDlg {
    Q_OBJECT
public:
    explicit TBandToolDlg(QWidget *owner);

    void SetButtons(const TBandToolState &state);
    QPushButton *Button(int number) const { return FButtons[std::size_t(number - 1)]; }
    bool IsDown(int number) const;
    void SetDown(int number, bool down);

    static constexpr int IntroButton = 1;
    static constexpr int PartStartButton = 2;

private:
    std::array<QPushButton *, BandToolButtons> FButtons{};
};
