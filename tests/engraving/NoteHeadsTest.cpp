/*
 * Compares the calls that DrawNoteHead and DrawKuveloLabel make on a recording canvas with
 * expected glyph codes and positions, without rendering ink. Most tests describe the note in a
 * TNoteHeadItem and the surrounding arguments in a THead, then let Head draw it at zoom 1 and
 * return the drawing calls. Order matters in these logs: the head comes first, then its dots,
 * accidental or ornament. Tests of colours and fonts draw on a canvas of their own and read its
 * full log, and each test builds its own data.
 */
#include "engraving/NoteHeads.h"

#include "GlyphTestLog.h"

#include "song/TNotenMap.h"

#include <gtest/gtest.h>

#include "MusicGlyphs.h"

namespace note_heads_test {

namespace {

// With this origin the baseline of step 34 is 550 and that of step 33 is 560.
constexpr int StaffY = 500;
constexpr int X = 200;

// The defaults give a black head with stem up and no note map. Kind has to stay the first member,
// because tests write THead{4} to set it alone.
struct THead {
    int Kind = 8;
    int KeyType = 0;
    int Stem = 1;
    int ChordShift = 0;
    bool RowMarks = false;
    bool ShowTied = false;
    bool Small = false;
    const TMapValue* Value = nullptr;
    const TNotenMap* Map = nullptr;
};

GlyphLog Head(const TNoteHeadItem& item, const THead& h = THead(), const TGlyphContext& g = TGlyphContext())
{
    TRecordingCanvas c;
    DrawNoteHead(c, g, X, StaffY, 0, 0, h.Small, h.ChordShift, 1.0, h.RowMarks, h.ShowTied, h.Value, h.Map, 0, h.Stem,
                 h.KeyType, h.Kind, item);
    return DrawingCalls(c.Log());
}

TNoteHeadItem Note(int step, int accidental = 0)
{
    TNoteHeadItem n;
    n.Step = step;
    n.Accidental = uint8_t(accidental);
    return n;
}

// Baseline y of a step on a treble staff.
int HeadY(int step) { return StaffY + 390 - 10 * step; }

} // namespace

// The dot's ink stands 20 above its baseline, the head's 10. On step 34 a dot at 550 therefore
// shows at 530, the space above the head; on step 33 it needs baseline 570 to show at 550, level
// with the head.
TEST(NoteHeads, ValueGlyphsAndDots)
{
    struct Case { const char* what; int kind; int step; GlyphLog calls; };
    const Case cases[] = {
        {"whole head 4 left of the column", 1, 34, {Glyph1(X - 4, HeadY(34), Glyph::WholeHead)}},
        {"half head at the column", 4, 34, {Glyph1(X, HeadY(34), Glyph::HalfHead)}},
        {"black head at the column", 8, 33, {Glyph1(X, HeadY(33), Glyph::BlackHead)}},
        {"dotted quarter on a line: dot at the head's baseline", 6, 34,
         {Glyph1(X, HeadY(34), Glyph::BlackHead), Glyph1(X + 21, HeadY(34), Glyph::Dot)}},
        {"dotted quarter in a space: dot 10 lower", 6, 33,
         {Glyph1(X, HeadY(33), Glyph::BlackHead), Glyph1(X + 21, HeadY(33) + 10, Glyph::Dot)}},
        {"double-dotted half: second dot at entry 30", 2, 34,
         {Glyph1(X, HeadY(34), Glyph::HalfHead), Glyph1(X + 21, HeadY(34), Glyph::Dot),
          Glyph1(X + 40, HeadY(34), Glyph::Dot)}},
        {"kind outside the table: a black head", 99, 34, {Glyph1(X, HeadY(34), Glyph::BlackHead)}},
    };
    // Whole logs are compared, so an extra call fails as well as a misplaced one.
    for (const Case& k : cases)
        EXPECT_EQ(Head(Note(k.step), THead{k.kind}), k.calls) << k.what;
}

TEST(NoteHeads, HeadTypes)
{
    // The accidental is set to show that head type 11 suppresses it until ShiftCode brings it
    // back. Glyphs chosen by head type sit 7 above the usual baseline, at 543 instead of 550.
    TNoteHeadItem n = Note(34, 1);
    n.HeadType = 11;
    // code 30 in place of the head and no accidental
    EXPECT_EQ(Head(n), (GlyphLog{Glyph1(X, HeadY(34) - 7, Glyph::NoHead)}));
    n.ShiftCode = 2; // shifted right: the value glyph and the accidental
    EXPECT_EQ(Head(n), (GlyphLog{Glyph1(X + 26, HeadY(34), Glyph::BlackHead),
                                 Glyph1(X - 28, HeadY(34) + 18, Glyph::Sharp)}));
    TNoteHeadItem cross = Note(34);
    cross.HeadType = 1;
    EXPECT_EQ(Head(cross), (GlyphLog{Glyph1(X, HeadY(34) - 7, Glyph::CrossHead)}));
    // Type 7 has two glyphs, and the kind decides: open for a half, filled for a black value.
    TNoteHeadItem harmonic = Note(34);
    harmonic.HeadType = 7;
    EXPECT_EQ(Head(harmonic, THead{4}), (GlyphLog{Glyph1(X, HeadY(34) - 7, Glyph::HarmonicHeadOpen)}));
    EXPECT_EQ(Head(harmonic, THead{8}), (GlyphLog{Glyph1(X, HeadY(34) - 7, Glyph::HarmonicHead)}));
}

TEST(NoteHeads, AccidentalsInThreeColumnsPlainAndBracketed)
{
    // dx counts left from the column, dy down from the head's baseline. Code 5, a flat in the
    // second column, lands at x 200 - 49 = 151 and y 560 + 5 = 565.
    struct Case { int code; int dx; int dy; int glyph; };
    const Case cases[] = {{1, 28, 18, Glyph::Sharp},   {4, 52, 18, Glyph::Sharp},   {7, 72, 18, Glyph::Sharp},
                          {2, 27, 5, Glyph::Flat},     {5, 49, 5, Glyph::Flat},     {8, 69, 5, Glyph::Flat},
                          {3, 24, 18, Glyph::Natural}, {6, 48, 18, Glyph::Natural}, {9, 68, 18, Glyph::Natural}};
    for (const Case& k : cases) {
        const GlyphLog plain = Head(Note(33, k.code));
        ASSERT_EQ(plain.size(), 2u) << k.code;
        EXPECT_EQ(plain[1], Glyph1(X - k.dx, HeadY(33) + k.dy, k.glyph)) << k.code;
        TNoteHeadItem b = Note(33, k.code);
        b.ShowSign = 1; // bracketed: 3 further left, parentheses over the sign
        const GlyphLog br = Head(b);
        ASSERT_EQ(br.size(), 3u) << k.code;
        // Both parentheses are one glyph laid over the sign. For code 1 the sharp stands at 169
        // and the parentheses at 171; flats and naturals share their x with them.
        const int sx = X - 3 - k.dx;
        EXPECT_EQ(br[1], Glyph1(sx, HeadY(33) + k.dy, k.glyph)) << k.code;
        EXPECT_EQ(br[2], Glyph1(k.glyph == Glyph::Sharp ? sx + 2 : sx, HeadY(33) + k.dy, Glyph::AccidentalParens));
    }
    // the head in parentheses: the accidental is never bracketed
    TNoteHeadItem p = Note(33, 2);
    p.ShowSign = 1;
    // InClamp wins over ShowSign: the flat returns to its plain offset 27, and the left
    // parenthesis moves out beyond it to 159 so that head and accidental are enclosed together.
    p.InClamp = true;
    EXPECT_EQ(Head(p), (GlyphLog{Glyph1(X, HeadY(33), Glyph::BlackHead),
                                 Glyph1(X + 30, HeadY(33) + 16, Glyph::HeadParenRight),
                                 Glyph1(X - 27, HeadY(33) + 5, Glyph::Flat),
                                 Glyph1(X - 27 - 14, HeadY(33) + 16, Glyph::HeadParenLeft)}));
}

TEST(NoteHeads, TiedPiecesShowOnlyAReminder)
{
    for (int code : {1, 2, 3}) {
        TNoteHeadItem n = Note(33, code);
        n.Flags = hfTiedPiece;
        // One call is the head alone; the three calls below are head, sign and parentheses.
        // ShowTied adds the parentheses without ShowSign being set on the note.
        EXPECT_EQ(Head(n).size(), 1u) << code;
        THead h;
        h.ShowTied = true;
        const GlyphLog withReminder = Head(n, h);
        ASSERT_EQ(withReminder.size(), 3u) << code;
        EXPECT_NE(withReminder[2].find(std::string(1, char(Glyph::AccidentalParens))), std::string::npos);
    }
    TNoteHeadItem cont = Note(33, 1);
    cont.Flags = hfTieContinues;
    EXPECT_EQ(Head(cont).size(), 1u);
    THead acc;
    acc.KeyType = 12; // the accordion staff keeps its row mark on a continued tie
    EXPECT_EQ(Head(cont, acc).size(), 2u);
}

TEST(NoteHeads, AccordionRowHeadsAndMarks)
{
    THead acc;
    acc.KeyType = 12;
    // The sharp codes 1, 4 and 7 turn into diamonds on this staff, with offsets of their own: 32,
    // 52 and 72, where plain sharps use 28, 52 and 72.
    TNoteHeadItem sharp = Note(33, 1);
    EXPECT_EQ(Head(sharp, acc)[1], Glyph1(X - 32, HeadY(33) - 8, Glyph::DiamondHead));
    sharp.Accidental = 4;
    EXPECT_EQ(Head(sharp, acc)[1], Glyph1(X - 52, HeadY(33) - 8, Glyph::DiamondHead));
    sharp.Accidental = 7;
    EXPECT_EQ(Head(sharp, acc)[1], Glyph1(X - 72, HeadY(33) - 8, Glyph::DiamondHead));
    sharp.Accidental = 2; // flats stay
    EXPECT_EQ(Head(sharp, acc)[1], Glyph1(X - 27, HeadY(33) + 5, Glyph::Flat));

    TGlyphContext g;
    // Entries 0 and 1 are the half heads for types 2 and 1, entries 2 and 3 the whole heads in the
    // same order. Entries 4 and 5 are the marks of row-mark mode, where the half and black heads
    // return to their ordinary glyphs.
    g.NoteGlyphCodes = {120, 121, 122, 123, 124, 125};
    struct Case { const char* what; int kind; int headType; bool rowMarks; int glyph; int mark; };
    const Case cases[] = {
        {"half, third row", 4, 2, false, 120, 0},
        {"half, fourth row", 4, 1, false, 121, 0},
        {"whole, third row", 1, 2, false, 122, 0},
        {"whole, fourth row", 1, 1, false, 123, 0},
        {"half, open diamond becomes circled cross", 4, 6, false, Glyph::CircledCrossHead, 0},
        {"row-mark mode, half, third row", 4, 2, true, Glyph::HalfHead, 124},
        {"row-mark mode, black, other row", 8, 1, true, Glyph::BlackHead, 125},
        {"row-mark mode, whole, head type 13", 1, 13, true, Glyph::CrossHeadLarge, 125},
    };
    for (const Case& k : cases) {
        // A row mark takes the place of an accidental, so a case that expects one needs a sharp on
        // the note; a mark of 0 means no second call is checked.
        TNoteHeadItem n = Note(33, k.mark ? 1 : 0);
        n.HeadType = uint8_t(k.headType);
        THead h = acc;
        h.Kind = k.kind;
        h.RowMarks = k.rowMarks;
        const GlyphLog log = Head(n, h, g);
        ASSERT_FALSE(log.empty()) << k.what;
        EXPECT_NE(log[0].find(std::string(1, char(k.glyph))), std::string::npos) << k.what << " " << log[0];
        if (k.mark) {
            EXPECT_NE(log[1].find(std::string(1, char(k.mark))), std::string::npos) << k.what << " " << log[1];
        }
    }
}

TEST(NoteHeads, SidewaysShifts)
{
    // With stem up, the head goes to 200 + 26 - 1 = 225 and the sharp stays at 172.
    TNoteHeadItem n = Note(33, 1);
    n.Shift = 26;
    // stem up: the head moves (shift - 1) on black values, the accidental stays
    EXPECT_EQ(Head(n), (GlyphLog{Glyph1(X + 25, HeadY(33), Glyph::BlackHead),
                                 Glyph1(X - 28, HeadY(33) + 18, Glyph::Sharp)}));
    // stem down: the accidental makes room (28 while no head of the chord is shifted)
    n.Shift = -26;
    // With stem down the head moves the full 26 to 174, where it would run into the sharp at 172,
    // so the sharp gives way to 144.
    THead down;
    down.Stem = 2;
    EXPECT_EQ(Head(n, down), (GlyphLog{Glyph1(X - 26, HeadY(33), Glyph::BlackHead),
                                       Glyph1(X - 28 - 28, HeadY(33) + 18, Glyph::Sharp)}));
    // This note is not shifted itself; the chord's shift alone moves its sharp, by 24 to 148.
    down.ChordShift = -26; // entry 28 of the note widths
    EXPECT_EQ(Head(Note(33, 1), down)[1], Glyph1(X - 24 - 28, HeadY(33) + 18, Glyph::Sharp));
    // dots after a chord with heads moved right (stem up)
    THead up;
    // The note has no shift of its own here either, yet its dot moves from 221 to 245 to clear the
    // chord's shifted heads.
    up.Kind = 6;
    up.ChordShift = 26;
    EXPECT_EQ(Head(Note(34), up)[1], Glyph1(X + 21 + 24, HeadY(34), Glyph::Dot));
}

TEST(NoteHeads, NoteMapsColourLabelAndDisc)
{
    TNotenMap map;
    map.MapName = "Colours";
    map.Text = true;
    TMapValue v;
    // Colours hold red in the low byte and blue in the high one: 65280 is green, 255 red, and the
    // 16711680 of the selection outline blue.
    v.Color = 0x00FF00;
    v.NColor = 0x0000FF;
    v.Name = "Do";
    v.Value = 12;
    THead h;
    h.Value = &v;
    h.Map = &map;
    TRecordingCanvas c;
    // Drawn directly because the colour and font settings are checked in the full log. The disc's
    // centre is 214,564 and the label's baseline 571.
    DrawNoteHead(c, TGlyphContext(), X, StaffY, 0, 0, false, 0, 1.0, false, false, &v, &map, 0, 1, 0, 8, Note(33));
    const GlyphLog log = c.Log();
    const int y = HeadY(33) - 7;
    EXPECT_TRUE(HasLine(log, "SetFontColor 65280"));
    EXPECT_TRUE(HasLine(log, "Circle " + std::to_string(X + 14) + "," + std::to_string(y + 11) + ",15"))
        << ::testing::PrintToString(log);
    EXPECT_TRUE(HasLine(log, "SetFontDefaultCharset \"Arial Black\",18,255,0"));
    EXPECT_TRUE(HasLine(log, Text(X + 14, y + 18, "Do")));
    // a selected note keeps a blue outline
    TNoteHeadItem sel = Note(33);
    sel.Selected = true;
    TRecordingCanvas s;
    DrawNoteHead(s, TGlyphContext(), X, StaffY, 0, 0, false, 0, 1.0, false, false, &v, &map, 0, 1, 0, 8, sel);
    EXPECT_TRUE(HasLine(s.Log(), "SetPenColor 16711680"));
    // without Text=1 no label
    map.Text = false;
    // h points at map and v, so changes to them take effect in Head without filling h again.
    const GlyphLog quiet = Head(Note(33), h);
    // No text at all means the disc also replaces the head glyph, not just that the label is gone.
    EXPECT_EQ(CallsOf(quiet, "TextOut").size(), 0u);
    // a Kuvelo map with an empty label: a plain head
    map.Text = true;
    map.MapName = "Kuvelo bass";
    v.Name.clear();
    v.Value = 0;
    EXPECT_EQ(Head(Note(33), h), (GlyphLog{Glyph1(X, HeadY(33), Glyph::BlackHead)}));
}

TEST(NoteHeads, KuveloLabels)
{
    // fixed metrics: a character is 2/3 of the font size wide (size 20: 13,
    // half 6), so d = 6 + 6 = 12
    struct Case { const char* label; GlyphLog calls; };
    // A lone letter stands 1 right of cx; a second one pushes it 6 left. Octave marks become
    // raised commas, at 114,36 for one mark after C, and a leading mark is a comma turned by 180
    // degrees. Three letters, or a mark without a letter, draw nothing.
    const int cx = 100, y = 50;
    const Case cases[] = {
        {"C", {Text(cx + 1, y, "C")}},
        {"Cs", {Text(cx + 1 - 6, y, "C"), Text(cx + 6 - 2, y, "s")}},
        {"C'", {Text(cx + 1, y, "C"), Text(cx + 12 + 2, y - 14, ",")}},
        {"C:", {Text(cx + 1, y, "C"), Text(cx + 12 + 3, y, ":")}},
        {"Cs\"", {Text(cx + 3 - 6, y, "C"), Text(cx + 6, y, "s"), Text(cx + 12 + 5, y - 14, ","),
                  Text(cx + 12 + 12, y - 14, ",")}},
        {"'C", {Text(cx + 1, y, "C"), "RotatedTextOut " + std::to_string(cx + 5 - 12) + ",36,\"Arial Black\",\",\",26,180,0"}},
        {"Cde", {}},
        {"'", {}},
    };
    for (const Case& k : cases) {
        TRecordingCanvas c;
        // The label is measured in the canvas's current font, so it must be set first; clearing
        // the log drops the record of that call but not the font.
        c.SetFontDefaultCharset("Arial Black", 20, 0, 0);
        c.ClearLog();
        DrawKuveloLabel(c, TGlyphContext(), QString::fromUtf8(k.label), cx, y, 1.0, 1.0, 0);
        EXPECT_EQ(DrawingCalls(c.Log()), k.calls) << k.label;
    }
}

TEST(NoteHeads, OrnamentsAndBadInput)
{
    TNoteHeadItem n = Note(33);
    // The offset -62.5 ends at -62, where rounding halves away from zero would give -63.
    n.Ornament = 13; // a turn, rounded offsets
    const GlyphLog log = Head(n);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1], Glyph1(X - 62 /* round(-66.5 + 4) */, HeadY(33) - 18, NoteGlyph::Turn));
    n.Ornament = 3; // an after-mark at 100
    EXPECT_EQ(Head(n)[1], Glyph1(X + 33, HeadY(33) + 8, NoteGlyph::Doit));
    n.Ornament = 24; // outside the table: nothing
    EXPECT_EQ(Head(n).size(), 1u);
    // At zoom 0 even the set-up calls must be absent, so the full log is checked.
    TRecordingCanvas c;
    DrawNoteHead(c, TGlyphContext(), X, StaffY, 0, 0, false, 0, 0.0, false, false, nullptr, nullptr, 0, 1, 0, 8,
                 Note(33));
    EXPECT_TRUE(c.Log().empty());
}

} // namespace note_heads_test
