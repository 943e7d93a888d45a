/*
 * Paints a small accordion layout: five staff lines, then the treble rows as columns from right to
 * left, then two bass columns. Row extents are refreshed first because the row offsets and button
 * counts read afterwards place the squares.
 */
#include "scorelayout/ui/HarmonicaPicture.h"

#include <algorithm>

void DrawPicture(THarmonicaLayout &layout, TQOR_Canvas &canvas, int divisor, bool upright)
{
    const int s = std::max(divisor, 1);
    // Each term is divided on its own and truncated, so sums can differ from dividing once: with
    // divisor 7, d(160) + d(30) is 26 while d(190) is 27.
    auto d = [s](int v) { return v / s; };
    layout.UpdateRowExtents();

    canvas.SetPen(2, psSolid, 0);
    for (int y : {23, 33, 43, 53, 63}) {
        canvas.MoveTo(d(160), d(100) + d(y));
        canvas.LineTo(d(160) + d(30), d(100) + d(y));
    }
    canvas.SetPenWidth(1);
    canvas.SetPenColor(0);

    auto square = [&](int x, int y) { canvas.Rectangle(x, y, x + d(6), y + d(6)); };

    // The clamps keep the 1-based row index and the button counts within the layout's limits.
    const int rows = std::clamp(layout.nDiskantRow, 0, HarmonicaTrebleRows);
    for (int r = 1; r <= rows; ++r) {
        const int x = d(170 - 10 * r);
        const int offset = layout.RowOffset[r];
        const int count = std::clamp(layout.RowButtonCount[r], 0, HarmonicaTrebleButtons);
        int y0;
        if (upright)
            y0 = (r % 2 ? d(145) : d(140)) - d(10 * offset);
        else
            y0 = d(10 * offset) + (r % 2 ? d(135) : d(140));
        for (int i = 1; i <= count; ++i) {
            // In row 2 the offset and the step cancel out for this button, so it sits at d(140) in
            // both directions.
            const bool marked = r == 2 && i - 1 == offset;
            canvas.SetBrush(bsSolid, marked ? HarmonicaMarkColor : HarmonicaButtonFaceColor);
            const int step = d(10 * (i - 1));
            square(x, upright ? y0 + step : y0 - step);
        }
    }

    // The bass squares keep the brush of the last treble square.
    const int bass1 = std::clamp(layout.nBass[1], 0, HarmonicaBassButtons);
    const int bass2 = std::clamp(layout.nBass[2], 0, HarmonicaBassButtons);
    const int half = d(10 * (bass1 / 2));
    const int y1 = half + (upright ? d(70) : d(140));
    for (int i = 0; i < bass1; ++i)
        square(d(40), upright ? y1 + d(10 * i) : y1 - d(10 * i));
    int c;
    if (upright)
        c = layout.BassDelta == 0 ? 70 : layout.BassDelta == 1 ? 75 : 85;
    else
        c = layout.BassDelta == 0 ? 135 : layout.BassDelta == 1 ? 140 : 150;
    const int y2 = half + d(c);
    for (int i = 0; i < bass2; ++i)
        square(d(50), upright ? y2 + d(10 * i) : y2 - d(10 * i));
}
