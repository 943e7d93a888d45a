// The built music fonts: every code the drawing code uses has a glyph, the
// glyphs sit where the glyph routines expect them, and a specimen of every
// family and of a staff is written as PNG, SVG and PDF for inspection; the
// pictures are checked where a misplaced or missing glyph would show.

#include "drawing/NotationFonts.h"
#include "drawing/PdfDocument.h"
#include "drawing/QorCanvas.h"
#include "drawing/SvgCanvas.h"
#include "drawing/qor_emf.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainterPath>
#include <QRawFont>
#include <QTextStream>
#include <gtest/gtest.h>
#include <cmath>
#include <algorithm>
#include <map>

namespace music_font_test {

namespace {

QString FontDir() { return QStringLiteral(MV_BINARY_DIR "/data/fonts"); }
QString OutDir()
{
    const QString d = QStringLiteral(MV_BINARY_DIR "/specimen");
    QDir().mkpath(d);
    return d;
}

struct Code { QString family; int code; QString meaning; bool drawsNothing; };

// The table the font tool builds from: the contract between drawing code and fonts.
std::vector<Code> ReadCodes()
{
    static const std::map<QString, QString> names = {
        {"ZE6", "ZE6"}, {"VU6", "VU6 Virudaz"}, {"VE6", "VE6 Zerez"}, {"DA5", "DA5d Odizav"}, {"ZI6", "ZI6 Rudirirur"}};
    // family, code, meaning, source, x, y, scale, advance, name
    std::vector<Code> out;
    QFile f(QStringLiteral(MV_SOURCE_DIR "/tools/fonts/codes.tsv"));
    if (!f.open(QIODevice::ReadOnly))
        return out;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QStringList p = line.split('\t');
        if (p.size() == 9)
            out.push_back({names.at(p[0]), p[1].toInt(), p[2], p[3] == QLatin1String("empty")});
    }
    return out;
}

class MusicFonts : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!QGuiApplication::instance()) {
            static int argc = 1;
            static char arg0[] = "test";
            static char* argv[] = {arg0, nullptr};
            new QGuiApplication(argc, argv);
        }
        Families = LoadMusicFonts(FontDir());
    }
    static QStringList Families;

    // Outline bounds of one code at font size 43 on a 96-per-inch device, in
    // layout units with y growing downward from the baseline.
    static QPainterPath Outline(const QString& family, int code)
    {
        QFont f(family);
        f.setPixelSize(57); // 43 points at 96 pixels per inch, 57.33 pixels
        f.setStyleStrategy(QFont::NoFontMerging);
        QPainterPath p;
        p.addText(0, 0, f, QString(QChar(char16_t(0xF000 + code))));
        return p;
    }
    static QRectF Bounds(const QString& family, int code)
    {
        const QRectF r = Outline(family, code).boundingRect();
        const double k = (43 * 96.0 / 72) / 57;
        return QRectF(r.left() * k, r.top() * k, r.width() * k, r.height() * k);
    }
};
QStringList MusicFonts::Families;

} // namespace

TEST_F(MusicFonts, EveryFamilyIsBuiltAndLoaded)
{
    for (const char* fam : {"ZE6", "ZE6 Ordel", "VU6 Virudaz", "VE6 Zerez", "DA5d Odizav", "ZI6 Rudirirur"})
        EXPECT_TRUE(Families.contains(fam)) << fam;
    EXPECT_TRUE(QFile::exists(FontDir() + "/OFL.txt"));
}

TEST_F(MusicFonts, TopAlignedGlyphsFindTheirBaseline)
{
    // The dialogs' small staves place glyphs by their top-left point: the
    // baseline lies 1.942 em below it.
    QFont f("ZE6");
    f.setPixelSize(1000);
    EXPECT_NEAR(QFontMetricsF(f).ascent(), 1942, 2);
}

TEST_F(MusicFonts, EveryListedCodeHasAGlyphThatDraws)
{
    const auto codes = ReadCodes();
    ASSERT_GT(codes.size(), 250u);
    for (const Code& c : codes) {
        SCOPED_TRACE(c.family.toStdString() + " " + std::to_string(c.code) + " " + c.meaning.toStdString());
        QFont f(c.family);
        f.setPixelSize(57);
        const QRawFont raw = QRawFont::fromFont(f);
        ASSERT_TRUE(raw.isValid());
        EXPECT_EQ(raw.familyName(), c.family);
        // at its symbol-font place and at its 8-bit code
        EXPECT_TRUE(raw.supportsCharacter(QChar(char16_t(0xF000 + c.code))));
        EXPECT_TRUE(raw.supportsCharacter(QChar(char16_t(c.code))) || c.code < 32);
        const QRectF r = Bounds(c.family, c.code);
        if (c.drawsNothing) {
            EXPECT_TRUE(Outline(c.family, c.code).isEmpty());
        } else {
            EXPECT_GT(r.width() + r.height(), 3.0);
        }
    }
}

TEST_F(MusicFonts, TheCodesTheGlyphRoutinesNameAreListed)
{
    // A few codes whose glyph the drawing code relies on without a table of
    // its own: picker choices, marks beside clefs, tempo-mark notes, chord
    // signs, free-text and bar-sheet symbols.
    const std::map<QString, std::vector<int>> named = {
        {"ZE6", {62, 67, 68, 69, 78, 110, 111, 116, 117, 118, 119, 120, 124}},
        {"VE6 Zerez", {86, 87, 113, 114}},
        {"VU6 Virudaz", {33, 34, 59, 60, 61, 85, 99, 100, 101, 106, 110, 111, 112, 115, 118, 122, 124, 126, 160, 240}},
        {"DA5d Odizav", {36, 37, 39, 42, 44, 59, 60, 63, 64, 91, 92, 93, 94, 95, 111, 123, 124}},
    };
    const auto codes = ReadCodes();
    for (const auto& [family, list] : named)
        for (int code : list) {
            const bool listed = std::any_of(codes.begin(), codes.end(), [&](const Code& c) {
                return c.family == family && c.code == code && !c.drawsNothing;
            });
            EXPECT_TRUE(listed) << family.toStdString() << " " << code;
        }
}

TEST_F(MusicFonts, TempoMarkNotesAreNotesNotPunctuation)
{
    // In the chord font "[ = 120" shows a quarter note: its stem rises above
    // the digits, which stay the text font's.
    const QRectF note = Bounds("DA5d Odizav", '[');
    const QRectF digit = Bounds("DA5d Odizav", '1');
    EXPECT_LT(note.top(), digit.top() - 2);
    EXPECT_GT(note.bottom(), -3);
    EXPECT_NEAR(digit.height(), 41, 3);
    // the dotted values are wider than the plain ones by their dot
    EXPECT_GT(Bounds("DA5d Odizav", '\\').width(), Bounds("DA5d Odizav", '[').width() + 4);
}

TEST_F(MusicFonts, OrdelShowsReadableLettersAndDigits)
{
    // The accordion button numbers are text: the digits and letters of
    // "ZE6 Ordel" have the text font's shapes, not the music glyphs of "ZE6".
    for (int code : {'1', '2', '7', 'A', 'a', '='}) {
        SCOPED_TRACE(code);
        const QRectF ordel = Bounds("ZE6 Ordel", code);
        EXPECT_FALSE(ordel.isEmpty());
        EXPECT_LT(ordel.height(), 45);
        EXPECT_GT(ordel.bottom(), -16); // sits on the baseline
    }
    EXPECT_GT(Bounds("ZE6", '=').height(), 100); // the treble clef of the music font
}

TEST_F(MusicFonts, GlyphsSitWhereTheGlyphRoutinesPutThem)
{
    struct Case { const char* what; int code; double cx, cy, w, h, tol; };
    // cx, cy: centre relative to the glyph origin; w, h: size; 0 = not checked
    const Case cases[] = {
        {"black head", 69, 13, -10, 26, 0, 1.5},
        {"half head", 68, 13, -10, 26, 0, 1.5},
        {"sharp", 71, 0, -28, 0, 0, 1.5},
        {"natural", 72, 0, -28, 0, 0, 1.5},
        {"dot", 99, 0, -20, 0, 0, 1.0},
        {"digit 4", 52, 0, -20, 0, 40, 1.5},
        {"common time", 65, 0, -21, 0, 40, 2.5},
        {"half rest", 93, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const QRectF r = Bounds("ZE6", c.code);
        SCOPED_TRACE(c.what);
        if (c.cx != 0) {
            EXPECT_NEAR(r.center().x(), c.cx, c.tol);
        }
        if (c.cy != 0) {
            EXPECT_NEAR(r.center().y(), c.cy, c.tol);
        }
        if (c.w != 0) {
            EXPECT_NEAR(r.width(), c.w, c.tol);
        }
        if (c.h != 0) {
            EXPECT_NEAR(r.height(), c.h, c.tol);
        }
    }
    // The half rest sits on its line one unit above the baseline, the whole rest
    // hangs from a line 12 units above it.
    EXPECT_NEAR(Bounds("ZE6", 93).bottom(), -1, 0.8);
    EXPECT_NEAR(Bounds("ZE6", 92).top(), -12, 0.8);
    // The flat's step is 15 units above its baseline: its bowl ends half a
    // space below the step.
    const QRectF flat = Bounds("ZE6", 70);
    EXPECT_NEAR(flat.bottom(), -2, 1.5);
    EXPECT_NEAR(flat.top(), -52, 3);
    // Stems meet the heads: the up stem at 26.3 touches the head's right
    // edge, the down stem at 0.7 its left edge.
    const QRectF head = Bounds("ZE6", 69);
    EXPECT_NEAR(head.right(), 26.3, 1.0);
    EXPECT_NEAR(head.left(), 0.7, 1.0);
    // The treble clef's G line lies one unit above its baseline: the clef
    // reaches well above and below it.
    const QRectF g = Bounds("ZE6", 61);
    EXPECT_LT(g.top(), -80);
    EXPECT_GT(g.bottom(), 20);
}

namespace {

// One staff at zoom z: top line at y.  Every glyph is placed by the
// offsets the glyph routines use, so that the picture shows whether the
// font agrees.
void DrawStaffSpecimen(TQOR_Canvas& c, int x0, int y, double z)
{
    auto t = [z](double v) { return int(std::trunc(v * z)); };
    auto r = [z](double v) { return int(std::nearbyint(v * z)); };
    const int width = t(1500);
    for (int i = 0; i < 5; ++i)
        c.DrawLineWidth(x0, y + t(20 * i), x0 + width, y + t(20 * i), 0, std::max(1, r(1.5)));
    SetupNotationFonts(43, 115, 96, z);
    GlyphSetup(c, MainFontSetting, false, 0, false);
    // treble clef, key of three sharps, 3/4 and common time
    c.TextOut(x0 + r(14), y + r(120) - r(59), GlyphText(61));
    DrawKeySharpsOnSurface(c, x0 + t(70), y + t(29), 3, z, true);
    c.TextOut(x0 + t(160), y - t(65) + t(105), GlyphText(51));
    c.TextOut(x0 + t(160), y - t(24) + t(105), GlyphText(52));
    c.TextOut(x0 + t(200) + t(12), y + t(16) + t(45), GlyphText(65));
    // heads on steps 28 (C4, ledger line) .. 40 with stems, flags and accidentals
    int x = x0 + t(270);
    const int y0 = 390; // y of step 0 on a treble staff
    for (int step = 27; step <= 41; ++step) {
        const int hy = y + r(y0 - 10 * step);
        // ledger lines lie on even steps, 10 units above the baseline of their step
        for (int ls = 28; ls >= step; ls -= 2)
            c.DrawLineWidth(x - r(6), y + r(y0 - 10 * ls - 10), x + t(35), y + r(y0 - 10 * ls - 10), 0, std::max(1, r(1.5)));
        for (int ls = 40; ls <= step; ls += 2)
            c.DrawLineWidth(x - r(6), y + r(y0 - 10 * ls - 10), x + t(35), y + r(y0 - 10 * ls - 10), 0, std::max(1, r(1.5)));
        const int sign = step % 3;
        GlyphSetup(c, MainFontSetting, false, 0, false);
        if (sign == 0)
            c.TextOut(x - t(28), hy + t(18), GlyphText(71));
        else if (sign == 1)
            c.TextOut(x - t(27), hy + t(5), GlyphText(70));
        else
            c.TextOut(x - t(24), hy + t(18), GlyphText(72));
        c.TextOut(x, hy, GlyphText(69));
        const bool up = step < 34;
        const int tip = up ? hy - r(70) : hy + r(50);
        if (up) {
            c.DrawLineWidth(x + r(26.3), hy - r(10), x + r(26.3), tip + r(2), 0, std::max(1, r(2)));
            c.TextOut(x + r(25.5), tip + r(step % 2 ? 60 : 68), GlyphText(step % 2 ? 100 : 101));
        } else {
            c.DrawLineWidth(x + r(0.7), hy - r(10), x + r(0.7), tip + r(2), 0, std::max(1, r(2)));
            c.TextOut(x - r(0.3), tip + r(step % 2 ? 18 : 22), GlyphText(step % 2 ? 105 : 106));
        }
        if (step % 4 == 0)
            c.TextOut(x + r(21), hy + (step % 2 ? r(10) : 0), GlyphText(99));
        x += t(62);
    }
    // rests: whole, half, quarter, eighth, 16th, 32nd; a dotted quarter
    const int yr0 = y + t(80);
    struct R { int code; int dy; } rests[] = {{92, r(52)}, {93, r(41)}, {94, t(80) - t(3)}, {95, t(80) - t(13)},
                                              {96, t(80) - t(3)}, {97, t(80) - t(3)}};
    (void)yr0;
    for (const R& k : rests) {
        c.TextOut(x, y + k.dy, GlyphText(k.code));
        x += t(45);
    }
    c.TextOut(x, y + t(80) - t(3), GlyphText(94));
    c.TextOut(x + t(14), y + t(80) - t(29), GlyphText(99));
    x += t(45);
    // whole and half heads, parentheses, alternative heads
    c.TextOut(x - t(4), y + r(y0 - 340), GlyphText(67));
    x += t(40);
    c.TextOut(x, y + r(y0 - 320), GlyphText(68));
    c.TextOut(x - t(14), y + r(y0 - 320) + t(16), GlyphText(123));
    c.TextOut(x + t(30), y + r(y0 - 320) + t(16), GlyphText(125));
}

// Clefs and key signatures of the other staff kinds at the offsets of the
// clef and key-signature routines: bass with four flats, alto with three
// sharps, tenor with two sharps (alternative row), drums, small tablature.
void DrawClefSpecimen(TQOR_Canvas& c, int x0, int y, double z)
{
    auto t = [z](double v) { return int(std::trunc(v * z)); };
    auto r = [z](double v) { return int(std::nearbyint(v * z)); };
    SetupNotationFonts(43, 115, 96, z);
    struct K { int clef, clefDy, keyDy, count; bool flats, alt; };
    const K kinds[] = {{60, -50, 75, 4, true, false},   // bass (key type 2)
                       {63, -41, 39, 3, false, false},  // alto (6)
                       {63, -60, 88, 2, false, true},   // tenor (7)
                       {64, -38, 0, 0, false, false},   // drums (8)
                       {61, -59, 55, 2, true, false}};  // treble with two flats
    int x = x0;
    for (const K& k : kinds) {
        for (int i = 0; i < 5; ++i)
            c.DrawLineWidth(x, y + t(20 * i), x + t(250), y + t(20 * i), 0, std::max(1, r(1.5)));
        GlyphSetup(c, MainFontSetting, false, 0, false);
        const int h = y + t(120), cx = x + r(14);
        c.TextOut(cx + (k.clef == 64 ? r(10) : 0), h + r(k.clefDy), GlyphText(k.clef));
        const int kx = x + t(70) + t(10);
        if (k.count > 0) {
            if (k.flats)
                DrawKeyFlatsOnSurface(c, kx, y + t(k.keyDy), k.count, z, true);
            else if (k.alt)
                DrawKeySharpsAltOnSurface(c, kx, y + t(k.keyDy), k.count, z, true);
            else
                DrawKeySharpsOnSurface(c, kx, y + t(k.keyDy), k.count, z, true);
        }
        // a whole rest hanging from the fourth line and a half rest on the middle line
        c.TextOut(x + t(190), y + r(32), GlyphText(92));
        c.TextOut(x + t(190), y + r(41) + t(40), GlyphText(93));
        x += t(290);
    }
}

void DrawGlyphTable(TQOR_Canvas& c, int x0, int y0, double z, const QString& family, const std::vector<Code>& codes)
{
    auto t = [z](double v) { return int(std::trunc(v * z)); };
    const int cellW = t(90), cellH = t(150);
    c.SetFont("Arial", int(12 * z / 1.5), 0x808080, 0);
    c.SetTextAlign(24);
    c.TextOut(x0, y0 - t(20), family);
    int i = 0;
    for (const Code& k : codes) {
        if (k.family != family)
            continue;
        const int cx = x0 + (i % 16) * cellW, cy = y0 + (i / 16) * cellH;
        c.DrawLine(cx, cy + t(100), cx + cellW - t(10), cy + t(100), 0xC0C0C0); // baseline
        c.DrawLine(cx + t(20), cy + t(20), cx + t(20), cy + t(120), 0xC0C0C0);  // origin
        c.SetFont("Arial", int(10 * z / 1.5), 0x0000C0, 0);
        c.TextOut(cx, cy + t(140), QString::number(k.code));
        c.SetFont(family, int(std::nearbyint(43 * z)), 0, 0);
        c.TextOut(cx + t(20), cy + t(100), GlyphText(k.code));
        ++i;
    }
}

void DrawSpecimen(TQOR_Canvas& c, double z, const std::vector<Code>& codes)
{
    DrawStaffSpecimen(c, int(40 * z), int(80 * z), z);
    int y = int(300 * z);
    for (const char* fam : {"ZE6", "VE6 Zerez", "VU6 Virudaz", "DA5d Odizav", "ZI6 Rudirirur"}) {
        int n = 0;
        for (const Code& k : codes)
            n += k.family == fam;
        DrawGlyphTable(c, int(40 * z), y, z, fam, codes);
        y += int(((n + 15) / 16) * 150 * z + 60 * z);
    }
}

// Near-black pixels in a rectangle: glyphs are drawn black, guides and
// labels in grey and colour.
int InkIn(const QImage& img, const QRect& r)
{
    int n = 0;
    const QRect box = r.intersected(img.rect());
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            const QRgb p = img.pixel(x, y);
            n += qRed(p) < 100 && qGreen(p) < 100 && qBlue(p) < 100;
        }
    return n;
}

} // namespace

TEST_F(MusicFonts, SpecimenAsPngSvgAndPdf)
{
    const auto codes = ReadCodes();
    const double z = 1.0;
    const int w = 1600, h = 3200;
    {
        TQorBitmap bmp(w, h);
        TBitmap_Canvas c(&bmp);
        DrawSpecimen(c, z, codes);
        ASSERT_TRUE(bmp.Image().save(OutDir() + "/specimen.png"));
    }
    {
        TQorBitmap staff(1600, 300);
        TBitmap_Canvas c(&staff);
        DrawStaffSpecimen(c, 40, 120, 1.0);
        ASSERT_TRUE(staff.Image().save(OutDir() + "/staff.png"));
        // Every black head is drawn with its baseline 10 below its step's
        // centre, so the centre itself is ink; the space between two heads is not.
        const QImage& img = staff.Image();
        for (int i = 0; i <= 41 - 27; ++i) {
            const int x = 40 + 270 + 62 * i, hy = 120 + 390 - 10 * (27 + i);
            SCOPED_TRACE(27 + i);
            EXPECT_GT(InkIn(img, QRect(x + 9, hy - 14, 9, 9)), 60);
        }
        // the treble clef's curl fills the space above its G line (the
        // fourth line from the top, 60 below it), where no staff line runs
        EXPECT_GT(InkIn(img, QRect(40 + 14, 120 + 43, 45, 14)), 80);
        // The five lines (width 2 from y 120, 20 apart) run whole under the
        // clef, key, metre, heads and accidentals: no glyph wipes out its cell.
        for (int line = 0; line < 5; ++line) {
            int gaps = 0;
            for (int x = 40; x < 40 + 1500; ++x)
                gaps += qGray(img.pixel(x, 120 + 20 * line)) < 160 ? 0 : 1;
            EXPECT_EQ(gaps, 0) << "line " << line;
        }
        TQorBitmap clefs(1500, 260);
        TBitmap_Canvas cc(&clefs);
        DrawClefSpecimen(cc, 20, 90, 1.0);
        ASSERT_TRUE(clefs.Image().save(OutDir() + "/clefs.png"));
        TQorBitmap big(3300, 560);
        TBitmap_Canvas c2(&big);
        DrawStaffSpecimen(c2, 20, 200, 2.0);
        ASSERT_TRUE(big.Image().save(OutDir() + "/staff_zoom2.png"));
    }
    for (const char* fam : {"ZE6", "VE6 Zerez", "VU6 Virudaz", "DA5d Odizav", "ZI6 Rudirirur"}) {
        int n = 0;
        for (const Code& k : codes)
            n += k.family == fam;
        TQorBitmap bmp(1500, ((n + 15) / 16) * 150 + 60);
        TBitmap_Canvas c(&bmp);
        DrawGlyphTable(c, 20, 40, 1.0, fam, codes);
        ASSERT_TRUE(bmp.Image().save(OutDir() + "/table_" + QString(fam).left(3) + ".png"));
        // each cell shows its glyph, and the codes that draw nothing leave theirs blank
        int i = 0;
        for (const Code& k : codes) {
            if (k.family != fam)
                continue;
            const QRect cell(20 + (i % 16) * 90, 40 + (i / 16) * 150, 90, 150);
            const int ink = InkIn(bmp.Image(), cell);
            if (k.drawsNothing) {
                EXPECT_EQ(ink, 0) << fam << " " << k.code;
            } else {
                EXPECT_GT(ink, 5) << fam << " " << k.code << " " << k.meaning.toStdString();
            }
            ++i;
        }
    }
    {
        TQorDC ref(nullptr, 96);
        TSVG_Canvas svg(&ref);
        svg.BeginGroup(1, 0, 0, w, h);
        DrawSpecimen(svg, z, codes);
        svg.EndGroup();
        ASSERT_TRUE(svg.WriteFile(OutDir() + "/specimen.html", w, h));
        // Every listed code is written as a text of the SVG.
        EXPECT_GE(svg.WriteToBytes(w, h).count("<text"), qsizetype(codes.size()));
    }
    {
        // EMF of the staff and a few shapes, to be opened in a drawing program.
        TQorDC ref(nullptr, 96);
        TEMF_Canvas emf(&ref);
        emf.Open(OutDir() + "/staff.emf", 1600, 400);
        emf.SetBrush(0, 0xFFFFFF);
        emf.SetPen(1, 0, 0xFFFFFF);
        emf.FillRect({0, 0, 1600, 400});
        DrawStaffSpecimen(emf, 40, 120, 1.0);
        emf.SetPen(2, 0, 0x0000FF);
        emf.SetBrush(1, 0);
        emf.Circle(100, 320, 30);
        emf.Arc(200, 290, 260, 350, 260, 320, 230, 290);
        emf.SetBrush(0, 0xFF0000);
        emf.Ellipse(300, 300, 380, 340);
        emf.FillRect({420, 300, 480, 340});
        TPoint tie[7] = {{520, 320}, {560, 290}, {620, 290}, {660, 320}, {620, 298}, {560, 298}, {520, 320}};
        emf.SetBrush(0, 0);
        emf.FillBezierFigure(tie, 6, 7);
        QImage pic(4, 4, QImage::Format_RGB32);
        pic.fill(Qt::green);
        emf.StretchDraw({700, 300, 740, 340}, pic);
        emf.SetFont("DejaVu Sans", 14, 0, 0);
        emf.SetTextAlign(24);
        emf.TextOut(800, 330, "EMF text");
        emf.Close();
    }
    {
        TPdfDocument pdf(96);
        pdf.BeginDoc(OutDir() + "/specimen.pdf");
        pdf.BeginPage(QPageSize(QSizeF(w, h), QPageSize::Point), QPageLayout::Portrait);
        TPDF_Canvas c(&pdf);
        DrawSpecimen(c, z, codes);
        pdf.EndDoc();
        EXPECT_GT(QFileInfo(OutDir() + "/specimen.pdf").size(), 1000);
    }
}

} // namespace music_font_test
