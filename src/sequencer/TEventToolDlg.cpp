/*
 * Builds a floating palette of buttons from a table and reports a click as the button's number.
 * The constructor creates the buttons without text; SetCaptions fills in the texts and
 * FitToButtons sizes the window from the last button. The two enabling methods address the buttons
 * by the same numbers, so table order and numbering must stay in step.
 */
#include "sequencer/TEventToolDlg.h"

#include "base/LanguageTexts.h"

#include <QPushButton>

namespace {

// Caption is the id of the button's text for GetLangText, and Enabled is the state the button
// starts with.
struct TPaletteButton {
    const char* Name;
    int Y;
    int Caption;
    bool Enabled;
};

constexpr std::array<TPaletteButton, TEventToolDlg::ButtonCount> PaletteButtons{{
    {"NotenSpeed", 18, 6025, false},
    {"CtrlSpeed", 38, 6026, false},
    {"PrgChgSpeed", 58, 6027, false},
    {"PitchBendSpeed", 78, 6031, false},
    {"ChannelPressSpeed", 102, 6033, false},
    {"KeyPressSpeed", 122, 6032, false},
    {"SysexSpeed", 146, 6034, false},
    {"LyricsSpeed", 171, 6028, true},
    {"ChordsSpeed", 191, 6029, true},
    {"MetaSpeed", 211, 6035, true},
    {"TempoSpeed", 231, 6036, true},
}};

constexpr int ButtonWidth = 118;
constexpr int ButtonHeight = 20;
constexpr int ButtonLeft = 2;
// Numbers start at 1 and follow the table's order: bSysex is 7 and names entry 6. A new entry must
// go into both at the same place.
enum : int { bNote = 1, bCtrl, bPrgChg, bPitch, bChannelPress, bKeyPress, bSysex, bLyric, bChord, bMeta, bTempo };

} // namespace

TEventToolDlg::TEventToolDlg(QWidget* owner) : TToolFormBaseDlg(owner)
{
    setObjectName(QStringLiteral("EventToolDlg"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    FCaptionColor = QColor(0x9A, 0x54, 0x5F);
    setStyleSheet(QStringLiteral(
        "TEventToolDlg{background-color:#DFDDDB;} QPushButton{color:#42413C;} QPushButton:disabled{color:#A09D94;}"));
    for (std::size_t i = 0; i < PaletteButtons.size(); ++i) {
        const TPaletteButton& b = PaletteButtons[i];
        auto* button = new QPushButton(this);
        button->setObjectName(QLatin1String(b.Name));
        button->setGeometry(ButtonLeft, b.Y, ButtonWidth, ButtonHeight);
        button->setEnabled(b.Enabled);
        // A click leaves the keyboard focus where it was.
        button->setFocusPolicy(Qt::NoFocus);
        const int number = int(i) + 1;
        connect(button, &QPushButton::clicked, this, [this, number] { emit OnBttnMessage(this, 0, number); });
        FButtons[i] = button;
    }
}

void TEventToolDlg::SetCaptions()
{
    setWindowTitle(QString::fromStdString(GetLangText(6087, ".EventTool.")));
    for (std::size_t i = 0; i < PaletteButtons.size(); ++i)
        FButtons[i]->setText(QString::fromStdString(GetLangText(PaletteButtons[i].Caption, ".E.")));
}

void TEventToolDlg::FitToButtons()
{
    const QPushButton* last = FButtons.back();
    // Assumes the last button is also the lowest. Here right() is 119 and bottom() is 250, so the
    // window becomes 122 by 253.
    setFixedSize(last->geometry().right() + 1 + 2, last->geometry().bottom() + 1 + 2);
}

void TEventToolDlg::EnableStyleButtons(bool on)
{
    // Passing true changes nothing; switching sysex on is left to EnablePartButtons.
    for (int n : {bSysex, bLyric, bChord, bMeta, bTempo})
        if (!on)
            Button(n)->setEnabled(false);
}

void TEventToolDlg::EnablePartButtons(bool onePart, bool onePartNoStyle)
{
    for (int n : {bNote, bCtrl, bPitch})
        Button(n)->setEnabled(onePart);
    for (int n : {bPrgChg, bSysex, bKeyPress, bChannelPress})
        Button(n)->setEnabled(onePartNoStyle);
}
