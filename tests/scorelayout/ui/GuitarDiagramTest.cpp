// Guitar chord diagrams on the recording surface, and a sheet of every cell
// of the shipped library kept as a PNG to look at.

#include "scorelayout/ui/GuitarDiagram.h"

#include "base/AnsiText.h"
#include "drawing/NotationFonts.h"
#include "drawing/RecordingCanvas.h"
#include "scorelayout/TGitiLibrary.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <filesystem>

namespace guitar_diagram_test {

namespace {

// Where each diagram is drawn. The grid glyph lands exactly here, and the other expected
// coordinates are offsets from this point.
constexpr int X = 100, Y = 200;

// Builds a string from raw byte values. Appending one character at a time keeps zero bytes, which
// a C string literal passed to std::string would end at, and the cast carries values above 127
// such as 229.
std::string Bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values)
        s += char(uint8_t(v));
    return s;
}

// Picks the log lines of the named calls in drawing order. The space after the name keeps a longer
// call name with the same beginning out.
std::vector<std::string> Only(const TRecordingCanvas &c, std::initializer_list<const char *> names)
{
    std::vector<std::string> r;
    for (const auto &line : c.Log())
        for (const char *name : names)
            if (line.rfind(std::string(name) + " ", 0) == 0)
                r.push_back(line);
    return r;
}

// Returns the whole log of one drawing. The defaults are the plain case: grid 35, no chord text
// and full size, so a test names only what it varies.
std::vector<std::string> Draw(const std::string &fingering, uint8_t position, uint8_t grid = 35,
                              const std::string &chordText = {}, double scale = 1.0)
{
    TRecordingCanvas c;
    DrawGuitarDiagram(c, X, Y, scale, 0x112233, fingering, position, grid, chordText);
    return c.Log();
}

std::string OutputDir()
{
    const std::string dir = std::string(MV_BINARY_DIR) + "/tests_scorelayout_tmp";
    std::filesystem::create_directories(dir);
    return dir;
}

} // namespace

TEST(GuitarDiagram, GridGlyphInTheMusicFont)
{
    // This is the complete log for an empty fingering at position 1: the grid glyph and its setup,
    // with neither marks nor a numeral. 42 is the font size at scale 1.0; at 0.45 it is 18.9,
    // which rounds to 19.
    EXPECT_EQ(Draw("", 1), (std::vector<std::string>{"SetTextAlign 24", "SetFont \"ZE6\",42,1122867,0", "SetBkMode 1",
                                                     "TextOut 100,200,\"#\""}));
    const struct {
        uint8_t Grid;
        const char *Glyph;
    } grids[] = {{35, "#"}, {223, "#"}, {37, "%"}, {38, "&"}, {36, "$"}, {0, "$"}, {200, "$"}};
    for (const auto &g : grids)
        EXPECT_EQ(Draw("", 1, g.Grid).back(), std::string("TextOut 100,200,\"") + g.Glyph + "\"") << int(g.Grid);
    // Sizes follow the scale.
    EXPECT_EQ(Draw("", 1, 35, {}, 0.45)[1], "SetFont \"ZE6\",19,1122867,0");
}

TEST(GuitarDiagram, FingerMarksStandOnTheirStringsAndRows)
{
    // Six bytes draw two marks; a seventh starts a triple that draws nothing.
    const std::string two = Bytes({1, 0, 230, 6, 3, 229});
    // A triple is string, row and mark code. Rows are 22 px apart: row 0 is at y 79, row 2 at 123
    // and row 3 at 145. The grid glyph comes first in the log, then the marks in the order of
    // their triples.
    TRecordingCanvas c;
    DrawGuitarDiagram(c, X, Y, 1.0, 0, two, 1, 35);
    const std::vector<std::string> want = {"TextOut 100,200,\"#\"", "TextOut 80,79,\"(\"", "TextOut 158,145,\"'\""};
    EXPECT_EQ(Only(c, {"TextOut"}), want);
    TRecordingCanvas seven;
    DrawGuitarDiagram(seven, X, Y, 1.0, 0, two + Bytes({1}), 1, 35);
    EXPECT_EQ(Only(seven, {"TextOut"}), want);
    // Each mark code and its glyph; unknown codes draw nothing.
    const struct {
        int Code;
        const char *Glyph;
    } marks[] = {{229, "'"}, {230, "("}, {231, ")"}, {232, "*"}};
    for (const auto &m : marks) {
        TRecordingCanvas one;
        DrawGuitarDiagram(one, X, Y, 1.0, 0, Bytes({3, 2, m.Code}), 1, 35);
        EXPECT_EQ(Only(one, {"TextOut"}).back(), std::string("TextOut 111,123,\"") + m.Glyph + "\"");
    }
    TRecordingCanvas unknown;
    DrawGuitarDiagram(unknown, X, Y, 1.0, 0, Bytes({3, 2, 233, 3, 2, 236, 3, 2, 242}), 1, 35);
    // The one remaining call is the grid glyph. Polygon is included because a barre is drawn that
    // way and would not show among the texts.
    EXPECT_EQ(Only(unknown, {"TextOut", "Polygon"}).size(), 1u);
    // Positions truncate toward zero at small scales.
    TRecordingCanvas small;
    // The offsets from the anchor are cut, not the final coordinates: -20 * 0.45 = -9 gives x 91,
    // and -121 * 0.45 = -54.45 becomes -54 and gives y 146. Rounding down would give 145.
    DrawGuitarDiagram(small, X, Y, 0.45, 0, Bytes({1, 0, 230}), 1, 35);
    EXPECT_EQ(Only(small, {"TextOut"}).back(), "TextOut 91,146,\"(\"");
}

TEST(GuitarDiagram, BarreIsAFilledSixPointFigure)
{
    TRecordingCanvas c;
    // The brush is 0 although 0x112233 is passed, so a barre does not take the colour of the
    // numeral and the glyphs.
    DrawGuitarDiagram(c, X, Y, 1.0, 0x112233, Bytes({1, 1, 238}), 1, 35);
    EXPECT_EQ(Only(c, {"SetBrush", "Polygon"}),
              (std::vector<std::string>{"SetBrush 0,0", "Polygon \"[85:101 95:95 107:95 117:101 107:91 95:91]\""}));
    TRecordingCanvas five;
    // Each step in the code makes the barre 16 px longer: 238 spans 85 to 117, which is 32 px, and
    // 241 spans 85 to 165, which is 80. The start and the height stay the same.
    DrawGuitarDiagram(five, X, Y, 1.0, 0, Bytes({1, 1, 241}), 1, 35);
    EXPECT_EQ(Only(five, {"Polygon"}).back(), "Polygon \"[85:101 111:95 139:95 165:101 139:91 111:91]\"");
}

TEST(GuitarDiagram, FretNumberAsRomanNumeral)
{
    // The low four bits are the fret and the high four bits move the numeral down by 22 px each:
    // 0x23 is fret 3 at 122 + 2 * 22 = 166. Position 1 draws nothing, but 0x11, the same fret one
    // row down, draws "I". Fret 0 and fret 14 have no numeral, whatever the high bits are.
    const struct {
        uint8_t Position;
        const char *Numeral; // nullptr: none drawn
        int Y;
    } cases[] = {
        {0x23, "III", 200 - 78 + 44},
        {0x05, "V", 122},
        {0x0D, "XIII", 122},
        {0x11, "I", 144},
        {1, nullptr, 0},
        {0, nullptr, 0},
        {0x0E, nullptr, 0},
        {0x20, nullptr, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.Position));
        TRecordingCanvas canvas;
        DrawGuitarDiagram(canvas, X, Y, 1.0, 0x112233, "", c.Position, 36);
        const auto texts = Only(canvas, {"TextOut"});
        if (!c.Numeral) {
            // The one text is the grid glyph, which is drawn in every case.
            EXPECT_EQ(texts.size(), 1u);
            continue;
        }
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[1], "TextOut 92," + std::to_string(c.Y) + ",\"" + c.Numeral + "\"");
        EXPECT_EQ(Only(canvas, {"SetFont", "SetTextAlign"}).back(), "SetFont \"Times New Roman\",12,1122867,0");
        EXPECT_EQ(Only(canvas, {"SetTextAlign"}).back(), "SetTextAlign 26");
    }
}

TEST(GuitarDiagram, ChordTextCodeReplacesTheArguments)
{
    // The code after "@" holds Windows-1252 characters.
    const std::string code = Bytes({36, 0x25, 2, 1, 229});
    // The code is grid 36, position 0x25 and one triple, so the "V" stands at 122 + 44 = 166. In
    // UTF-8 the byte 229 takes two bytes, so the drawing has to convert the text back before it
    // can split it into grid, position and triples.
    const std::string text = "G7@" + AnsiToUtf8(code);
    TRecordingCanvas c;
    // The arguments differ from the code in grid, position and fingering, so any one that was
    // still used would show in the texts.
    DrawGuitarDiagram(c, X, Y, 1.0, 0, Bytes({1, 0, 230}), 1, 35, text);
    EXPECT_EQ(Only(c, {"TextOut"}),
              (std::vector<std::string>{"TextOut 100,200,\"$\"", "TextOut 96,101,\"'\"", "TextOut 92,166,\"V\""}));
    // Texts and codes of three characters or fewer leave the arguments.
    for (const std::string &shortText : {std::string("C@"), std::string("C@" + AnsiToUtf8(Bytes({36, 3, 1}))),
                                         std::string("C7"), std::string("Am7")}) {
        TRecordingCanvas s;
        DrawGuitarDiagram(s, X, Y, 1.0, 0, Bytes({1, 0, 230}), 1, 35, shortText);
        EXPECT_EQ(Only(s, {"TextOut"}), (std::vector<std::string>{"TextOut 100,200,\"#\"", "TextOut 80,79,\"(\""}))
            << shortText;
    }
    // A chord code whose fingering ends inside a triple is never read past it.
    TRecordingCanvas cut;
    // Four characters are enough for the code to be used, but after grid and position only two
    // bytes are left. That is no whole triple, so just the grid is drawn.
    DrawGuitarDiagram(cut, X, Y, 1.0, 0, "", 1, 35, "C@" + AnsiToUtf8(Bytes({35, 1, 2, 3})));
    EXPECT_EQ(Only(cut, {"TextOut", "Polygon"}).size(), 1u);
}

TEST(GuitarDiagram, ChordCodeDrawsLikeTheDiagramInBlack)
{
    // Without the fonts both pictures could be equally blank and still match; the count of dark
    // pixels below guards against that as well.
    LoadMusicFonts(MusicFontFolder());
    const std::string code = Bytes({35, 1, 1, 0, 231, 2, 3, 232, 3, 2, 229, 4, 0, 230, 5, 1, 229, 6, 0, 230});
    TQorBitmap a(200, 200), b(200, 200);
    DrawGuitarChordCode(*a.Canvas(), 80, 150, 1.0, code);
    TBitmap_Canvas canvas(&b);
    // The chord code carries grid 35 and position 1 in its first two bytes. They are passed
    // separately here, and substr(2) leaves the triples.
    DrawGuitarDiagram(canvas, 80, 150, 1.0, 0, code.substr(2), 1, 35);
    EXPECT_EQ(a.Image(), b.Image());
    // Something black was drawn.
    int dark = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            dark += qGray(a.Image().pixel(x, y)) < 100;
    EXPECT_GT(dark, 50);
    // A code of fewer than three bytes draws only what it holds.
    TQorBitmap c(200, 200);
    // Nothing is compared here; the call only has to return with the position and the fingering
    // absent.
    DrawGuitarChordCode(*c.Canvas(), 80, 150, 1.0, Bytes({35}));
}

// One diagram per cell of the shipped library: roots across, families
// down.  The sheet is for a person to look at; the test checks every cell
// drew something.
TEST(GuitarDiagram, SheetOfTheShippedLibrary)
{
    LoadMusicFonts(MusicFontFolder());
    TGuitarChordTable table;
    ASSERT_TRUE(LoadGuitarChordTable(std::string(MV_BINARY_DIR) + "/data/GitLib.glb", table));
    constexpr int CellW = 70, CellH = 112;
    const double scale = 0.6;
    // The extra 10 pixels make room for the left margin, since each column's content starts 10 px
    // inside it.
    TQorBitmap bitmap(CellW * GuitarRootCount + 10, CellH * GuitarFamilyCount + 10);
    TBitmap_Canvas canvas(&bitmap);
    for (int root = 0; root < GuitarRootCount; ++root)
        for (int family = 0; family < GuitarFamilyCount; ++family) {
            SCOPED_TRACE(std::to_string(root) + "/" + std::to_string(family));
            const auto &cell = table[root][family];
            // Must hold before cell[0] is used on the next line.
            ASSERT_FALSE(cell.Empty());
            const TGitiObject &g = *cell[0];
            const int left = root * CellW + 10, top = family * CellH;
            canvas.SetTextAlign(TA_BOTTOM | TA_LEFT);
            canvas.SetFont("Arial", 9, 0x000000, 0);
            canvas.TextOut(left, top + 14, QString::fromStdString(g.Name));
            // The baseline is 104 of the 112 pixels down the cell, so the grid grows upwards into
            // the space under the name.
            DrawGuitarDiagram(canvas, left + 22, top + 104, scale, 0x000000, g.Fingering, g.Position, g.Grid);
            const QImage &img = bitmap.Image();
            int dark = 0;
            // Starts at 18, below the name drawn at 14, so the name's own pixels cannot make an
            // empty diagram pass.
            for (int y = top + 18; y < top + CellH; ++y)
                for (int x = left; x < left + CellW - 10; ++x)
                    dark += qGray(img.pixel(x, y)) < 128;
            EXPECT_GT(dark, 40);
        }
    EXPECT_TRUE(bitmap.Image().save(QString::fromStdString(OutputDir() + "/guitar_library_sheet.png")));
    // Freed only after the loop, because g refers to objects owned by the table.
    FreeGuitarChordTable(table);
}

} // namespace guitar_diagram_test
