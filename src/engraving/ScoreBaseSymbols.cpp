// Score symbols, free texts, verses, beat slashes and range markers of the
// bar pass: which symbol of a bar goes to which glyph routine, and where.

#include "engraving/BarGlyphs.h"
#include "engraving/MarkedLabels.h"
#include "engraving/ScoreSymbols.h"
#include "engraving/ScoreTexts.h"
#include "engraving/TScoreBase.h"

#include "base/CheckedMath.h"
#include "scorelayout/TBarInfoColl.h"
#include "scorelayout/VerseRows.h"
#include "song/TGraficCollection.h"
#include "song/TStrCounterColl.h"
#include "song/TTaktArtListe.h"
#include "song/TTickerResolution.h"

#include <array>

namespace {

// T cuts the fraction off and R rounds a half to the even neighbour. Positions below mostly go
// through T, stroke widths and marker sizes mostly through R, so swapping one for the other can
// shift a drawing by a pixel.
int T(double v) { return TruncToInt(v); }
int R(double v) { return RoundHalfEven(v); }

constexpr double SmallFactor = 0.7;
// TColor keeps red in the lowest byte, so this is pure red, not blue.
constexpr TColor MarkerPen = 0x0000FF;
constexpr TColor MarkerFill = 0xC0C0C0;
constexpr int MarkerTextHeightLimit = 19;
constexpr int BarRepeatHalfWidth = 50; // the sign stands this far left of the note area's middle
constexpr int BeatSlashDrop = 54;      // below the first line
constexpr int VerseIndent = 4;
constexpr int PaletteMarkBottom = 80; // a symbol below this yPos stands below the staff
const QString AlCodaText = QStringLiteral("al Coda");
const QString AlCodaFont = QStringLiteral("Times");
constexpr int AlCodaSize = 38;
const QString VerseMarksFont = QStringLiteral("MV ");

// Codes accepted here leave the tick-based path: they are placed by the bar's edges and go to
// PaintBarLineSymbol.
bool IsBarLineSymbol(int code)
{
    return (code >= 126 && code <= 138) || code == scMarkedBar || code == scBoxedMarker || code == scBoxedMarkerB;
}
bool IsEditingMark(int code) { return code == scBoxedMarker || code == scBoxedMarkerB; }
bool IsAtBarEnd(int code)
{
    return code == scRepeatEnd || code == scDoubleBar || code == scFinalBar || code == scMarkedBar;
}
// Bar options, line and page breaks: nothing to draw in the part's list.
bool IsPartSkipped(int code) { return (code >= 128 && code <= 136) || IsEditingMark(code); }
bool IsTimedLine(int code) { return code >= 186 && code <= 209; }
// Marks that may make way for FBarPass.SymbolLift; whether one does also depends on its yPos, see
// DrawPartSymbols.
bool IsLiftedMark(int code)
{
    return (code >= 38 && code <= 41) || code == 119 || code == 120 || (code >= 210 && code <= 214);
}
// The codes a staff that shows note symbols still draws.
bool ShownWithNoteSymbols(int code) { return (code >= 63 && code <= 71) || code == 85 || IsDynamicCode(code); }

// A denominator of 8 counts in eighths, any other in quarters: 6/8 steps by an eighth, 3/4 by a
// quarter.
int32_t BeatTicks(uint16_t meter)
{
    return MeterDenominator(meter) == 8 ? TickerResolution().Eighth : TickerResolution().Quarter;
}

} // namespace

// The range is half open: with BarStart 3840 and BarLength 3840, tick 3840 is in this bar and tick
// 7680 belongs to the next. The end is summed in 64 bits so that it cannot wrap near the top of
// the int32_t range.
bool TScoreBase::InPassBar(int64_t tick) const
{
    return tick >= FBarPass.BarStart && tick < int64_t(FBarPass.BarStart) + FBarPass.BarLength;
}

// Turns a song tick into a canvas x: the layout position is scaled and truncated first, then moved
// by the line's left edge. FBarInfo must be set; the public painting paths test it before they get
// here.
int32_t TScoreBase::PassTickX(int32_t tick)
{
    return FBarPass.LineX + T(FBarInfo->TickToX(tick, FProportional) * FScale);
}

uint16_t TScoreBase::PassMeter() const
{
    // 4/4 stands when there is no meter list. The tick handed to the lookup is not used
    // afterwards.
    uint16_t meter = MeterWord(4, 4);
    int32_t tick = 0;
    if (FMeters)
        FMeters->GetBarMeterAndTick(FMeters->TickToBar(FBarPass.BarStart), meter, tick);
    return meter;
}

// One bar repeat sign inside the bar is enough to answer true. Ticks of the global list are song
// ticks, so no part start is added; without a list nothing is hidden.
bool TScoreBase::BarHidesTextRows(const TGraficCollection* globals) const
{
    if (!globals)
        return false;
    for (const auto& g : *globals)
        if (IsBarRepeatCode(g->Char) && InPassBar(g->Tick))
            return true;
    return false;
}

void TScoreBase::DrawPartSymbols(TQOR_Canvas& c, const TGraficCollection* symbols, uint8_t showNoteSymb)
{
    if (!symbols || !FBarInfo)
        return;
    c.SetFontSetting(FGlyphContext.SymbolFont);
    const bool small = FBarPass.Track && FBarPass.Track->SmallNote;
    const int32_t lift = FBarPass.SymbolLift;
    for (const auto& item : *symbols) {
        TGraficCharCounter& s = *item;
        // Ticks in this list count from the start of the part, so PartStart has to be added before
        // comparing with the bar. The sum is widened first so that it cannot overflow.
        const int64_t tick = int64_t(FBarPass.PartStart) + s.Tick;
        if (!InPassBar(tick))
            continue;
        c.SetTextAlign(TA_BASELINE);
        c.SetBkMode(1);
        const int code = s.GetKind();
        if (IsPartSkipped(code))
            continue;
        const int32_t x = PassTickX(int32_t(tick));
        // Line symbols have a routine of their own and are handled before the note-symbol filter
        // below. Crescendo and decrescendo are therefore drawn whatever showNoteSymb says, while
        // the timed lines need it to be 0.
        if (code == scCrescendo || code == scDecrescendo || IsTimedLine(code)) {
            if (!IsTimedLine(code) || showNoteSymb == 0)
                DrawLineSymbol(c, FBarPass.StaffY, x, FBarPass.GlyphScale, lift, s, FBarPass.PartStart, FBarPass.LineX);
            continue;
        }
        if (showNoteSymb != 0 && !ShownWithNoteSymbols(code))
            continue;
        int32_t y = FBarPass.StaffY;
        // Fingering digits take the lift whatever their yPos. The other marks move only away from
        // the staff: with a lift of -12 a mark at yPos -10 goes up by 12, one at yPos 40 stays,
        // and a positive lift moves just those below yPos 80.
        if (code >= scFingerDigitFirst && code <= scFingerDigitLast)
            y += lift;
        else if (IsLiftedMark(code) && ((lift > 0 && s.yPos > PaletteMarkBottom) || (lift < 0 && s.yPos <= 0)))
            y += lift;
        const TFontSetting& font = code == scNoteFontSymbol ? FGlyphContext.NoteFont : FGlyphContext.SymbolFont;
        DrawScoreSymbol(c, FGlyphContext, s, font, x, y, FScale, small, FColorSymbols);
    }
}

void TScoreBase::PaintSymbolList(TQOR_Canvas& c, const TGraficCollection* list, int displayMode, bool repeat,
                                 bool repeatStart)
{
    (void)repeat;
    if (!list || !FBarInfo)
        return;
    // Track lists count ticks from the part's start, the others from the song's start. The offset
    // brings both to song ticks, which InPassBar and PassTickX expect.
    const int32_t offset = displayMode == SymbolListTrack ? FBarPass.PartStart : 0;
    if (repeatStart)
        PaintCarriedRepeatHalves(c, *list, offset);
    for (const auto& item : *list) {
        TGraficCharCounter& s = *item;
        const int64_t tick = int64_t(offset) + s.Tick;
        if (!InPassBar(tick))
            continue;
        c.SetTextAlign(TA_BASELINE);
        c.SetBkMode(1);
        PaintListSymbol(c, s, int32_t(tick));
    }
}

// The left half of a two-bar repeat at the end of the previous line gets
// its right half at the start of this one.
void TScoreBase::PaintCarriedRepeatHalves(TQOR_Canvas& c, const TGraficCollection& list, int32_t offset)
{
    // Together with the test in the loop this limits the search to the bar just before this one:
    // its first tick counts, this bar's first tick does not.
    const int32_t previousStart = FMeters ? FMeters->BarToTick(FMeters->TickToBar(FBarPass.BarStart) - 1) : 0;
    const bool small = FBarPass.Track && FBarPass.Track->SmallNote;
    for (const auto& item : list) {
        const int64_t tick = int64_t(offset) + item->Tick;
        if (item->Char != scTwoBarRepeatLeft || tick < previousStart || tick >= FBarPass.BarStart)
            continue;
        // A temporary symbol carries the right half, so the list keeps its single left-half entry.
        // Height, horizontal shift and mark are copied to make both halves match.
        TGraficCharCounter half;
        half.yPos = item->yPos;
        half.xDelta = item->xDelta;
        half.Marked = item->Marked;
        half.Char = scTwoBarRepeatRight;
        c.SetTextAlign(TA_BASELINE);
        c.SetBkMode(1);
        DrawScoreSymbol(c, FGlyphContext, half, FGlyphContext.SymbolFont, PassTickX(FBarPass.BarStart), FBarPass.StaffY,
                        FScale, small, SymbolColourOf(half));
    }
}

TColor TScoreBase::SymbolColourOf(const TGraficCharCounter& s) const
{
    return s.Marked ? MarkedSymbolColour : FColorSymbols;
}

// Sends one symbol, already known to lie in the bar, to its routine. The special cases come first
// and each returns; what none of them claims reaches DrawScoreSymbol at the end. A new case must
// stand before that and must return, or the symbol is drawn twice.
void TScoreBase::PaintListSymbol(TQOR_Canvas& c, TGraficCharCounter& s, int32_t tick)
{
    const int code = s.GetKind();
    const bool small = FBarPass.Track && FBarPass.Track->SmallNote;
    const TColor colour = SymbolColourOf(s);
    const int32_t y = FBarPass.StaffY;
    if (IsBarLineSymbol(code)) {
        // The return stands outside this test on purpose: an editing mark that is switched off
        // must vanish here and not fall through to the general glyph path.
        if (!IsEditingMark(code) || FBarPass.EditingMarks)
            PaintBarLineSymbol(c, s, colour);
        return;
    }
    // The letter is drawn in the symbol font, so the reader sees that font's sign at "e" and not a
    // letter.
    if (FViewMode == vkBandSheet && code == scPartCoda) {
        c.SetFontSetting(FGlyphContext.SymbolFont);
        c.SetFontColor(colour);
        c.TextOut(PassTickX(tick), y + T(s.yPos * FBarPass.GlyphScale), QStringLiteral("e"));
        return;
    }
    if (FViewMode == vkBandSheet && code == scAlCoda) {
        c.SetFont(AlCodaFont, T(AlCodaSize * FScale), colour, 0);
        c.TextOut(PassTickX(tick), y + T(s.yPos * FBarPass.GlyphScale), AlCodaText);
        return;
    }
    // A segno or coda on the part's first tick is centred where the notes begin, after the bar's
    // header. On any later tick it takes the general path and stands at its own x.
    if (FViewMode != vkBandSheet && (code == scPartSegno || code == scPartCoda) && tick == FBarPass.PartStart) {
        c.SetFontSetting(FGlyphContext.SymbolFont);
        c.SetFontColor(colour);
        c.SetTextAlign(TA_BASELINE | TA_CENTER);
        const int32_t headerEnd = FBarPass.LineX + T(FBarInfo->NotesOrigin() * FScale);
        c.TextOut(headerEnd, y + T(s.yPos * FBarPass.GlyphScale), GlyphText(code));
        return;
    }
    if (FViewMode != vkBandSheet && (code == scBarRepeat || code == scBarRepeatFilled)) {
        const int32_t origin = FBarPass.LineX + T(FBarInfo->NotesOrigin() * FScale);
        // Places the sign by the note area, not by its tick. With NotesWidth 300 and FScale 2 this
        // is 150 - 50 = 100 units, so 200 pixels right of the origin.
        const int32_t x = origin + T((FBarInfo->NotesWidth / 2 - BarRepeatHalfWidth) * FScale);
        // Painting writes to the symbol here: it keeps the drawn x with the zoom divided out.
        s.LayoutWork1 = T(x / FZoom);
        DrawScoreSymbol(c, FGlyphContext, s, FGlyphContext.SymbolFont, x, y, FScale, small, FColorSymbols);
        return;
    }
    const int32_t x = PassTickX(tick);
    if (IsFingeringCode(code)) {
        const TPrintSectionData* section = MainSection();
        // Without a main section the fingering is drawn with a default-constructed font setting.
        const TSectionFont finger = section ? section->FingerFont : TSectionFont{};
        DrawFingeringSymbol(c, FGlyphContext, s, QString::fromStdString(finger.Name), finger.Style, finger.Size, x, y,
                            FScale, small, FColorSymbols);
        return;
    }
    if (code == scCrescendo || code == scDecrescendo || IsTimedLine(code)) {
        // tick - s.Tick recovers the offset PaintSymbolList added: for a part start of 960 and a
        // symbol at 480, tick is 1440 and the difference is 960 again. For lists in song ticks it
        // is 0.
        if (!IsTimedLine(code) || FBarPass.ShowNoteSymb == 0)
            DrawLineSymbol(c, y, x, FBarPass.GlyphScale, FBarPass.SymbolLift, s, tick - s.Tick, FBarPass.LineX);
        return;
    }
    const TFontSetting& font = code == scNoteFontSymbol ? FGlyphContext.NoteFont : FGlyphContext.SymbolFont;
    DrawScoreSymbol(c, FGlyphContext, s, font, x, y, FScale, small, FColorSymbols);
}

void TScoreBase::PaintBarLineSymbol(TQOR_Canvas& c, const TGraficCharCounter& s, TColor colour)
{
    const TPrintTrackObject* track = FBarPass.Track;
    const double G = FBarPass.GlyphScale;
    TBarSymbolPlace p;
    // Signs that close a bar stand on its right edge, all others on its left; the symbol's own
    // tick plays no part.
    p.X = IsAtBarEnd(s.Char) ? FBarPass.BarX + FBarPass.DrawnWidth : FBarPass.BarX;
    p.Y = FBarPass.StaffY;
    p.Top = FBarPass.StaffY;
    p.Bottom = FBarPass.StaffBottom;
    p.StringCount = FBarPass.TabLines;
    if (track) {
        // Both sums are widened before adding the correction. The staff offset follows the glyph
        // scale, the bracket height the page scale, and the height is negated because y grows
        // downwards: yChord 60 with correction -10 at FScale 1.5 gives -75.
        p.SecondStaffOffset = T((int64_t(track->ySec) + FBarPass.Correction.ySec) * G);
        p.BracketHeight = -T((int64_t(track->yChord) + FBarPass.Correction.yChord) * FScale);
    }
    p.BracketLength = FBarPass.DrawnWidth;
    const TPrintSectionData* section = MainSection();
    const QString font = QString::fromStdString(section ? section->MFonts : std::string());
    DrawBarSymbol(c, FGlyphContext, p, track && track->SmallNote, font, FScale, colour, track ? track->KeyType : 0,
                  s.Char);
}

void TScoreBase::PaintBeatSlashes(TQOR_Canvas& c, const TGraficCollection* globals)
{
    // A bar that shows a repeat sign gets no slashes, as the two would overprint each other.
    if (!FBarInfo || BarHidesTextRows(globals))
        return;
    TGraficCharCounter slash;
    slash.Char = scBeatSlash;
    slash.yPos = BeatSlashDrop;
    DrawSlashRow(c, slash, FBarPass.StaffY, 0);
}

void TScoreBase::DrawBeatSlashes(TQOR_Canvas& c)
{
    if (!FBarInfo)
        return;
    TGraficCharCounter slash;
    slash.Char = scBeatSlashHanging;
    // Height and shift are passed already scaled: 10 units above the staff's first line and 20
    // units left of each beat.
    DrawSlashRow(c, slash, FBarPass.StaffY - R(10 * FScale), -T(20 * FScale));
}

// Draws one sign per count of the meter's numerator, so a 6/8 bar gets six, an eighth apart. It
// relies on its callers for the FBarInfo test.
void TScoreBase::DrawSlashRow(TQOR_Canvas& c, const TGraficCharCounter& slash, int32_t y, int32_t dx)
{
    const uint16_t meter = PassMeter();
    const int32_t beat = BeatTicks(meter);
    const bool small = FBarPass.Track && FBarPass.Track->SmallNote;
    for (int i = 0; i < MeterNumerator(meter); ++i) {
        c.SetTextAlign(TA_BASELINE);
        c.SetBkMode(1);
        // dx is in canvas units already, so it is added after PassTickX has done the scaling.
        const int32_t x = PassTickX(CheckedAdd(FBarPass.BarStart, i * beat)) + dx;
        DrawScoreSymbol(c, FGlyphContext, slash, FGlyphContext.SymbolFont, x, y, FScale, small, FColorSymbols);
    }
}

// Works on the tick range the caller passes, from fromTick up to but not including toTick, and not
// on the bar of FBarPass. origin is what must be added to turn the list's ticks into song ticks.
void TScoreBase::PaintFreeTexts(TQOR_Canvas& c, const TStrCounterColl* list, bool small, int32_t y, int32_t x,
                                int32_t origin, int32_t fromTick, int32_t toTick)
{
    if (!list || !FBarInfo)
        return;
    // Small staves shrink the text's distance from the staff, but x keeps the full scale because
    // it must still meet the notes. At FScale 2 the small scale is 1.4, so Pos 50 lands 70 pixels
    // down instead of 100.
    const double scale = small ? SmallFactor * FScale : FScale;
    for (const auto& item : *list) {
        const int64_t tick = int64_t(origin) + item->Tick;
        if (tick < fromTick || tick >= toTick)
            continue;
        c.SetBrushStyle(bsClear);
        c.SetBkMode(1);
        const int32_t tx = x + T(FBarInfo->TickToX(int32_t(tick), FProportional) * FScale) + T(item->xDelta * FScale);
        const int32_t ty = y + T(item->Pos * scale);
        const TStaffText text{item->Text, item->Macro.get(), item->Marked != 0};
        DrawStaffText(c, FGlyphContext, text, tx, ty, FScale, scale, FColorText);
    }
}

void TScoreBase::PaintVerses(TQOR_Canvas& c, const TStrCounterColl* verses, int32_t y)
{
    const TPrintSectionData* section = MainSection();
    if (!verses || !FBarInfo || !section || !FBarPass.Track)
        return;
    const TSectionFont& f = section->LyricsFont;
    const double G = FBarPass.GlyphScale;
    const int32_t lineHeight = VerseRowHigh(f.Size, section->SLFactor);
    const bool karaokeRow = ShowsKaraokeRow(FBarPass.Track, FLyrics);
    const bool kuvelo = FBarPass.Track->Kuvelo;
    // With a font of this name "-" and "_" are plain characters to print; PaintVerseText then
    // draws neither hyphen strokes nor extenders for them.
    const bool rawMarks = QString::fromStdString(f.Name).contains(VerseMarksFont);
    for (int i = 0; i < verses->Count(); ++i) {
        const TStrCounter& v = *verses->Items(i);
        const int64_t tick = int64_t(FBarPass.PartStart) + v.Tick;
        if (!InPassBar(tick))
            continue;
        const TColor colour = v.Marked ? MarkedSymbolColour : FColorText;
        // The row's offset comes from the verse number and is scaled by the glyph scale, whereas x
        // below uses the page scale, so rows follow the staff's size and syllables follow the
        // notes.
        const int32_t vy =
            FBarPass.StaffY + T((int64_t(y) + VerseBaselineBelowText(v.Verse, lineHeight, f.Size, karaokeRow)) * G);
        const int32_t vx = FBarPass.LineX + T((FBarInfo->TickToX(int32_t(tick), FProportional) + VerseIndent) * FScale);
        std::string text = v.GetPlainText();
        // These labels are drawn whole by DrawMarkedLabel, which takes the font itself, so hyphen
        // and extender handling is skipped.
        if (kuvelo) {
            DrawMarkedLabel(c, FGlyphContext, vx, vy, QString::fromStdString(text), f.Style, colour, FScale, f.Size,
                            QString::fromStdString(f.Name));
            continue;
        }
        c.SetFont(QString::fromStdString(f.Name), T(f.Size * G), colour, f.Style);
        // PaintVerseText counts on this alignment: it takes x as the middle of the syllable and y
        // as its baseline.
        c.SetTextAlign(TA_CENTER | TA_BASELINE);
        c.SetBkMode(1);
        PaintVerseText(c, *verses, i, text, vx, vy, colour, rawMarks);
    }
}

void TScoreBase::PaintVerseText(TQOR_Canvas& c, const TStrCounterColl& verses, int index, std::string text, int32_t x,
                                int32_t y, TColor colour, bool rawMarks)
{
    // At small scales the width could round to 0, for example 2 * 0.2 = 0.4, so one pixel is the
    // least.
    const int stroke = std::max(1, R(FLineWidths.LineW * FScale));
    // A lone hyphen becomes a stroke as wide as the font's own hyphen, centred on x and a quarter
    // of the text height above the baseline.
    if (!rawMarks && text == "-") {
        const int half = R(c.TextWidth(QStringLiteral("-")) / 2.0);
        c.DrawLineWidth(x - half, y - c.TextHeight(QStringLiteral("-")) / 4, x + half,
                        y - c.TextHeight(QStringLiteral("-")) / 4, colour, stroke);
        return;
    }
    const bool extended = !rawMarks && HasUnderscore(text);
    // Underscores go before the text is measured and drawn, so that centring and the extender's
    // start follow the visible letters.
    if (extended)
        std::erase(text, '_');
    const QString shown = QString::fromStdString(text);
    c.TextOut(x, y, shown);
    if (!extended)
        return;
    // The extender runs on to the next syllable of the same verse.
    const TStrCounter& here = *verses.Items(index);
    // The first later entry of the same verse decides and ends the search, which needs the list in
    // tick order. If that entry lies at or past the line's end, no extender is drawn.
    for (int j = index + 1; j < verses.Count(); ++j) {
        const TStrCounter& next = *verses.Items(j);
        if (next.Verse != here.Verse)
            continue;
        const int64_t tick = int64_t(FBarPass.PartStart) + next.Tick;
        if (!FCurrentLine || !FCurrentLine->BarInfos || tick >= FCurrentLine->EndTick)
            break;
        // The text is centred on x, so half its width leads to its right edge. The end is looked
        // up in the whole line's bars because the next syllable may stand in a later bar than
        // FBarInfo; if the two already touch, no stroke is drawn.
        const int32_t start = x + c.TextWidth(shown) / 2;
        const int32_t end = FBarPass.LineX + T(FCurrentLine->BarInfos->TickToX(int32_t(tick)) * FScale);
        if (end > start)
            c.DrawLineWidth(start, y, end, y, colour, stroke);
        break;
    }
}

// Draws one marker with its tip at x and returns the box around it in canvas coordinates. An
// unknown shape draws nothing and returns an empty box at (x, y).
TRect TScoreBase::DrawRangeMarker(TQOR_Canvas& c, int32_t x, int shape, bool filled, int32_t y)
{
    const double F = FScale;
    const TPrintSectionData* section = MainSection();
    const int32_t textHeight = section ? section->PartFont.Size : 0;
    // The marker grows with the part font from size 19 on: at FScale 1, size 12 gives a height of
    // 40 and size 24 gives 24 + 30 = 54.
    const int h = textHeight < MarkerTextHeightLimit ? T(40 * F) : T(textHeight * F) + R(30 * F);
    const int w = h / 2;
    const int d = R(30 * F);
    const int notch = R(16 * F);
    c.SetPen(1, psSolid, MarkerPen);
    // The shape is solid either way: filled selects grey inside the red outline, otherwise the
    // inside is red too.
    c.SetBrush(bsSolid, filled ? MarkerFill : MarkerPen);
    std::vector<TPoint> p;
    switch (shape) {
    // Shapes 0 and 2 are triangles whose tip touches x at half height, from the right and from the
    // left. Shape 1 is a tag pointing down at (x, y), shape 3 its right half.
    case 0: p = {{x + d, y}, {x + d, y - h}, {x, y - w}, {x + d, y}}; break;
    case 1: p = {{x, y}, {x - w, y - notch}, {x - w, y - h}, {x + w, y - h}, {x + w, y - notch}, {x, y}}; break;
    case 2: p = {{x - d, y}, {x - d, y - h}, {x, y - w}, {x - d, y}}; break;
    case 3: p = {{x, y}, {x, y - h}, {x + w, y - h}, {x + w, y - notch}, {x, y}}; break;
    default: break;
    }
    // Each outline repeats its first point to close itself, so size - 1 is the number of distinct
    // corners, 3 for a triangle.
    if (!p.empty())
        c.Polygon(p, int(p.size()) - 1);
    c.SetPenColor(0);
    c.SetBrushColor(0);
    // The box starts as the anchor point and grows over the corners. Shape 0 at (100, 200) with h
    // 40 and d 30 gives 100 to 130 across and 160 to 200 down.
    TRect box{x, y, x, y};
    for (const TPoint& q : p) {
        box.Left = std::min(box.Left, q.x);
        box.Right = std::max(box.Right, q.x);
        box.Top = std::min(box.Top, q.y);
        box.Bottom = std::max(box.Bottom, q.y);
    }
    return box;
}
