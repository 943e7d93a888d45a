#include "engraving/BarHeaderPainter.h"
#include "drawing/DrawHelpers.h"
#include "drawing/NotationFonts.h"
#include "drawing/RecordingCanvas.h"

#include "song/NotationTables.h"

#include <QDir>
#include <QGuiApplication>
#include <gtest/gtest.h>
#include <algorithm>

namespace bar_header_test {

namespace {

using Log = std::vector<std::string>;

bool Has(const Log& log, const std::string& line) { return std::find(log.begin(), log.end(), line) != log.end(); }

Log Paint(uint8_t key, int clef, int lines, int metre, bool keyName, bool showMetre, int allaBreve,
          TBarHeader* out = nullptr)
{
    InstallBarHeaderPainter();
    TRecordingCanvas c;
    TBarHeader h;
    h.SetGeometry(&c, 0, 0, 100, 3, 3); // both scales 2.0
    h.SetFlags(true, true, false, false, false, false);
    h.SetContent(key, clef, lines, metre, keyName, showMetre, allaBreve);
    if (out)
        *out = h;
    return c.Log();
}

bool Dark(const QImage& img, int x, int y) { return qGray(img.pixel(x, y)) < 160; }

// Pixels of row y from x0 to x1 that are not dark.
int LightPixels(const QImage& img, int y, int x0, int x1)
{
    int n = 0;
    for (int x = x0; x <= x1; ++x)
        n += Dark(img, x, y) ? 0 : 1;
    return n;
}

int DarkPixels(const QImage& img, int x0, int y0, int x1, int y1)
{
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            n += Dark(img, x, y) ? 1 : 0;
    return n;
}

} // namespace

TEST(BarHeader, TwoDigitNumeratorsAndTheirDenominator)
{
    // metre 24 = 12/8: "1" and "2" over "8"; with C major the metre's x is
    // H(36) + round(-5.2 / 2) + H(4) = 18 - 3 + 2 = 17 (-2.6 rounds to -3)
    const Log log = Paint(0, 0, 5, 24, false, true, 0);
    EXPECT_TRUE(Has(log, "TextOut 19,11,\"8\"")) << ::testing::PrintToString(log);
    EXPECT_TRUE(Has(log, "TextOut 17,5,\"1\""));
    EXPECT_TRUE(Has(log, "TextOut 21,5,\"2\""));
    const Log ten = Paint(0, 0, 5, 12, false, true, 0); // 10/4
    EXPECT_TRUE(Has(ten, "TextOut 17,5,\"1\""));
    EXPECT_TRUE(Has(ten, "TextOut 21,5,\"0\""));
    EXPECT_TRUE(Has(ten, "TextOut 19,11,\"4\""));
}

TEST(BarHeader, KeyOf16OrMoreDrawsCAndIsStored)
{
    TBarHeader h;
    const Log log = Paint(17, 0, 5, 5, true, false, 0, &h);
    EXPECT_EQ(h.FKey, 0);
    EXPECT_TRUE(Has(log, "TextOut 0,14,\"C \""));
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& s) { return s.find("\"G\"") != std::string::npos; }), 0);
}

TEST(BarHeader, StaffLinesClefBarLineAndTwoPassKeySignature)
{
    // D major (2 sharps) on a treble staff: five lines from H(12) = 6 to
    // R = V(570) = 285, the clef at H(16) = 8, V(15) = 8 (7.5 rounds to even)
    const Log log = Paint(3, 0, 5, 5, false, false, 0);
    for (int y : {14, 17, 20, 23, 26})
        EXPECT_TRUE(Has(log, "DrawLine 6," + std::to_string(y) + ",285," + std::to_string(y) + ",0")) << y;
    EXPECT_TRUE(Has(log, "DrawLine 6,14,6,26,0")); // bar line from the first to the last line
    EXPECT_TRUE(Has(log, "TextOut 8,8,\"=\""));
    // sharps at x H(36) = 18 and 18 + trunc(0.1 x 26) = 20; pass one o = -2, pass two o = -4
    EXPECT_TRUE(Has(log, "TextOut 18,2,\"G\""));
    EXPECT_TRUE(Has(log, "TextOut 20,5,\"G\""));
    EXPECT_TRUE(Has(log, "TextOut 18,4,\"G\""));
    EXPECT_TRUE(Has(log, "TextOut 20,7,\"G\""));
}

TEST(BarHeader, StaffLinesEndLaterWhenTheMetreIsShown)
{
    // Scales 2.0: without the key name the lines end at V(570) = 285, with it
    // at H(90) = 45; a shown metre adds V(47) = 24 (23.5 rounds to even).
    struct { bool keyName, metre; int end; } cases[] = {
        {false, false, 285}, {false, true, 309}, {true, false, 45}, {true, true, 69}};
    for (const auto& c : cases) {
        const Log log = Paint(0, 0, 5, 5, c.keyName, c.metre, 0);
        EXPECT_TRUE(Has(log, "DrawLine 6,14," + std::to_string(c.end) + ",14,0"))
            << c.keyName << c.metre << ::testing::PrintToString(log);
    }
}

TEST(BarHeader, PreviewImage)
{
    if (!QGuiApplication::instance()) {
        static int argc = 1;
        static char arg0[] = "test";
        static char* argv[] = {arg0, nullptr};
        new QGuiApplication(argc, argv);
    }
    LoadMusicFonts(MusicFontFolder());
    InstallBarHeaderPainter();
    TQorBitmap bmp(420, 330);
    TBitmap_Canvas c(&bmp);
    struct Row { uint8_t key; int clef; int lines; int metre; int alla; };
    const Row rows[] = {{3, 0, 5, 5, 0}, {4, 2, 5, 18, 0}, {7, 1, 5, 24, 0}, {6, 6, 5, 6, 1}, {1, 7, 5, 6, 2},
                        {0, 8, 5, 6, 0}, {12, 9, 6, 4, 0}, {0, 11, 6, 5, 0}};
    int y = 0;
    for (const Row& r : rows) {
        TBarHeader h;
        h.SetGeometry(&c, 4, y, y + 36, 2, 2); // both scales 1.0
        h.SetFlags(true, false, false, false, false, false);
        h.SetContent(r.key, r.clef, r.lines, r.metre, true, true, r.alla);
        y += (r.clef == 1 || r.clef == 9 || r.clef == 10) ? 70 : 40;
    }
    const QImage& img = bmp.Image();
    const QString dir = QStringLiteral(MV_BINARY_DIR "/specimen");
    QDir().mkpath(dir);
    img.save(dir + "/barheader.png");
    // The first row (D major, 3/4): the five staff lines run unbroken from
    // the bar line to their end, under the clef, the sharps and the digits
    // (a glyph's text cell must not wipe them out), and the clef reaches
    // above the staff.
    for (int line = 0; line < 5; ++line)
        EXPECT_EQ(LightPixels(img, 28 + 6 * line, 17, 140), 0) << line;
    EXPECT_GT(DarkPixels(img, 28, 14, 48, 27), 20);
    // The grand staff of the third row has its lower staff's lines too.
    for (int line = 0; line < 5; ++line)
        EXPECT_EQ(LightPixels(img, 80 + 64 + 6 * line - 16, 17, 140), 0) << line;
}

TEST(DrawHelpers, RectanglesAndFitting)
{
    const TRect r = MakeRect(0, 0, 10, 10);
    EXPECT_TRUE(RectContainsPoint(r, 10, 5));
    EXPECT_FALSE(RectContainsPoint(r, 5, 10));
    EXPECT_TRUE(RectContainsPoint2(r, 0, 0));
    EXPECT_TRUE(RectsOverlap(0, 0, 10, 10, 9, 9, 20, 20));
    EXPECT_FALSE(RectsOverlap(0, 0, 10, 10, 10, 0, 20, 10));
    TRect q;
    SetRectFields(q, 1, 2, 3, 4);
    EXPECT_EQ(q, (TRect{1, 2, 3, 4}));
    ClearRectFields(q);
    EXPECT_EQ(q, (TRect{}));

    TMeasuringCanvas c; // 12-point text: 8 pixels a character
    c.SetFontSize(12);
    EXPECT_EQ(FitTextToWidth(c, "abc", "...", 24), "abc");
    EXPECT_EQ(FitTextToWidth(c, "abcdef", "...", 20), "abc...");
}

TEST(DrawHelpers, KeyRowsAndShapes)
{
    TRecordingCanvas c;
    DrawKeySharps(c, 0, 0, 3, 1.0, true);
    EXPECT_EQ(c.Log(), (Log{"TextOut 0,0,\"G\"", "TextOut 26,30,\"G\"", "TextOut 52,-10,\"G\""}));
    c.ClearLog();
    DrawKeyFlats(c, 0, 0, 2, 1.0, false); // naturals at the flats' places
    EXPECT_EQ(c.Log(), (Log{"TextOut 0,0,\"H\"", "TextOut 26,-30,\"H\""}));
    c.ClearLog();
    DrawFilledRect(c, 1, 2, 10, 5, 0xFF, 0, 2);
    EXPECT_EQ(c.Log(), (Log{"SetBrush 0,255", "SetPen 2,0,0", "Rectangle 1,2,11,7", "SetBrushStyle 1"}));
    c.ClearLog();
    DrawInvertedSizeHandles(c, 0, 0, 10, 10, 8); // four middle handles; h 10 and w 10 are no limit here
    EXPECT_EQ(std::count_if(c.Log().begin(), c.Log().end(), [](const std::string& s) { return s.rfind("Rectangle", 0) == 0; }), 4);
    c.ClearLog();
    DrawInvertedSizeHandles(c, 0, 0, 12, 12, 2); // corners only: h 12 is not above 12, w 12 below 13
    EXPECT_EQ(std::count_if(c.Log().begin(), c.Log().end(), [](const std::string& s) { return s.rfind("Rectangle", 0) == 0; }), 4);
    c.ClearLog();
    DrawCrossedBox(c, 0, 0, 10, 0);
    EXPECT_TRUE(Has(c.Log(), "MoveTo 2,2"));
    EXPECT_TRUE(Has(c.Log(), "LineTo 9,9"));
}

} // namespace bar_header_test
