// The marks, handles and resize outline of a selection as drawing calls:
// where the frames and handles land at a scroll and zoom, what each kind of
// mark draws, and that the drawn handles are where the hit test finds them.

#include "scorelayout/ui/MarkPainters.h"

#include "base/CheckedMath.h"
#include "drawing/RecordingCanvas.h"
#include "scorelayout/TFreeDrawMainObject.h"
#include "scorelayout/TNoteItem.h"
#include "song/TGraficCharCounter.h"
#include "song/TNoteCounterColl.h"
#include "song/TStrCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

namespace mark_painters_test {

namespace {

std::vector<std::string> Calls(const TRecordingCanvas &c, std::initializer_list<const char *> names)
{
    std::vector<std::string> r;
    for (const auto &line : c.Log())
        for (const char *name : names)
            if (line.rfind(std::string(name) + " ", 0) == 0)
                r.push_back(line);
    return r;
}

// The outline DrawInvertedFrame draws: from the top left clockwise.
std::vector<std::string> Outline(int x, int y, int w, int h)
{
    auto at = [](const char *what, int px, int py) {
        std::ostringstream o;
        o << what << ' ' << px << ',' << py;
        return o.str();
    };
    return {at("MoveTo", x, y), at("LineTo", x + w, y), at("LineTo", x + w, y + h), at("LineTo", x, y + h),
            at("LineTo", x, y)};
}

std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> r;
    for (const auto &p : parts)
        r.insert(r.end(), p.begin(), p.end());
    return r;
}

struct TRectCall {
    int l, t, r, b;
    auto operator<=>(const TRectCall &) const = default;
};

std::vector<TRectCall> Rectangles(const TRecordingCanvas &c)
{
    std::vector<TRectCall> r;
    for (const auto &line : Calls(c, {"Rectangle"})) {
        TRectCall rc{};
        std::sscanf(line.c_str(), "Rectangle %d,%d,%d,%d", &rc.l, &rc.t, &rc.r, &rc.b);
        r.push_back(rc);
    }
    std::sort(r.begin(), r.end());
    return r;
}

class MarkPainters : public ::testing::Test {
protected:
    TFreeDrawMainObject *PageObject(int32_t x, int32_t y, int32_t w, int32_t h)
    {
        return FPage.emplace_back(std::make_unique<TFreeDrawMainObject>(x, y, w, h, "")).get();
    }
    TMarkedStringObj &MarkText(const TMarkArea &box)
    {
        auto &text = FTexts.emplace_back(TStrCounter::CreateAt(0));
        TSymbolMsgInfos info;
        info.Obj.Text = TEventRef<TStrCounter>(text.get());
        FList.Add(std::make_unique<TMarkedStringObj>(mkLyric, info));
        auto &mark = static_cast<TMarkedStringObj &>(*FList.Last());
        mark.Box = box;
        return mark;
    }
    TMarkedSymbolObj &MarkSymbol(uint8_t code, int32_t lengthT, const TMarkArea &box)
    {
        auto &symbol = FSymbols.emplace_back(std::make_unique<TGraficCharCounter>());
        symbol->Char = code;
        symbol->LengthT = lengthT;
        TSymbolMsgInfos info;
        info.Obj.Symbol = TEventRef<TGraficCharCounter>(symbol.get());
        FList.Add(std::make_unique<TMarkedSymbolObj>(mkSymbol, info));
        auto &mark = static_cast<TMarkedSymbolObj &>(*FList.Last());
        mark.Box = box;
        FList.UpdateSingleSymbolHandles();
        return mark;
    }

    std::vector<std::unique_ptr<TFreeDrawMainObject>> FPage;
    std::vector<std::unique_ptr<TStrCounter>> FTexts;
    std::vector<std::unique_ptr<TGraficCharCounter>> FSymbols;
    TMarkedList FList;
};

} // namespace

// Texts and symbols get a blue dotted frame at Rnd(v zoom) - scroll; page
// objects their own frame; notes nothing (the notation paints them).
TEST_F(MarkPainters, EveryKindDrawsItsMark)
{
    MarkText({10, 20, 30, 40});
    MarkSymbol(32, 0, {-3, 5, 5, 5});
    auto item = std::make_unique<TNoteItem>();
    TNoteCounterColl notes;
    TSymbolMsgInfos noteHit;
    noteHit.Note = TEventRef<TNoteItem>(item.get());
    noteHit.EventList = &notes;
    FList.ToggleNoteMark(noteHit, false);
    FList.ToggleFreeObject(PageObject(100, 50, 40, 60), false);

    TRecordingCanvas c;
    DrawMarks(c, FList, 5, 2.0, 7);
    EXPECT_EQ(Calls(c, {"SetPen"}),
              (std::vector<std::string>{"SetPen 1,2,16711680", "SetPen 1,2,16711680", "SetPen 1,2,0"}));
    // -3 x 2 = -6, less 5; 5 x 2 = 10, less 7.
    EXPECT_EQ(Calls(c, {"MoveTo", "LineTo"}),
              Concat({Outline(15, 33, 60, 80), Outline(-11, 3, 10, 10), Outline(195, 93, 80, 120)}));
    EXPECT_TRUE(Rectangles(c).empty());
}

TEST_F(MarkPainters, FrameRoundsHalvesToEven)
{
    MarkText({5, 7, 5, 9});
    TRecordingCanvas c;
    DrawMarks(c, FList, 0, 0.5, 0);
    // 2.5 -> 2, 3.5 -> 4, 4.5 -> 4.
    EXPECT_EQ(Calls(c, {"MoveTo", "LineTo"}), Outline(2, 4, 2, 4));
}

TEST_F(MarkPainters, NoBoundsNoHandles)
{
    auto item = std::make_unique<TNoteItem>();
    TNoteCounterColl notes;
    TSymbolMsgInfos noteHit;
    noteHit.Note = TEventRef<TNoteItem>(item.get());
    noteHit.EventList = &notes;
    FList.ToggleNoteMark(noteHit, false);
    FList.UpdateBounds();
    ASSERT_FALSE(FList.BoundsActive);
    TRecordingCanvas c;
    DrawRubberBand(c, FList);
    DrawRubberBandZoomed(c, FList, 0, 1.0, 0);
    EXPECT_TRUE(c.Log().empty());
}

// A group of page objects from 100 to 200 across and 50 to 150 down: the
// eight handles lie just outside the rectangle one pixel around it.
TEST_F(MarkPainters, GroupHandlesAroundTheBounds)
{
    FList.ToggleFreeObject(PageObject(100, 50, 100, 100), false);
    TRecordingCanvas c;
    DrawRubberBandZoomed(c, FList, 0, 1.0, 0);
    EXPECT_EQ(std::make_tuple(FList.ScreenX, FList.ScreenY, FList.ScreenWidth, FList.ScreenHeight),
              std::make_tuple(99, 49, 103, 103));
    EXPECT_EQ(Rectangles(c), (std::vector<TRectCall>{{93, 43, 99, 49},
                                                     {93, 97, 99, 103},
                                                     {93, 152, 99, 158},
                                                     {147, 43, 153, 49},
                                                     {147, 152, 153, 158},
                                                     {202, 43, 208, 49},
                                                     {202, 97, 208, 103},
                                                     {202, 152, 208, 158}}));
    // Then the marks: the page object's frame.
    EXPECT_EQ(Calls(c, {"MoveTo", "LineTo"}), Outline(100, 50, 100, 100));
}

// Where a view draws a handle, its hit test answers that handle: every drawn square's centre gives a different code.
TEST_F(MarkPainters, DrawnHandlesAreWhereTheHitTestFindsThem)
{
    FList.ToggleFreeObject(PageObject(400, 300, 800, 600), false);
    for (double zoom : {1.0, 0.5, 0.25}) {
        SCOPED_TRACE(zoom);
        const int32_t scrollX = 30, scrollY = 20;
        TRecordingCanvas c;
        DrawRubberBandZoomed(c, FList, scrollX, zoom, scrollY);
        const int32_t tolerance = HandleHitTolerance(zoom);
        std::set<int> codes;
        for (const TRectCall &r : Rectangles(c)) {
            const double cx = (r.l + r.r) / 2.0 + scrollX, cy = (r.t + r.b) / 2.0 + scrollY;
            codes.insert(FList.HitTestHandles(RoundHalfEven(cx / zoom), RoundHalfEven(cy / zoom), tolerance, false));
        }
        EXPECT_EQ(codes, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    }
}

// A small group shows only its corners; a single symbol only the handles
// its code allows, whatever its size.
TEST_F(MarkPainters, HandlesByFlagsAndSize)
{
    FList.ToggleFreeObject(PageObject(0, 0, 9, 9), false);
    TRecordingCanvas small;
    DrawRubberBandZoomed(small, FList, 0, 1.0, 0); // 12 x 12 on the screen
    EXPECT_EQ(Rectangles(small).size(), 4u);

    FList.UnmarkAll();
    MarkSymbol(180, -1, {20, 20, 4, 4}); // drawn upwards: the top middle only
    ASSERT_EQ(FList.HandleFlags, mhTop);
    TRecordingCanvas one;
    DrawRubberBandZoomed(one, FList, 0, 1.0, 0);
    // Screen rectangle (19, 19, 7, 7): the top middle centred on x 22.
    EXPECT_EQ(Rectangles(one), (std::vector<TRectCall>{{19, 13, 25, 19}}));
}

// The outline of a resize: symbols and page objects stretched about the
// fixed point of the handle; texts keep their size and draw nothing.
TEST_F(MarkPainters, ResizePreview)
{
    MarkSymbol(161, 0, {10, 10, 20, 10});
    ASSERT_TRUE(FList.BoundsActive);
    TRecordingCanvas c;
    // The right middle dragged 20 pixels right at zoom 1: x scale 2 about x 10.
    DrawResizePreview(c, FList, 0, ssm_GHotSpot_rm, 1.0, -20, -5, 0);
    EXPECT_EQ(Calls(c, {"MoveTo", "LineTo"}), Outline(10, 10, 40, 10));
    EXPECT_EQ(Calls(c, {"SetPen"}), (std::vector<std::string>{"SetPen 1,2,16711680"}));

    // A group of page objects and a text: code 3 (right-bottom corner)
    // dragged 50 units right and 50 down at zoom 0.5, left-top fixed.
    FList.UnmarkAll();
    FList.ToggleFreeObject(PageObject(100, 50, 100, 100), false);
    MarkText({0, 0, 10, 10});
    FList.UpdateBounds();
    TRecordingCanvas group;
    DrawResizePreview(group, FList, 10, ssm_GHotSpot_lb, 0.5, -25, -25, 20);
    // Bounds 0..200 x 0..150: x scale 1.25, y scale 1.33 -> both 1.25.
    // The page object's device rect (40, 5, 90, 55) about (-10, -20):
    // 52.5 -> 52, 11.25 -> 11, 115, 73.75 -> 74.
    EXPECT_EQ(Calls(group, {"MoveTo", "LineTo"}), Outline(52, 11, 63, 63));
}

TEST_F(MarkPainters, DrawingIsOverlayState)
{
    // The painters change nothing of the page objects or the marks: drawing
    // twice draws the same, and leaving them out of a paint removes them.
    FList.ToggleFreeObject(PageObject(10, 10, 20, 20), false);
    MarkText({50, 50, 10, 10});
    TRecordingCanvas first, second;
    DrawRubberBandZoomed(first, FList, 0, 1.0, 0);
    DrawRubberBandZoomed(second, FList, 0, 1.0, 0);
    EXPECT_EQ(first.Log(), second.Log());
    EXPECT_EQ(FPage[0]->x, 10);
    EXPECT_EQ(FList.Count(), 2);
}

} // namespace mark_painters_test
