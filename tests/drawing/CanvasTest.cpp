/*
 * Checks drawing surfaces in three ways: by the state left on the device behind them, by the call
 * log of a recording surface, and by the pixels of a bitmap. Tests that look at pixels or pictures
 * call EnsureApp first; the others do without it. The rest covers the notation font records, which
 * are globals filled by SetupNotationFonts, and the arithmetic between keys, staff steps and
 * vertical positions.
 */
#include "drawing/NotationFonts.h"
#include "drawing/QorCanvas.h"
#include "drawing/RecordingCanvas.h"
#include "drawing/StaffPosition.h"

#include "base/QorErrors.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QSvgRenderer>
#include <gtest/gtest.h>

namespace canvas_test {

namespace {

using Log = std::vector<std::string>;

void EnsureApp()
{
    // Qt allows one application object per process, so later calls find the first one. It keeps
    // referring to argc and argv for its whole life, which is why they are static.
    if (!QGuiApplication::instance()) {
        static int argc = 1;
        static char arg0[] = "test";
        static char* argv[] = {arg0, nullptr};
        new QGuiApplication(argc, argv);
    }
}

bool Black(const QImage& img, int x, int y) { return qGray(img.pixel(x, y)) < 128; }

} // namespace

TEST(Canvas, KindsOfTheBackEnds)
{
    TQorDC dc(nullptr, 96);
    TScreen_Canvas screen(&dc);
    TPrinter_Canvas printer(&dc);
    TQorBitmap bmp(4, 4);
    TBitmap_Canvas bitmap(&bmp);
    TMetafile meta(10, 10);
    TMeta_Canvas metaCanvas(&meta);
    EXPECT_EQ(screen.GetKind(), 1);
    EXPECT_EQ(printer.GetKind(), 0);
    EXPECT_EQ(bitmap.GetKind(), 2);
    EXPECT_EQ(metaCanvas.GetKind(), 4);
}

TEST(Canvas, DrawLineLeavesPenSetAndThinBackEndsShareState)
{
    TQorDC dc(nullptr, 96);
    {
        TScreen_Canvas c(&dc);
        c.SetPen(5, 0, 0x00FF00);
        c.DrawLine(0, 0, 10, 0, 0x0000FF);
    }
    // The surface is gone, yet its pen is still on the device: the state lives there, and a second
    // surface over the same device starts from it.
    EXPECT_EQ(dc.PenWidth, 1);
    EXPECT_EQ(dc.PenColor, 0x0000FFu);
    TPrinter_Canvas other(&dc);
    other.DrawLineWidth(0, 0, 1, 1, 0x123456, 0);
    EXPECT_EQ(dc.PenWidth, 1);
    other.DrawLineWidth(0, 0, 1, 1, 0x123456, -3);
    EXPECT_EQ(dc.PenWidth, 1);
    other.DrawLineWidth(0, 0, 1, 1, 0x123456, 4);
    EXPECT_EQ(dc.PenWidth, 4);
    EXPECT_EQ(dc.Pos, (TPoint{1, 1}));
}

TEST(Canvas, SetFontConvertsSizesFor96PixelsPerInch)
{
    struct Case { int ppi; int size; int expected; };
    // 96 / ppi x size, halves to the even neighbour
    const Case cases[] = {{96, 12, 12}, {600, 12, 2}, {192, 5, 2}, {192, 7, 4}, {144, 9, 6}, {300, 10, 3}};
    for (const Case& k : cases) {
        TQorDC dc(nullptr, k.ppi);
        TPrinter_Canvas c(&dc);
        // 12 at 600 pixels per inch gives 1.92, so 2. The halves pin down the rounding: at 192,
        // size 5 gives 2.5 and goes down to 2, while 7 gives 3.5 and goes up to 4.
        c.SetFont("Arial", k.size, 0, fsBold);
        EXPECT_EQ(c.GetFontSize(), k.expected) << k.ppi << " " << k.size;
        EXPECT_EQ(c.GetFontStyle(), fsBold);
        c.SetFontSize(k.size); // unchanged
        EXPECT_EQ(c.GetFontSize(), k.size);
    }
    TQorDC dc(nullptr, 600);
    TPrinter_Canvas c(&dc);
    TFontSetting s;
    s.Name = "ZE6";
    s.Size = 43;
    s.Scale = 96.0 / 600;
    c.SetFontSetting(s); // 6.88 -> 7
    EXPECT_EQ(c.GetFontSize(), 7);
    EXPECT_EQ(dc.Font.Charset, 0);
    c.SetFontDefaultCharset("Arial", 12, 0, 0);
    EXPECT_EQ(dc.Font.Charset, 1);
}

TEST(Canvas, RotatedTextLeavesBaselineAlignmentAndFont)
{
    TRecordingCanvas c;
    c.SetFont("Arial", 12, 0x0000FF, 0);
    c.SetTextAlign(6);
    c.RotatedTextOut(10, 20, "Arial Black", "", 26, 180, 0);
    EXPECT_EQ(c.GetCanvas()->TextAlign, 6); // empty text: nothing at all
    // One character is enough to run the full path: the font is put back afterwards, but the
    // alignment stays at baseline, so a caller that needs another one must set it again.
    c.RotatedTextOut(10, 20, "Arial Black", ",", 26, 180, 0);
    EXPECT_EQ(c.GetCanvas()->TextAlign, TA_BASELINE);
    EXPECT_EQ(c.GetCanvas()->Font.Name, "Arial");
    EXPECT_EQ(c.GetCanvas()->Font.Escapement, 0);
    EXPECT_EQ(c.GetFontSize(), 12);
}

TEST(Canvas, BezierFigureCountBeyondTheArrayIsARangeError)
{
    TPoint pts[7] = {};
    TQorDC dc(nullptr, 96);
    TScreen_Canvas c(&dc);
    // The second argument is the last valid index and the third the number of points read. Seven
    // points need indices 0 to 6, so 5 is refused and 6 passes.
    EXPECT_THROW(c.FillBezierFigure(pts, 5, 7), ERangeError);
    EXPECT_THROW(c.Polygon(pts, 7), ERangeError);
    EXPECT_NO_THROW(c.FillBezierFigure(pts, 6, 7));
    TRecordingCanvas r;
    EXPECT_THROW(r.FillBezierFigure(pts, 2, 7), ERangeError);
}

TEST(Canvas, KeySignatureRows)
{
    struct Case {
        void (*fn)(TQOR_Canvas&, int, int, int, double, bool);
        int count;
        double scale;
        bool accidental;
        Log expected;
    };
    // Glyphs stand 26 x scale apart, so 13 at 0.5 and 18 at 0.7. When the last argument is false,
    // naturals (H) are drawn instead of the sharps or flats. In the flat row at 0.7 the first
    // natural is at 50 + 11.2, giving 61, and the second at 50 + 11.2 - 21, giving 40.
    const Case cases[] = {
        {DrawKeySharpsOnSurface, 3, 1.0, true,
         {"TextOut 100,50,\"G\"", "TextOut 126,80,\"G\"", "TextOut 152,40,\"G\""}},
        {DrawKeySharpsAltOnSurface, 2, 0.5, false, {"TextOut 100,50,\"H\"", "TextOut 113,30,\"H\""}},
        {DrawKeyFlatsOnSurface, 2, 1.0, true, {"TextOut 100,50,\"F\"", "TextOut 126,20,\"F\""}},
        // naturals of a flat row stand 16 x scale lower
        {DrawKeyFlatsOnSurface, 2, 0.7, false, {"TextOut 100,61,\"H\"", "TextOut 118,40,\"H\""}},
        {DrawKeySharpsOnSurface, 0, 1.0, true, {}},
    };
    for (const Case& k : cases) {
        TRecordingCanvas c;
        k.fn(c, 100, 50, k.count, k.scale, k.accidental);
        EXPECT_EQ(c.Log(), k.expected);
    }
    // Nine are asked for but seven drawn, the most a key signature can hold.
    TRecordingCanvas nine;
    DrawKeySharpsOnSurface(nine, 0, 0, 9, 1.0, true);
    EXPECT_EQ(nine.Log().size(), 7u);
}

TEST(Canvas, FrameOnSurface)
{
    TRecordingCanvas c;
    DrawFrameOnSurface(c, 1, 2, 3, 10, 20, 0xFF);
    EXPECT_EQ(c.Log(), (Log{"SetPen 3,0,255", "MoveTo 1,2", "LineTo 11,2", "LineTo 11,22", "LineTo 1,22",
                            "LineTo 1,2"}));
}

TEST(Canvas, LinesLeaveOutTheirEndPointAndRectanglesTheirRightAndBottomEdge)
{
    EnsureApp();
    TQorBitmap bmp(20, 20);
    TBitmap_Canvas c(&bmp);
    c.DrawLine(2, 2, 8, 2, 0);
    c.DrawLine(2, 5, 2, 9, 0);
    c.SetPen(1, 0, 0);
    c.SetBrush(0, 0);
    // Inks columns 10 to 14 and rows 10 to 13; column 15 and row 14 must stay white.
    c.Rectangle(10, 10, 15, 14);
    const QImage& img = bmp.Image();
    EXPECT_TRUE(Black(img, 2, 2));
    EXPECT_TRUE(Black(img, 7, 2));
    EXPECT_FALSE(Black(img, 8, 2));
    EXPECT_TRUE(Black(img, 2, 8));
    EXPECT_FALSE(Black(img, 2, 9));
    EXPECT_TRUE(Black(img, 10, 10));
    EXPECT_TRUE(Black(img, 14, 13));
    EXPECT_FALSE(Black(img, 15, 13));
    EXPECT_FALSE(Black(img, 14, 14));
}

TEST(Canvas, TextAlignmentPlacesTheBaseline)
{
    EnsureApp();
    // Baseline alignment puts the bottom of a capital on y; top alignment puts
    // the top of the character cell there.
    for (uint16_t align : {uint16_t(24), uint16_t(0)}) {
        TQorBitmap bmp(60, 60);
        TBitmap_Canvas c(&bmp);
        c.SetFont("DejaVu Sans", 20, 0, 0);
        c.SetTextAlign(align);
        c.SetBkMode(1);
        c.TextOut(5, 30, "H");
        const QImage& img = bmp.Image();
        int top = -1, bottom = -1;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x)
                if (Black(img, x, y)) {
                    if (top < 0)
                        top = y;
                    bottom = y;
                }
        // With y at 30 a capital on the baseline has its last ink in row 29, just above the line.
        // With the cell top at 30, the space above a capital pushes the first ink below row 30.
        ASSERT_GE(top, 0);
        if (align == 24)
            EXPECT_NEAR(bottom, 29, 1);
        else
            EXPECT_GT(top, 30);
    }
}

TEST(Canvas, MetafileReplaysItsCalls)
{
    EnsureApp();
    TMetafile meta(40, 30);
    {
        TMeta_Canvas c(&meta);
        c.SetBrush(0, 0x0000FF);
        c.Rectangle(0, 0, 40, 30);
        c.DrawLine(0, 15, 40, 15, 0);
    }
    TRecordingCanvas rec;
    meta.PlayOn(rec);
    EXPECT_EQ(rec.Log(), (Log{"SetBrush 0,255", "Rectangle 0,0,40,30", "DrawLine 0,15,40,15,0"}));
    const QImage img = meta.ToImage();
    // Colours hold red in the lowest byte, so 0x0000FF comes out as red. The point lies well above
    // the line at y 15.
    EXPECT_EQ(img.pixelColor(5, 5), QColor(255, 0, 0));
    EXPECT_TRUE(meta.ToSvg().contains("<rect x=\"0\" y=\"0\" width=\"40\" height=\"30\""));
    const QString emf = QStringLiteral(MV_BINARY_DIR "/meta.emf");
    meta.SaveToEmf(emf);
    // An EMF file with no drawing in it is already 128 bytes long, so a larger one holds at least
    // one more record.
    EXPECT_GT(QFileInfo(emf).size(), 128);
}

TEST(Canvas, MeasuringSurfaceHasFixedMetrics)
{
    TMeasuringCanvas c;
    c.SetFont("Whatever", 12, 0, 0);
    // Fixed figures, 8 per character at size 12 and a height of 16, do not depend on which fonts
    // are installed.
    EXPECT_EQ(c.TextWidth("abc"), 24);
    EXPECT_EQ(c.TextHeight("abc"), 16);
    EXPECT_TRUE(c.Log().empty());
}

TEST(NotationFonts, SetupFillsTheFourRecords)
{
    SetupNotationFonts(43, 115, 96, 1.0);
    for (const TFontSetting* s : {&MainFontSetting, &SymbolFontSetting, &ChordFontSetting, &NoteFontSetting}) {
        EXPECT_EQ(s->Size, 43);
        EXPECT_EQ(s->Size2, 115);
        EXPECT_DOUBLE_EQ(s->Scale, 1.0);
        EXPECT_EQ(s->Colour, 0u);
        EXPECT_EQ(s->Colour1, 0xFFFFFFu);
    }
    EXPECT_EQ(MainFontSetting.Name, "ZE6");
    EXPECT_EQ(SymbolFontSetting.Name, "VU6 Virudaz");
    EXPECT_EQ(ChordFontSetting.Name, "DA5d Odizav");
    EXPECT_EQ(NoteFontSetting.Name, "VE6 Zerez");
    SetupNotationFonts(43, 115, 600, 0.2);
    // The scale is 96 / 600 alone; the factor 0.2 goes into the sizes instead. 43 x 0.2 is cut to
    // 8, and 115 x 0.2 gives 23.
    EXPECT_DOUBLE_EQ(MainFontSetting.Scale, 0.16);
    EXPECT_EQ(MainFontSetting.Size, 8);  // trunc(8.6)
    EXPECT_EQ(MainFontSetting.Size2, 23);
}

TEST(NotationFonts, SmallGlyphSizeAndPenWidth)
{
    // The records are globals that another test may have left at other sizes, so they are filled
    // afresh.
    SetupNotationFonts(43, 115, 96, 1.0);
    TRecordingCanvas c;
    GlyphSetup(c, MainFontSetting, true, 0x00FF00, false);
    EXPECT_EQ(c.GetFontSize(), 30); // round(30.1)
    EXPECT_EQ(c.GetFontColor(), 0x00FF00u);
    EXPECT_EQ(c.GetCanvas()->TextAlign, TA_BASELINE);
    EXPECT_EQ(c.GetCanvas()->BkMode, 1);
    GlyphSetup(c, MainFontSetting, false, 0x00FF00, true);
    EXPECT_EQ(c.GetFontColor(), MarkedColor);
    SetPenWidthNonZero(c, 0);
    EXPECT_EQ(c.GetCanvas()->PenWidth, 1);
    SetPenWidthNonZero(c, 3);
    EXPECT_EQ(c.GetCanvas()->PenWidth, 3);
}

TEST(NotationFonts, RestStepRanges)
{
    struct Case { int kind, keyType, first, second; };
    const Case cases[] = {{8, 1, 24, 29}, {19, 7, 22, 29}, {8, 13, 24, 29}, {8, 2, 18, 25},
                          {22, 10, 18, 25}, {8, 6, 26, 31}, {14, 6, 24, 31}, {13, 0, 32, 37}, {14, 12, 30, 37}};
    // Both inputs matter: at key type 6, kind 8 gives 26 to 31 and kind 14 reaches down to 24.
    for (const Case& k : cases)
        EXPECT_EQ(RestStepRange(k.kind, k.keyType), std::make_pair(k.first, k.second)) << k.kind << " " << k.keyType;
}

TEST(StaffPosition, KeysAndSteps)
{
    // Seven steps make an octave of 12 keys, and step 0 is key 12. Step 141 is 20 octaves and one
    // step, so 12 + 240 + 2 = 254; step 142 would be 256, which no longer fits in a byte.
    EXPECT_EQ(StepToKey(28), 60);
    EXPECT_EQ(StepToKey(0), 12);
    EXPECT_EQ(StepToKey(34), 71);
    EXPECT_EQ(StepToKey(141), 254);
    EXPECT_THROW(StepToKey(142), ERangeError);
    struct Case { uint8_t key, step, accidental; };
    // Keys below 12 are folded up into the first octave, so 1 gives the same step and sharp as 13.
    const Case cases[] = {{60, 28, 0}, {61, 28, 1}, {71, 34, 0}, {1, 0, 1}, {11, 6, 0}, {13, 0, 1}, {50, 22, 0}};
    for (const Case& k : cases)
        EXPECT_EQ(KeyToStaffStep(k.key), std::make_pair(k.step, k.accidental)) << int(k.key);
    EXPECT_EQ(ShiftKeyDiatonic(61, 2), 64); // C#4 up two steps: E4, the sharp dropped
}

TEST(StaffPosition, StaffGeometryByKeyType)
{
    EXPECT_EQ(StaffBase(0), 370);
    EXPECT_EQ(StaffBase(2), 250);
    EXPECT_EQ(StaffBase(6), 310);
    EXPECT_EQ(StaffBase(7), 290);
    EXPECT_EQ(StaffBase(99), 370);
    // The centre is base - 10 x step + 10: here 370 - 340 + 10 = 40.
    EXPECT_EQ(StepCentreY(0, 34), 40);  // B4 on the middle line of a treble staff
    EXPECT_EQ(StepCentreY(2, 22), 40);  // D3 on the middle line of a bass staff
    EXPECT_EQ(StepCentreY(0, 33), 50);
    // Without the added 10 the result lies 10 above the centre of the step.
    EXPECT_EQ(StaffBase(0) - 10 * 33, 40);
    // Both bottom lines come out at y 80: 370 - 300 + 10 and 290 - 220 + 10.
    EXPECT_EQ(BottomLineStep(0), 30);
    EXPECT_EQ(BottomLineStep(7), 22);
}

TEST(Canvas, ClipboardGetsAStandaloneSvgDocument)
{
    EnsureApp();
    TMetafile meta(40, 30);
    {
        TMeta_Canvas c(&meta);
        c.SetBrush(0, 0x0000FF);
        c.Rectangle(0, 0, 40, 30);
    }
    std::unique_ptr<QMimeData> mime(meta.ToMimeData());
    const QByteArray svg = mime->data(QStringLiteral("image/svg+xml"));
    // A document a drawing program opens on its own: XML declaration, the
    // SVG namespace on the root, no HTML around it.
    EXPECT_TRUE(svg.startsWith("<?xml"));
    EXPECT_FALSE(svg.contains("<div"));
    EXPECT_FALSE(svg.contains("<!--"));
    QSvgRenderer renderer(svg);
    ASSERT_TRUE(renderer.isValid());
    EXPECT_EQ(renderer.defaultSize(), QSize(40, 30));
    QImage img(40, 30, QImage::Format_ARGB32);
    // White ground, so the red found below can only come from the rendered document.
    img.fill(Qt::white);
    QPainter p(&img);
    renderer.render(&p);
    p.end();
    EXPECT_EQ(img.pixelColor(20, 15), QColor(255, 0, 0));
    // The HTML form stays under text/html, the picture under the image type.
    EXPECT_TRUE(mime->html().contains(QStringLiteral("<div class=\"svg\">")));
    EXPECT_TRUE(mime->hasImage());
}

} // namespace canvas_test
