// The hit tests of a page: line buttons, a song bar's place and the line,
// bar and staff under the mouse, held or not.
#include "PageLineFixture.h"

#include "scorelayout/TPageList.h"

#include <gtest/gtest.h>

namespace page_hit_test {

using namespace pagelinetest;

namespace {

// Two lines of three staves (areas of 250 from the line's top) and three
// bars of 400 from x 0: song bars 1-3 on the line from y 1000 to 1900,
// song bars 4-6 on the line from y 2200 to 3100.
struct TPageRig {
    std::unique_ptr<TPrintTrackList> tracks = ThreeTracks();
    TPageObject page{1, 0, 0, 1000, 0, 0};
    TPageRig(int32_t secondTop = 2200)
    {
        page.AddLine(std::make_unique<TPageLineObject>(1, 0, Bars(3, 1, 0), tracks.get(), nullptr, 0, 1000, 900, 1.0));
        page.AddLine(
            std::make_unique<TPageLineObject>(4, 0, Bars(3, 4, 1152), tracks.get(), nullptr, 0, secondTop, 900, 1.0));
    }
    TPageLineObject *Line(int i) const { return page.GetLine(i); }
    TPageLineTrackObject *Staff(int line, int i) const { return Line(line)->Staves[i]; }
    TBarInfoObject *Bar(int line, int i) const { return Line(line)->BarInfos->Items(i); }
};

// Where something was found: line, bar and staff indices, -1 for none.
struct TWhere {
    int Line = -1, Bar = -1, Staff = -1;
    bool operator==(const TWhere &) const = default;
};

std::ostream &operator<<(std::ostream &o, const TWhere &w)
{
    return o << "line " << w.Line << " bar " << w.Bar << " staff " << w.Staff;
}

TWhere WhereOf(const TPageObject &page, const TPageLineObject *line, const TBarInfoObject *bar,
               const TPageLineTrackObject *staff)
{
    TWhere w;
    for (int i = 0; i < page.Lines->Count(); ++i)
        if (page.GetLine(i) == line) {
            w.Line = i;
            w.Bar = bar ? line->BarInfos->IndexOf(bar) : -1;
            w.Staff = staff ? line->Staves.IndexOf(staff) : -1;
        }
    return w;
}

} // namespace

TEST(PageHit, FindBarByNumber)
{
    TPageRig rig;
    struct TCase {
        int32_t songBar;
        int staffIndex;
        bool found;
        TWhere where;
    } cases[] = {
        {1, 0, true, {0, 0, 0}}, {5, 1, true, {1, 1, 1}}, {6, 2, true, {1, 2, 2}}, {7, 0, false, {}}, {0, 0, false, {}},
    };
    for (const auto &c : cases) {
        TBarInfoObject *bar = nullptr;
        TPageLineTrackObject *staff = nullptr;
        TPageLineObject *line = nullptr;
        EXPECT_EQ(rig.page.FindBarByNumber(c.songBar, c.staffIndex, bar, staff, line), c.found) << c.songBar;
        EXPECT_EQ(WhereOf(rig.page, line, bar, staff), c.where) << c.songBar;
    }
    TPageObject empty;
    empty.Lines.reset();
    TBarInfoObject *bar = nullptr;
    TPageLineTrackObject *staff = nullptr;
    TPageLineObject *line = nullptr;
    EXPECT_FALSE(empty.FindBarByNumber(1, 0, bar, staff, line));
}

// The button block left of each line's first staff line: 50 x 54 units at
// scale 1, from (left, line top + first staff offset + yFirst).
TEST(PageHit, LineButtons)
{
    TPageRig rig;
    struct TCase {
        int32_t x, y;
        double scale, zoom;
        bool found;
        int line, button;
        int32_t top;
    } cases[] = {
        // Line 0's block from (10, 1100) to (60, 1154).
        {10, 1100, 1, 1, true, 0, 1, 1100},
        {34, 1117, 1, 1, true, 0, 1, 1100},
        {35, 1117, 1, 1, false, -1, -1, 0}, // right of button 1, above button 2
        {35, 1118, 1, 1, true, 0, 2, 1100},
        {59, 1135, 1, 1, true, 0, 2, 1100},
        {60, 1120, 1, 1, false, -1, -1, 0}, // past the block
        {10, 1125, 1, 1, false, -1, -1, 0}, // left, between buttons 1 and 3
        {10, 1136, 1, 1, true, 0, 3, 1100},
        {34, 1153, 1, 1, true, 0, 3, 1100},
        {34, 1154, 1, 1, false, -1, -1, 0},
        {9, 1100, 1, 1, false, -1, -1, 0},
        {10, 1099, 1, 1, false, -1, -1, 0},
        {10, 2300, 1, 1, true, 1, 1, 2300},
        // Scale 2 halves the block (cut toward zero): 25 x 27, buttons 12 x 9.
        {21, 1108, 2, 1, true, 0, 1, 1100},
        {22, 1108, 2, 1, false, -1, -1, 0},
        {34, 1110, 2, 1, true, 0, 2, 1100},
        {35, 1110, 2, 1, false, -1, -1, 0},
        // Zoom moves the block with the staff: 1000 + 100 x 2.
        {10, 1200, 1, 2, true, 0, 1, 1200},
        {10, 1100, 1, 2, false, -1, -1, 0},
    };
    for (const auto &c : cases) {
        TLineButtonHit hit;
        hit.LineIndex = 99;
        rig.page.HitTestLineButtons(c.x, c.y, 10, c.scale, c.zoom, hit);
        EXPECT_EQ(hit.Found, c.found) << c.x << "," << c.y << " scale " << c.scale;
        EXPECT_EQ(hit.LineIndex, c.line) << c.x << "," << c.y;
        EXPECT_EQ(hit.Button, c.button) << c.x << "," << c.y;
        if (c.found) {
            EXPECT_EQ(hit.Left, 10);
            EXPECT_EQ(hit.Top, c.top) << c.x << "," << c.y;
        }
    }
    // Two lines at one height: every line is tried and the last one wins.
    TPageRig stacked(1000);
    TLineButtonHit hit;
    stacked.page.HitTestLineButtons(10, 1100, 10, 1, 1, hit);
    EXPECT_TRUE(hit.Found);
    EXPECT_EQ(hit.LineIndex, 1);
}

TEST(PageHit, FindTrackAt)
{
    TPageRig rig;
    struct TCase {
        int32_t x, y;
        int mode;
        bool found;
        TWhere where;
        int code;
    } cases[] = {
        {450, 1300, TrackHitExact, true, {0, 1, 1}, bzInside},
        {450, 2500, TrackHitExact, true, {1, 1, 1}, bzInside},
        {10, 2500, TrackHitExact, true, {1, 0, 1}, bzHeader},
        // Above the first line: it reaches 130 up; the first staff.
        {450, 900, TrackHitExact, true, {0, 1, 0}, bzInside},
        // Between the lines: neither takes it; the last line was asked last.
        {450, 2000, TrackHitExact, false, {1, -1, -1}, bzNone},
        // Right of every bar: only the reaching mode finds the last bar.
        {1300, 1300, TrackHitExact, false, {1, -1, -1}, bzNone},
        {1300, 1300, TrackHitReaching, true, {0, 2, 1}, bzEnd},
        {450, 500, TrackHitReaching, true, {0, 1, 0}, bzInside},
        {450, 4000, TrackHitReaching, true, {1, 1, 2}, bzInside},
    };
    for (const auto &c : cases) {
        TPageLineObject *line = nullptr;
        TBarInfoObject *bar = nullptr;
        TPageLineTrackObject *staff = nullptr;
        int code = -1;
        EXPECT_EQ(rig.page.FindTrackAt(c.x, c.y, line, bar, staff, code, 1.0, 1, c.mode), c.found)
            << c.x << "," << c.y << " mode " << c.mode;
        EXPECT_EQ(WhereOf(rig.page, line, bar, staff), c.where) << c.x << "," << c.y << " mode " << c.mode;
        EXPECT_EQ(code, c.code) << c.x << "," << c.y;
    }
    TPageObject empty;
    TPageLineObject *line = empty.GetLine(0);
    TBarInfoObject *bar = nullptr;
    TPageLineTrackObject *staff = nullptr;
    int code = -1;
    EXPECT_FALSE(empty.FindTrackAt(450, 1300, line, bar, staff, code, 1.0, 1, TrackHitExact));
    EXPECT_EQ(line, nullptr);
}

// Staff areas of line 0: 1000-1250, 1250-1500, 1500-1750 with their top
// lines 100 lower; line 1 the same from 2200.
TEST(PageHit, FindTrackAtRefinedKeepsTheHeldStaffUntilThePointIsWellInsideAnother)
{
    struct TCase {
        const char *what;
        TWhere held; // line -1: nothing held
        int32_t x, y;
        bool exact;
        TWhere result;
        bool grandStaff = false;
    } cases[] = {
        {"nothing held takes what lies under the point", {}, 450, 1300, false, {0, 1, 1}},
        {"nothing under the point changes nothing", {0, 1, 0}, 450, 2000, false, {0, 1, 0}},
        {"exact reaches past the last bar", {}, 1300, 1300, true, {0, 2, 1}},
        {"without exact nothing lies past the last bar", {}, 1300, 1300, false, {}},
        // Downwards: the lower staff takes over below its top line.
        {"the area above the next staff's lines keeps the held staff", {0, 1, 0}, 450, 1350, false, {0, 1, 0}},
        {"past the next staff's top line it takes over", {0, 1, 0}, 450, 1351, false, {0, 1, 1}},
        // Upwards: the upper staff takes over above its line's end.
        {"below the upper staff's lines keeps the held staff", {0, 1, 1}, 450, 1180, false, {0, 1, 1}},
        {"on the upper staff's lines it takes over", {0, 1, 1}, 450, 1179, false, {0, 1, 0}},
        {"a grand staff above reaches over its second staff", {0, 1, 1}, 450, 1229, false, {0, 1, 0}, true},
        // Another bar under the point: its result is taken as it is.
        {"another bar takes the fresh staff", {0, 1, 0}, 850, 1300, false, {0, 2, 1}},
        // Another line under the point: the held staff's height is asked.
        {"another line keeps the held staff's line", {0, 1, 2}, 450, 2250, false, {0, 1, 2}},
        {"in another bar of the held staff's line", {0, 1, 2}, 850, 2250, false, {0, 2, 2}},
        {"well inside the other line's staff it takes over", {0, 1, 2}, 450, 2301, false, {1, 1, 0}},
    };
    for (const auto &c : cases) {
        TPageRig rig;
        if (c.grandStaff) {
            TPageLineTrackObject &upper = *rig.Staff(0, 0);
            upper.Clef = 1;
            upper.ySec = 50;
        }
        TPageLineObject *line = c.held.Line >= 0 ? rig.Line(c.held.Line) : nullptr;
        TBarInfoObject *bar = c.held.Line >= 0 ? rig.Bar(c.held.Line, c.held.Bar) : nullptr;
        TPageLineTrackObject *staff = c.held.Line >= 0 ? rig.Staff(c.held.Line, c.held.Staff) : nullptr;
        int code = -1;
        rig.page.FindTrackAtRefined(c.x, c.y, line, bar, staff, code, 1.0, c.exact);
        EXPECT_EQ(WhereOf(rig.page, line, bar, staff), c.result) << c.what;
    }
}

} // namespace page_hit_test
