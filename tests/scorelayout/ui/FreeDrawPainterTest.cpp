/*
 * Checks how free drawing objects (boxes, texts, lines, guitar chords) turn into canvas calls, and
 * how the frame overlay keeps its rectangles. Most tests build an object, paint it through
 * TFreeDrawPainter on a TRecordingCanvas and compare the logged calls, so the order and the exact
 * rounding of coordinates are part of what is fixed here. The overlay tests instead look at its
 * stored list of frames, which changes with each DrawFrame call. Colours appear in the log as
 * decimal numbers with red in the low byte.
 */
#include "scorelayout/ui/CanvasTextMetrics.h"
#include "scorelayout/ui/FreeDrawPainter.h"
#include "scorelayout/ui/TFreeDrawFrameOverlay.h"

#include "base/NotationFontRecords.h"
#include "drawing/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <climits>

namespace free_draw_painter_test {

namespace {

// Keeps the log lines that start with one of the names, in log order. The space added to the name
// makes the whole word match, so asking for "SetFont" does not bring in "SetFontSetting".
std::vector<std::string> Calls(const TRecordingCanvas &c, std::initializer_list<const char *> names)
{
    std::vector<std::string> r;
    for (const auto &line : c.Log())
        for (const char *name : names)
            if (line.rfind(std::string(name) + " ", 0) == 0)
                r.push_back(line);
    return r;
}

// Builds an unbroken text box: Lines stays empty until BreakLines is called. Flag1 of the font
// carries the alignment (0 left, 1 centre, 2 right), and the colour 0x112233 shows up in logs as
// 1122867.
std::unique_ptr<TFreeDrawTextObject> TextBox(const std::string &text, uint8_t alignment)
{
    auto t = std::make_unique<TFreeDrawTextObject>();
    t->x = 100;
    t->y = 50;
    t->w = 600;
    t->Name = text;
    t->SetFont("Arial", 30, 0, 0x112233);
    t->Font.Flag1 = alignment;
    return t;
}

TEST(FreeDrawPainter, DeviceRectangleRoundsZoomedValuesHalfToEven)
{
    // Position and size are rounded separately, and the offset comes off after rounding. Left is
    // 1.5 -> 2, less 1 = 1; top is 2.5 -> 2, less 2 = 0. The width 3.5 -> 4 gives right 5, and the
    // height 4.5 -> 4 gives bottom 4. Rounding the far edge itself would give 4 and 5 instead.
    TFreeDrawPaintBoxObject box;
    box.x = 3, box.y = 5, box.w = 7, box.h = 9;
    EXPECT_EQ(FreeDrawDeviceRect(box, 1, 2, 0.5), (TRect{1, 0, 5, 4}));
    // INT32_MAX times 100 does not fit a device coordinate, so there is no rectangle, and Paint
    // must then leave the log empty.
    box.x = INT32_MAX;
    EXPECT_FALSE(FreeDrawDeviceRect(box, 0, 0, 100.0));
    TRecordingCanvas c;
    TFreeDrawPainter(c).Paint(box, 0, 0, 100.0);
    EXPECT_TRUE(c.Log().empty());
}

// "\#" breaks the line although the text would fit; lines follow each other
// by 1.7 font sizes; the alignment places them against the widest line.
TEST(FreeDrawPainter, TextBoxLinesAndAlignment)
{
    // The box starts at x 100 * 0.5 = 50 and its widest line is 100 px. The anchor is therefore 50
    // for left, 50 + 50 = 100 for centre and 50 + 100 = 150 for right; the box's own width of 300
    // px plays no part.
    const struct {
        uint8_t Alignment;
        int X;
    } cases[] = {{0, 50}, {1, 100}, {2, 150}};
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.Alignment));
        auto text = TextBox("Hello\\#World wide", c.Alignment);
        TRecordingCanvas canvas;
        text->BreakLines(TCanvasTextMetrics(canvas), 0.5);
        ASSERT_EQ(text->Lines, (std::vector<std::string>{"Hello", "World wide"}));
        EXPECT_TRUE(canvas.Log().empty()); // measuring draws nothing
        TFreeDrawPainter(canvas).Paint(*text, 0, 0, 0.5);
        // Font 15 px: 10 px a character, widest line 100; step round(25.5).
        const uint16_t align = c.Alignment == 0 ? TA_LEFT : c.Alignment == 1 ? TA_CENTER : TA_RIGHT;
        // The second line stands at 25 + 26 = 51, because 25.5 rounds to the even 26.
        EXPECT_EQ(Calls(canvas, {"SetFont", "SetBkMode", "SetTextAlign", "TextOut"}),
                  (std::vector<std::string>{"SetFont \"Arial\",15,1122867,0", "SetBkMode 1",
                                            "SetTextAlign " + std::to_string(align),
                                            "TextOut " + std::to_string(c.X) + ",25,\"Hello\"",
                                            "TextOut " + std::to_string(c.X) + ",51,\"World wide\""}));
    }
}

TEST(FreeDrawPainter, TextBoxReadFromAFileIsBrokenForPaintingOnly)
{
    auto broken = TextBox("one two\\#three", 0);
    auto unbroken = TextBox("one two\\#three", 0);
    TRecordingCanvas a, b;
    broken->BreakLines(TCanvasTextMetrics(a), 1.0);
    // Clearing the log leaves only the painting calls in the comparison, whatever the measuring
    // may have logged.
    a.ClearLog();
    TFreeDrawPainter(a).Paint(*broken, 0, 0, 1.0);
    TFreeDrawPainter(b).Paint(*unbroken, 0, 0, 1.0);
    EXPECT_EQ(a.Log(), b.Log());
    EXPECT_EQ(Calls(b, {"TextOut"}).size(), 2u);
    // Paint has to break the text for its own use without storing the result: the object keeps its
    // empty Lines and its width of 600.
    EXPECT_TRUE(unbroken->Lines.empty());
    EXPECT_EQ(unbroken->w, 600);
}

// Sizes a damaged file may hold paint nothing instead of failing the page.
TEST(FreeDrawPainter, AbsurdSizesPaintNothing)
{
    auto text = TextBox("huge words here", 0);
    // At zoom 1e-6 this size comes to about 2147 px, which is why the second round gets past the
    // font and reaches the height. Only TextOut is checked, so other calls may still be logged.
    text->Font.Size = INT32_MAX;
    // At the small zoom the font fits, the box's height does not.
    for (double zoom : {1.0, 1e-6}) {
        TRecordingCanvas canvas;
        EXPECT_NO_THROW(TFreeDrawPainter(canvas).Paint(*text, 0, 0, zoom));
        EXPECT_TRUE(Calls(canvas, {"TextOut"}).empty());
    }
    TFreeDrawGuitarObject guitar;
    // The backslash matters: a name without one paints nothing even at a normal size, and the
    // check on s would then prove nothing.
    guitar.Name = "C\\x";
    guitar.s = INT32_MAX;
    TRecordingCanvas canvas;
    EXPECT_NO_THROW(TFreeDrawPainter(canvas).Paint(guitar, 0, 0, 1.0));
    EXPECT_TRUE(canvas.Log().empty());
}

TEST(FreeDrawPainter, TextMetricsLeaveTheSurfaceFontAlone)
{
    TRecordingCanvas c;
    c.SetFont("Courier", 10, 0, 0);
    TFontSetting font;
    font.Name = "Arial";
    // The recording canvas measures a character as two thirds of the font size: 21 gives 14 px,
    // and three characters give 42.
    EXPECT_EQ(TCanvasTextMetrics(c).TextWidth(font, 21, "abc"), 42);
    EXPECT_EQ(c.GetFontSize(), 10);
    EXPECT_EQ(c.GetCanvas()->Font.Name, "Courier");
    // The single entry is the SetFont made above, so measuring must neither log a call nor leave
    // Arial selected.
    EXPECT_EQ(c.Log().size(), 1u);
    EXPECT_EQ(TCanvasTextMetrics(c).FontPixelsPerInch(), 96);
}

TEST(FreeDrawPainter, FilledBoxFillAndFrame)
{
    // FrameLine counts tenths of a pixel at zoom 1.0: 20 gives a pen of 2, or 4 at zoom 2.0. A 5
    // still gets a pen of 1, and 25 at zoom 1.5 gives 3, not 4. Zero or a negative value means no
    // frame, so an unfilled box with -4 draws nothing.
    const struct {
        bool FillBox;
        int32_t FrameLine;
        double Zoom;
        std::vector<std::string> Expected;
    } cases[] = {
        {true, 0, 1.0, {"SetBrush 0,1193046", "FillRect 10,20,40,60"}},
        {true, 5, 1.0, {"SetBrush 0,1193046", "FillRect 10,20,40,60", "SetPen 1,0,255", "Rectangle 10,20,40,60"}},
        {true, 20, 2.0, {"SetBrush 0,1193046", "FillRect 20,40,80,120", "SetPen 4,0,255", "Rectangle 20,40,80,120"}},
        {true, 25, 1.5, {"SetBrush 0,1193046", "FillRect 15,30,60,90", "SetPen 3,0,255", "Rectangle 15,30,60,90"}},
        {false, 20, 1.0, {"SetPen 2,0,255", "Rectangle 10,20,40,60"}},
        {false, -4, 1.0, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.FrameLine);
        TFreeDrawPaintBoxObject box;
        box.x = 10, box.y = 20, box.w = 30, box.h = 40;
        if (c.Zoom == 1.0 && c.FrameLine == 5) { // the same box dragged up and left
            // A negative width and height must give the same rectangle: 40 - 30 = 10 and 60 - 40 =
            // 20 become the left and top edges.
            box.x = 40, box.y = 60, box.w = -30, box.h = -40;
        }
        // Both fill colours are equal, so the fill is one FillRect instead of a run of gradient
        // columns.
        box.SetStyle(0x123456, 0x123456, c.FrameLine, 0x0000FF, c.FillBox);
        TRecordingCanvas canvas;
        TFreeDrawPainter(canvas).Paint(box, 0, 0, c.Zoom);
        EXPECT_EQ(Calls(canvas, {"SetBrush", "FillRect", "SetPen", "Rectangle"}), c.Expected);
    }
}

TEST(FreeDrawPainter, GradientColours)
{
    // Column 0 has the first colour and column Width - 1 the second, so column 3 of 7 lies at 3/6.
    // There blue rises by 128 to 0x80 and red falls by 128 from 255 to 127, or 0x7F. Columns
    // outside the range take the nearer end colour, and widths of 1 and 0 give the first colour,
    // where Width - 1 would be no usable divisor.
    const struct {
        TColor From, To;
        int32_t Column, Width;
        TColor Expected;
    } cases[] = {
        {0x000000, 0x0000FF, 0, 10, 0x000000},
        {0x000000, 0x0000FF, 9, 10, 0x0000FF}, // red sits in the low byte
        {0x000000, 0xFF0000, 9, 10, 0xFF0000},
        {0x0000FF, 0xFF0000, 3, 7, 0x80007F},  // halves to even: 127.5 -> 128, -127.5 -> -128
        {0x102030, 0x102030, 5, 10, 0x102030},
        {0x0000FF, 0x00FF00, 0, 1, 0x0000FF},
        {0x0000FF, 0x00FF00, 0, 0, 0x0000FF},
        {0x0000FF, 0x00FF00, 25, 10, 0x00FF00},
        {0x0000FF, 0x00FF00, -3, 10, 0x0000FF},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Column);
        EXPECT_EQ(GradientColour(c.From, c.To, c.Column, c.Width), c.Expected);
    }
}

// One fill per colour step, side by side from the left edge to the right.
TEST(FreeDrawPainter, GradientBoxFillsColumnsFromFirstToSecondColour)
{
    TFreeDrawPaintBoxObject box;
    box.x = 10, box.y = 0, box.w = 600, box.h = 5;
    // Red goes from 0 to 4 over 600 columns. The value at column c is 4 * c / 599, rounded, so it
    // turns to 1 at column 75 and to 2 at column 225. With the left edge at 10 the fills change at
    // 85 and 235, and the two end steps are half as wide as those between.
    box.SetStyle(0x000000, 0x000004, 0, 0, true);
    TRecordingCanvas canvas;
    TFreeDrawPainter(canvas).Paint(box, 0, 0, 1.0);
    const std::vector<std::string> expected = {
        "SetBrush 0,0", "FillRect 10,0,85,5",    "SetBrush 0,1", "FillRect 85,0,235,5",  "SetBrush 0,2",
        "FillRect 235,0,385,5", "SetBrush 0,3", "FillRect 385,0,535,5", "SetBrush 0,4", "FillRect 535,0,610,5",
    };
    EXPECT_EQ(Calls(canvas, {"SetBrush", "FillRect"}), expected);

    // An empty width must end without any fill, not with one of zero width.
    box.w = 0;
    TRecordingCanvas empty;
    TFreeDrawPainter(empty).Paint(box, 0, 0, 1.0);
    EXPECT_TRUE(Calls(empty, {"FillRect"}).empty());
}

// The name stands raised by a third of its height; the diagram's grid sits
// at the left edge, its baseline 80 diagram units below the name's foot, the
// fret position as a numeral beside it.
TEST(FreeDrawPainter, GuitarDrawingPaintsItsChordNameAndDiagram)
{
    // The expected calls contain the font's name, so the records are reset before anything is
    // painted.
    ResetNotationFontRecords();
    // After the backslash come the grid byte, the position byte and the fingering. The literals
    // are split before the fingering because a hex escape takes in every hex digit that follows:
    // "\x01320001" would be read as one character. In "x02210" the third byte of each triple is no
    // mark code, so no finger marks appear among the expected texts. The numeral of the first case
    // stands 8 units left of the grid and 78 above its baseline: 300 - 16 = 284 and 440 - 156 =
    // 284.
    const struct {
        std::string Name;
        int32_t S;
        std::vector<std::string> Expected;
    } cases[] = {
        // s 15: two units, font trunc(90), raised by a third of 120; the grid
        // at 160 + 120 + 160.
        {std::string("Am\\\x01\x03") + "x02210", 15,
         {"SetFontSetting \"DA5d Odizav\",90,0,0", "SetTextAlign 6", "TextOut 380,160,\"Am\"", "SetTextAlign 24",
          "TextOut 300,440,\"$\"", "SetTextAlign 26", "TextOut 284,284,\"III\""}},
        {std::string("G7\\%\x01") + "320001", 15,
         {"SetFontSetting \"DA5d Odizav\",90,0,0", "SetTextAlign 6", "TextOut 350,160,\"G7\"", "SetTextAlign 24",
          "TextOut 300,440,\"%\""}},
        {std::string("C\\\x01\x01"), 8,
         {"SetFontSetting \"DA5d Odizav\",45,0,0", "SetTextAlign 6", "TextOut 340,180,\"C\"", "SetTextAlign 24",
          "TextOut 300,320,\"$\""}},
        // A name without a code: no diagram.
        {"G\\", 15, {"SetFontSetting \"DA5d Odizav\",90,0,0", "SetTextAlign 6", "TextOut 380,160,\"G\""}},
        {"no chord\\x", 15, {}},
        {"Am", 15, {}},
        {"", 15, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TFreeDrawGuitarObject guitar;
        guitar.x = 300, guitar.y = 200, guitar.s = c.S;
        guitar.UpdateSize();
        guitar.Name = c.Name;
        TRecordingCanvas canvas;
        TFreeDrawPainter(canvas).Paint(guitar, 0, 0, 1.0);
        EXPECT_EQ(Calls(canvas, {"SetFontSetting", "SetTextAlign", "TextOut"}), c.Expected);
    }
}

TEST(FreeDrawPainter, LineRunsAcrossItsBoxInItsColourAndWidth)
{
    TFreeDrawLineObject line;
    // The negative height is kept, not turned round as for a box, so the line rises from y 80 to
    // (40 - 20) * 2 = 40. Its colour comes from FillC, and FrameLine 30 at zoom 2.0 gives a pen of
    // 6.
    line.x = 10, line.y = 40, line.w = 100, line.h = -20;
    line.FillC = 0x00FF00;
    line.FrameLine = 30;
    TRecordingCanvas canvas;
    TFreeDrawPainter(canvas).Paint(line, 0, 0, 2.0);
    EXPECT_EQ(canvas.Log(), (std::vector<std::string>{"SetPen 6,0,65280", "MoveTo 20,80", "LineTo 220,40"}));
}

TEST(FreeDrawPainter, PaintAllInListOrderAndPlainObjectsDrawNothing)
{
    TFreeDrawList list;
    auto a = std::make_unique<TFreeDrawPaintBoxObject>();
    a->SetStyle(1, 1, 0, 0, true);
    a->w = a->h = 10;
    auto b = std::make_unique<TFreeDrawPaintBoxObject>();
    b->SetStyle(2, 2, 0, 0, true);
    b->w = b->h = 10;
    // The plain object goes in first to show that it sets no brush and does not stop the objects
    // after it.
    list.AddObject(std::make_unique<TFreeDrawMainObject>(0, 0, 50, 50, "plain"));
    list.AddObject(std::move(a));
    list.AddObject(std::move(b));
    TRecordingCanvas canvas;
    TFreeDrawPainter(canvas).PaintAll(list, 0, 0, 1.0);
    EXPECT_EQ(Calls(canvas, {"SetBrush"}), (std::vector<std::string>{"SetBrush 0,1", "SetBrush 0,2"}));
}

TEST(FreeDrawFrameOverlay, SecondDrawingOfAFrameTakesItAway)
{
    TFreeDrawPaintBoxObject a, b;
    a.x = 10, a.y = 20, a.w = 40, a.h = 40;
    b.x = 100, b.y = 20, b.w = 10, b.h = 10;
    TFreeDrawFrameOverlay overlay;
    overlay.DrawFrame(a, 0, 0, 1.0);
    overlay.DrawFrame(b, 0, 0, 1.0);
    EXPECT_EQ(overlay.Frames(), (std::vector<TRect>{{10, 20, 50, 60}, {100, 20, 110, 30}}));
    // The same rectangle drawn again removes just that frame; the frame of b stays.
    overlay.DrawFrame(a, 0, 0, 1.0);
    EXPECT_EQ(overlay.Frames(), (std::vector<TRect>{{100, 20, 110, 30}}));
    // Moving: off at the old place, on at the new.
    overlay.DrawFrame(b, 0, 0, 1.0);
    // The old frame has to be drawn off before x changes. Afterwards the rectangle would no longer
    // match the stored one, and the frame at 100 would remain.
    b.x += 5;
    overlay.DrawFrame(b, 0, 0, 1.0);
    EXPECT_EQ(overlay.Frames(), (std::vector<TRect>{{105, 20, 115, 30}}));
    TRecordingCanvas canvas;
    overlay.Paint(canvas);
    EXPECT_EQ(canvas.Log(), (std::vector<std::string>{"SetPen 1,2,0", "MoveTo 105,20", "LineTo 115,20",
                                                      "LineTo 115,30", "LineTo 105,30", "LineTo 105,20"}));
    overlay.Clear();
    EXPECT_TRUE(overlay.Empty());
}

TEST(FreeDrawFrameOverlay, StretchedFrames)
{
    const TRect r{10, 20, 50, 60};
    // A stretch holds the factors for x and y, then the fixed points for x and y; an edge goes to
    // fixed + (edge - fixed) * factor. With factor 2.0 about 10, the edge 50 goes to 90. A factor
    // of 0 leaves its axis alone whatever the fixed point is. A negative factor mirrors, and the
    // edges are not swapped back: left 90 and right 50 stay as they come out.
    const struct {
        TFrameStretch Stretch;
        TRect Expected;
    } cases[] = {
        {{2.0, 0, 10, 0}, {10, 20, 90, 60}},
        {{0, 0.5, 0, 60}, {10, 40, 50, 60}},
        {{-1.0, 0, 50, 0}, {90, 20, 50, 60}},
        {{0.25, 0.25, 0, 0}, {2, 5, 12, 15}}, // 2.5 rounds to 2
        {{0, 0, 99, 99}, r},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StretchedRect(r, c.Stretch), c.Expected);

    TFreeDrawPaintBoxObject a;
    a.x = 10, a.y = 20, a.w = 40, a.h = 40;
    TFreeDrawFrameOverlay overlay;
    overlay.DrawStretchedFrame(a, 0, 0, 1.0, {2.0, 0, 10, 0});
    EXPECT_EQ(overlay.Frames(), (std::vector<TRect>{{10, 20, 90, 60}}));
    // Stretched frames toggle like plain ones, so the second call must use the same stretch to
    // find the stored rectangle.
    overlay.DrawStretchedFrame(a, 0, 0, 1.0, {2.0, 0, 10, 0});
    EXPECT_TRUE(overlay.Empty());
}

} // namespace

} // namespace free_draw_painter_test
