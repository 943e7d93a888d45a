/*
 * Builds a grid of picture buttons and reports presses by a number counted from 1, while the array
 * slots and picture names count from 0.
 */
#include "shell/TClefGrid.h"

#include "controls/C2_PushButtons.h"
#include "shell/ShellPictures.h"

TClefGrid::TClefGrid(QWidget *parent, int cellSize, int groupIndex) : QWidget(parent)
{
    setObjectName(QStringLiteral("KeyToolBttn"));
    setFixedSize(Columns * cellSize, 2 * cellSize);
    for (int n = 1; n <= ButtonCount; ++n) {
        auto *b = new TC2_SpeedBttn(this);
        b->setObjectName(QStringLiteral("KeyToolBttn%1").arg(n));
        b->SetGroupIndex(groupIndex);
        // Button 8 gives n - 1 = 7: column 7 % 7 = 0 and row 7 / 7 = 1, so it opens the second
        // row.
        b->setGeometry(((n - 1) % Columns) * cellSize, ((n - 1) / Columns) * cellSize, cellSize, cellSize);
        const QPixmap glyph = ShellPicture(QStringLiteral("CLEF_%1").arg(n - 1, 2, 10, QLatin1Char('0')));
        if (glyph.isNull())
            b->setText(QString::number(n - 1));
        else
            b->SetGlyph(glyph);
        connect(b, &QAbstractButton::clicked, this, [this, n] { emit Clicked(n); });
        FButtons[size_t(n - 1)] = b;
    }
}

int TClefGrid::Checked() const
{
    for (int n = 1; n <= ButtonCount; ++n)
        if (FButtons[size_t(n - 1)]->isChecked())
            return n;
    return 0;
}

void TClefGrid::SetChecked(int n)
{
    // setChecked does not emit clicked, so setting the grid from code sends no Clicked signal.
    for (int i = 1; i <= ButtonCount; ++i)
        FButtons[size_t(i - 1)]->setChecked(i == n);
}
