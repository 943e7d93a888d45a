/*
 * Builds a column of checkable buttons that report clicks by number, while the owner sets their
 * enabled and pressed state from outside without causing signals.
 */
#include "styles/ui/TBandToolDlg.h"

#include "styles/ui/BandTexts.h"

#include <QPushButton>
#include <QSignalBlocker>

namespace {

// Intro, part start, repeat begin, repeat end, first ending, al Coda, Coda, Fine.
constexpr std::array<int, BandToolButtons> ButtonTexts{5416, 5417, 5418, 5419, 5450, 5451, 5452, 5453};
constexpr int Left = 2;
constexpr int Top = 18;
constexpr int ButtonWidth = 96;
constexpr int ButtonHeight = 20;

} // namespace

TBandToolDlg::TBandToolDlg(QWidget *owner) : TToolFormBaseDlg(owner)
{
    setObjectName(QStringLiteral("BandTool"));
    setWindowTitle(QStringLiteral("BandTool"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    int y = Top;
    // Buttons stack without gaps: the first at y 18, the eighth from y 158 to 178, which makes the
    // window 100 by 180.
    for (int i = 0; i < BandToolButtons; ++i) {
        auto *button = new QPushButton(LangText(ButtonTexts[std::size_t(i)]), this);
        button->setObjectName(QStringLiteral("BandToolButton%1").arg(i + 1));
        button->setCheckable(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setGeometry(Left, y, ButtonWidth, ButtonHeight);
        y += ButtonHeight;
        const int number = i + 1;
        // The button has already toggled itself when clicked is emitted, so a receiver that calls
        // IsDown sees the new state.
        connect(button, &QPushButton::clicked, this, [this, number] { emit OnBttnMessage(this, 0, number); });
        FButtons[std::size_t(i)] = button;
    }
    // Sized to its buttons: the last one's right edge and bottom plus 2.
    setFixedSize(Left + ButtonWidth + 2, y + 2);
}

void TBandToolDlg::SetButtons(const TBandToolState &state)
{
    for (int i = 0; i < BandToolButtons; ++i) {
        QPushButton *b = FButtons[std::size_t(i)];
        // setChecked would emit toggled; the blocker silences it until the end of this pass.
        const QSignalBlocker block(b);
        b->setEnabled(state[std::size_t(i)].Enabled);
        b->setChecked(state[std::size_t(i)].Down);
    }
}

// number must be 1 to 8, as Button subtracts 1 for the array index.
bool TBandToolDlg::IsDown(int number) const { return Button(number)->isChecked(); }

void TBandToolDlg::SetDown(int number, bool down)
{
    const QSignalBlocker block(Button(number));
    Button(number)->setChecked(down);
}
