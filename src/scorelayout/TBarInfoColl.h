#pragma once
// The bars of one score line, left to right: adding them, placing them one
// after the other, justifying the line to its width, and hit tests by x and
// by tick.

#include "base/TQorList.h"
#include "scorelayout/TBarInfoObject.h"

class TBarInfoColl : public TQorList<TBarInfoObject> {
public:
    explicit TBarInfoColl(bool proportional) : Proportional(proportional) {}

    TBarInfoObject *AddBar(int32_t linePos, int32_t barNumber, int32_t endSignWidth, int variant, bool givenOffsets,
                           int32_t rightOffset, int32_t leftOffset, int32_t startTick, bool hasEndSign, bool showKey,
                           uint16_t meterWord, bool showMeter, int32_t kept1, int32_t kept2);
    int32_t LayoutAll(int32_t x);
    // Bar n counts from 1; returns the count when n is outside the line.
    int32_t PlaceBar(int n, int32_t xOrigin, int32_t &change, int32_t &nextX, double scale, int32_t top,
                     int32_t bottom);
    void JustifyLine(int32_t targetX, int32_t xOrigin, double scale, int32_t bottom, int32_t top);
    void RestoreWidths();
    void ResetBars();
    void CopyHiddenGeometry();

    int32_t FirstBarNumber() const;
    int32_t LastBarNumber() const;
    int32_t RightEdge() const;
    // 3 not in the line, 1 the last, 0 the first (not last), 2 otherwise.
    int BarPosition(const TBarInfoObject *bar) const;
    TBarInfoObject *FindBarAtX(int32_t x) const;
    TBarInfoObject *FindBarAtTick(int32_t tick) const;
    int32_t TickToX(int32_t tick) const;
    // Where a span of time ending at tick ends: a span that ends with a
    // bar ends at that bar's end, not at the next bar's first note beyond
    // its bar line, repeat sign or header.
    int32_t SpanEndToX(int32_t tick) const;

    bool Proportional = false;

private:
    void SetBarRect(TBarInfoObject &bar, int32_t xOrigin, double scale, int32_t top, int32_t bottom) const;
};
