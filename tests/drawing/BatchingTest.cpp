// The PDF surface gathers lines and music glyphs into batches; drawn on a
// bitmap, a scene looks the same with and without batching: same places,
// same colours, and what was drawn later still covers what came before.

#include "drawing/NotationFonts.h"
#include "drawing/QorDC.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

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

QImage DrawScene(bool batching)
{
    QImage image(320, 140, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    {
        TQorDC dc(&painter, 96);
        dc.SetBatching(batching);
        for (int i = 0; i < 5; ++i)
            Line(dc, 10, 40 + 8 * i, 310, 40 + 8 * i, Black, 1);
        Glyph(dc, 14, 72, TrebleClef, Black);
        for (int n = 0; n < 8; ++n) {
            Glyph(dc, 60 + 30 * n, 56 + 4 * (n % 5), NoteHead, n == 3 ? Red : Black);
            Line(dc, 70 + 30 * n, 56 + 4 * (n % 5), 70 + 30 * n, 20, n % 2 ? Blue : Black, 2);
        }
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
    const QImage single = DrawScene(false), batched = DrawScene(true);
    single.save(QStringLiteral(MV_BINARY_DIR "/batching-single.png"));
    batched.save(QStringLiteral(MV_BINARY_DIR "/batching-batched.png"));
    EXPECT_EQ(DifferentPixels(single, batched), 0);
    // The scene is not blank: the box, the red line and glyph ink are there.
    EXPECT_GT(PixelsOf(batched, qRgb(192, 192, 192)), 1000);
    EXPECT_GT(PixelsOf(batched, qRgb(255, 0, 0)), 300);
    EXPECT_GT(PixelsOf(batched, qRgb(0, 0, 0)), 1500);
}
