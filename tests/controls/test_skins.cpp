// Skin resources, the face-drawing functions and the LED read-out routine.
#include "ControlsTestUtil.h"

#include "controls/qor_scl.h"
#include "controls/qor_scl_2.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace test_skins_test {

namespace {

// White by default, so a pixel that a drawing function left alone is easy to tell. The fixed
// format matters where two whole canvases are compared, as QImage treats different formats as
// unequal.
QImage Canvas(int w, int h, QColor bg = QColor(255, 255, 255))
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(bg);
    return img;
}

TEST(Skins, EveryNamedPieceExistsAtBothResolutions)
{
    const char* pieces[] = {"LEFTUP", "RIGHTUP", "LEFTDOWN", "RIGHTDOWN", "MIDUP",
                            "MIDDOWN", "LEFTMID", "RIGHTMID", "MIDMID"};
    // Runs parallel to the names above and is read with the same index: corners are 4 x 10, the
    // upper and lower middles 1 wide, the side middles 1 high.
    const QSize sizes[] = {{4, 10}, {4, 10}, {4, 10}, {4, 10}, {1, 10}, {1, 10}, {4, 1}, {4, 1}, {1, 1}};
    int count = 0;
    for (QString set : {"BTTN_", "SBTTN_"})
        for (int state = 1; state <= 4; ++state)
            for (int i = 0; i < 9; ++i) {
                const QString name = set + QString::number(state) + "_" + pieces[i];
                // The SBTTN_ set has no state 2. Its nine pieces must be reported as absent and
                // are left out of the count.
                if (set == "SBTTN_" && state == 2) {
                    EXPECT_FALSE(SkinPieceExists(name)) << name.toStdString();
                    continue;
                }
                ++count;
                QPixmap one = LoadSkinPiece(name, 1.0);
                QPixmap two = LoadSkinPiece(name, 2.0);
                ASSERT_FALSE(one.isNull()) << name.toStdString();
                EXPECT_EQ(one.size(), sizes[i]) << name.toStdString();
                EXPECT_EQ(two.size(), sizes[i] * 2) << name.toStdString();
                // The pixmap loaded for scale 2 has twice the pixels but must carry a matching
                // device pixel ratio, so that its logical size stays the same and layouts do not
                // change.
                EXPECT_EQ(two.deviceIndependentSize().toSize(), sizes[i]);
            }
    // Four states of nine pieces for BTTN_ make 36, three states for SBTTN_ make 27.
    EXPECT_EQ(count, 63);
    for (int kind = 1; kind <= 3; ++kind)
        for (int state = 1; state <= 4; ++state) {
            QPixmap knob = LoadSkinPiece(QString("DREHBTTN%1_%2").arg(kind).arg(state));
            ASSERT_FALSE(knob.isNull());
            EXPECT_EQ(knob.size(), QSize(36, 40));
        }
}

TEST(Skins, PointInRectCountsRightEdgeButNotBottom)
{
    // The four numbers are left, top, right and bottom. With the right edge included and the
    // bottom excluded, this rectangle accepts 11 columns, 10 to 20, but 10 rows, 10 to 19.
    C2::TRect r{10, 10, 20, 20};
    EXPECT_TRUE(PointInRect(r, 20, 15));
    EXPECT_FALSE(PointInRect(r, 15, 20));
    EXPECT_TRUE(PointInRect(r, 10, 10));
    EXPECT_FALSE(PointInRect(r, 9, 10));
}

TEST(Skins, SkinButtonFlatBelowTenPixels)
{
    // 9 high: flat colours even when 200 wide; 10 x 10: the bitmap face.
    struct Case { bool hot, pressed; QColor fill, outline; };
    const Case cases[] = {
        {false, false, QColor(224, 222, 216), QColor(160, 157, 148)},
        {true, false, QColor(213, 165, 168), QColor(128, 0, 0)},
        {true, true, QColor(227, 196, 198), QColor(213, 165, 168)},
    };
    // The button covers columns 0 to 199 and rows 0 to 8. The samples are its middle, the top and
    // left outline, and two opposite corners, which must keep the canvas white.
    for (const Case& c : cases) {
        QImage img = Canvas(220, 12);
        {
            QPainter p(&img);
            DrawSkinButton(p, 0, 0, 200, 9, QString(), c.hot, c.pressed, false, true);
        }
        EXPECT_EQ(img.pixelColor(100, 4), c.fill);
        EXPECT_EQ(img.pixelColor(100, 0), c.outline);
        EXPECT_EQ(img.pixelColor(0, 4), c.outline);
        EXPECT_EQ(img.pixelColor(0, 0), QColor(255, 255, 255)) << "corner pixels stay out";
        EXPECT_EQ(img.pixelColor(199, 8), QColor(255, 255, 255));
    }
    QImage img = Canvas(12, 12);
    {
        QPainter p(&img);
        DrawSkinButton(p, 0, 0, 10, 10, QString(), false, false, false, true);
    }
    // At exactly 10 x 10 the flat look no longer applies, so the middle is neither the flat fill
    // nor untouched canvas.
    EXPECT_NE(img.pixelColor(5, 5), QColor(224, 222, 216));
    EXPECT_NE(img.pixelColor(5, 5), QColor(255, 255, 255));
}

TEST(Skins, SkinButtonPrefixFollowsHotThenDown)
{
    // The prefixes checked use states 4, 3 and 1, which are the states the SBTTN_ set has pieces
    // for.
    EXPECT_EQ(SkinButtonPrefix(true, true), "SBTTN_4_");
    EXPECT_EQ(SkinButtonPrefix(false, true), "SBTTN_3_");
    EXPECT_EQ(SkinButtonPrefix(false, false), "SBTTN_1_");
}

TEST(Skins, MinusCaptionIsTwoLines)
{
    QImage img = Canvas(30, 20);
    {
        QPainter p(&img);
        DrawSkinButton(p, 0, 0, 30, 20, "-", false, false, false, true);
    }
    // The stroke is 9 pixels long around the middle column 15, so it runs from 11 to 19, on rows 9
    // and 10 of a 20 pixel high button. Column 20 must be free again.
    const int x0 = 15 - 4;
    for (int x = x0; x < x0 + 9; ++x) {
        EXPECT_EQ(img.pixelColor(x, 9), QColor(Qt::black));
        EXPECT_EQ(img.pixelColor(x, 10), QColor(Qt::black));
    }
    EXPECT_NE(img.pixelColor(x0 + 9, 9), QColor(Qt::black));
}

TEST(Skins, SkinButtonCaptionCutAndAmpersand)
{
    QFont f("DejaVu Sans");
    // A pixel size keeps the text widths independent of the screen's resolution.
    f.setPixelSize(11);
    QFontMetrics fm(f);
    EXPECT_EQ(SkinButtonCaption(f, "a&b", 100), "ab");
    EXPECT_EQ(SkinButtonCaption(f, "a&&b", 100), "a&b");
    EXPECT_EQ(SkinButtonCaption(f, "WWWW", 5), "W") << "at least one character stays";
    const QString cut = SkinButtonCaption(f, "Transpose", 40);
    // Of the 40 pixels 4 stay free as margin, so the text may use 36.
    EXPECT_LE(fm.horizontalAdvance(cut), 36);
    EXPECT_TRUE(QString("Transpose").startsWith(cut));
    // Together with the check above this proves that the cut is the longest fitting one: a single
    // further character would exceed 36.
    EXPECT_GT(fm.horizontalAdvance(QString("Transpose").left(cut.size() + 1)), 36);
}

TEST(Skins, LockButtonShackleOpensAndCloses)
{
    const QColor grey(128, 128, 128);
    // Only the lock state varies between two drawings, so a differing pixel comes from the
    // shackle.
    auto draw = [&](bool unlocked) {
        QImage img = Canvas(20, 20);
        QPainter p(&img);
        DrawLockButton(p, 0, 0, 20, 20, QColor(), false, false, false, unlocked);
        return img;
    };
    const int cx = 10, cy = 10;
    QImage locked = draw(false), open = draw(true);
    EXPECT_EQ(locked.pixelColor(cx - 2, cy + 3), grey) << "body";
    EXPECT_EQ(locked.pixelColor(cx - 1, cy + 1), QColor(Qt::black)) << "keyhole";
    EXPECT_EQ(locked.pixelColor(cx - 1, cy - 5), QColor(Qt::black)) << "closed shackle top";
    EXPECT_EQ(open.pixelColor(cx - 2, cy - 6), QColor(Qt::black)) << "opened shackle, higher";
    // This point belongs to the side of the shackle that changes when it opens, so the two
    // drawings must disagree here.
    EXPECT_NE(open.pixelColor(cx + 2, cy - 3), locked.pixelColor(cx + 2, cy - 3));
}

TEST(Skins, GlyphButtonDrawsNothingAtWidthFiveAndSkipsOversizedGlyph)
{
    QImage img = Canvas(40, 40);
    QPixmap glyph(30, 30);
    glyph.fill(Qt::red);
    {
        QPainter p(&img);
        DrawSkinGlyphButton(p, 0, 0, 5, 20, glyph, false, false, false);
    }
    // Comparing the whole image shows that not even a frame is drawn at this width.
    EXPECT_EQ(img, Canvas(40, 40));
    {
        QPainter p(&img);
        DrawSkinGlyphButton(p, 0, 0, 20, 20, glyph, false, false, false);
    }
    // A 30 pixel glyph does not fit a 20 pixel button and is left out instead of being clipped;
    // the 6 pixel one below is centred and covers the sampled point.
    EXPECT_NE(img.pixelColor(10, 10), QColor(Qt::red));
    QPixmap small(6, 6);
    small.fill(Qt::red);
    {
        QPainter p(&img);
        DrawSkinGlyphButton(p, 0, 0, 20, 20, small, false, false, false);
    }
    EXPECT_EQ(img.pixelColor(10, 10), QColor(Qt::red));
}

TEST(Skins, RotaryMarkerFollowsTheWorkedExamples)
{
    // The index does not grow evenly with the value: 0, 64 and 127 give 37, 0 and 22. Index 0 is
    // the top of the knob, while both ends of the range lie low at y 27, left and right.
    EXPECT_EQ(RotaryMarkerIndex(0), 37);
    EXPECT_EQ(RotaryMarkerOffset(37), QPoint(4, 27));
    EXPECT_EQ(RotaryMarkerIndex(127), 22);
    EXPECT_EQ(RotaryMarkerOffset(22), QPoint(19, 27));
    EXPECT_EQ(RotaryMarkerIndex(64), 0);
    EXPECT_EQ(RotaryMarkerOffset(0), QPoint(12, 9));
    EXPECT_EQ(RotaryKnobName(2, true, true), "DREHBTTN2_4");
    EXPECT_EQ(RotaryKnobName(2, false, true), "DREHBTTN2_3");
    EXPECT_EQ(RotaryKnobName(3, false, false), "DREHBTTN3_1");
}

TEST(Skins, RotaryButtonDrawsMarkerDotAndReadout)
{
    const QColor marker(255, 0, 0);
    auto draw = [&](int value) {
        QImage img = Canvas(40, 52);
        QPainter p(&img);
        DrawRotaryButton(p, 0, 0, 1, value, false, false, false, false, QColor(), marker);
        return img;
    };
    QImage zero = draw(0);
    // the dot at table index 37 (4,27), shifted 4 right; a 4 x 4 dot with cut corners
    EXPECT_EQ(zero.pixelColor(8 + 1, 27), marker);
    EXPECT_EQ(zero.pixelColor(8, 28), marker);
    EXPECT_EQ(zero.pixelColor(31 + 1, 3), marker) << "indicator dot";
    EXPECT_EQ(zero.pixelColor(9, 40), QColor(Qt::black)) << "read-out box";
    // 255 keeps the indicator dot but has neither a position marker nor a read-out, whereas -1
    // drops the indicator dot too.
    QImage none = draw(255);
    EXPECT_EQ(none.pixelColor(31 + 1, 3), marker);
    EXPECT_NE(none.pixelColor(9, 28), marker);
    EXPECT_EQ(none.pixelColor(9, 40), QColor(255, 255, 255)) << "no read-out";
    QImage bare = draw(-1);
    EXPECT_NE(bare.pixelColor(32, 3), marker);
}

TEST(Skins, CutTextToWidthKeepsCuttingUntilBelow)
{
    QFont f("DejaVu Sans");
    f.setPixelSize(11);
    const QString text = "A rather long caption text";
    const int full = QFontMetrics(f).horizontalAdvance(text);
    // A text exactly as wide as the limit is returned whole. Once cutting starts, the result must
    // be strictly narrower than the limit.
    EXPECT_EQ(CutTextToWidth(f, text, full), text);
    const QString cut = CutTextToWidth(f, text, 50);
    EXPECT_LT(QFontMetrics(f).horizontalAdvance(cut), 50);
    EXPECT_TRUE(text.startsWith(cut));
    EXPECT_GT(QFontMetrics(f).horizontalAdvance(text.left(cut.size() + 1)), 49);
    // Unlike SkinButtonCaption, which keeps one character, this function may cut down to nothing.
    EXPECT_EQ(CutTextToWidth(f, "WWW", 0), QString());
}

TEST(Skins, DottedFrameSetsEvenPixelsOnly)
{
    QImage img = Canvas(12, 12);
    {
        QPainter p(&img);
        DrawDottedFrame(p, Qt::black, 1, 1, 9, 7);
    }
    // What counts is the coordinate running along the edge: x on the top line, where 2 is set and
    // 3 is not, and y on the sides, where 2 and 6 are set.
    EXPECT_EQ(img.pixelColor(2, 1), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(3, 1), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(1, 2), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(9, 6), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(5, 4), QColor(Qt::white));
}

TEST(Skins, ListItemTextFillsSelectedRow)
{
    QImage img = Canvas(60, 16);
    {
        QPainter p(&img);
        DrawListItemText(p, true, QRect(0, 0, 60, 16), QString(), QColor(208, 204, 195), Qt::white);
    }
    // The row is filled with the first of the two colours, which differs from the white canvas.
    EXPECT_EQ(img.pixelColor(30, 8), QColor(208, 204, 195));
}

// ------------------------------------------------------------------ LED digits

// Lit segments of the 5 x 9 cell at (x, y).
std::vector<bool> SegmentsAt(const QImage& img, int x, int y, QColor c)
{
    // The order is top, middle, bottom, upper left, upper right, lower left, lower right. Each
    // sample sits inside its stroke and away from the cell's corners, where strokes could meet.
    return {img.pixelColor(x + 2, y) == c,     img.pixelColor(x + 2, y + 4) == c,
            img.pixelColor(x + 2, y + 8) == c, img.pixelColor(x, y + 2) == c,
            img.pixelColor(x + 4, y + 2) == c, img.pixelColor(x, y + 6) == c,
            img.pixelColor(x + 4, y + 6) == c};
}

TEST(LedDigits, MinusFiveAndHexFF)
{
    const QColor d(0, 255, 255);
    QImage img = Canvas(60, 12);
    {
        QPainter p(&img);
        DrawLEDNumber(p, 0, 0, d, Qt::black, 3, nb_zero, -5);
    }
    // Cells are 7 pixels apart. The first has only the middle segment lit, which is the minus
    // sign, and the second shows the 5.
    EXPECT_EQ(SegmentsAt(img, 4, 0, d), (std::vector<bool>{0, 1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(SegmentsAt(img, 11, 0, d), (std::vector<bool>{1, 1, 1, 1, 0, 0, 1}));
    EXPECT_EQ(img.pixelColor(18, 0), QColor(Qt::black)) << "box to X + 7*3 - 2";
    EXPECT_EQ(img.pixelColor(19, 0), QColor(Qt::white));

    img = Canvas(60, 12);
    {
        QPainter p(&img);
        DrawLEDNumber(p, 0, 0, d, Qt::black, 3, nb_hex, 255);
    }
    // An F lights the top, the middle and both left segments.
    const std::vector<bool> F{1, 1, 0, 1, 0, 1, 0};
    EXPECT_EQ(SegmentsAt(img, 5, 0, d), F);
    EXPECT_EQ(SegmentsAt(img, 12, 0, d), F);
}

TEST(LedDigits, TextAndCellPositions)
{
    struct Case { int digits; TNumberBase base; int number; const char* text; int cell; };
    // The bases differ in text and place. nb_one shows the number plus one, so 0 reads 1. nb_hex
    // pads to two characters in a 3 digit field and four in a 5 digit one: 300 is 012C. Two
    // characters end in cell 11 in decimal but in 12 in hex.
    const Case cases[] = {
        {3, nb_zero, 7, "7", 8},     {3, nb_zero, 42, "42", 11},   {3, nb_zero, 127, "127", 13},
        {3, nb_one, 0, "1", 8},      {3, nb_hex, 10, "0A", 12},    {5, nb_hex, 300, "012C", 26},
        {5, nb_zero, 3, "3", 15},    {5, nb_zero, 12345, "12345", 27}, {5, nb_zero, -100, "-100", 24},
    };
    for (const Case& c : cases) {
        const QString t = LEDNumberText(c.digits, c.base, c.number);
        EXPECT_EQ(t, c.text);
        EXPECT_EQ(LEDRightmostCell(c.digits, c.base, int(t.size())), c.cell) << c.text;
    }
}

} // namespace

} // namespace test_skins_test
