/*
 * Draws coloured guide lines and user-defined help lines over a line of staves. StaffGuides
 * decides which positions a staff shows, StaffY converts them to canvas pixels, and Line strokes
 * them. The line view and the page view share that path and differ in horizontal extent and in the
 * page flag, which admits extra guides. Help lines come from a layout whose entries are either
 * staff or page lines, and each of the two help-line painters skips the other kind.
 */
#include "scorelayout/ui/PageLineGuides.h"

#include "base/CheckedMath.h"
#include "base/NotationCodes.h"
#include "scorelayout/TPrintTrackObject.h"
#include "scorelayout/ui/BarMarkers.h"

#include <vector>

namespace {

constexpr double GuideOverhang = 50;    // beyond the line's ends in the line view
constexpr double HelpLineReach = 100;   // above and below the staff's top line

struct TGuide {
    int32_t Position; // from the staff area's top, layout units
    TColor Colour;
};

// A staff without a print track counts as type 0.
uint8_t StaffTypeOf(const TPageLineTrackObject &staff) { return staff.PrintTrack ? staff.PrintTrack->KeyType : 0; }

// The guides of one staff; page guides add the text line of a note-map staff
// and the chord line of a staff that shows the global symbols.
std::vector<TGuide> StaffGuides(const TPageLineTrackObject &staff, bool page)
{
    const TPrintTrackObject *track = staff.PrintTrack;
    const uint8_t type = StaffTypeOf(staff);
    const bool chords = track && (track->Chords || track->Volten || (page && track->GlobSymb));
    const bool texts = (track && (track->Lyrics || track->Strophen)) || (page && type == ck_Drums);
    std::vector<TGuide> guides{{staff.yFirst, GuideStaffColour}};
    if (chords)
        guides.push_back({staff.yFirst - staff.ChordField, GuideTextColour});
    // On a grand staff the text line is measured from the second staff: with yFirst 100, ySec 80
    // and yText 60 it lies at 240, otherwise at 160.
    if (texts)
        guides.push_back({staff.yFirst + staff.yText + (type == ck_Grand ? staff.ySec : 0), GuideTextColour});
    if (ClefKindHasSecondStaff(type))
        guides.push_back({staff.yFirst + staff.ySec, GuideStaffColour});
    // The height already counts from the top of the staff area, so yFirst is not added as it is
    // for the other guides.
    guides.push_back({staff.Height, GuideStaffColour});
    return guides;
}

// y of a staff position on the canvas.
int32_t StaffY(const TPageLineObject &line, const TPageLineTrackObject &staff, int32_t position, double staffZoom,
               double pageZoom, int32_t scrollY)
{
    // The line's top follows the page zoom, the offset inside the line the staff zoom. Both are
    // added before truncating once: 101 * 0.5 + 0.5 * 35 is 68, where truncating each part would
    // give 67. The scroll is already in pixels and comes off last.
    return TruncToInt(pageZoom * line.Top + staffZoom * (double(staff.Offset) + position)) - scrollY;
}

void Line(TQOR_Canvas &canvas, int32_t x1, int32_t y1, int32_t x2, int32_t y2, TColor colour)
{
    canvas.SetPen(1, psSolid, colour);
    canvas.MoveTo(x1, y1);
    canvas.LineTo(x2, y2);
}

void DrawStaffGuides(const TPageLineObject &line, TQOR_Canvas &canvas, int32_t x1, int32_t x2, double staffZoom,
                     double pageZoom, int32_t scrollY, bool page)
{
    for (const auto &staff : line.Staves) {
        if (!staff->Visible)
            continue;
        for (const TGuide &g : StaffGuides(*staff, page)) {
            const int32_t y = StaffY(line, *staff, g.Position, staffZoom, pageZoom, scrollY);
            Line(canvas, x1, y, x2, y, g.Colour);
        }
    }
}

} // namespace

void DrawLayoutGuides(const TPageLineObject &line, TQOR_Canvas &canvas, int32_t scrollX, double staffZoom,
                      double pageZoom, int32_t scrollY)
{
    const int32_t overhang = RoundHalfEven(GuideOverhang * pageZoom);
    if (line.BarInfos) {
        // The bar markers start one overhang above the top line of the first staff, whether or not
        // that staff is visible. A line without staves uses 0.
        const int32_t firstLine = line.Staves.Empty() ? 0 : TruncToInt(staffZoom * line.Staves.First()->yFirst);
        DrawBarMarkers(*line.BarInfos, canvas, scrollX, pageZoom, firstLine - overhang, scrollY);
    }
    // The overhang is already scaled by the page zoom, so it is applied after the edges are
    // converted: at zoom 0.5 the guides reach 25 pixels beyond each end.
    const int32_t x1 = RoundHalfEven(pageZoom * line.Left) - scrollX - overhang;
    const int32_t x2 = RoundHalfEven(pageZoom * line.Right) - scrollX + overhang;
    DrawStaffGuides(line, canvas, x1, x2, staffZoom, pageZoom, scrollY, false);
}

void DrawPageGuides(const TPageLineObject &line, TQOR_Canvas &canvas, double staffZoom, double pageZoom,
                    int32_t width, int32_t scrollY)
{
    DrawStaffGuides(line, canvas, 0, width, staffZoom, pageZoom, scrollY, true);
    // Hidden staves count here too, although they get no guides of their own.
    if (line.Staves.Count() >= 2) {
        const int32_t y = TruncToInt(pageZoom * line.Bottom) - scrollY;
        Line(canvas, 0, y, width, y, GuideLineBottomColour);
    }
}

void DrawHelpLines(const TPageLineObject &line, TQOR_Canvas &canvas, int32_t scrollX,
                   const THelpLineLibrary *library, int helpLineLayout, double staffZoom, double pageZoom,
                   int32_t width, int32_t scrollY)
{
    // A null library and a null layout both end in drawing nothing.
    const THelpLineLayout *layout = library ? library->GetLayout(helpLineLayout) : nullptr;
    if (!layout)
        return;
    const int32_t reach = TruncToInt(HelpLineReach * staffZoom);
    for (const auto &staff : line.Staves) {
        if (!staff->Visible)
            continue;
        // Scroll is already taken off in this value, so the horizontal help lines below add only
        // their scaled position to it.
        const int32_t top = StaffY(line, *staff, staff->yFirst, staffZoom, pageZoom, scrollY);
        for (const auto &help : *layout) {
            if (help->type != hltStaff)
                continue;
            if (help->alignment == hlaVertical) {
                // The offset from the line's left edge follows the staff zoom, while the edge
                // itself follows the page zoom.
                const int32_t x = TruncToInt(pageZoom * line.Left + staffZoom * help->pos) - scrollX;
                Line(canvas, x, top - reach, x, top + reach, help->color);
            } else {
                const int32_t y = top + TruncToInt(staffZoom * help->pos);
                Line(canvas, 0, y, width, y, help->color);
            }
        }
    }
}

void DrawPageHelpLines(const THelpLineLayout &layout, TQOR_Canvas &canvas, int32_t scrollX, int32_t scrollY,
                       double zoom, int32_t width, int32_t height)
{
    for (const auto &help : layout) {
        if (help->type != hltPage)
            continue;
        // Positions count from the page origin and scroll with it, but the stroke spans the whole
        // view: position 300 at zoom 0.5 with scroll 40 gives x = 110, drawn from 0 to height.
        if (help->alignment == hlaVertical) {
            const int32_t x = TruncToInt(zoom * help->pos) - scrollX;
            Line(canvas, x, 0, x, height, help->color);
        } else {
            const int32_t y = TruncToInt(zoom * help->pos) - scrollY;
            Line(canvas, 0, y, width, y, help->color);
        }
    }
}
