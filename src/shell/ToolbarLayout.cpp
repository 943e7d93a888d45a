/*
 * Computes each toolbar rectangle from left to right out of the button size. Up to the tempo panel
 * the offsets are fixed sums of W; after it each group starts where the previous one ended, so the
 * panel and label sizes shift what follows. Start and Close are placed from the right edge.
 */
#include "shell/ToolbarLayout.h"

#include <algorithm>

namespace {

constexpr int SeparatorWidth = 2;
constexpr int AfterSeparator = 4; // a control starts this far right of a separator
constexpr int BeforeSeparator = 3;
constexpr int TallBar = 49; // above this height the taller label rows apply

} // namespace

TToolbarLayout ComputeToolbarLayout(const TToolbarMetrics& m)
{
    const int W = m.ButtonWidth;
    const int H = m.ButtonHeight;
    TToolbarLayout l;
    l.PanelHeight = H + 2;
    auto button = [&](TToolbarItem item, int left) { l.Items[item] = QRect(left, 1, W, H); };
    // Returns the left edge for the next control. With W = 58, Save ends at 175, the separator
    // stands at 178 and the next button at 182.
    auto separator = [&](TToolbarItem item, int left) {
        l.Items[item] = QRect(left, 2, SeparatorWidth, H - 2);
        return left + AfterSeparator;
    };
    button(tbNew, 1);
    button(tbLoad, W + 1);
    button(tbSave, 2 * W + 1);
    separator(tbSeparator1, 3 * W + 4);
    button(tbShowTape, 3 * W + 8);
    button(tbShowScore, 4 * W + 8);
    separator(tbSeparator2, 5 * W + 11);
    button(tbShowPrint, 5 * W + 15);
    button(tbUndo, 6 * W + 15);
    button(tbRedo, 7 * W + 18);
    separator(tbSeparator3, 8 * W + 21);
    button(tbRecord, 8 * W + 25);
    button(tbStop, 9 * W + 25);
    button(tbPlay, 10 * W + 25);
    button(tbContinue, 11 * W + 25);
    separator(tbSeparator4, 12 * W + 28);
    button(tbTempo, 12 * W + 32);
    l.Items[tbTempoPanel] = QRect(QPoint(13 * W + 32, H > TallBar ? 14 : 10), m.TempoPanel);
    // QRect::right() is the last pixel inside, hence the + 1 before the gap.
    const int zoomOut = separator(tbSeparator5, l.Items[tbTempoPanel].right() + 1 + BeforeSeparator);
    button(tbZoomOut, zoomOut);
    button(tbZoomIn, zoomOut + W);
    const int library = separator(tbSeparator6, zoomOut + 2 * W + BeforeSeparator);
    button(tbLibrary, library);
    const int labels = separator(tbSeparator7, library + W + BeforeSeparator);
    const int upper = H > TallBar ? 9 : 6;
    const int lower = H > TallBar ? 28 : 22;
    l.Items[tbTaktLabel] = QRect(QPoint(labels, upper), m.Label);
    l.Items[tbTimeLabel] = QRect(QPoint(labels, lower), m.Label);
    const int positions = labels + m.Label.width() + 4;
    l.Items[tbBarPosLabel] = QRect(QPoint(positions, upper), m.PosLabel);
    l.Items[tbTimePosLabel] = QRect(QPoint(positions, lower), m.PosLabel);
    // On a narrow window Start and Close stay right of the position labels
    // and are cut off at the edge rather than drawn over them.
    const int rightmost = positions + m.PosLabel.width() + BeforeSeparator + W + 1;
    // With the large metrics positions is 1073, so rightmost is 1225 and wins over 1250 - 59 =
    // 1191; Start then lands at 1166, three pixels after the labels.
    const int close = std::max(m.PanelWidth - W - 1, rightmost);
    button(tbClose, close);
    button(tbStart, close - W - 1);
    return l;
}

int TempoDragTempo(int startValue, int startX, int x)
{
    // From 120, a drag of 7 pixels to the left gives 117 and to the right 123; a single pixel
    // changes nothing.
    return std::clamp(startValue - (startX - x) / 2, MinTempo, MaxTempo);
}
