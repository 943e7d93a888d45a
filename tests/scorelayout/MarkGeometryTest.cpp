// The geometry of a selection: boxes of text and symbol marks, group
// bounds with their handles, the handle and slur-point hit tests, and the
// scales of a resize.  Coordinates are page units throughout.
#include "scorelayout/TMarkedList.h"

#include "FixedMarkMeasurer.h"
#include "scorelayout/TFreeDrawMainObject.h"
#include "scorelayout/TNoteItem.h"
#include "song/TGraficCharCounter.h"
#include "song/TNoteCounterColl.h"
#include "song/TStrCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace mark_geometry_test {

namespace {

class MarkGeometry : public ::testing::Test {
protected:
    TStrCounter *Text(std::string text)
    {
        auto &e = FTexts.emplace_back(TStrCounter::CreateAt(0));
        e->Text = std::move(text);
        return e.get();
    }
    TGraficCharCounter *Symbol(uint8_t code, int32_t lengthT = 0, int32_t val2 = 0)
    {
        auto &e = FSymbols.emplace_back(std::make_unique<TGraficCharCounter>());
        e->Char = code;
        e->LengthT = lengthT;
        e->Val2 = uint32_t(val2);
        return e.get();
    }
    static TSymbolMsgInfos Hit(TStrCounter *text)
    {
        TSymbolMsgInfos info;
        info.Obj.Text = TEventRef<TStrCounter>(text);
        return info;
    }
    static TSymbolMsgInfos Hit(TGraficCharCounter *symbol)
    {
        TSymbolMsgInfos info;
        info.Obj.Symbol = TEventRef<TGraficCharCounter>(symbol);
        return info;
    }
    TFreeDrawMainObject *PageObject(int32_t x, int32_t y, int32_t w, int32_t h)
    {
        return FPage.emplace_back(std::make_unique<TFreeDrawMainObject>(x, y, w, h, "")).get();
    }
    // A note mark at the tick with the key; the note's item is kept here.
    TMarkedNotenObj *MarkNote(TMarkedList &list, int32_t tick, uint8_t key)
    {
        auto &item = FItems.emplace_back(std::make_unique<TNoteItem>());
        item->Tick = tick;
        item->Key = key;
        TSymbolMsgInfos info;
        info.Tick = tick;
        info.Note = TEventRef<TNoteItem>(item.get());
        info.EventList = &FNotes;
        TMarkedNotenObj *note = list.ToggleNoteMark(info, false);
        note->Key = key;
        return note;
    }
    // Page objects that span 100 to 200 across and 50 to 150 down.
    void MarkSpanningPageObjects()
    {
        FList.ToggleFreeObject(PageObject(100, 50, 40, 60), false);
        FList.ToggleFreeObject(PageObject(150, 90, 50, 60), false);
    }

    std::vector<std::unique_ptr<TStrCounter>> FTexts;
    std::vector<std::unique_ptr<TGraficCharCounter>> FSymbols;
    std::vector<std::unique_ptr<TFreeDrawMainObject>> FPage;
    std::vector<std::unique_ptr<TNoteItem>> FItems;
    TNoteCounterColl FNotes;
    TFixedMarkMeasurer FMeasurer;
    TMarkedList FList;
};

std::tuple<int32_t, int32_t, int32_t, int32_t> Bounds(const TMarkedList &l)
{
    return {l.BoundsLeft, l.BoundsTop, l.BoundsRight, l.BoundsBottom};
}

std::tuple<int32_t, int32_t, int32_t, int32_t> Area(const TMarkArea &a) { return {a.X, a.Y, a.Width, a.Height}; }

} // namespace

// ---- group bounds and handles ----------------------------------------------

TEST_F(MarkGeometry, PageObjectsGiveGroupBoundsWithAllHandles)
{
    MarkSpanningPageObjects();
    EXPECT_TRUE(FList.BoundsActive);
    EXPECT_EQ(FList.HandleFlags, mhGroup);
    EXPECT_EQ(Bounds(FList), std::make_tuple(100, 50, 200, 150));

    // Unmarking one page object shrinks the bounds, the last one ends them.
    FList.ToggleFreeObject(FPage[1].get(), true);
    EXPECT_EQ(Bounds(FList), std::make_tuple(100, 50, 140, 110));
    FList.ToggleFreeObject(FPage[0].get(), true);
    EXPECT_FALSE(FList.BoundsActive);
    EXPECT_EQ(FList.HandleFlags, TMarkedList::DefaultHandleFlags);
}

TEST_F(MarkGeometry, UpdateBoundsWithoutAnyBoxLeavesThemOff)
{
    MarkNote(FList, 0, 60); // a note mark has no box until its event is known
    auto event = MakePooled<TMidiMsg>(0x90, 60, 100);
    int index = 0;
    FList.MarkMidiEvent(0, event.get(), nullptr, false, index);
    FList.BoundsActive = true;
    FList.HandleFlags = mhGroup;
    FList.UpdateBounds();
    EXPECT_FALSE(FList.BoundsActive);
    EXPECT_EQ(FList.HandleFlags, 1);
}

// Corners first, then the left, right, top and bottom middles; a rectangle
// holds its left and right edge and its top edge, not its bottom edge.
TEST_F(MarkGeometry, HitTestHandlesOfAGroup)
{
    MarkSpanningPageObjects();
    const struct {
        int32_t x, y;
        uint8_t code;
    } cases[] = {
        {97, 47, ssm_GHotSpot_lt},   {202, 47, ssm_GHotSpot_rt},  {202, 152, ssm_GHotSpot_lb},
        {97, 152, ssm_GHotSpot_rb},  {97, 100, ssm_GHotSpot_lm},  {150, 47, ssm_GHotSpot_tm},
        {202, 100, ssm_GHotSpot_rm}, {150, 152, ssm_GHotSpot_bm}, {150, 100, ssm_None},
        {100, 100, ssm_GHotSpot_lm}, // on the left edge: the middle's right edge is inclusive
        {205, 150, ssm_GHotSpot_lb}, // code 3 is the right-bottom corner
        {202, 155, ssm_None},        // the bottom edge is exclusive
        {95, 45, ssm_GHotSpot_lt},   {94, 45, ssm_None},          {97, 102, ssm_None},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(FList.HitTestHandles(c.x, c.y, 5, true), c.code);
    }
    EXPECT_EQ(FList.Count(), 2); // a handle hit keeps the marks
}

TEST_F(MarkGeometry, SingleStretchableSymbolHandles)
{
    const struct {
        uint8_t code;
        int32_t lengthT;
        int32_t val2;
        uint16_t flags; // 0: no bounds
    } cases[] = {
        {161, 0, 0, mhRight},
        {162, -5, 0, mhRight},
        {186, -1, 0, mhRight},
        {188, 0, 0, mhRight},
        {180, 0, 0, mhBottom},
        {180, -1, 0, mhTop},
        {185, 9, 0, mhBottom},
        {189, 0, 0, mhRight},
        {194, -1, 0, mhLeft},
        {195, 0, 0, mhRight | mhBottom},
        {209, -1, -1, mhLeft | mhTop},
        {200, 3, -2, mhRight | mhTop},
        {160, 0, 0, 0},
        {179, 0, 0, 0},
        {210, 0, 0, 0},
        {32, 0, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.code));
        TMarkedList list;
        list.HandleFlags = 0x3FF;
        TSymbolMsgInfos info = Hit(Symbol(c.code, c.lengthT, c.val2));
        info.AnchorX = 300;
        info.AnchorY = 40;
        list.MarkSymbolObject(info, ssm_Symbol, 1.0, false, mkSymbol);
        EXPECT_EQ(list.BoundsActive, c.flags != 0);
        if (c.flags != 0) {
            EXPECT_EQ(list.HandleFlags, c.flags);
            const auto [left, top, right, bottom] = Bounds(list);
            if (c.code >= 180 && c.code <= 185) {
                EXPECT_EQ(Bounds(list), std::make_tuple(300, 40, 310, 50)); // an unmeasured code's 10 x 10 box
            } else {
                // Drawn over time from the anchor; not yet laid out, so no width.
                EXPECT_EQ(left, 300);
                EXPECT_GT(right, left);
                EXPECT_LT(top, 40);
                EXPECT_GT(bottom, 40);
            }
        }
    }
}

TEST_F(MarkGeometry, OnlyOneSymbolMarkHasHandles)
{
    FList.MarkSymbolObject(Hit(Symbol(180)), ssm_Symbol, 1.0, false, mkSymbol);
    EXPECT_TRUE(FList.BoundsActive);
    FList.MarkSymbolObject(Hit(Symbol(180)), ssm_GlobalSymbol, 1.0, false, mkGlobalSymbol);
    EXPECT_FALSE(FList.BoundsActive);
    // Toggling the second off runs the handles again: the first has them.
    const TSymbolMsgInfos second = *FList[1]->GetInfo();
    FList.MarkSymbolObject(second, ssm_GlobalSymbol, 1.0, true, mkGlobalSymbol);
    EXPECT_EQ(FList.Count(), 1);
    EXPECT_TRUE(FList.BoundsActive);
    // A single text mark has no handles.
    TMarkedList texts;
    texts.MarkTextObject(FMeasurer, Hit(Text("x")), 0, 1.0, false, 10, 0, "", mkChord);
    texts.UpdateSingleSymbolHandles();
    EXPECT_FALSE(texts.BoundsActive);
}

// Code 180 drawn upwards: only the top middle exists, so the hit test knows
// nothing but code 6.
TEST_F(MarkGeometry, UpwardSymbolAnswersOnlyTheTopMiddle)
{
    TSymbolMsgInfos info = Hit(Symbol(180, -1));
    info.AnchorX = 100;
    info.AnchorY = 50;
    FList.MarkSymbolObject(info, ssm_Symbol, 1.0, false, mkSymbol);
    ASSERT_EQ(FList.HandleFlags, mhTop);
    std::set<int> codes;
    for (int32_t y = 30; y <= 70; ++y)
        for (int32_t x = 80; x <= 130; ++x)
            codes.insert(FList.HitTestHandles(x, y, 5, false));
    EXPECT_EQ(codes, (std::set<int>{ssm_None, ssm_GHotSpot_tm}));
    EXPECT_EQ(FList.HitTestHandles(105, 47, 5, false), ssm_GHotSpot_tm);
}

// With several middle bits the later test wins where two rectangles meet.
TEST_F(MarkGeometry, LaterMiddleHandleWinsWithoutGroupBit)
{
    FList.BoundsActive = true;
    FList.BoundsLeft = 0, FList.BoundsTop = 0, FList.BoundsRight = 0, FList.BoundsBottom = 0;
    FList.HandleFlags = mhSideMiddles;
    // All four middles of an empty box meet around the origin.
    EXPECT_EQ(FList.HitTestHandles(0, 0, 4, false), ssm_GHotSpot_bm);
    FList.HandleFlags = mhLeftAndRight;
    EXPECT_EQ(FList.HitTestHandles(0, 0, 4, false), ssm_GHotSpot_rm);
    FList.HandleFlags = mhLeft;
    EXPECT_EQ(FList.HitTestHandles(0, 0, 4, false), ssm_GHotSpot_lm);
    FList.HandleFlags = mhTopAndBottom;
    EXPECT_EQ(FList.HitTestHandles(0, -1, 4, false), ssm_GHotSpot_tm);
    FList.HandleFlags = TMarkedList::DefaultHandleFlags;
    EXPECT_EQ(FList.HitTestHandles(0, 0, 4, false), ssm_None);
}

// ---- slur points ------------------------------------------------------------

TEST_F(MarkGeometry, SlurPointHitKeepsOnlyItsNote)
{
    MarkNote(FList, 0, 60);
    TMarkedNotenObj *slurred = MarkNote(FList, 480, 64);
    MarkNote(FList, 960, 67);
    FList.MarkTextObject(FMeasurer, Hit(Text("la")), 0, 1.0, false, 10, 0, "", mkLyric);
    FList.UpdateSingleSymbolHandles(); // the bounds are off with notes marked
    ASSERT_FALSE(FList.BoundsActive);
    const std::array<TSlurPoint, 4> points{{{250, 60}, {270, 70}, {300, 80}, {330, 60}}};
    FList.StoreBowPoints(nullptr, 480, 7, 8, 64, points, false, false);
    const std::array<TSlurPoint, 4> second{{{400, 10}, {410, 10}, {420, 10}, {430, 10}}};
    FList.StoreBowPoints(nullptr, 480, 9, 10, 64, second, false, true);

    EXPECT_EQ(FList.HitTestHandles(302, 82, 7, false), ssm_BowHotSpot2);
    EXPECT_EQ(FList.HitTestHandles(297, 77, 7, false), ssm_BowHotSpot2);
    EXPECT_EQ(FList.HitTestHandles(302, 83, 7, false), ssm_None); // bottom edge exclusive
    EXPECT_EQ(FList.HitTestHandles(421, 9, 7, false), ssm_Bow2HotSpot2);
    EXPECT_EQ(FList.HitTestHandles(500, 500, 7, true), ssm_None);
    EXPECT_EQ(FList.Count(), 4); // no hit or no keep-only: every mark stays

    FItems[0]->Marked = 1;
    EXPECT_EQ(FList.HitTestHandles(302, 82, 7, true), ssm_BowHotSpot2);
    ASSERT_EQ(FList.Count(), 1);
    EXPECT_EQ(FList[0], slurred);
    EXPECT_EQ(FItems[0]->Marked, 0); // the others' flags are cleared
    EXPECT_EQ(FTexts[0]->Marked, 0);
}

TEST_F(MarkGeometry, StoreBowPointsFindsTheNote)
{
    TMarkedNotenObj *first = MarkNote(FList, 480, 60);
    TMarkedNotenObj *second = MarkNote(FList, 480, 62);
    const std::array<TSlurPoint, 4> points{{{1, 2}, {3, 4}, {5, 6}, {7, 8}}};

    // By the tick and key given; the values go with them.
    FList.StoreBowPoints(nullptr, 480, 11, 12, 62, points, false, false);
    EXPECT_EQ(second->Info.Bow1, points);
    EXPECT_EQ(second->Info.BowParams, (std::array<int32_t, 4>{480, 11, 62, 12}));
    EXPECT_EQ(first->Info.BowParams, (std::array<int32_t, 4>{-1, -1, -1, -1}));

    // By the item's own tick and key (its event's key when it has one); the
    // parameters are still those of the call.
    TNoteItem item;
    item.Tick = 480;
    item.Key = 99;
    auto on = MakePooled<TMidiMsg>(0x90, 60, 100);
    item.SetEvent(on.get());
    FList.StoreBowPoints(&item, 7, 1, 2, 3, points, true, true);
    EXPECT_EQ(first->Info.Bow2, points);
    EXPECT_EQ(first->Info.BowParams, (std::array<int32_t, 4>{7, 1, 3, 2}));
    // No note of that tick and key: nothing changes.
    const auto before = second->Info.Bow2;
    FList.StoreBowPoints(nullptr, 481, 0, 0, 62, points, false, true);
    EXPECT_EQ(second->Info.Bow2, before);
}

// ---- resizing -----------------------------------------------------------------

TEST_F(MarkGeometry, ComputeResizeScale)
{
    const struct {
        const char *name;
        int32_t w, h;
        uint8_t code;
        int32_t dx, dy;
        double xs, ys;
        int32_t fx, fy;
        int32_t dxAfter, dyAfter;
    } cases[] = {
        // Bounds from (10, 20) to (10 + w, 20 + h).
        {"left-top corner scales evenly by the smaller", 100, 50, ssm_GHotSpot_lt, 20, 5, 1.1, 1.1, 110, 70, 20, 5},
        {"right-top corner", 100, 50, ssm_GHotSpot_rt, -20, 10, 1.2, 1.2, 10, 70, -20, 10},
        {"code 3: right-bottom corner, left-top fixed", 100, 50, ssm_GHotSpot_lb, -50, -10, 1.2, 1.2, 10, 20, -50, -10},
        {"code 4: left-bottom corner, right-top fixed", 100, 50, ssm_GHotSpot_rb, 50, -50, 1.5, 1.5, 110, 20, 50, -50},
        {"left middle keeps the height", 100, 50, ssm_GHotSpot_lm, 30, 40, 1.3, 1, 110, 20, 30, 0},
        {"top middle keeps the width", 100, 50, ssm_GHotSpot_tm, 30, 25, 1, 1.5, 10, 70, 0, 25},
        {"right middle doubles", 100, 50, ssm_GHotSpot_rm, -100, 7, 2, 1, 10, 20, -100, 0},
        {"bottom middle", 100, 50, ssm_GHotSpot_bm, 3, -25, 1, 1.5, 10, 20, 0, -25},
        {"left middle to nothing: 0 becomes 1", 100, 50, ssm_GHotSpot_lm, -100, 0, 1, 1, 110, 20, -100, 0},
        {"past the fixed point stays negative", 100, 50, ssm_GHotSpot_rm, 150, 0, -0.5, 1, 10, 20, 150, 0},
        {"a flat box keeps its height", 100, 0, ssm_GHotSpot_bm, 0, -30, 1, 1, 10, 20, 0, -30},
        {"no handle: no fixed point", 100, 50, ssm_None, 10, 10, 1.1, 1.2, 0, 0, 10, 10},
        {"a slur point: no fixed point", 100, 50, ssm_BowHotSpot0, 10, 10, 1.1, 1.2, 0, 0, 10, 10},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TMarkedList list;
        list.BoundsLeft = 10, list.BoundsTop = 20, list.BoundsRight = 10 + c.w, list.BoundsBottom = 20 + c.h;
        int32_t dx = c.dx, dy = c.dy;
        const TResizeScale s = list.ComputeResizeScale(c.code, dx, dy);
        EXPECT_DOUBLE_EQ(s.XScale, c.xs);
        EXPECT_DOUBLE_EQ(s.YScale, c.ys);
        EXPECT_EQ(s.FixedX, c.fx);
        EXPECT_EQ(s.FixedY, c.fy);
        EXPECT_EQ(dx, c.dxAfter);
        EXPECT_EQ(dy, c.dyAfter);
    }
}

// The preview takes the drag in pixels: at zoom 0.5, 25 pixels are 50 units.
TEST_F(MarkGeometry, ResizePreviewScaleFromPixels)
{
    FList.BoundsLeft = 0, FList.BoundsTop = 0, FList.BoundsRight = 100, FList.BoundsBottom = 100;
    const TResizeScale s = FList.ResizePreviewScale(ssm_GHotSpot_rm, 0.5, -25, 10);
    EXPECT_DOUBLE_EQ(s.XScale, 1.5);
    EXPECT_DOUBLE_EQ(s.YScale, 1.0);
    // Half a unit rounds to the even neighbour.
    EXPECT_DOUBLE_EQ(FList.ResizePreviewScale(ssm_GHotSpot_rm, 2.0, -5, 0).XScale, 1.02);
    EXPECT_DOUBLE_EQ(FList.ResizePreviewScale(ssm_GHotSpot_rm, 2.0, -3, 0).XScale, 1.02);
}

TEST_F(MarkGeometry, ScaledRect)
{
    TMarkedSymbolObj mark(mkSymbol, TSymbolMsgInfos{});
    mark.Box = {10, 20, 5, 8};
    auto edges = [&](double xs, double ys, int32_t fx, int32_t fy) {
        const TMarkEdges e = TMarkedList::ScaledRect(mark, TResizeScale{xs, ys, fx, fy});
        return std::make_tuple(e.Left, e.Top, e.Right, e.Bottom);
    };
    EXPECT_EQ(edges(1.0, 1.0, 500, 500), std::make_tuple(10, 20, 15, 28)); // scale 1 ignores the fixed point
    EXPECT_EQ(edges(1.5, 1.0, 0, 0), std::make_tuple(15, 20, 22, 28));     // 22.5 rounds to 22
    EXPECT_EQ(edges(1.0, 0.5, 0, 20), std::make_tuple(10, 20, 15, 24));
    EXPECT_EQ(edges(-1.0, 1.0, 10, 0), std::make_tuple(10, 20, 5, 28)); // mirrored past the fixed point
}

// ---- boxes of the entries ---------------------------------------------------

TEST_F(MarkGeometry, EntryBoundsAndHitTests)
{
    TStrCounter *text = Text("la");
    TGraficCharCounter *symbol = Symbol(32);
    FList.MarkTextObject(FMeasurer, Hit(text), 0, 1.0, false, 10, 0, "", mkLyric);
    FList.MarkSymbolObject(Hit(symbol), ssm_Symbol, 1.0, false, mkSymbol);
    FList.ToggleFreeObject(PageObject(500, 500, 20, 10), false);
    auto &lyric = static_cast<TMarkedStringObj &>(*FList[0]);
    auto &sym = static_cast<TMarkedSymbolObj &>(*FList[1]);
    lyric.Box = {0, 0, 10, 10};
    sym.Box = {5, 5, 10, 10};

    TMarkEdges e;
    ASSERT_TRUE(lyric.GetBounds(e));
    EXPECT_EQ(std::make_tuple(e.Left, e.Top, e.Right, e.Bottom), std::make_tuple(0, 0, 10, 10));
    EXPECT_TRUE(lyric.HitTest(10, 9));
    EXPECT_FALSE(lyric.HitTest(10, 10)); // bottom edge exclusive
    EXPECT_FALSE(lyric.HitTest(11, 5));
    // The first entry in list order whose box holds the point.
    EXPECT_EQ(FList.FindHitEntry(7, 7), &lyric);
    EXPECT_EQ(FList.FindHitEntry(12, 12), &sym);
    // A page object is hit one unit around its rectangle, bottom included.
    EXPECT_EQ(FList.FindHitEntry(499, 511), FList[2]);
    EXPECT_EQ(FList.FindHitEntry(521, 499), FList[2]);
    EXPECT_EQ(FList.FindHitEntry(522, 505), nullptr);
    ASSERT_TRUE(FList[2]->GetBounds(e));
    EXPECT_EQ(std::make_tuple(e.Left, e.Top, e.Right, e.Bottom), std::make_tuple(500, 500, 520, 510));

    // Gone objects have no box; a page-object mark without an object is
    // never hit.
    FTexts.clear();
    FSymbols.clear();
    EXPECT_FALSE(lyric.GetBounds(e));
    EXPECT_FALSE(sym.GetBounds(e));
    TMarkedFreeGlobalObj none(nullptr);
    EXPECT_FALSE(none.GetBounds(e));
    EXPECT_FALSE(none.HitTest(0, 0));
    TMarkedMidiObj midi(0, nullptr, nullptr);
    EXPECT_FALSE(midi.GetBounds(e));
    EXPECT_FALSE(midi.HitTest(0, 0));
}

// ---- measuring ----------------------------------------------------------------

TEST_F(MarkGeometry, MeasureTextByKind)
{
    const struct {
        const char *name;
        uint8_t kind;
        std::string text;
        double zoom;
        bool extension;
        int32_t deltaX, deltaY; // the chord's shift for layout 2
        bool macro;
        std::tuple<int32_t, int32_t, int32_t, int32_t> box; // before anchors and offsets
    } cases[] = {
        // "Am7": 18 wide, 20 high; X = -13 - Rnd(0.18 x 18 = 3.24); Y -2, height -6.
        {"chord", mkChord, "Am7", 1.0, false, 0, 0, false, {-16, -2, 18, 14}},
        // The part before "@" is centred; the whole text (42 wide) gives the share.
        {"chord with a guitar code", mkChord, "Am7@x02", 1.0, false, 0, 0, false, {-13 - 8, -2, 18, 14}},
        // Shifted by Rnd(dx zoom), Rnd(dy zoom) at zoom 1.5: 10.5 -> 10, -4.5 -> -4.
        {"shifted chord", mkChord, "C", 1.5, false, 7, -3, false, {-20 - 1 + 10, -2 - 4, 6, 14}},
        // X = -13 - Rnd(4.32) = -17; v = 80 + 17 = 97 widens and heightens the box.
        {"extended chord", mkChord, "C7@9", 1.0, true, 0, 0, false, {-17, 0, 97, 117}},
        {"extension flag without @", mkChord, "C7", 1.0, true, 0, 0, false, {-15, -2, 12, 14}},
        {"lyric", mkLyric, "love", 2.0, false, 0, 0, false, {-12, 0, 24, 20}},
        {"karaoke", mkKaraoke, "abc", 1.0, false, 0, 0, false, {-9, 0, 18, 20}},
        {"track text in its own font", mkTrackText, "Intro", 2.0, false, 0, 0, false, {0, -40, 60, 40}},
        // The macro's 20 x 20 at zoom 1.125 is Rnd(22.5) = 22 (half to even).
        {"graphic macro", mkMacro, "m", 1.125, false, 0, 0, true, {0, -22, 22, 22}},
        {"text without a macro", mkMacro, "m", 1.125, false, 0, 0, false, {0, 0, 0, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TStrCounter *event = Text(c.text);
        if (c.deltaX != 0 || c.deltaY != 0) {
            event->Attributes = std::make_unique<TAttributeList>();
            event->Attributes->MoveOffset(2, c.deltaX, c.deltaY);
        }
        if (c.macro)
            event->Macro = std::make_unique<TMacroObject>();
        TSymbolMsgInfos info = Hit(event);
        info.ChordExtension = c.extension;
        TMarkedStringObj mark(c.kind, info);
        TMarkedList::MeasureText(mark, FMeasurer, 2, c.zoom);
        EXPECT_EQ(Area(mark.Box), c.box);

        // Anchors, offsets (truncated after the zoom) and the extra height.
        info.AnchorX = 100;
        info.AnchorY = 200;
        info.OffsetX = 3;
        info.OffsetY = -3;
        info.ExtraHeight = 5;
        TMarkedStringObj placed(c.kind, info);
        TMarkedList::MeasureText(placed, FMeasurer, 2, c.zoom);
        const auto [x, y, w, h] = c.box;
        EXPECT_EQ(Area(placed.Box),
                  std::make_tuple(x + 100 + int32_t(3 * c.zoom), y + 200 + int32_t(-3 * c.zoom), w, h + 5));
    }
    // Without its text the mark keeps its box.
    TMarkedStringObj orphan(mkLyric, TSymbolMsgInfos{});
    TMarkedList::MeasureText(orphan, FMeasurer, 0, 1.0);
    EXPECT_EQ(Area(orphan.Box), std::make_tuple(10, 10, 10, 10));
}

// The layout's font size is zoomed, cut, then given for 96 dots per inch;
// a track text brings its own font.
TEST_F(MarkGeometry, MarkTextObjectSetsTheFontSize)
{
    const struct {
        int32_t size;
        double zoom;
        int32_t ppi;
        int32_t expected;
    } cases[] = {
        {13, 1.5, 96, 19},   // 19.5 is cut, not rounded
        {10, 1.25, 120, 10}, // 12 x 96 / 120 = 9.6
        {10, 1.0, 144, 7},   // 6.67
        {9, 1.0, 192, 4},    // 4.5 to the even neighbour
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expected);
        TFixedMarkMeasurer measurer;
        measurer.PixelsPerInch = c.ppi;
        TMarkedList list;
        list.MarkTextObject(measurer, Hit(Text("C")), 0, c.zoom, false, c.size, 3, "Serif", mkChord);
        ASSERT_EQ(measurer.Fonts.size(), 1u);
        EXPECT_EQ(measurer.Fonts[0].Size, c.expected);
        EXPECT_EQ(measurer.Fonts[0].Name, "Serif");
        EXPECT_EQ(measurer.Fonts[0].Style, 3);
    }
    TFixedMarkMeasurer measurer;
    TMarkedList list;
    list.MarkTextObject(measurer, Hit(Text("Intro")), 0, 1.0, false, 10, 0, "", mkTrackText);
    EXPECT_TRUE(measurer.Fonts.empty());
    EXPECT_EQ(measurer.GraphicTexts, (std::vector<std::string>{"Intro"}));
    EXPECT_EQ(Area(static_cast<TMarkedStringObj &>(*list[0]).Box), std::make_tuple(0, -20, 30, 20));
    // An existing mark is not measured again.
    list.MarkTextObject(measurer, Hit(FTexts.back().get()), 0, 1.0, false, 10, 0, "", mkTrackText);
    EXPECT_EQ(measurer.GraphicTexts.size(), 1u);
}

TEST_F(MarkGeometry, MeasureSymbolAndRemeasure)
{
    TSymbolMsgInfos info = Hit(Symbol(32));
    info.AnchorX = 100;
    info.AnchorY = 200;
    info.OffsetX = 5;
    info.OffsetY = -5;
    info.ExtraHeight = 3;
    FList.MarkSymbolObject(info, ssm_Symbol, 2.0, false, mkSymbol);
    // Code 32 spans -1..58 across and -62..58 down, at zoom 2.
    const auto &mark = static_cast<const TMarkedSymbolObj &>(*FList[0]);
    EXPECT_EQ(Area(mark.Box), std::make_tuple(-2 + 100 + 10, -124 + 200 - 10, 118, 240 + 3));

    info.Obj.Symbol = TEventRef<TGraficCharCounter>(Symbol(32));
    FList.MarkSymbolObject(info, ssm_GlobalSymbol, 2.0, false, mkGlobalSymbol);
    FList.RemeasureSymbols(1.0);
    EXPECT_EQ(Area(mark.Box), std::make_tuple(-1 + 100 + 5, -62 + 200 - 5, 59, 120 + 3));
    // Global symbols keep their box.
    EXPECT_EQ(Area(static_cast<const TMarkedSymbolObj &>(*FList[1]).Box), std::make_tuple(108, 66, 118, 243));

    // A mark without its symbol keeps its box.
    TMarkedSymbolObj orphan(mkSymbol, TSymbolMsgInfos{});
    TMarkedList::MeasureSymbol(orphan, 2.0);
    EXPECT_EQ(Area(orphan.Box), std::make_tuple(10, 10, 10, 10));
}

// A remeasured single stretchable symbol moves its handles with it.
TEST_F(MarkGeometry, RemeasureMovesTheHandles)
{
    TSymbolMsgInfos info = Hit(Symbol(161));
    info.AnchorX = 40;
    FList.MarkSymbolObject(info, ssm_Symbol, 1.0, false, mkSymbol);
    ASSERT_TRUE(FList.BoundsActive);
    auto &mark = static_cast<TMarkedSymbolObj &>(*FList[0]);
    mark.Info.AnchorX = 80;
    FList.RemeasureSymbols(1.0);
    EXPECT_TRUE(FList.BoundsActive);
    EXPECT_EQ(FList.BoundsLeft, 80);
    EXPECT_EQ(FList.HandleFlags, mhRight);
}

TEST_F(MarkGeometry, ScreenBoundsOnePixelOutside)
{
    MarkSpanningPageObjects();
    FList.UpdateScreenBounds(10, 0.5, 20);
    EXPECT_EQ(std::make_tuple(FList.ScreenX, FList.ScreenY, FList.ScreenWidth, FList.ScreenHeight),
              std::make_tuple(50 - 10 - 1, 25 - 20 - 1, 53, 53));
    // Rnd halves to even: 100 x 0.125 = 12.5 -> 12.
    FList.UpdateScreenBounds(0, 0.125, 0);
    EXPECT_EQ(std::make_tuple(FList.ScreenX, FList.ScreenWidth), std::make_tuple(12 - 1, 12 + 3));
}

TEST(MarkScreenFrame, HandleHitTolerance)
{
    EXPECT_EQ(HandleHitTolerance(1.0), 7);
    EXPECT_EQ(HandleHitTolerance(0.25), 25);
    EXPECT_EQ(HandleHitTolerance(1.6), 5); // Rnd(3.75) = 4
    EXPECT_EQ(HandleHitTolerance(0.0), 1); // no zoom: the point itself
}

TEST(MarkScreenFrame, RoundsAndScrolls)
{
    EXPECT_EQ(Area(ScreenFrame(TMarkArea{10, 20, 30, 40}, 5, 2.0, 7)), std::make_tuple(15, 33, 60, 80));
    EXPECT_EQ(Area(ScreenFrame(TMarkArea{5, 5, 5, 5}, 0, 0.5, 0)), std::make_tuple(2, 2, 2, 2)); // 2.5 -> 2
    // Absurd zooms are held, not overflowed.
    const TMarkArea far = ScreenFrame(TMarkArea{1 << 30, 0, 1 << 30, 0}, 0, 1e9, 0);
    EXPECT_EQ(far.X, MaxMarkScreenCoordinate);
    EXPECT_EQ(RoundMarkValue(std::nan("")), 0);
}

} // namespace mark_geometry_test
