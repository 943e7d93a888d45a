#pragma once
// A page view over a song of two staves of quarter notes, and the points
// at which the view's own staff test finds a kind of object.

#include "FakeScoreHost.h"

#include "base/CheckedMath.h"

#include "scoreeditor/ui/TScorePageView.h"
#include "scorelayout/TPageList.h"
#include "song/TAttributeList.h"
#include "song/TPart.h"
#include "song/TTrackHeader.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace hitrig {

// A song of two staves of quarter notes over eight bars, with whatever
// the test adds before its layout is made, bound to a page view.
struct THitRig {
    explicit THitRig(const std::function<void(TSongBuilder &)> &extra = {}, int32_t bars = 8) : Rig(bars, 2)
    {
        if (extra)
            extra(Rig.Build);
        auto layout = Rig.Build.Layout(Rig.Store);
        EnsureArrangeList(Song()).Add(std::make_unique<TRegisterObject>("Arrange", std::move(layout), rtScoreLayout));
        View.resize(800, 600);
        View.SetSongAndRestoreTools(&Song(), 0, true);
    }
    TTapeSong &Song() { return Rig.Build.Song(); }
    TPageObject &Page() { return *View.Core()->ScoreData()->CurrentPage; }
    TPageLineObject &Line(int n) { return *Page().Lines->Items(n); }

    TPageViewRig Rig;
    TFakeHost Host;
    TScorePageView View{nullptr, Host};
};

struct TSpot {
    TPageLineObject *Line = nullptr;
    TPageLineTrackObject *Staff = nullptr;
    TBarInfoObject *Bar = nullptr;
    QPoint At;
};

// The first point of a bar's staff area at which the view's own staff test
// finds the kind of object wanted: the areas are the layout model's.
inline std::optional<TSpot> FindSpot(THitRig &rig, int line, int staff, int bar, TSubSelectMode wanted)
{
    TPageLineObject &l = rig.Line(line);
    TPageLineTrackObject &s = *l.Staves[staff];
    TBarInfoObject &b = *l.BarInfos->Items(bar);
    const TTrackHeader *track = rig.Song().Track(s.Track);
    TPart *part = track->PartAtBar(b.BarNumber);
    // Bars count from the line's left edge, in units of the note size.
    const double zoom = rig.View.NoteSizeZoom();
    const int32_t left = l.Left + int32_t(b.BarRect.Left * zoom), right = l.Left + int32_t(b.BarRect.Right * zoom);
    for (int32_t y = s.StaffTop - 200; y < s.StaffBottom + 200; y += 2)
        for (int32_t x = left - 60; x < right + 60; x += 2)
            if (rig.View.HitTestStaffAt(l, line, b, s, part, x, y) == wanted)
                return TSpot{&l, &s, &b, {x, y}};
    return std::nullopt;
}

inline TSubSelectMode ClickAt(THitRig &rig, const TSpot &spot, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    rig.View.SetCurrent(spot.Line, spot.Staff, spot.Bar);
    return rig.View.SelectAt(spot.At.x(), spot.At.y(), mods, ssm_None);
}

inline TSpot Spot(THitRig &rig, int line, int staff, int bar, TSubSelectMode wanted)
{
    const std::optional<TSpot> spot = FindSpot(rig, line, staff, bar, wanted);
    EXPECT_TRUE(spot.has_value()) << "no object of kind " << int(wanted) << " in bar " << bar;
    return spot.value_or(TSpot{});
}

// The pixel the paint puts the page point on.
inline QPoint PixelOf(const TScorePageView &v, QPoint unit)
{
    const double z = v.Zoom();
    return {TruncToInt(unit.x() * z) - TruncToInt(v.ScrollUnits().x() * z),
            TruncToInt(unit.y() * z) - TruncToInt(v.ScrollUnits().y() * z)};
}

// A pixel near the spot whose page point the staff test still finds the
// object at: a pixel covers several units when zoomed out.
inline QPoint PixelOn(THitRig &rig, const TSpot &spot, TSubSelectMode wanted)
{
    const QPoint base = PixelOf(rig.View, spot.At);
    const int line = rig.Page().Lines->IndexOf(spot.Line);
    TPart *part = rig.Song().Track(spot.Staff->Track)->PartAtBar(spot.Bar->BarNumber);
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx) {
            const QPoint px = base + QPoint(dx, dy);
            const QPoint at = rig.View.PagePoint(px);
            if (rig.View.HitTestStaffAt(*spot.Line, line, *spot.Bar, *spot.Staff, part, at.x(), at.y()) == wanted)
                return px;
        }
    ADD_FAILURE() << "no pixel on the object";
    return base;
}

// A pixel over the staff of the bar at which the view finds the staff and
// the bar but no object.
inline std::optional<QPoint> EmptyStaffPixel(THitRig &rig, int line, int staff, int bar)
{
    TPageLineObject &l = rig.Line(line);
    TPageLineTrackObject &s = *l.Staves[staff];
    TBarInfoObject &b = *l.BarInfos->Items(bar);
    TPart *part = rig.Song().Track(s.Track)->PartAtBar(b.BarNumber);
    // A line keeps its bars from its left edge.
    const int32_t left = l.Left + b.BarRect.Left, right = l.Left + b.BarRect.Right;
    const QPoint from = PixelOf(rig.View, {left, s.FirstLine}), to = PixelOf(rig.View, {right, s.StaffBottom});
    for (int y = from.y(); y < to.y(); ++y)
        for (int x = from.x() + 2; x < to.x() - 2; ++x) {
            const QPoint at = rig.View.PagePoint({x, y});
            if (rig.View.LocateStaffAt(at.x(), at.y(), true, false, 0, nullptr) != 1 || rig.View.CurBar() != &b ||
                rig.View.CurStaff() != &s)
                continue;
            if (rig.View.HitTestStaffAt(l, line, b, s, part, at.x(), at.y()) == ssm_None)
                return QPoint(x, y);
        }
    return std::nullopt;
}

// A slur on the staff of track 3 from the first to the third beat of bar
// 2 (keys 62 and 64), with its end on the end note as the slur command
// makes it.
inline void AddSlur(TSongBuilder &b)
{
    TPart &part = *b.Song().Track(3)->PartAtBar(2);
    const int32_t start = b.BarTick(2) - part.PartStart, end = start + 2 * b.Quarter();
    auto noteOn = [&](int32_t tick, uint8_t key) {
        int32_t onTick = 0, offTick = 0;
        TMidiMsg *on = nullptr, *off = nullptr;
        part.Notes->FindNoteStartingAt(tick, key, onTick, &on, offTick, &off);
        return on;
    };
    noteOn(start, 62)->EnsureAttributes().SetSlurAttribute(0, 0, end - start, 64, 0, true, 0);
    noteOn(end, 64)->EnsureAttributes().SetSlurAttribute(0, 0, end - start, 62, 0, false, 0);
}

} // namespace hitrig
