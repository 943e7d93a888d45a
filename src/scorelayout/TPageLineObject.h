#pragma once
// A line (system) of a score page: a run of layout bars with one staff per
// shown print track stacked below each other.  The notation engine fills
// the staves and bars; the page keeps the lines until the next layout.

#include "base/TQorList.h"
#include "scorelayout/TBarInfoColl.h"
#include "scorelayout/TPrintBaseObject.h"

#include <cstdint>
#include <memory>

class TPrintTrackObject;

class TPageLineTrackObject {
public:
    bool Visible = true;
    int32_t StaffTop = 0;    // canvas y where the staff's area begins
    int32_t FirstLine = 0;   // canvas y of the top staff line
    int32_t SecondStaff = 0; // canvas y of the second staff's top line
    int32_t StaffBottom = 0; // canvas y where the staff's area ends
    int32_t Offset = 0;      // y of the staff area within the line
    int32_t yFirst = 0, ySec = 0, yNext = 0, yText = 0;
    // The chord line lies this far above the top staff line.
    int32_t ChordField = 0;
    int32_t Height = 0;
    int32_t Track = 0;
    uint8_t Clef = 0;
    TPrintTrackObject *PrintTrack = nullptr; // not owned
};

class TPageLineObject : public TPrintBaseObject {
public:
    TPageLineObject(int32_t firstBar, int32_t left, int32_t top, int32_t height)
        : TPrintBaseObject(left, top + height, top, -1), FirstBar(firstBar)
    {
    }

    int32_t BarCount() const { return BarInfos ? BarInfos->Count() : 0; }
    bool HoldsLayoutBar(int32_t n) const { return n >= FirstBar && n <= FirstBar + BarCount() - 1; }
    // The drawn notes the staves keep; the staves themselves stay.
    void ClearStaffContents() {}

    int32_t FirstBar = 0;
    int32_t StartTick = 0, EndTick = 0;
    TQorList<TPageLineTrackObject> Staves;
    std::unique_ptr<TBarInfoColl> BarInfos;
};

using TPageLineList = TQorList<TPageLineObject>;
