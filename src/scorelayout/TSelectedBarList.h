#pragma once
// The bars selected in a score view or the band editor: bars of one staff,
// or of the whole system, in ascending bar order.  Bar commands (insert,
// delete, copy, paste, hide, breaks, bar properties) act on this range.

#include "base/TQorList.h"
#include "scorelayout/TBarInfoObject.h"

#include <cstdint>
#include <functional>
#include <memory>

class TPageLineObject;

struct TSelBarObj {
    int32_t BarIndex = 0;          // the song bar number minus 1
    TBarRect Rect;                 // layout units
    TBarInfoObject *Bar = nullptr; // not owned
};

// What GetRange reports: kind 1 one staff, 2 the system, 0 nothing.
struct TBarRange {
    int32_t First = -1;
    int32_t Last = -1;
    int Kind = 0;
    int Staff = -1;
};

class TSelectedBarList : public TQorList<TSelBarObj> {
public:
    static constexpr uint8_t SystemMode = 0;
    static constexpr uint8_t StaffModeOn = 1;
    // Drawn left of every view: the bar is not on the line asked.
    static constexpr int32_t OffLineLeft = -2;
    static constexpr int32_t OffLineRight = -1;

    int GetCount() const { return Count(); }
    void Clear();
    TBarRange GetRange() const;
    // Drops, from the end, every bar after barIndex.
    void RemoveAfter(int32_t barIndex);
    void SetSingle(std::unique_ptr<TSelBarObj> item);
    // The items' x range from the bars of a line (staff 0); bars not on
    // the line are moved off it.
    void RefreshRects(const TPageLineObject &line);

    uint8_t StaffMode = StaffModeOn;
    int FirstStaff = -1;
    int LastStaff = -1;
};

// A click on a bar in select mode: how the selection grows, shrinks or
// starts over.  Lookup gives the bar with the index in the selection's
// staff, or null when the layout has none.
struct TBarClick {
    int32_t BarIndex = 0;
    int Staff = 0;
    bool System = false;
    bool Shift = false;
    bool DoubleClick = false;
    TBarRect Rect;
    TBarInfoObject *Bar = nullptr;
};

using TBarLookup = std::function<std::unique_ptr<TSelBarObj>(int32_t barIndex)>;

// The selection afterwards; true when bars remain selected.  The caller
// erases the highlight before and draws it after.
bool ApplyBarClick(TSelectedBarList &list, const TBarClick &click, const TBarLookup &lookup);
