/*
 * Finds a line of the page by tick or by song bar, asking the lines in order until one has the
 * bar. On success line, bar and staff are set; otherwise all three come back null.
 */
#include "scorelayout/TPageLineList.h"

bool TPageLineList::FindLineAtTick(int32_t tick, TPageLineObject *&line, TBarInfoObject *&barInfo,
                                   TPageLineTrackObject *&staff) const
{
    line = nullptr;
    barInfo = nullptr;
    staff = nullptr;
    for (const auto &l : *this) {
        if (tick < l->StartTick || tick > l->EndTick)
            continue;
        l->FindBarInfoAtTick(tick, barInfo, staff);
        if (barInfo) {
            line = l.get();
            return true;
        }
    }
    staff = nullptr;
    return false;
}

bool TPageLineList::FindBarTrack(int32_t songBar, int staffIndex, TBarInfoObject *&barInfo,
                                 TPageLineTrackObject *&staff, TPageLineObject *&line) const
{
    barInfo = nullptr;
    staff = nullptr;
    line = nullptr;
    for (const auto &l : *this)
        if (l->FindBarTrack(songBar, staffIndex, barInfo, staff)) {
            line = l.get();
            return true;
        }
    // Each line asked sets a staff even without the bar, so it is cleared here.
    staff = nullptr;
    return false;
}
