#pragma once
// The value a released margin or spacing handle of the page view sets, with
// the limits that keep header, footer and staves on the paper.  Lengths
// are print units; spacings are units of the note size.

#include <cstdint>

// Handle codes of the page layout: margins, header and footer limits,
// the distance of systems and the spacings of a print track.
enum TPageLayoutHandle : int {
    plhNone = 0,
    plhTop = 1,
    plhBottom = 2,
    plhLeft = 3,
    plhRight = 4,
    plhHeader = 5,
    plhFooter = 7,
    plhNextSystem = 8,
    plhFirst = 9,
    plhSec = 10,
    plhNext = 11,
    plhChord = 12,
    plhText = 13,
    plhLineLeft = 14,
    plhBarSpace = 15,
    plhLineRight = 16,
};

struct TPageLayoutDrag {
    int Code = plhNone;
    int32_t X = 0, Y = 0; // the release point
    int32_t PressY = 0;   // where the handle was grabbed
    int32_t PageWidth = 0, PageHeight = 0;
    int32_t HeaderHeight = 0; // the page's header: FirstHH or NextHH
    bool FirstHeader = false; // the page carries the first page's header
    int32_t FooterHeight = 0; // FoodHigh
    int32_t Top = 0, Bottom = 0;
    bool LeftMarginLeft = true; // false on a mirrored page
    double NoteSize = 1;
    // The grabbed spacing's value before the drag and as dragged.
    int32_t OldValue = 0, NewValue = 0;
    int32_t First = 0; // the print track's yFirst (chord limit)
};

struct TPageLayoutChange {
    bool Changes = false;
    int MarginType = 0; // the layout code of DoScoreMarginSet
    int32_t Value = 0;
};

TPageLayoutChange PageLayoutDragValue(const TPageLayoutDrag &d);
