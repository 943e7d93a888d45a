// The PDF surface gathers lines and music glyphs into batches; drawn on a
// bitmap, a scene looks the same with and without batching: same places,
// same colours, and what was drawn later still covers what came before.

#include "drawing/NotationFonts.h"
#include "drawing/QorDC.h"

#include <QGuiApplication>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <gtest/gtest.h>

#include <climits>

namespace batching_test {

namespace {

void EnsureAppAndFonts()
{
    if (QGuiApplication::instance())
        return;
    static int argc = 1;
    static char arg0[] = "test";
    static char *argv[] = {arg0, nullptr};
    new QGuiApplication(argc, argv);
    LoadMusicFonts(QStringLiteral(MV_BINARY_DIR "/data/fonts"));
}

constexpr TColor Black = 0, Red = 0x0000FF, Blue = 0xFF0000;
constexpr int NoteHead = 69, TrebleClef = 61;

void Line(TQorDC &dc, int x1, int y1, int x2, int y2, TColor colour, int width)
{
    dc.PenColor = colour;
    dc.PenWidth = width;
    dc.MoveTo(x1, y1);
    dc.LineTo(x2, y2);
}

void Glyph(TQorDC &dc, int x, int y, int code, TColor colour)
{
    dc.Font.Name = QStringLiteral("ZE6");
    dc.Font.Size = 30;
    dc.Font.Color = colour;
    dc.TextAlign = 24;
    dc.BkMode = 1;
    dc.TextOut(x, y, QString(QChar(char16_t(code))));
}

void Beam(TQorDC &dc, int x1, int y1, int x2, int y2, TColor colour)
{
    dc.PenStyle = 0;
    dc.PenColor = colour;
    dc.PenWidth = 1;
    dc.BrushStyle = 0;
    dc.BrushColor = colour;
    const TPoint points[] = {{x1, y1}, {x2, y2}, {x2, y2 + 5}, {x1, y1 + 5}};
    dc.Polygon(points);
}

// rop: the raster operation the notes are drawn with (the voice painters
// draw with 1, a plain pen).
QImage DrawScene(bool batching, int rop = 13)
{
    QImage image(320, 140, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    {
        TQorDC dc(&painter, 96);
        dc.SetBatching(batching);
        dc.Rop2 = rop;
        for (int i = 0; i < 5; ++i)
            Line(dc, 10, 40 + 8 * i, 310, 40 + 8 * i, Black, 1);
        Glyph(dc, 14, 72, TrebleClef, Black);
        for (int n = 0; n < 8; ++n) {
            Glyph(dc, 60 + 30 * n, 56 + 4 * (n % 5), NoteHead, n == 3 ? Red : Black);
            Line(dc, 70 + 30 * n, 56 + 4 * (n % 5), 70 + 30 * n, 20, n % 2 ? Blue : Black, 2);
        }
        // Black beams between black glyphs and lines, a red one among them,
        // and a slanted line in the batch of staff-like lines.
        Beam(dc, 70, 20, 100, 24, Black);
        Glyph(dc, 240, 60, NoteHead, Black);
        Beam(dc, 130, 20, 160, 18, Red);
        Line(dc, 20, 100, 300, 96, Black, 1);
        Line(dc, 20, 104, 300, 104, Black, 1);
        // A white mask drawn over pending black ink must cover it.
        Line(dc, 250, 10, 300, 10, Black, 2);
        dc.PenStyle = 5;
        dc.BrushStyle = 0;
        dc.BrushColor = 0xFFFFFF;
        const TPoint mask[] = {{260, 4}, {280, 4}, {280, 16}, {260, 16}};
        dc.Polygon(mask);
        dc.PenStyle = 0;
        // A box over the middle notes, then a note over the box.
        dc.BrushStyle = 0;
        dc.BrushColor = 0xC0C0C0;
        dc.PenStyle = 5;
        dc.Rectangle(150, 30, 200, 100);
        dc.PenStyle = 0;
        Glyph(dc, 165, 64, NoteHead, Black);
        Line(dc, 150, 110, 300, 110, Red, 3);
        dc.Font.Name = QStringLiteral("Arial");
        dc.Font.Size = 10;
        dc.TextOut(20, 120, QStringLiteral("Fine"));
        dc.Flush();
    }
    painter.end();
    return image;
}

int DifferentPixels(const QImage &a, const QImage &b)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

int PixelsOf(const QImage &image, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == colour;
    return n;
}

} // namespace

TEST(DrawingBatches, LookTheSameAsSingleCalls)
{
    EnsureAppAndFonts();
    for (const int rop : {13, 1}) {
        SCOPED_TRACE(rop);
        const QImage single = DrawScene(false, rop), batched = DrawScene(true, rop);
        single.save(QStringLiteral(MV_BINARY_DIR "/batching-single-%1.png").arg(rop));
        batched.save(QStringLiteral(MV_BINARY_DIR "/batching-batched-%1.png").arg(rop));
        EXPECT_EQ(DifferentPixels(single, batched), 0);
        // The scene is not blank: the box, the red line and glyph ink are there,
        // and the mask covers the black line below it.
        EXPECT_GT(PixelsOf(batched, qRgb(192, 192, 192)), 1000);
        EXPECT_GT(PixelsOf(batched, qRgb(255, 0, 0)), 300);
        EXPECT_GT(PixelsOf(batched, qRgb(0, 0, 0)), 1500);
        EXPECT_EQ(batched.pixel(270, 10), qRgb(255, 255, 255));
        EXPECT_EQ(batched.pixel(255, 10), qRgb(0, 0, 0));
    }
}

namespace {

// A vector device that counts the calls reaching its engine, as the PDF
// writer would get them.
class TCountingEngine : public QPaintEngine {
public:
    TCountingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawLines(const QLine *lines, int count) override
    {
        bool slanted = false, straight = false;
        for (int i = 0; i < count; ++i)
            (lines[i].x1() == lines[i].x2() || lines[i].y1() == lines[i].y2() ? straight : slanted) = true;
        ++LineCalls;
        MixedLineCalls += slanted && straight;
        Lines += count;
    }
    void drawTextItem(const QPointF &, const QTextItem &) override { ++TextCalls; }
    void drawPolygon(const QPoint *, int, PolygonDrawMode) override { ++Polygons; }
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override { ++Polygons; }
    Type type() const override { return QPaintEngine::Pdf; }

    int LineCalls = 0, MixedLineCalls = 0, Lines = 0, TextCalls = 0, Polygons = 0;
};

class TCountingDevice : public QPaintDevice {
public:
    QPaintEngine *paintEngine() const override { return &Engine; }
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return 4000;
        case PdmHeight: return 6000;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 600;
        case PdmDepth: return 32;
        case PdmWidthMM: return 169;
        case PdmHeightMM: return 254;
        case PdmNumColors: return INT_MAX;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return 1;
        }
    }
    mutable TCountingEngine Engine;
};

struct TEngineCalls {
    int LineCalls, MixedLineCalls, Lines, TextCalls, Polygons;
};

// A staff with notes as the voice painters draw them: heads, stems and a
// beam per group in one colour, a slanted hairpin line; then one red beam.
TEngineCalls DrawNotesOnVectorDevice(int rop)
{
    TCountingDevice device;
    {
        QPainter painter(&device);
        TQorDC dc(&painter, 600);
        dc.SetBatching(true);
        dc.Rop2 = rop;
        for (int i = 0; i < 5; ++i)
            Line(dc, 100, 400 + 40 * i, 3900, 400 + 40 * i, Black, 2);
        for (int group = 0; group < 8; ++group) {
            const int x = 200 + 400 * group;
            Glyph(dc, x, 520, NoteHead, Black);
            Glyph(dc, x + 200, 480, NoteHead, Black);
            Line(dc, x + 40, 520, x + 40, 300, Black, 2);
            Line(dc, x + 240, 480, x + 240, 300, Black, 2);
            Beam(dc, x + 40, 300, x + 240, 300, Black);
        }
        Line(dc, 200, 700, 1200, 680, Black, 2);
        Beam(dc, 200, 200, 400, 200, Red);
        dc.Flush();
    }
    const TCountingEngine &e = device.Engine;
    return {e.LineCalls, e.MixedLineCalls, e.Lines, e.TextCalls, e.Polygons};
}

} // namespace

TEST(DrawingBatches, NotesReachAVectorDeviceInFewCalls)
{
    EnsureAppAndFonts();
    // Plain copy and the voice painters' pen mode batch alike: all heads in
    // one glyph run and every black line in two calls (straight lines, then
    // the slanted one), kept open across the black beams; the red beam
    // closes the batches before it is drawn.
    for (const int rop : {13, 1}) {
        SCOPED_TRACE(rop);
        const TEngineCalls calls = DrawNotesOnVectorDevice(rop);
        EXPECT_EQ(calls.TextCalls, 1);
        EXPECT_EQ(calls.LineCalls, 2);
        EXPECT_EQ(calls.MixedLineCalls, 0);
        EXPECT_EQ(calls.Lines, 5 + 16 + 1);
        EXPECT_EQ(calls.Polygons, 9);
    }
}

} // namespace batching_test
