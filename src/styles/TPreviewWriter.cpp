/*
 * Turns ticks into preview times and appends records stamped with them to Out.
 */
#include "styles/TPreviewWriter.h"

#include <cmath>

int64_t TPreviewWriter::AdvanceTo(int32_t tick)
{
    if (tick > LastTick) {
        // The fraction stays in PreviewMs and only the returned time is cut, so rounding does not
        // add up: three ticks of 2.5 ms return 2, 5 and 7.
        PreviewMs += double(tick - LastTick) * MsPerTick;
        LastTick = tick;
    }
    return int64_t(std::trunc(PreviewMs));
}

void TPreviewWriter::Write(int32_t tick, uint8_t type, uint8_t status, uint8_t data1, uint8_t data2, uint8_t track)
{
    TPreviewRecord r;
    // A record for an earlier tick keeps that tick but gets the present time, so record times do
    // not run backwards within a fill.
    r.TimeMs = AdvanceTo(tick);
    r.Tick = tick;
    r.Port = Port;
    r.Type = type;
    r.Status = status;
    r.Data1 = data1;
    r.Data2 = data2;
    r.Track = track;
    Out.push_back(r);
}
