#pragma once
// The lines of one page, top to bottom, with the lookups by tick and by
// song bar the score views use.

#include "base/TQorList.h"
#include "scorelayout/TPageLineObject.h"

class TPageLineList : public TQorList<TPageLineObject> {
public:
    // The first line whose tick range and bars hold the tick.
    bool FindLineAtTick(int32_t tick, TPageLineObject *&line, TBarInfoObject *&barInfo,
                        TPageLineTrackObject *&staff) const;
    // The first line that holds the song bar.
    bool FindBarTrack(int32_t songBar, int staffIndex, TBarInfoObject *&barInfo, TPageLineTrackObject *&staff,
                      TPageLineObject *&line) const;
};
