/*
 * Draws one note head with what belongs to it: map label, parentheses, accidental, ornament and
 * dots. The main routine works out a head glyph and two sideways positions, one for the head and
 * one as anchor for the accidental, and later steps move these on as pieces are drawn. Canvas
 * font, colour and alignment are shared state, so a step that changes them is followed by a new
 * setup before main-font glyphs are drawn again. The reach functions give the room signs and dots
 * take without drawing, from the same tables and constants, and must stay in step with the drawing
 * code.
 */
#include "engraving/NoteHeads.h"

#include "engraving/NoteGroupRecord.h"

#include "drawing/NotationFonts.h"

#include "base/CheckedMath.h"
#include "base/NotationCodes.h"
#include "scorelayout/TNoteItem.h"
#include "song/TNotenMap.h"

#include "MusicGlyphs.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr int AccordionKeyType = ck_Accordion;
constexpr TColor LabelSelectedColor = 255;

int NoteHeadsT(double v) { return TruncToInt(v); }
// Offsets are truncated in some places and rounded in others, and the two are not interchangeable:
// 2.7 becomes 2 or 3, which moves a glyph by a pixel.
int NoteHeadsR(double v) { return RoundHalfEven(v); }

void SetUpHeadSurface(TQOR_Canvas& c, const TGlyphContext& g, bool small, TColor colour)
{
    GlyphSetup(c, g.MainFont, small, colour, false, TA_BASELINE);
}

bool IsMark(QChar ch) { return ch == QChar(34) || ch == QChar(39) || ch == QChar(58); }

// Accidental columns: x left of the anchor (x zoom) and y below the head.
struct TSignPlace {
    // Indexed by accidental column, 0 nearest the head. Accidentals 1 to 9 encode both values: (n
    // - 1) / 3 is the column and (n - 1) % 3 the sign.
    int X[3];
    int Y;
};
// The rows are sharp, flat and natural, in the order of the sign index.
constexpr TSignPlace SignPlaces[3] = {{{28, 52, 72}, 18}, {{27, 49, 69}, 5}, {{24, 48, 68}, 18}};

// The glyphs' ink sideways: the parentheses of a bracketed sign reach 11
// left of it (and the sign moves 3 left for them); heads are 26 wide, the
// whole head 40; a dot stands 21 right of the head's x and ends 19 later.
constexpr int BracketShift = 3;
constexpr int ParensReach = 11;
// A sign in parentheses is this much wider than the column spacing allows
// for: both parentheses.
constexpr int BracketedColumnRoom = 2 * ParensReach;
constexpr int HeadWidth = 26;
constexpr int WholeHeadWidth = 40;
constexpr int DotX = 21;
constexpr int DotInkEnd = 19;

// The ornament marks: glyph, x (from the anchor; After = the after-mark
// distance), y from the head, and whether the offsets are rounded.
struct TOrnamentPlace {
    int Glyph;
    int X;
    bool After;
    int Y;
    bool Rounded;
};
// The ornament code is the index, so the blank first row must stay to keep codes 1 to 23 in place.
// A glyph may appear twice, once before and once after the note.
constexpr TOrnamentPlace OrnamentPlaces[24] = {
    {0, 0, false, 0, false},
    {NoteGlyph::ScoopUp, 26, false, 8, false},
    {NoteGlyph::ScoopDown, 26, false, -8, false},
    {NoteGlyph::Doit, 0, true, 8, false},
    {NoteGlyph::ScoopUp, 0, true, -8, false},
    {NoteGlyph::GlissandoUp, 26, false, 10, false},
    {NoteGlyph::GlissandoDown, 26, false, -8, false},
    {NoteGlyph::GlissandoDown, 0, true, 10, false},
    {NoteGlyph::GlissandoUp, 0, true, -8, false},
    {NoteGlyph::Acciaccatura, 4, false, 0, true},
    {NoteGlyph::Appoggiatura, 4, false, 0, true},
    {NoteGlyph::GraceTwo, 4, false, 0, true},
    {NoteGlyph::GraceThree, 4, false, 0, true},
    {NoteGlyph::Turn, 4, false, -18, true},
    {NoteGlyph::InvertedTurn, 4, false, -18, true},
    {NoteGlyph::TrillOrnament, 4, false, -18, true},
    {NoteGlyph::UpperMordent, 4, false, -18, true},
    {NoteGlyph::ShakeUp, 20, false, 8, false},
    {NoteGlyph::ShakeDown, 20, false, -8, false},
    {NoteGlyph::ShakeDown, 0, true, 8, false},
    {NoteGlyph::ShakeUp, 0, true, -8, false},
    {NoteGlyph::ArpeggioUp, 6, false, -8, true},
    {NoteGlyph::BreathMark, 3, false, -8, true},
    {NoteGlyph::Caesura, -19, false, -8, true},
};

// Tells the ordinary value heads from the special shapes, which are drawn 7 units higher when no
// note map is in use.
bool IsValueGlyph(int glyph)
{
    return glyph == Glyph::WholeHead || glyph == Glyph::HalfHead || glyph == Glyph::BlackHead;
}

// Step 5: the accordion tablature's row heads and row marks.
void ApplyAccordionRows(const TGlyphContext& g, THeadClass cls, int headType, bool rowMarkMode, int& glyph,
                        int& rowMark)
{
    const auto& codes = g.NoteGlyphCodes;
    const int markFor = headType == ht_Diamond ? codes[ngRowMarkThird] : codes[ngRowMarkOther];
    // Black heads change only in row mark mode; otherwise the glyph chosen from the head type
    // stands.
    if (cls == hcBlack) {
        if (rowMarkMode && headType != ht_OpenCross && headType != ht_OpenDiamond) {
            glyph = Glyph::BlackHead;
            rowMark = markFor;
        }
        return;
    }
    const bool whole = cls == hcWhole;
    // In row mark mode the row is shown by a separate mark, so the head goes back to its value
    // shape, except for the two open types that keep a cross form.
    if (rowMarkMode) {
        glyph = headType == ht_OpenCross     ? Glyph::CrossHeadLarge
                : headType == ht_OpenDiamond ? Glyph::CircledCrossHead
                : whole                      ? Glyph::WholeHead
                                             : Glyph::HalfHead;
        rowMark = markFor;
        return;
    }
    // Without row marks the head shape itself shows the row, so whole and half notes need their
    // own glyphs from the context's code table.
    if (glyph == Glyph::DiamondHead)
        glyph = codes[whole ? ngWholeThirdRow : ngHalfThirdRow];
    else if (glyph == Glyph::CrossHead)
        glyph = codes[whole ? ngWholeFourthRow : ngHalfFourthRow];
    else if (glyph == Glyph::DiamondHeadOpen)
        glyph = Glyph::CircledCrossHead;
    else if (glyph == Glyph::CrossHeadOpen)
        glyph = Glyph::CrossHeadLarge;
}

struct THeadPlace {
    int Hx;
    int Ax;
};

// Step 6: where the head and the accidental anchor go sideways.
THeadPlace SidewaysPlace(const TGlyphContext& g, int x, double zoom, bool stemUp, int keyType, THeadClass cls,
                         const TNoteHeadItem& item, int chordShift)
{
    // Hx is where the head is drawn and Ax the anchor from which the accidental is measured to the
    // left. Both start at the column, and a case that sets neither leaves them there.
    THeadPlace p{x, x};
    const int shift = item.Shift;
    const bool accordion = keyType == AccordionKeyType;
    if (stemUp && accordion) {
        // A negative shift counts only by its sign here: the head always moves 26 units left,
        // whatever the value.
        if (shift < 0)
            p.Hx = p.Ax = x - NoteHeadsT(26 * zoom);
        else if (shift > 0)
            p.Hx = p.Ax = x + NoteHeadsT(shift * zoom);
    } else if (stemUp) {
        // Black heads are set one unit further left than the shift says: a shift of 26 gives 25.
        // The anchor stays at the column, so the accidental does not follow the head.
        if (shift != 0)
            p.Hx = x + NoteHeadsT((cls == hcBlack ? shift - 1 : shift) * zoom);
        if (item.ShiftCode == 2)
            p.Hx += NoteHeadsT(26 * zoom);
    } else if (accordion) {
        // Beyond one head width to the left the sign gets more room. At zoom 1 a shift of -30 puts
        // the head at x - 30 and the anchor at x - 44, while -20 gives x - 20 and x - 22.
        if (shift < -26) {
            p.Hx = x + NoteHeadsT(shift * zoom);
            p.Ax = p.Hx - NoteHeadsT(14 * zoom);
        } else if (shift < 0) {
            p.Hx = x + NoteHeadsT(shift * zoom);
            p.Ax = p.Hx - NoteHeadsT(2 * zoom);
        }
    } else {
        if (shift != 0) {
            // The anchor depends on the chord as well as on this head: a chord shift moves it out
            // by the displaced head room even for a head that is not shifted itself, so that signs
            // clear the displaced head.
            p.Ax = x - NoteHeadsT((chordShift == 0 ? 28 : g.DisplacedHeadRoom) * zoom);
            p.Hx = x + NoteHeadsT(shift * zoom);
        } else if (chordShift != 0) {
            p.Ax = x - NoteHeadsT(g.DisplacedHeadRoom * zoom);
        }
        if (item.ShiftCode == 2)
            p.Hx += NoteHeadsT(26 * zoom);
    }
    return p;
}

void DrawMapLabel(TQOR_Canvas& c, const TGlyphContext& g, const TMapValue& value, const TNotenMap& map, bool selected,
                  int hx, int y, double zoom, double hs)
{
    // Nothing is drawn when the map has its texts turned off or the entry has no name.
    if (!map.Text || value.Name.empty())
        return;
    const QString label = QString::fromStdString(value.Name);
    const QString font = QString::fromStdString(g.LabelFontName);
    const int cx = hx + NoteHeadsT(14 * zoom);
    // Maps with this word in their name get labels composed letter by letter on the head's own
    // line. Labels of other maps are written as one string 18 units lower, in the entry's colour
    // even when the note is selected.
    if (map.MapName.find("Kuvelo") == std::string::npos) {
        c.SetFontDefaultCharset(font, NoteHeadsT(18 * hs), TColor(value.NColor), 0);
        c.SetTextAlign(TA_BASELINE | TA_CENTER);
        c.TextOut(cx, y + NoteHeadsR(18 * hs), label);
        return;
    }
    const TColor colour = selected ? LabelSelectedColor : TColor(value.NColor);
    c.SetFontDefaultCharset(font, NoteHeadsT(20 * hs), colour, 0);
    // The composed label sets no alignment itself and counts on this centring for its positions.
    c.SetTextAlign(TA_BASELINE | TA_CENTER);
    DrawKuveloLabel(c, g, label, cx, y, zoom, hs, colour);
}

} // namespace

// How far left of the anchor a sign of the column stands.
static int SignX(int sign, int column, bool wideColumns)
{
    // A flat in the second column stands 49 units left of the anchor, or 71 with wide columns; the
    // first column never widens.
    return SignPlaces[sign].X[column] + (wideColumns ? column * BracketedColumnRoom : 0);
}

// The distance in unzoomed units from the anchor to the left edge of the sign, or 0 when no sign
// is shown. Accidental 5 is a flat in the second column: 49 units plain, 63 in parentheses.
int AccidentalReach(const TNoteHeadItem& item, bool lineFirstBar)
{
    if (item.Accidental < 1 || item.Accidental > 9 || (item.Flags & hfTieContinues))
        return 0;
    const bool bracketed = item.ShowSign == 1 && !item.InClamp;
    // A tied piece shows its sign only bracketed, or at a line's start.
    if ((item.Flags & hfTiedPiece) && !bracketed && !lineFirstBar)
        return 0;
    const int column = (item.Accidental - 1) / 3;
    const int sign = (item.Accidental - 1) % 3;
    int reach = SignX(sign, column, item.WideColumns);
    // A tied piece that gets this far is shown in parentheses too, so it needs their room even
    // when it is not marked as bracketed.
    if (bracketed || (item.Flags & hfTiedPiece))
        reach += BracketShift + ParensReach;
    return reach;
}

// Copies a layout item into the form the head routines take. ShiftCode and WideColumns are not
// filled in here; a caller that depends on them has to set them on the result.
TNoteHeadItem HeadItemOf(const TNoteItem& item)
{
    TNoteHeadItem head;
    head.Step = item.Key;
    head.Flags = item.Flags;
    head.Accidental = item.Accidental;
    head.Shift = item.HeadShift;
    head.Selected = item.Marked != 0;
    head.HeadType = item.HeadKindValue();
    head.ShowSign = item.ShowSignValue();
    // The attribute object may be absent, so it is tested before its field is read.
    head.InClamp = item.NoteAttr() && item.NoteAttr()->InClamp;
    head.Ornament = item.VorValue();
    return head;
}

// True for a sign bracketed by its own setting and for a tied piece repeated at a line's start. A
// head that is itself in parentheses does not count its sign as bracketed.
bool SignInParentheses(const TNoteHeadItem& item, bool lineFirstBar)
{
    if (item.Accidental < 1 || item.Accidental > 9 || (item.Flags & hfTieContinues))
        return false;
    return (item.ShowSign == 1 && !item.InClamp) || ((item.Flags & hfTiedPiece) && lineFirstBar);
}

bool SignInParentheses(const TNoteItem& item, bool lineFirstBar)
{
    // Items without a visible sign are turned away before the head item is built; the call below
    // repeats the test with the same result.
    if (item.Accidental < 1 || item.Accidental > 9 || (item.Flags & hfTieContinues))
        return false;
    return SignInParentheses(HeadItemOf(item), lineFirstBar);
}

int HeadAndDotsReach(bool wholeHead, int dots, int dotDistance)
{
    const int head = wholeHead ? WholeHeadWidth : HeadWidth;
    if (dots <= 0)
        return head;
    // The larger of head and dots counts. A black head with two dots 10 apart reaches 21 + 10 + 19
    // = 50, while a whole head with one dot stays at 40 either way.
    return std::max(head, DotX + (dots - 1) * dotDistance + DotInkEnd);
}

// Element kinds not listed, 5 and 6 among them, count as black.
THeadClass HeadClassOf(int elementKind)
{
    switch (elementKind) {
    case 0:
    case 1: return hcWhole;
    case 2:
    case 3:
    case 4:
    case 7: return hcHalf;
    default: return hcBlack;
    }
}

// Must agree with the head classes: kind 2 is a half head with two dots, kind 3 one with a single
// dot, and kind 0 a dotted whole.
int DotCountOf(int elementKind)
{
    switch (elementKind) {
    case 2:
    case 5: return 2;
    case 0:
    case 3:
    case 6:
    case 10:
    case 16:
    case 20: return 1;
    default: return 0;
    }
}

int DrawnHeadType(const TNoteHeadItem& item, const TMapValue* mapValue)
{
    // A head type set on the note wins over the map; the map's value is used only when the note's
    // own type is 0.
    return item.HeadType == 0 && mapValue ? mapValue->Value : item.HeadType;
}

int HeadTypeGlyph(int headType, THeadClass headClass, bool keepValueForNoHead)
{
    // The glyph that follows from the note's length, used for type 0 and for types without a shape
    // of their own.
    const int value = headClass == hcWhole  ? Glyph::WholeHead
                      : headClass == hcHalf ? Glyph::HalfHead
                                            : Glyph::BlackHead;
    switch (headType) {
    case ht_Cross: return Glyph::CrossHead;
    case ht_Diamond: return Glyph::DiamondHead;
    case ht_Triangle: return Glyph::TriangleHead;
    case ht_Struck: return Glyph::StruckHead;
    case ht_CircledCross: return Glyph::CircledCrossHead;
    case ht_OpenDiamond: return Glyph::DiamondHeadOpen;
    case ht_Harmonic: return headClass == hcBlack ? Glyph::HarmonicHead : Glyph::HarmonicHeadOpen;
    case ht_Square: return Glyph::SquareHead;
    case ht_OpenTriangle: return Glyph::TriangleHeadOpen;
    case ht_OpenSlash: return Glyph::SlashHeadOpen;
    // The choice reaches further than the head: the drawing routine leaves out the accidental when
    // the glyph is NoHead.
    case ht_NoHead: return keepValueForNoHead ? value : Glyph::NoHead;
    case ht_Round: return Glyph::RoundHead;
    case ht_OpenCross: return Glyph::CrossHeadOpen;
    case ht_LargeCross: return Glyph::CrossHeadLarge;
    default: return value;
    }
}

// A continued piece of a tied note shows its sign only as a bracketed
// reminder, and only when the staff asks for one; the same for all three.
static bool DrawSign(TQOR_Canvas& c, int glyph, int x, int y, int parensX, bool bracketed, bool showTied,
                     uint16_t flags)
{
    // A tied piece that is not bracketed is either dropped or, when tied signs are wanted, forced
    // into parentheses.
    const bool tiedPiece = flags & hfTiedPiece;
    if (tiedPiece && !bracketed) {
        if (!showTied)
            return false;
        bracketed = true;
    }
    c.TextOut(x, y, GlyphText(glyph));
    if (bracketed)
        c.TextOut(parensX, y, GlyphText(Glyph::AccidentalParens));
    return true;
}

void DrawSharpGlyph(TQOR_Canvas& c, int x, int y, double zoom, bool bracketed, bool showTied, uint16_t flags)
{
    // The sharp's parentheses stand 2 units right of the sign's x; for flat and natural both
    // glyphs share one x.
    DrawSign(c, Glyph::Sharp, x, y, x + NoteHeadsR(2 * zoom), bracketed, showTied, flags);
}

void DrawFlatGlyph(TQOR_Canvas& c, int x, int y, bool bracketed, bool showTied, uint16_t flags)
{
    DrawSign(c, Glyph::Flat, x, y, x, bracketed, showTied, flags);
}

void DrawNaturalGlyph(TQOR_Canvas& c, int x, int y, bool bracketed, bool showTied, uint16_t flags)
{
    DrawSign(c, Glyph::Natural, x, y, x, bracketed, showTied, flags);
}

// Composes a label of one or two letters with at most one mark before or after them, all centred
// around cx. The caller must have set the label font, its colour and centred baseline alignment,
// since widths are measured and most pieces drawn with them.
void DrawKuveloLabel(TQOR_Canvas& c, const TGlyphContext& g, const QString& label, int cx, int y, double zoom,
                     double hs, TColor colour)
{
    const int n = int(label.size());
    if (n == 0 || n > 3)
        return;
    const bool markFirst = IsMark(label[0]);
    // A leading mark takes precedence, so a final mark is looked for only when the label does not
    // begin with one.
    const bool markLast = n >= 2 && IsMark(label[n - 1]) && !markFirst;
    // For 'ab the letters are ab with the mark in front, for ab' the same letters with the mark
    // behind. Three characters without a mark are refused below.
    const QString letters = label.mid(markFirst ? 1 : 0, n - (markFirst ? 1 : 0) - (markLast ? 1 : 0));
    // A mark alone names no note: nothing to draw.
    if (letters.isEmpty() || letters.size() > 2 || (n == 3 && !markFirst && !markLast))
        return;
    const int z1 = NoteHeadsT(zoom);
    auto Z = [&](double v) { return NoteHeadsT(v * zoom); };
    auto half = [&](const QString& s) { return c.TextWidth(s) / 2; };
    const QString l1 = letters.left(1);
    const QString l2 = letters.size() == 2 ? letters.mid(1, 1) : QString();
    const bool two = !l2.isEmpty();
    (void)z1;
    // With centred text, an offset of half a letter's width puts its edge at the given place. Two
    // letters without a mark overlap by about 3 units around cx.
    if (!two)
        c.TextOut(cx + Z(1), y, l1);
    else if (markFirst || markLast) {
        c.TextOut(cx + Z(3) - half(l1), y, l1);
        c.TextOut(cx + half(l2), y, l2);
    } else {
        c.TextOut(cx + Z(1) - half(l1), y, l1);
        c.TextOut(cx + half(l2) - Z(2), y, l2);
    }
    if (!markFirst && !markLast)
        return;
    const QChar mark = markFirst ? label[0] : label[n - 1];
    const QString next = markFirst ? l1 : (two ? l2 : l1);
    // The distance between the centres of the mark and the letter beside it when they just touch;
    // the cases below adjust it by fixed offsets.
    const int d = half(next) + half(QString(mark));
    // x of the first stroke, the second stroke, the single stroke, the colon.
    int a, b, one, colon;
    if (markFirst && !two) {
        a = cx - d;
        b = cx + Z(6) - d;
        one = cx + Z(5) - d;
        colon = cx - d;
    } else if (markFirst) {
        a = cx - Z(4) - d;
        b = cx + Z(3) - d;
        one = cx - Z(1) - d;
        colon = cx - Z(4) - d;
    } else if (two) {
        a = cx + d + Z(5);
        b = cx + d + Z(12);
        one = cx + d + Z(9);
        colon = cx + d + Z(7);
    } else {
        a = cx + d + Z(1);
        b = cx + d + Z(8);
        one = cx + d + Z(2);
        colon = cx + d + Z(3);
    }
    const int strokeY = y - NoteHeadsT(14 * hs);
    const QString font = QString::fromStdString(g.LabelFontName);
    auto stroke = [&](int sx) {
        // A leading stroke is a comma turned upside down in the label font; a trailing one is an
        // upright comma in the font already set, raised to the same height.
        if (markFirst)
            c.RotatedTextOut(sx, strokeY, font, QStringLiteral(","), NoteHeadsT(26 * zoom), 180, colour);
        else
            c.TextOut(sx, strokeY, QStringLiteral(","));
    };
    if (mark == QChar(34)) {
        stroke(a);
        stroke(b);
    } else if (mark == QChar(39)) {
        stroke(one);
    } else {
        c.TextOut(colon, y, QStringLiteral(":"));
    }
}

// Works through the head in a fixed order: glyph, sideways place, head and map label, parentheses
// and accidental, ornament, dots. The order matters because place.Hx is reused: it starts as the
// head's x and becomes the sign's x, which is where the left parenthesis is then measured from.
void DrawNoteHead(TQOR_Canvas& c, const TGlyphContext& g, int x, int staffY, int layoutOption, int stepBase, bool small,
                  int chordShift, double zoom, bool rowMarkMode, bool showTiedAccidental, const TMapValue* mapValue,
                  const TNotenMap* noteMap, TColor colour, int stemCode, int keyType, int elementKind,
                  const TNoteHeadItem& item)
{
    (void)layoutOption; // the harmonica layout decides nothing here
    // A zoom of zero or less draws nothing and leaves the canvas as it was.
    if (zoom <= 0)
        return;
    SetUpHeadSurface(c, g, small, colour);
    // A small head shrinks its heights to 0.7, while most sideways offsets keep the full zoom so
    // that it stays aligned with its column.
    const double hs = small ? zoom * 0.7 : zoom;
    const bool stemUp = StemIsUp(stemCode);
    const THeadClass cls = HeadClassOf(elementKind);
    const int dots = DotCountOf(elementKind);
    const int step = stepBase + item.Step;
    // A step is 10 units high and y grows downward. On the treble row step 39 gives 390 - 390 = 0,
    // level with staffY, and step 28 lies 110 units below it.
    const int headY = staffY + NoteHeadsR((StaffKindGeometry(keyType).Y0 - step * 10) * hs);
    // Whole heads are wider and start 4 units further left. Ornament and dots are measured from x
    // itself and do not follow.
    const int column = cls == hcWhole ? x - NoteHeadsT(4 * zoom) : x;

    // With ShiftCode 2 a head of type NoHead still gets its value glyph.
    int glyph = HeadTypeGlyph(item.HeadType, cls, item.ShiftCode == 2);
    int rowMark = Glyph::DiamondHead;
    if (keyType == AccordionKeyType)
        ApplyAccordionRows(g, cls, item.HeadType, rowMarkMode, glyph, rowMark);
    THeadPlace place = SidewaysPlace(g, column, zoom, stemUp, keyType, cls, item, chordShift);

    // Step 7: the head, with or without a note map.
    int y = headY;
    if (mapValue && noteMap) {
        const TColor headColour = TColor(mapValue->Color);
        // A selected note keeps the colour passed in rather than taking the map's.
        if (!item.Selected)
            c.SetFontColor(headColour);
        const int mapHead = DrawnHeadType(item, mapValue);
        if (mapHead != 0) {
            glyph = HeadTypeGlyph(mapHead, cls, false);
            // Unlike the raise without a map, this one changes y itself, so the label, accidental
            // and dots move up with the head.
            y = headY - NoteHeadsT(7 * hs);
        }
        // The round head is drawn as a filled circle instead of a glyph. Its fill keeps the map's
        // colour, and a selection shows only in the outline.
        if (glyph == Glyph::RoundHead) {
            c.SetPenColor(item.Selected ? MarkedColor : headColour);
            c.SetBrush(bsSolid, headColour);
            c.Circle(place.Hx + NoteHeadsT(14 * zoom), y + NoteHeadsT(11 * hs), NoteHeadsT(15 * hs));
        } else {
            c.TextOut(place.Hx, y, GlyphText(glyph));
        }
        DrawMapLabel(c, g, *mapValue, *noteMap, item.Selected, place.Hx, y, zoom, hs);
        // The label may have changed font, colour and alignment, so the setup is repeated before
        // the parentheses and signs are drawn.
        SetUpHeadSurface(c, g, small, colour);
    } else {
        c.TextOut(place.Hx, IsValueGlyph(glyph) ? headY : headY - NoteHeadsT(7 * hs), GlyphText(glyph));
    }

    // Steps 8-10: parentheses and the accidental.
    if (item.InClamp)
        c.TextOut(place.Hx + NoteHeadsT((glyph == Glyph::WholeHead ? 34 : 30) * hs), headY + NoteHeadsT(16 * hs),
                  GlyphText(Glyph::HeadParenRight));
    const bool bracketed = item.ShowSign == 1 && !item.InClamp;
    if (bracketed)
        place.Ax -= NoteHeadsR(3 * zoom);
    // On the accordion tablature a tie does not hold back the sign, since it may be a row mark.
    const bool tieBlocks = keyType != AccordionKeyType && (item.Flags & hfTieContinues);
    // Values outside 1 to 9 are ignored; inside the range the column is 0 to 2, which the place
    // tables rely on.
    if (glyph != Glyph::NoHead && !tieBlocks && item.Accidental >= 1 && item.Accidental <= 9) {
        const int column3 = (item.Accidental - 1) / 3;
        const int sign = (item.Accidental - 1) % 3;
        // In the accordion tablature the sharp's codes carry the row mark chosen earlier; flats
        // and naturals are drawn as usual.
        if (keyType == AccordionKeyType && sign == 0) {
            // The row mark stands where the sharp would, a little higher.
            const int dx[3] = {32, 52, 72};
            place.Hx = place.Ax - NoteHeadsT(dx[column3] * zoom);
            c.TextOut(place.Hx, y - NoteHeadsT(8 * hs), GlyphText(rowMark));
        } else {
            const int sx = place.Ax - NoteHeadsT(SignX(sign, column3, item.WideColumns) * zoom);
            const int sy = y + NoteHeadsT(SignPlaces[sign].Y * hs);
            if (sign == 0)
                DrawSharpGlyph(c, sx, sy, zoom, bracketed, showTiedAccidental, item.Flags);
            else if (sign == 1)
                DrawFlatGlyph(c, sx, sy, bracketed, showTiedAccidental, item.Flags);
            else
                DrawNaturalGlyph(c, sx, sy, bracketed, showTiedAccidental, item.Flags);
            // Moves the reference to the sign, so that in a clamped note the left parenthesis
            // encloses the accidental as well. This happens even when a tied sign was left
            // undrawn.
            place.Hx = sx;
        }
    }
    if (item.InClamp)
        c.TextOut(place.Hx - NoteHeadsT(14 * hs), headY + NoteHeadsT(16 * hs), GlyphText(Glyph::HeadParenLeft));

    // Step 11: the ornament.
    if (item.Ornament >= 1 && item.Ornament <= 23) {
        // Ornaments come from the note font, not the main font used so far.
        GlyphSetup(c, g.NoteFont, small, colour, false, TA_BASELINE);
        const TOrnamentPlace& o = OrnamentPlaces[item.Ornament];
        double ox = x - 66.5 * zoom;
        if (!o.After && item.Accidental >= 1 && item.Accidental <= 9) {
            // Marks before the note make way for the accidental: 30 units for the first column and
            // 20 more for each further one, so accidental 5 moves them 50 units left.
            ox -= (30 + 20 * ((item.Accidental - 1) / 3)) * zoom;
            if (item.Shift < 0 || chordShift != 0)
                ox -= NoteHeadsR((g.DisplacedHeadRoom - 5) * zoom);
        }
        if (o.After && item.Shift > 0)
            ox += NoteHeadsR(item.Shift * zoom);
        // After-marks keep clear of a single dot. At zoom 1 they start 100 - 66.5 = 33.5 units
        // right of x, or 45.5 with one dot.
        const int mx = o.After ? (dots == 1 ? 112 : 100) : o.X;
        const int gx = o.Rounded ? NoteHeadsR(ox + mx * zoom) : NoteHeadsT(ox + mx * zoom);
        const int gy = headY + (o.Rounded ? NoteHeadsR(o.Y * hs) : NoteHeadsT(o.Y * hs));
        c.TextOut(gx, gy, GlyphText(o.Glyph));
    }

    // Step 12: the dots, in a space whatever line the head sits on.
    if (dots > 0) {
        // The ornament may have left its own font on the canvas, and the dot is a main-font glyph.
        SetUpHeadSurface(c, g, small, colour);
        // Odd steps lie on lines, as step 39 does on the treble's top line, so their dots go 10
        // units down into the space below.
        const int dy = (step & 1) ? y + NoteHeadsR(10 * hs) : y;
        int dx = x + NoteHeadsR(21 * zoom);
        // With stems up, a displaced head in the chord stands to the right, so the dots of all its
        // heads move out past it.
        if (chordShift != 0 && stemUp)
            dx += NoteHeadsR(24 * zoom);
        if (item.ShiftCode == 2)
            dx += NoteHeadsT(26 * zoom);
        c.TextOut(dx, dy, GlyphText(Glyph::Dot));
        if (dots == 2)
            c.TextOut(dx + NoteHeadsR(g.DotDistance * zoom), dy, GlyphText(Glyph::Dot));
    }
}

int OrnamentGlyph(int ornament)
{
    // Codes outside the table give 0, as does the blank first row, so 0 always means no ornament.
    return ornament >= 1 && ornament < int(std::size(OrnamentPlaces)) ? OrnamentPlaces[ornament].Glyph : 0;
}

// The glyph test comes first because it also keeps the index inside the table.
bool OrnamentAfterNote(int ornament) { return OrnamentGlyph(ornament) != 0 && OrnamentPlaces[ornament].After; }

// Tells whether the same glyph also stands under another code, as ScoopUp does under 1 and 4, so
// that the glyph alone does not identify the ornament.
bool OrnamentHasTwin(int ornament)
{
    const int glyph = OrnamentGlyph(ornament);
    // A glyph of 0 ends the loop at once, so invalid codes have no twin.
    for (int other = 1; glyph && other < int(std::size(OrnamentPlaces)); ++other)
        if (other != ornament && OrnamentPlaces[other].Glyph == glyph)
            return true;
    return false;
}
