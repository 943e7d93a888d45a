// Text follows the surface's background mode: a transparent surface leaves
// what lies under a glyph's empty areas, an opaque one fills the text cell
// with the brush colour.  Filled shapes drawn before the text must not leak
// their mode into it.  (The EMF writer's background-mode record is checked
// with its other records.)

#include "drawing/NotationFonts.h"
#include "drawing/QorCanvas.h"
#include "drawing/SvgCanvas.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

namespace background_mode_test {

namespace {

constexpr int StaffTop = 40;
constexpr int StaffGap = 6;
constexpr int GlyphX = 30;
constexpr int TrebleClef = 61;

void EnsureAppAndFonts()
{
    if (QGuiApplication::instance())
        return;
    static int argc = 1;
    static char arg0[] = "test";
    static char* argv[] = {arg0, nullptr};
    new QGuiApplication(argc, argv);
    LoadMusicFonts(QStringLiteral(MV_BINARY_DIR "/data/fonts"));
}

bool Dark(const QImage& img, int x, int y) { return qGray(img.pixel(x, y)) < 128; }

// Staff lines across the bitmap, a filled box first (it leaves the painter in
// an opaque state on a surface that was opaque), then a clef and a note
// head over the lines with the given background mode.  Answers how many
// pixels of the staff lines inside the glyphs' cells were wiped out.
int WipedLinePixels(int bkMode)
{
    TQorBitmap bmp(160, 100);
    TBitmap_Canvas c(&bmp);
    c.SetBrush(bsSolid, 0xFFFFFF);
    c.SetPen(1, psSolid, 0);
    c.Rectangle(120, 5, 150, 20);
    for (int i = 0; i < 5; ++i)
        c.DrawLine(0, StaffTop + i * StaffGap, 160, StaffTop + i * StaffGap, 0);
    c.SetFontName(QStringLiteral("ZE6"));
    c.SetFontSize(14);
    c.SetFontColor(0);
    c.SetTextAlign(TA_TOP);
    c.SetBrush(bsSolid, 0xFFFFFF);
    c.SetBkMode(bkMode);
    const QString glyphs = QString(QChar(TrebleClef)) + QChar('E');
    c.TextOut(GlyphX, StaffTop - 30, glyphs);
    const int width = c.TextWidth(glyphs);
    int wiped = 0;
    for (int i = 0; i < 5; ++i)
        for (int x = GlyphX + 1; x < GlyphX + width - 1; ++x)
            wiped += Dark(bmp.Image(), x, StaffTop + i * StaffGap) ? 0 : 1;
    return wiped;
}

} // namespace

TEST(BackgroundMode, TransparentTextKeepsTheStaffLinesUnderTheGlyphs)
{
    EnsureAppAndFonts();
    EXPECT_EQ(WipedLinePixels(1), 0);
    // The same drawing on an opaque surface fills the cells: the check above
    // would see a white box.
    EXPECT_GT(WipedLinePixels(2), 10);
}

TEST(BackgroundMode, SvgTextIsAlwaysTransparent)
{
    EnsureAppAndFonts();
    // The SVG file has no background cells: an opaque mode left on the
    // surface must not put a box behind the text.
    for (int mode : {1, 2}) {
        TQorDC ref(nullptr, 96);
        TSVG_Canvas svg(&ref);
        svg.SetBrush(bsSolid, 0x00FFFF);
        svg.SetFont(QStringLiteral("DejaVu Sans"), 12, 0, 0);
        svg.SetBkMode(mode);
        svg.TextOut(10, 10, QStringLiteral("Allegro"));
        const QByteArray out = svg.WriteToBytes(100, 50);
        EXPECT_FALSE(out.contains("<rect")) << mode;
        EXPECT_TRUE(out.contains("Allegro"));
    }
}

} // namespace background_mode_test
