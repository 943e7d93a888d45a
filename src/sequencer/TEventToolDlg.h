#pragma once
// The event tool palette: one button per kind of event the event list can
// insert.  It does not know the song: a button only reports its number
// (OnBttnMessage); the list checks the request, carries it out and enables
// the buttons to match the selection.  The list makes the palette on first
// use and frees it when its close box is clicked.

#include "controls/D_ToolFormBase.h"

#include <array>

class QPushButton;

class TEventToolDlg : public TToolFormBaseDlg {
    Q_OBJECT
public:
    explicit TEventToolDlg(QWidget* owner);
    void SetCaptions();
    void FitToButtons();
    // The lyric, chord, meta and tempo buttons, and the sysex button, follow
    // style mode; the note, controller and pitch-bend buttons need one part,
    // the program-change, sysex and pressure buttons one part outside style mode.
    void EnableStyleButtons(bool on);
    void EnablePartButtons(bool onePart, bool onePartNoStyle);
    QPushButton* Button(int number) const { return FButtons[std::size_t(number - 1)]; }
    static constexpr int ButtonCount = 11;

private:
    std::array<QPushButton*, ButtonCount> FButtons{};
};
