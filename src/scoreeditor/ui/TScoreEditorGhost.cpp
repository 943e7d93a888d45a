// The insert ghost: an outline of what a click in insert or text mode would
// place, drawn over the page where the pointer is.  Offsets are units of
// the notation scale s.

#include "scoreeditor/ui/TScoreEditorBase.h"

#include "base/CheckedMath.h"
#include "base/NotationFontRecords.h"
#include "drawing/QorCanvas.h"
#include "drawing/QorDC.h"
#include "engraving/MacroDrawing.h"
#include "scorelayout/TPrintSectionData.h"
#include "scorelayout/TScoreData.h"
#include "song/TStrCounter.h"

#include <QCursor>
#include <QPainter>

#include <array>
#include <initializer_list>
#include <utility>

namespace {

// Keeps the ghost as a position and a shown flag, and draws it again from the editor's current
// tool when the widget repaints. DrawGhost, MoveGhost and DrawGhostAtPointer set that state and
// ask for an update. PaintGhostOn prepares the painter and passes the stored point to PaintGhost,
// which chooses a drawing routine by work mode and sub mode. Notes and symbols go through
// TGhostPainter, which holds the scaled fonts and turns unit offsets into canvas positions around
// the pointer; syllables and track texts set their font on the canvas directly.
constexpr TColor GhostPen = 0xFF0000; // blue
constexpr TColor TripletColour = 0xFF0000;
constexpr int NotationFontSize = 43;
constexpr int NotationSecondSize = 115;
constexpr uint8_t StyleItalic = 2;
constexpr const char *DefaultTextFont = "Arial";
constexpr int TripletSize = 28;
constexpr int HairpinSize = 50;
// A free track text's size is in text units of five points.
constexpr int TrackTextPointsPerUnit = 5;
constexpr int OrientationCentre = 1, OrientationRight = 2;

// The cast to uchar keeps a char above 127 from turning into a negative code where char is signed.
QString Glyph(char c) { return QString(QChar(uchar(c))); }
QString GlyphCode(int code) { return QString(QChar(code)); }

// Head glyph by NoteHeadKind for values above 2 (kinds 7 and others
// depend on the value: below 6 the filled-in form).
char HeadGlyph(uint8_t kind, int noteValue)
{
    constexpr std::array<char, 11> Heads{'E', 'Q', 'O', 'P', 'T', 'S', 'R', 'N', 'U', 'V', 'W'};
    // Kind 7 has to be caught before the table lookup. Its slot in Heads just keeps kinds 8 to 10
    // at their own index. A kind past the table, such as 11, falls through to 'D' for value 5 and
    // 'E' for value 6.
    if (kind == 7)
        return noteValue < 6 ? 'N' : 'M';
    if (std::size_t(kind) < Heads.size())
        return Heads[kind];
    return noteValue < 6 ? 'D' : 'E';
}

bool StemUp(uint8_t voice)
{
    // Voices 8 and 12, and numbers above 15, take the default: stem down.
    switch (voice) {
    case 0:
    case 2:
    case 4:
    case 6:
    case 9:
    case 10:
    case 11:
    case 13:
    case 14:
    case 15: return true;
    default: return false;
    }
}

bool FlagsLeft(uint8_t voice) { return voice == 1 || voice == 3 || voice == 5 || voice == 7; }
bool Dotted(int value) { return value == 3 || value == 6 || value == 9 || value == 12; }
bool Triplet(int value) { return value == 4 || value == 7 || value == 10 || value == 13; }

// The Vor glyphs and their offsets from the Vor base point.
struct TVorGlyph {
    char Glyph;
    int Dx, Dy;
};
constexpr std::array<TVorGlyph, 23> VorGlyphs{
    {{'Y', 26, 8},   {'Z', 26, -18},   {'[', 100, 8}, {'Y', 100, -18}, {'\\', 26, 10}, {']', 26, -18},
     {']', 100, 10}, {'\\', 100, -18}, {'`', 4, 0},   {'a', 4, 0},     {'b', 4, 0},    {'c', 4, 0},
     {'d', 4, -26},  {'e', 4, -26},    {'f', 4, -26}, {'g', 4, -26},   {'^', 20, 8},   {'_', 20, -18},
     {'_', 100, 8},  {'^', 100, -18},  {'h', 4, -16}, {'i', 4, -16},   {'j', -14, -16}}};

// Borrows the canvas by reference, so it must not outlive it. The constructor sets pen and
// background mode but neither a font nor a text alignment: choose both before calling Text.
class TGhostPainter {
public:
    TGhostPainter(TQOR_Canvas &canvas, double s) : C(canvas), S(s)
    {
        Fonts = MakeNotationFonts(NotationFontSize, NotationSecondSize, canvas.PixelsPerInch(), s);
        C.SetPen(1, 0, GhostPen);
        C.SetBkMode(1);
    }
    // Scales an offset by itself, before the pointer position is added, so the outline keeps the
    // same shape wherever the pointer is.
    int U(int units) const { return TruncToInt(units * S); }
    void Text(int x, int y, int dx, int dy, const QString &text) { C.TextOut(x + U(dx), y + U(dy), text); }
    void Line(int x, int y, int dx1, int dy1, int dx2, int dy2)
    {
        C.MoveTo(x + U(dx1), y + U(dy1));
        C.LineTo(x + U(dx2), y + U(dy2));
    }
    // Joins the points in order without closing the figure. A closed outline has to repeat its
    // first point at the end, as the frames of PaintLinedSymbol do.
    void Poly(int x, int y, std::initializer_list<std::pair<int, int>> points)
    {
        bool first = true;
        for (const auto &[dx, dy] : points) {
            if (first)
                C.MoveTo(x + U(dx), y + U(dy));
            else
                C.LineTo(x + U(dx), y + U(dy));
            first = false;
        }
    }
    void NoteFont() { C.SetFontSetting(Fonts.Main); }
    void VorFont() { C.SetFontSetting(Fonts.Note); }
    void SymbolFont() { C.SetFontSetting(Fonts.Symbol); }

    TQOR_Canvas &C;
    double S;
    TNotationFontSet Fonts;
};

} // namespace

void TScoreEditorBase::DrawGhost(int x, int y)
{
    // Drawn twice at the same place the outline goes again.
    const QPoint at(x, y);
    // Hides the ghost just when it is already shown at this very point; otherwise it is shown. Two
    // calls with (10, 20) show and then hide it, while (10, 20) followed by (11, 20) leaves it
    // shown at the second point.
    FGhostShown = !(FGhostShown && FGhostPos == at);
    FGhostPos = at;
    update();
}

// Sets the shown state outright, where DrawGhost toggles it. Hiding also puts x at -1 but keeps y.
void TScoreEditorBase::MoveGhost(int x, int y, bool show)
{
    FGhostPos = {x, y};
    FGhostShown = show;
    if (!show)
        FGhostPos = {-1, y};
    update();
}

// Goes through DrawGhost, so a second call with the pointer at rest takes the ghost away again.
void TScoreEditorBase::DrawGhostAtPointer()
{
    const QPoint p = mapFromGlobal(QCursor::pos());
    DrawGhost(p.x(), p.y());
}

// Does not look at FGhostShown: the caller decides whether the ghost is to be painted.
void TScoreEditorBase::PaintGhostOn(QPainter &painter)
{
    painter.save();
    // Combines the inverted source colour with the page. Blue (0, 0, 255) inverts to (255, 255,
    // 0), which turns white paper blue and black ink yellow, so the outline shows on both. The
    // save and restore around it keep this mode from reaching later painting.
    painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    TQorDC dc(&painter, logicalDpiY());
    TScreen_Canvas canvas(&dc);
    PaintGhost(canvas, FGhostPos.x(), FGhostPos.y());
    painter.restore();
}

void TScoreEditorBase::PaintGhost(TQOR_Canvas &canvas, int x, int y)
{
    const double s = NotationScale();
    if (FWorkMode == swm_TextMode) {
        // Free text has no syllable to preview, and without a layout there is no section to take
        // the font from.
        if (FTextMode == stm_FreeTextMode || FSyllable.empty() || !FLayout)
            return;
        const TPrintSectionData &section = *FLayout->PrintSection;
        const TSectionFont &font = FTextMode == stm_ChordsMode    ? section.ChordFont
                                   : FTextMode == stm_KaraokeMode ? section.KaraokeFont
                                                                  : section.LyricsFont;
        canvas.SetPen(1, 0, GhostPen);
        canvas.SetBkMode(1);
        canvas.SetFont(QString::fromStdString(font.Name), TruncToInt(font.Size * s), GhostPen, font.Style);
        canvas.SetTextAlign(TA_LEFT | TA_BASELINE);
        canvas.TextOut(x, y, QString::fromStdString(FSyllable));
        return;
    }
    if (FWorkMode != swm_InsertMode)
        return;
    switch (FSubInsertMode) {
    case sum_Noten: PaintNoteGhost(canvas, x, y, s); break;
    case sum_GraficSymbole:
    case sum_ArrangeSymbole: PaintSymbolGhost(canvas, x, y, s); break;
    case sum_FreeTextMode: {
        TGhostPainter g(canvas, s);
        g.SymbolFont();
        canvas.SetTextAlign(TA_LEFT | TA_BASELINE);
        g.Text(x, y, -3, -5, GlyphCode(FGraficSymbol));
        break;
    }
    case sum_GraficInsertSymbole: PaintTwoPointGhost(canvas, x, y, s); break;
    case sum_FreeTrackText: PaintTrackTextGhost(canvas, x, y, s); break;
    case sum_MacroGrafic:
        if (FMacroToPlace)
            DrawMacroItems(canvas, *FMacroToPlace, x, y, s, false);
        break;
    default: break;
    }
}

void TScoreEditorBase::PaintTrackTextGhost(TQOR_Canvas &canvas, int x, int y, double s)
{
    // The style's text in the style's font, size and orientation.
    const TFontText style = DecodeFontText(FTrackTextStyle);
    if (style.Plain.empty())
        return;
    // Packs the three style flags into the bit mask SetFont takes: the first and third flags set
    // give 5.
    const uint8_t bits = uint8_t((style.Flag1 ? 1 : 0) | (style.Flag2 ? 2 : 0) | (style.Flag3 ? 4 : 0));
    canvas.SetPen(1, 0, GhostPen);
    canvas.SetBkMode(1);
    canvas.SetFont(QString::fromStdString(style.FontName), TruncToInt(style.Size * TrackTextPointsPerUnit * s),
                   GhostPen, bits);
    // An alignment other than centre or right is drawn from the left.
    const uint16_t align = style.Alignment == OrientationCentre  ? uint16_t(TA_CENTER | TA_BASELINE)
                           : style.Alignment == OrientationRight ? uint16_t(TA_RIGHT | TA_BASELINE)
                                                                 : uint16_t(TA_LEFT | TA_BASELINE);
    canvas.SetTextAlign(align);
    canvas.TextOut(x, y, QString::fromStdString(style.Plain));
}

void TScoreEditorBase::PaintNoteGhost(TQOR_Canvas &canvas, int x, int y, double s)
{
    TGhostPainter g(canvas, s);
    g.NoteFont();
    canvas.SetTextAlign(TA_LEFT | TA_TOP);
    // Stays false for values up to 2, which have no stem, so their articulation uses the stem-down
    // offsets.
    const bool up = FNoteValue > 2 && StemUp(FVoiceValue);
    if (FNoteValue > 2) {
        g.Text(x, y, -16, FNoteHeadKind == 0 ? -102 : -108, Glyph(HeadGlyph(FNoteHeadKind, FNoteValue)));
        if (up)
            g.Line(x, y, 10, -5, 10, -70);
        else
            g.Line(x, y, -14, 5, -14, 50);
    } else {
        g.Text(x, y, -20, -103, Glyph('C'));
        if (FNoteValue == 1)
            g.Text(x, y, 9, -98, Glyph('c'));
    }
    if (FArticulationCode != 0) {
        g.VorFont();
        const uint8_t a = FArticulationCode;
        // Codes 18 to 22 follow the stem, higher when it points up and lower when it points down.
        // The other codes do the opposite, and their glyph is 68 plus the code: code 1 gives glyph
        // 69.
        if (a >= 18 && a <= 22)
            g.Text(x, y, up ? -8 : -24, up ? -100 : -25, Glyph(a == 22 ? 'W' : 'V'));
        else
            g.Text(x, y, -16, up ? -20 : -85, GlyphCode(68 + a));
        // The dot and flags below are glyphs of the note font, so it is selected again after each
        // use of the Vor font.
        g.NoteFont();
    }
    if (FNoteValue <= 2)
        return;
    // FVorValue counts from 1; 0 or a number past the table draws nothing. With value 1, no dot
    // and s = 0.5, the base lies 40 left and 25 above the pointer, and the offsets 26 and 8 add 13
    // and 4: 'Y' lands at x - 27, y - 21.
    if (FVorValue >= 1 && std::size_t(FVorValue) <= VorGlyphs.size()) {
        g.VorFont();
        const TVorGlyph &v = VorGlyphs[FVorValue - 1];
        const int bx = x + RoundHalfEven((Dotted(FNoteValue) ? -68 : -80) * s), by = y + RoundHalfEven(-50 * s);
        g.Text(bx, by, v.Dx, v.Dy, Glyph(v.Glyph));
        g.NoteFont();
    }
    if (Dotted(FNoteValue))
        g.Text(x, y, 6, -93, Glyph('c'));
    if (FNoteValue >= 9) {
        const bool left = FlagsLeft(FVoiceValue);
        const char glyph = FNoteValue <= 11   ? (left ? 'i' : 'd')
                           : FNoteValue <= 14 ? (left ? 'j' : 'e')
                                              : (left ? 'k' : 'g');
        g.Text(x, y, left ? -14 : 10, left ? -24 : -118, Glyph(glyph));
    }
    // Comes last because it replaces the note font, which is not selected again afterwards.
    if (Triplet(FNoteValue)) {
        canvas.SetFont(QString::fromLatin1(DefaultTextFont), RoundHalfEven(TripletSize * s), TripletColour,
                       StyleItalic);
        g.Text(x, y, 10, -110, Glyph('3'));
    }
}

void TScoreEditorBase::PaintSymbolGhost(TQOR_Canvas &canvas, int x, int y, double s)
{
    TGhostPainter g(canvas, s);
    const uint8_t code = FGraficSymbol;
    if (code == 32) {
        g.VorFont();
        canvas.SetTextAlign(TA_LEFT | TA_BASELINE);
        const int bx = x + g.U(-3), by = y + g.U(-5);
        canvas.TextOut(bx, by, Glyph('q'));
        // The sub code less 112 is a set of bits, each adding 'r' marks around the 'q'. Sub code
        // 123 gives 11, that is 1 + 2 + 8: one mark at the base point, one 38 units lower, and a
        // pair 16 units to either side at half that depth.
        const int bits = FSymbolSubCode - 112;
        const int d38 = RoundHalfEven(38 * s), d19 = RoundHalfEven(19 * s), d16 = RoundHalfEven(16 * s);
        if (bits & 1)
            canvas.TextOut(bx, by, Glyph('r'));
        if (bits & 2)
            canvas.TextOut(bx, by + d38, Glyph('r'));
        if (bits & 4)
            canvas.TextOut(bx, by + d19, Glyph('r'));
        if (bits & 8) {
            canvas.TextOut(bx - d16, by + d19, Glyph('r'));
            canvas.TextOut(bx + d16, by + d19, Glyph('r'));
        }
        return;
    }
    g.SymbolFont();
    canvas.SetTextAlign(TA_LEFT | TA_BASELINE);
    // Must come before the chain below, whose test for codes up to 162 would otherwise draw these
    // as plain glyphs.
    if (code >= 126 && code <= 160) {
        PaintLinedSymbol(canvas, x, y, s);
        return;
    }
    if (code >= 38 && code <= 41)
        g.Text(x, y, -9, 0, GlyphCode(code));
    else if (code == 74)
        g.Text(x, y, -20, 0, GlyphCode(code));
    else if (code >= 100 && code <= 107) {
        // Right alignment makes these glyphs end just left of the pointer instead of starting
        // there.
        canvas.SetTextAlign(TA_RIGHT | TA_BASELINE);
        g.Text(x, y, -3, -5, GlyphCode(code));
    } else if (code == 240)
        g.Text(x, y, -3, -5, Glyph('o'));
    else if (code <= 162)
        g.Text(x, y, -3, -5, GlyphCode(code));
    else if (code >= 163 && code <= 172) {
        g.Text(x, y, 0, 0, Glyph('?'));
        // The digit is drawn over the '?' at the same point: code 165 gives '2'. Codes 225 to 234
        // below give digits the same way, without the '?'.
        g.Text(x, y, 0, 0, GlyphCode('0' + code - 163));
    } else if (code >= 210 && code <= 219) {
        static const char Fingers[] = "+OSRLpimaq";
        // Code 213 is index 3, 'R'. The string must keep one character for each code from 210 to
        // 219.
        g.Text(x, y, -1, -3, Glyph(Fingers[code - 210]));
    } else if (code >= 225 && code <= 234) {
        g.Text(x, y, -1, -3, GlyphCode('0' + code - 225));
    }
}

void TScoreEditorBase::PaintLinedSymbol(TQOR_Canvas &canvas, int x, int y, double s)
{
    TGhostPainter g(canvas, s);
    g.SymbolFont();
    canvas.SetTextAlign(TA_LEFT | TA_BASELINE);
    const uint8_t code = FGraficSymbol;
    // Draws a closed box between two x offsets, 40 units above and below the pointer.
    auto frame = [&](int l, int r) { g.Poly(x, y, {{l, -40}, {r, -40}, {r, 40}, {l, 40}, {l, -40}}); };
    switch (code) {
    case 126:
        frame(-30, -18);
        g.Line(x, y, -7, -40, -7, 40);
        g.Text(x, y, -2, 18, Glyph('~'));
        break;
    case 127:
    case 131:
        frame(18, 30);
        g.Line(x, y, 7, -40, 7, 40);
        if (code == 127)
            g.Text(x, y, -16, 18, Glyph('~'));
        break;
    case 129:
    case 130:
    case 153:
        g.Line(x, y, 7, -40, 7, 40);
        g.Line(x, y, -3, -40, -3, 40);
        if (code == 153)
            g.Text(x, y, -24, 40, Glyph('c'));
        break;
    case 132:
    case 133:
    case 134:
        // Codes 132 to 136 share a line at -20 from -30 to 100. The first three add a hook at its
        // left end, 135 has none, and 136 has one at its right end.
        g.Poly(x, y, {{-30, 20}, {-30, -20}, {100, -20}});
        if (code != 134)
            g.Text(x, y, -22, 18, GlyphCode(code == 132 ? 226 : 227));
        break;
    case 135: g.Line(x, y, -30, -20, 100, -20); break;
    case 136: g.Poly(x, y, {{-30, -20}, {100, -20}, {100, 20}}); break;
    case 157:
    case 158: {
        // Only the glyph shrinks to 0.7; its offset is still scaled by the full s.
        TNotationFontSet small =
            MakeNotationFonts(NotationFontSize, NotationSecondSize, canvas.PixelsPerInch(), s * 0.7);
        canvas.SetFontSetting(small.Main);
        g.Text(x, y, -45, 0, Glyph(code == 157 ? '=' : '<'));
        break;
    }
    default:
        // Code 142 is index 3, "mp". Codes in neither this range nor a case above draw nothing.
        if (code >= 139 && code <= 147) {
            static const char *Dynamics[] = {"ppp", "pp", "p", "mp", "mf", "f", "ff", "fff", "sf"};
            g.NoteFont();
            g.Text(x, y, 14, -16, QString::fromLatin1(Dynamics[code - 139]));
        }
        break;
    }
}

void TScoreEditorBase::PaintTwoPointGhost(TQOR_Canvas &canvas, int x, int y, double s)
{
    TGhostPainter g(canvas, s);
    g.SymbolFont();
    canvas.SetTextAlign(TA_LEFT | TA_BASELINE);
    switch (FGraficSymbol) {
    case 161:
    case 162:
        // The hairpin is a large text character, not lines, so its size is a font size. The two
        // characters take different heights.
        canvas.SetFont(QString::fromLatin1(DefaultTextFont), RoundHalfEven(HairpinSize * s), GhostPen, 0);
        g.Text(x, y, -20, FGraficSymbol == 161 ? 16 : 6, Glyph(FGraficSymbol == 161 ? '<' : '>'));
        break;
    // A shaft 60 units long runs down to the pointer's height, then a closed triangle forms the
    // arrowhead with its tip there.
    case 180: g.Poly(x, y, {{-10, -60}, {-10, 0}, {-15, -18}, {-6, -18}, {-10, 0}}); break;
    case 182: g.Line(x, y, -10, 0, -10, 60); break;
    default: break;
    }
}
