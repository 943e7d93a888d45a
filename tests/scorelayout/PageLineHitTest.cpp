/*
 * Checks how a single score line turns a mouse position into a handle, or into a bar, a staff and
 * a zone, without a page around it. The tests build lines of known geometry and probe points on
 * either side of a limit. Bar line handles are looked up by x alone and staff handles by y alone,
 * while bars and staves need both. Where nothing is found, the tests also fix which outputs are
 * cleared and which stay as they were.
 */
#include "PageLineFixture.h"

#include <gtest/gtest.h>

namespace page_line_hit_test {

using namespace pagelinetest;

namespace {

int IndexOf(const TPageLineObject &line, const TPageLineTrackObject *staff)
{
    return staff ? line.Staves.IndexOf(staff) : -1;
}

int IndexOf(const TPageLineObject &line, const TBarInfoObject *bar)
{
    return bar ? line.BarInfos->IndexOf(bar) : -1;
}

// Three staves at offsets 0, 250 and 500 of a line from y 1000 to 1900, and
// three bars of 400 from x 0: staff areas 1000-1250, 1250-1500, 1500-1750.
struct TLineRig {
    // Must stay declared before line: members are built in this order, and line takes the raw
    // pointer from tracks.
    std::unique_ptr<TPrintTrackList> tracks = ThreeTracks();
    TPageLineObject line{1, 0, Bars(3), tracks.get(), nullptr, 0, 1000, 900, 1.0};
};

} // namespace

TEST(PageLineHit, BarLineHandles)
{
    TLineRig rig;
    // The bars end at 400, 800 and 1200. At zoom 1 an x of 389 lies 11 before the first end and
    // hits, while 388 lies 12 before it and misses. At zoom 2 the tolerance is round(100) div 4 =
    // 25, so 24 still hits.
    struct TCase {
        double zoom;
        int32_t x;
        int code, bar;
    } cases[] = {
        // At zoom 1 the tolerance is round(50) div 4 = 12, both sides open.
        {1.0, 11, lhLineStart, 0},  {1.0, -11, lhLineStart, 0}, {1.0, 12, lhNone, -1},
        {1.0, 389, lhBarEnd, 0},    {1.0, 388, lhNone, -1},     {1.0, 411, lhBarEnd, 0},
        {1.0, 811, lhBarEnd, 1},    {1.0, 1211, lhLineEnd, 2},  {1.0, 1212, lhNone, -1},
        {2.0, 24, lhLineStart, 0},  {2.0, 25, lhNone, -1},
    };
    for (const auto &c : cases) {
        int code = -1;
        const TBarInfoObject *bar = rig.line.HitTestBarLineHandles(c.zoom, c.x, code);
        EXPECT_EQ(code, c.code) << c.x << " at " << c.zoom;
        EXPECT_EQ(IndexOf(rig.line, bar), c.bar) << c.x << " at " << c.zoom;
    }
    TPageLineObject bare(1, 0, 0, 10);
    int code = -1;
    EXPECT_EQ(bare.HitTestBarLineHandles(1.0, 0, code), nullptr);
    EXPECT_EQ(code, lhNone);
}

TEST(PageLineHit, StaffHandles)
{
    // Staff 0 shows chords, staff 1 only volte, staff 2 is a grand staff
    // with lyrics: first lines 1100, 1350, 1600; second staff 1800.
    auto tracks = Tracks({{2, 0, 100, 0, 150, 60, 40}, {3, 0, 100, 0, 150, 60, 40}, {4, ck_Grand, 100, 200, 150, 60, 40}});
    tracks->Items(0)->Chords = true;
    tracks->Items(1)->Volten = true;
    tracks->Items(2)->Lyrics = true;
    TPageLineObject line(1, 0, nullptr, tracks.get(), nullptr, 0, 1000, 1200, 1.0);
    // Staff 2 has its text line at 1800 + 60 = 1860, counted from its second staff. Staff 0 has no
    // lyrics, so 1100 + 60 = 1160 hits nothing. Staff 1 has volte but no chords: its chord line is
    // hit at 1290, 60 above the first line, and not at 1310, 40 above it. The line's bottom, 1000
    // + 1200 = 2200, belongs to no staff.
    struct TCase {
        double zoom;
        int32_t y;
        int code, staff;
    } cases[] = {
        // At zoom 1: from 8 above to 5 below a position, both open.
        {1.0, 1093, lhFirstLine, 0},  {1.0, 1092, lhNone, -1},     {1.0, 1104, lhFirstLine, 0},
        {1.0, 1105, lhNone, -1},      {1.0, 1060, lhChordLine, 0}, {1.0, 1160, lhNone, -1},
        {1.0, 1250, lhStaffBottom, 0}, {1.0, 1290, lhChordLine, 1}, {1.0, 1310, lhNone, -1},
        {1.0, 1860, lhTextLine, 2},   {1.0, 1800, lhSecondStaff, 2}, {1.0, 1950, lhStaffBottom, 2},
        {1.0, 2200, lhLineBottom, -1}, {1.0, 2193, lhLineBottom, -1}, {1.0, 2192, lhNone, -1},
        // At zoom 2: 16 above, 10 below; the first line at 1200.
        {2.0, 1185, lhFirstLine, 0},  {2.0, 1184, lhNone, -1},     {2.0, 1209, lhFirstLine, 0},
    };
    for (const auto &c : cases) {
        int code = -1;
        const TPageLineTrackObject *staff = line.HitTestHandles(c.zoom, c.y, code);
        EXPECT_EQ(code, c.code) << c.y << " at " << c.zoom;
        EXPECT_EQ(IndexOf(line, staff), c.staff) << c.y << " at " << c.zoom;
    }
    // One staff: the line's bottom is no handle.
    auto one = Tracks({{2, 0, 100, 0, 150, 60, 40}});
    TPageLineObject single(1, 0, nullptr, one.get(), nullptr, 0, 1000, 1200, 1.0);
    int code = -1;
    EXPECT_EQ(single.HitTestHandles(1.0, 2200, code), nullptr);
    EXPECT_EQ(code, lhNone);
}

TEST(PageLineHit, BarAndStaff)
{
    TLineRig rig;
    TBarInfoObject &middle = *rig.line.BarInfos->Items(1);
    // In mode 0 the first line reaches less than 130 above its top, so 871 hits and 870 misses,
    // and the last line less than 200 below its end at 1900. Mode 1 goes further, as y 500 shows,
    // but still needs the first or last flag.
    struct TCase {
        int32_t x, y;
        int mode;
        bool first, last;
        bool found;
        int bar, staff, zone;
        bool wideHeader = false;
    } cases[] = {
        {450, 1300, 0, false, false, true, 1, 1, bzInside},
        {415, 1300, 0, false, false, true, 1, 1, bzHeader},
        {416, 1300, 0, false, false, true, 1, 1, bzInside},
        {781, 1300, 0, false, false, true, 1, 1, bzEnd},
        {780, 1300, 0, false, false, true, 1, 1, bzInside},
        // A wide header (70 + 30) reaches 60 in; a right offset of 50 counts.
        {459, 1300, 0, false, false, true, 1, 1, bzHeader, true},
        {460, 1300, 0, false, false, true, 1, 1, bzInside, true},
        {751, 1300, 0, false, false, true, 1, 1, bzEnd, true},
        // Above and below the line.
        {450, 990, 0, false, false, false, -1, -1, bzNone},
        {450, 990, 0, true, false, true, 1, 0, bzInside},
        {450, 871, 0, true, false, true, 1, 0, bzInside},
        {450, 870, 0, true, false, false, -1, -1, bzNone},
        {450, 2099, 0, false, true, true, 1, 2, bzInside},
        {450, 2100, 0, false, true, false, -1, -1, bzNone},
        // Inside the line but below the last staff: no staff.
        {450, 1800, 0, false, false, false, 1, -1, bzNone},
        // Mode 1 reaches past the first and last bars and staves.
        {1300, 1300, 1, false, false, true, 2, 1, bzEnd},
        {-50, 1300, 1, false, false, true, 0, 1, bzHeader},
        {450, 500, 1, true, false, true, 1, 0, bzInside},
        {450, 500, 1, false, false, false, -1, -1, bzNone},
        {450, 3000, 1, false, true, true, 1, 2, bzInside},
    };
    for (const auto &c : cases) {
        // All three offsets are set anew for each case, since the cases share one rig and a wide
        // header would otherwise reach the rows after it.
        middle.LeftOffset = c.wideHeader ? 70 : 0;
        middle.PreWidth = c.wideHeader ? 30 : 0;
        middle.RightOffset = c.wideHeader ? 50 : 0;
        TBarInfoObject *bar = nullptr;
        TPageLineTrackObject *staff = nullptr;
        int zone = -1;
        EXPECT_EQ(rig.line.HitTestBarAndStaff(c.x, c.y, bar, staff, zone, 1.0, c.mode, c.first, c.last), c.found)
            << c.x << "," << c.y << " mode " << c.mode;
        // The bar can be set even when the result is false: at y 1800 bar 1 is found but no staff.
        // Callers have to go by the return value.
        EXPECT_EQ(IndexOf(rig.line, bar), c.bar) << c.x << "," << c.y;
        EXPECT_EQ(IndexOf(rig.line, staff), c.staff) << c.x << "," << c.y;
        EXPECT_EQ(zone, c.zone) << c.x << "," << c.y;
    }
}

TEST(PageLineHit, BarAndStaffClamped)
{
    TLineRig rig;
    TBarInfoObject *bar = rig.line.BarInfos->First();
    TPageLineTrackObject *staff = rig.line.Staves.First();
    // Stands for a zone held from before; it must survive the two calls outside the line, as must
    // the bar.
    int zone = 7;
    // Outside the line only y is given back, limited to the line.
    EXPECT_EQ(rig.line.HitTestBarAndStaffClamped(450, 900, bar, staff, zone, 1.0), 1000);
    EXPECT_EQ(rig.line.HitTestBarAndStaffClamped(450, 2000, bar, staff, zone, 1.0), 1900);
    EXPECT_EQ(bar, rig.line.BarInfos->First());
    EXPECT_EQ(zone, 7);

    EXPECT_EQ(rig.line.HitTestBarAndStaffClamped(450, 1300, bar, staff, zone, 1.0), 1300);
    EXPECT_EQ(IndexOf(rig.line, bar), 1);
    EXPECT_EQ(IndexOf(rig.line, staff), 1);
    EXPECT_EQ(zone, bzInside);
    // Still within the line, so y comes back unchanged, but x is past the last bar and y below the
    // last staff's end at 1750. Here bar, staff and zone are cleared, whereas a point outside the
    // line leaves the bar and zone alone.
    EXPECT_EQ(rig.line.HitTestBarAndStaffClamped(1300, 1800, bar, staff, zone, 1.0), 1800);
    EXPECT_EQ(bar, nullptr);
    EXPECT_EQ(staff, nullptr);
    EXPECT_EQ(zone, bzNone);
}

} // namespace page_line_hit_test
