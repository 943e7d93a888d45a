#include "engraving/TabNotes.h"

#include "GlyphTestLog.h"

#include <gtest/gtest.h>

#include "MusicGlyphs.h"

namespace tab_notes_test {

namespace {

constexpr int X = 300;
constexpr int StaffY = 1000;

struct TFret {
    GlyphLog Calls;
    TTabExtents Ext;
};

TFret Fret(int fret, int kind = 8, int headType = 0, int ornament = 0, int slideFrom = 0, int string = 2)
{
    TNoteHeadItem item;
    item.HeadType = uint8_t(headType);
    item.Ornament = uint8_t(ornament);
    TRecordingCanvas c;
    TFret f;
    f.Ext = DrawTabFret(c, TGlyphContext(), X, StaffY, 12, 0, 0, "Arial", item, 1.0, kind, slideFrom, string, fret);
    f.Calls = DrawingCalls(c.Log());
    return f;
}

constexpr int Baseline = StaffY + 25 * 2 + 12;

} // namespace

TEST(TabNotes, FretNumbers)
{
    TFret seven = Fret(7);
    EXPECT_EQ(seven.Calls, (GlyphLog{Text(X + 7, Baseline, "7")}));
    EXPECT_EQ(seven.Ext.Right, 28);
    TFret twelve = Fret(12);
    EXPECT_EQ(twelve.Calls, (GlyphLog{Text(X - 9, Baseline, "1"), Text(X + 7, Baseline, "2")}));
    EXPECT_EQ(twelve.Ext.Left, -3 + 12);
    EXPECT_EQ(Fret(1).Ext.Right, 24);
    TFret none = Fret(-1);
    EXPECT_EQ(none.Calls, (GlyphLog{Glyph1(X + 4, Baseline - 8, Glyph::DiamondHead)}));
    EXPECT_EQ(none.Ext.Right, 26);
    EXPECT_EQ(none.Ext.Left, 0);
    // head types 2 and 7 in place of the units digit, 11 nothing
    EXPECT_EQ(Fret(5, 8, 2).Calls, (GlyphLog{Glyph1(X + 1, Baseline - 8, Glyph::DiamondHead)}));
    EXPECT_EQ(Fret(5, 8, 7).Calls, (GlyphLog{Glyph1(X + 1, Baseline - 8, Glyph::HarmonicHead)}));
    EXPECT_TRUE(Fret(5, 6, 11).Calls.empty());
    // dots
    EXPECT_EQ(Fret(5, 5).Calls, (GlyphLog{Glyph1(X + 18, Baseline - 4, Glyph::Dot),
                                          Glyph1(X + 30, Baseline - 4, Glyph::Dot), Text(X + 7, Baseline, "5")}));
}

TEST(TabNotes, SlidesAndOrnaments)
{
    // a slide from 5 to 7: the 5 left of the 7 with the arrow between them
    const TFret slide = Fret(7, 8, 0, 9, 5);
    const int a = X - (24 + 5) + 3;
    EXPECT_EQ(slide.Calls, (GlyphLog{Text(a + 4, Baseline, "5"), Glyph1(a + 12, Baseline, SymbolGlyph::SlideArrow),
                                     Text(X + 7, Baseline, "7")}));
    EXPECT_EQ(slide.Ext.Left, 24 + 5);
    // from an open ring
    EXPECT_EQ(Fret(7, 8, 0, 9, -1).Calls[0], Glyph1(X - 30, Baseline - 8, Glyph::DiamondHead));
    // an ornament before a wide fret and after a dotted one
    EXPECT_EQ(Fret(12, 8, 0, 1).Calls.back(), Glyph1(X - 42, Baseline + 6, NoteGlyph::ScoopUp));
    EXPECT_EQ(Fret(7, 6, 0, 3).Calls.back(), Glyph1(X + 42, Baseline + 6, NoteGlyph::Doit));
}

namespace {

GlyphLog Stem(int kind, bool flag, int mode)
{
    TRecordingCanvas c;
    DrawTabStem(c, TGlyphContext(), X, StaffY, 0, 1.0, flag, kind, 6, 2, mode);
    return DrawingCalls(c.Log());
}

} // namespace

TEST(TabNotes, Stems)
{
    // below the tablature: from 25 x 2 + 15 to 25 x 6 + 12
    EXPECT_EQ(Stem(8, true, 1), (GlyphLog{LineW(308, StaffY + 65, 308, StaffY + 162, 0, 2)}));
    EXPECT_TRUE(Stem(1, true, 1).empty()); // whole: nothing
    EXPECT_EQ(Stem(4, true, 1).size(), 2u); // half: a double stem
    EXPECT_EQ(Stem(4, true, 1)[1], LineW(316, StaffY + 65, 316, StaffY + 162, 0, 2));
    // a beamed sixteenth's stem is 15 longer than an unbeamed one's
    EXPECT_EQ(Stem(19, false, 1), (GlyphLog{LineW(308, StaffY + 65, 308, StaffY + 177, 0, 2)}));
    EXPECT_EQ(Stem(19, true, 1), (GlyphLog{LineW(308, StaffY + 65, 308, StaffY + 162, 0, 2),
                                           Glyph1(308, StaffY + 202, Glyph::FlagSixteenthDown)}));
    // above
    EXPECT_EQ(Stem(13, true, 0), (GlyphLog{LineW(308, StaffY + 35, 308, StaffY - 40, 0, 2),
                                           Glyph1(308, StaffY + 5, Glyph::FlagEighthUp)}));
    // a dotted eighth carries its flag on both sides
    EXPECT_EQ(Stem(10, true, 0).size(), 2u);
    EXPECT_EQ(Stem(10, true, 1).size(), 2u);
    EXPECT_EQ(Stem(19, false, 0), (GlyphLog{LineW(308, StaffY + 35, 308, StaffY - 55, 0, 2)}));
}

} // namespace tab_notes_test
