/*
 * Lays out the bars of one score line and finds them again by x or tick. Bars are added, laid out
 * left to right in unzoomed line units, then stretched or shrunk to a target width, and their
 * canvas rectangles are derived from the result. Each bar's start depends on the end of the one
 * before, so bars must be placed in order. Bars with a HideState of 2 or more take no room of
 * their own and share the geometry of the preceding bar whose state is 1.
 */
#include "scorelayout/TBarInfoColl.h"

#include "base/CheckedMath.h"

#include <cstdlib>

// Right offset comes before left here, while InitBar takes left first. The collection owns the new
// bar; the returned pointer is only for access.
TBarInfoObject *TBarInfoColl::AddBar(int32_t linePos, int32_t barNumber, int32_t endSignWidth, int variant,
                                     bool givenOffsets, int32_t rightOffset, int32_t leftOffset, int32_t startTick,
                                     bool hasEndSign, bool showKey, uint16_t meterWord, bool showMeter, int32_t kept1,
                                     int32_t kept2)
{
    auto bar = std::make_unique<TBarInfoObject>(linePos, barNumber);
    bar->InitBar(leftOffset, rightOffset, endSignWidth, variant, givenOffsets, Proportional, kept1, kept2, meterWord,
                 startTick, showMeter, hasEndSign, showKey, false);
    return Add(std::move(bar));
}

int32_t TBarInfoColl::LayoutAll(int32_t x)
{
    for (const auto &bar : *this)
        x = bar->LayoutPoints(x, Proportional);
    return x;
}

// Top and bottom are canvas values already and are not scaled. The width is truncated by itself:
// at scale 0.5 a bar with XStart 101 and TotalWidth 101 runs from xOrigin + 50 to xOrigin + 100.
void TBarInfoColl::SetBarRect(TBarInfoObject &bar, int32_t xOrigin, double scale, int32_t top, int32_t bottom) const
{
    bar.BarRect.Left = CheckedAdd(xOrigin, TruncToInt(bar.XStart * scale));
    bar.BarRect.Top = top;
    bar.BarRect.Right = CheckedAdd(bar.BarRect.Left, TruncToInt(scale * bar.TotalWidth));
    bar.BarRect.Bottom = bottom;
}

// Places the bar with the 1-based number n behind its predecessor. For a number out of range
// change and nextX stay as the caller set them.
int32_t TBarInfoColl::PlaceBar(int n, int32_t xOrigin, int32_t &change, int32_t &nextX, double scale, int32_t top,
                               int32_t bottom)
{
    if (n < 1 || n > Count())
        return Count();
    TBarInfoObject &bar = *Items(n - 1);
    TBarInfoObject *prev = n > 1 ? Items(n - 2) : nullptr;
    int32_t d = 0;
    if (prev) {
        if (prev->HasEndSign) {
            // An end announcement stays only on the last bar of a line.
            prev->RightOffset = CheckedSub(prev->RightOffset, prev->EndSignWidth);
            prev->HasEndSign = false;
            // Must precede the sum below, which needs the predecessor's width without the
            // announcement.
            prev->RecomputeTotalWidth();
        }
        d = CheckedAdd(prev->XStart, prev->TotalWidth);
    }
    // Taken before the new layout, so that change tells how far the right edge moved: from 500 to
    // 480 gives -20.
    const int32_t oldRight = CheckedAdd(bar.XStart, bar.TotalWidth);
    nextX = bar.LayoutPoints(d, Proportional);
    if (bar.NotesWidth > 0 || !prev) {
        change = nextX - oldRight;
    } else {
        bar.XStart = d;
        // ResetBars later restores LeftOffset from this value, so a bar without note width also
        // comes back with no left offset. In this branch change is not written.
        bar.SavedLeftOffset = 0;
    }
    SetBarRect(bar, xOrigin, scale, top, bottom);
    return Count();
}

// Note the order of the last two parameters, bottom before top. The missing or surplus width is
// shared out by ticks: a line ending at 904 with 768 ticks and a target of 1000 gains 96 / 768 =
// 0.125 units per tick.
void TBarInfoColl::JustifyLine(int32_t targetX, int32_t xOrigin, double scale, int32_t bottom, int32_t top)
{
    int32_t c = 0;
    TBarInfoObject *lastShown = nullptr;
    for (const auto &bar : *this) {
        if (bar->HideState > 1)
            continue;
        int32_t len = bar->Length;
        // The first bar of the line counts only from its first point: with start 0, length 384 and
        // a first point at 96 it adds 288 ticks.
        if (bar->LinePos == 1 && !bar->Points.Empty())
            len = CheckedSub(CheckedAdd(bar->StartTick, bar->Length), bar->Points[0].Tick);
        c = CheckedAdd(c, len);
        lastShown = bar.get();
    }
    if (!lastShown || c == 0)
        return;
    const int32_t f = CheckedAdd(lastShown->XStart, lastShown->TotalWidth);
    const bool stretch = f < targetX;
    const double w = std::abs(double(targetX) - f) / c;
    int32_t l = 0;
    const TBarInfoObject *prev = nullptr;
    const TBarInfoObject *lead = nullptr;
    for (const auto &bar : *this) {
        if (bar->HideState > 1) {
            // The lead has been stretched by now, so its final geometry is copied.
            if (lead) {
                bar->XStart = lead->XStart;
                bar->NotesWidth = lead->NotesWidth;
                bar->LeftOffset = lead->LeftOffset;
            }
        } else {
            if (bar->HideState == 1)
                lead = bar.get();
            const bool last = bar.get() == lastShown;
            // The last shown bar gets exactly the width that remains, which absorbs the rounding
            // of the bars before it.
            const int32_t target = last ? targetX - l : 0;
            l = stretch ? bar->Stretch(l, target, w) : bar->Shrink(l, target, w);
            if (!last) {
                // What one bar gains as carry width the next shown bar gives up, so the line keeps
                // its length. The last bar needs no such step, as its target already allows for
                // it.
                if (prev && prev->CarryWidth != 0)
                    l = bar->DistributeWidth(-prev->CarryWidth);
                if (bar->CarryWidth != 0)
                    l = bar->DistributeWidth(bar->CarryWidth);
            }
            prev = bar.get();
        }
        SetBarRect(*bar, xOrigin, scale, top, bottom);
    }
}

// Lays the points out afresh yet keeps each bar's start and total width. A bar of 250 that now
// measures 200 over 400 ticks is stretched by 0.125 per tick; one without points or durations
// keeps its new width.
void TBarInfoColl::RestoreWidths()
{
    for (const auto &bar : *this) {
        const int32_t a = bar->TotalWidth;
        const int32_t x = bar->XStart;
        bar->LayoutPoints(x, false);
        bar->XStart = x;
        const int32_t c = bar->TotalWidth;
        const int32_t s = bar->SumOfDurations();
        if (c != a && !bar->Points.Empty() && s != 0) {
            const double f = std::abs(double(a) - c) / s;
            if (c > a)
                bar->Shrink(x, a, f);
            else
                bar->Stretch(x, a, f);
        }
    }
}

void TBarInfoColl::ResetBars()
{
    constexpr int32_t PlainRightOffset = -9;
    for (const auto &bar : *this) {
        bar->Points.Clear();
        bar->TextItems.Clear();
        bar->LeftOffset = bar->SavedLeftOffset;
        // PlaceBar clears HasEndSign on a bar that gets a successor, so such a bar takes the plain
        // offset here.
        bar->RightOffset = bar->HasEndSign ? bar->SavedRightOffset : PlainRightOffset;
    }
}

void TBarInfoColl::CopyHiddenGeometry()
{
    const TBarInfoObject *lead = nullptr;
    for (const auto &bar : *this) {
        if (bar->HideState == 1)
            lead = bar.get();
        else if (bar->HideState >= 2 && lead) {
            bar->XStart = lead->XStart;
            bar->NotesWidth = lead->NotesWidth;
            bar->LeftOffset = lead->LeftOffset;
        }
    }
}

int32_t TBarInfoColl::FirstBarNumber() const { return Empty() ? 1 : First()->BarNumber; }

int32_t TBarInfoColl::LastBarNumber() const { return Empty() ? 1 : Last()->BarNumber; }

// A canvas value, meaningful only after SetBarRect has run for the last bar.
int32_t TBarInfoColl::RightEdge() const { return Empty() ? 0 : Last()->BarRect.Right; }

// Answers 0 for the first bar, 1 for the last, 2 for one between and 3 for a bar not in the line.
// The last is tested first, so a single bar gives 1.
int TBarInfoColl::BarPosition(const TBarInfoObject *bar) const
{
    const int i = IndexOf(bar);
    if (i < 0)
        return 3;
    if (i == Count() - 1)
        return 1;
    return i == 0 ? 0 : 2;
}

TBarInfoObject *TBarInfoColl::FindBarAtX(int32_t x) const
{
    if (Empty())
        return nullptr;
    if (x <= First()->XStart)
        return First();
    // The right edge reaches one unit further and the earlier bar wins: with bars at 0 and 200,
    // each 200 wide, x 201 still finds the first and 202 the second. The 64-bit sum cannot
    // overflow.
    for (const auto &bar : *this)
        if (bar->XStart < x && x <= int64_t(bar->XStart) + bar->TotalWidth + 1)
            return bar.get();
    return nullptr;
}

// A tick on a bar line belongs to the bar that starts there.
TBarInfoObject *TBarInfoColl::FindBarAtTick(int32_t tick) const
{
    for (const auto &bar : *this)
        if (bar->StartTick <= tick && tick < int64_t(bar->StartTick) + bar->Length)
            return bar.get();
    return nullptr;
}

int32_t TBarInfoColl::TickToX(int32_t tick) const
{
    TBarInfoObject *bar = FindBarAtTick(tick);
    return bar ? bar->TickToX(tick, false) : 0;
}

// A span ending on a bar line should end in the bar it fills: with bars of 384 ticks, tick 384 is
// measured at the end of the first bar and not at the start of the second.
int32_t TBarInfoColl::SpanEndToX(int32_t tick) const
{
    // The guard keeps tick - 1 from overflowing.
    TBarInfoObject *before = tick > INT32_MIN ? FindBarAtTick(tick - 1) : nullptr;
    if (before && int64_t(before->StartTick) + before->Length == tick)
        return before->TickToX(tick, false);
    return TickToX(tick);
}
