// The hit tests of a page that the score views ask while the mouse moves:
// the line buttons at the left edge, a song bar's place, and the line, bar
// and staff under a point.

#include "scorelayout/TPageList.h"

#include "base/CheckedMath.h"

namespace {

// The line button block in unscaled units.
constexpr int32_t ButtonBlockWidth = 50;
constexpr int32_t ButtonBlockHeight = 54;
constexpr int32_t ButtonColumn = 25;
constexpr int32_t ButtonRow = 18;
constexpr int32_t LowerButtonRow = 36;
constexpr int ButtonTopLeft = 1, ButtonMiddleRight = 2, ButtonBottomLeft = 3;

// A staff under a held one counts from below its room above the lines; one
// above it up to the lines' end (80 units), past its second staff on a
// grand staff.
constexpr int32_t StaffLinesHeight = 80;
constexpr uint8_t GrandStaffClef = 1;

int32_t Scaled(int32_t units, double scale) { return TruncToInt(units / scale); }
int32_t Zoomed(double units, double zoom) { return RoundHalfEven(units * zoom); }

int ButtonAt(int32_t dx, int32_t dy, double scale)
{
    const int32_t column = Scaled(ButtonColumn, scale);
    const int32_t width = Scaled(ButtonBlockWidth, scale);
    const int32_t row = Scaled(ButtonRow, scale);
    const int32_t lowerRow = Scaled(LowerButtonRow, scale);
    const int32_t height = Scaled(ButtonBlockHeight, scale);
    if (dx < 0 || dy < 0 || dx >= width || dy >= height)
        return -1;
    if (dx < column && dy < row)
        return ButtonTopLeft;
    if (dx < column && dy >= lowerRow)
        return ButtonBottomLeft;
    if (dx >= column && dy >= row && dy < lowerRow)
        return ButtonMiddleRight;
    return -1;
}

} // namespace

void TPageObject::HitTestLineButtons(int32_t x, int32_t y, int32_t left, double scale, double zoom,
                                     TLineButtonHit &hit) const
{
    hit = TLineButtonHit{};
    if (!Lines || scale <= 0)
        return;
    for (int i = 0; i < Lines->Count(); ++i) {
        const TPageLineObject &line = *Lines->Items(i);
        if (line.Staves.Empty())
            continue;
        const TPageLineTrackObject &first = *line.Staves.First();
        const int32_t top = CheckedAdd(line.Top, TruncToInt((double(first.Offset) + first.yFirst) * zoom));
        const int button = ButtonAt(CheckedSub(x, left), CheckedSub(y, top), scale);
        if (button < 0)
            continue;
        hit = {true, left, top, i, button};
    }
}

bool TPageObject::FindBarByNumber(int32_t songBar, int staffIndex, TBarInfoObject *&barInfo,
                                  TPageLineTrackObject *&staff, TPageLineObject *&line) const
{
    barInfo = nullptr;
    staff = nullptr;
    line = nullptr;
    return Lines && Lines->FindBarTrack(songBar, staffIndex, barInfo, staff, line);
}

bool TPageObject::FindTrackAt(int32_t x, int32_t y, TPageLineObject *&line, TBarInfoObject *&barInfo,
                              TPageLineTrackObject *&staff, int &code, double zoom, int flag, int mode) const
{
    (void)flag;
    line = nullptr;
    barInfo = nullptr;
    staff = nullptr;
    code = bzNone;
    if (!Lines)
        return false;
    const int last = Lines->Count() - 1;
    for (int i = 0; i <= last; ++i) {
        line = Lines->Items(i);
        if (line->HitTestBarAndStaff(x, y, barInfo, staff, code, zoom, mode, i == 0, i == last))
            return true;
    }
    return false;
}

void TPageObject::FindTrackAtRefined(int32_t x, int32_t y, TPageLineObject *&line, TBarInfoObject *&barInfo,
                                     TPageLineTrackObject *&staff, int &code, double zoom, bool exact) const
{
    constexpr int FreshFlag = 1;
    TPageLineObject *freshLine = nullptr;
    TBarInfoObject *freshBar = nullptr;
    TPageLineTrackObject *freshStaff = nullptr;
    int freshCode = bzNone;
    FindTrackAt(x, y, freshLine, freshBar, freshStaff, freshCode, zoom, FreshFlag,
                exact ? TrackHitReaching : TrackHitExact);
    if (!freshLine || !freshBar || !freshStaff)
        return;

    bool accepted = !line || !barInfo || !staff;
    if (!accepted && freshStaff != staff) {
        const TPageLineTrackObject &f = *freshStaff;
        if (f.StaffTop > staff->StaffTop) {
            accepted = y > CheckedAdd(f.StaffTop, Zoomed(f.yFirst, zoom));
        } else {
            const int32_t second = f.Clef == GrandStaffClef ? f.ySec : 0;
            accepted = y < CheckedAdd(f.StaffTop, Zoomed(double(f.yFirst) + second + StaffLinesHeight, zoom));
        }
    }
    if (!accepted && freshLine != line) {
        // Another line under the point: look again at the held staff's
        // height, so the bar under x on the held staff's line is found.
        const int32_t heldY = CheckedAdd(staff->StaffTop, Zoomed(staff->yFirst, zoom));
        FindTrackAt(x, heldY, freshLine, freshBar, freshStaff, freshCode, zoom, FreshFlag, TrackHitExact);
        // A search at the held height that finds nothing keeps what is held.
        if (!freshLine || !freshBar || !freshStaff)
            return;
    }
    if (freshBar != barInfo || accepted) {
        line = freshLine;
        barInfo = freshBar;
        staff = freshStaff;
        code = freshCode;
    }
}
