// The page painter: one laid-out line onto a surface, staff by staff and
// bar by bar: brackets, opening bar lines, staff headers, the bar pass,
// tablature lines and the groups and MIDI marks of the SVG surface.

#include "engraving/TScoreBase.h"
#include "engraving/TPaintStaff.h"

#include "base/CheckedMath.h"
#include "drawing/SvgCanvas.h"
#include "engraving/BarGlyphs.h"
#include "engraving/VoiceAnalysis.h"
#include "scorelayout/NoteTables.h"
#include "scorelayout/TFieldCollection.h"
#include "scorelayout/TPrintTrackObject.h"
#include "scorelayout/TScoreData.h"
#include "song/TGraficCollection.h"
#include "song/TPart.h"
#include "song/TStrCounterColl.h"
#include "song/TTapeSong.h"
#include "song/TTickerResolution.h"
#include "song/TTrackHeader.h"

#include <algorithm>
#include <cmath>

namespace {

// Passed to SetBkMode so that the bracket glyphs are written without filling the box behind them.
constexpr int TransparentBackground = 1;

// SVG group kinds.
constexpr uint8_t SvgSystemGroup = 3;
constexpr uint8_t SvgLineGroup = 4;
constexpr uint8_t SvgBarGroup = 5;

constexpr int KuveloGreyLevel = 153;
// Unscaled distances to the left of the line's start: at scale 1 the bracket fills the strip from
// 16 to 8 units before it, leaving 8 units free.
constexpr int32_t BracketOuter = 16, BracketInner = 8;
constexpr int32_t BracketGlyphX = 17, BracketTopGlyphLift = 2, BracketBottomGlyphDrop = 20;
constexpr int32_t OpeningLineLead = 2;
constexpr int32_t StaffLinesSpan = 80;
constexpr int32_t TabLineDistance = 25;
constexpr double SmallStaffFactor = 0.7;
constexpr int32_t DefaultSpacingFirst = 50, DefaultSpacingNext = 40;
constexpr int ProgramVerseMarks = 3;

// Grand staves and the TabGuitar and TabBass kinds are the exceptions; TabOnly, drum and accordion
// staves count as single here.
bool IsSingleStaffKind(uint8_t kind) { return kind != KeyTypeGrand && kind != TabGuitar && kind != TabBass; }

int32_t Trunc(double v) { return TruncToInt(v); }

// Looked up rather than computed, because the extra depth does not grow steadily with the line
// count: four lines take the general 60, while three and five take 80.
int32_t DrumBottomExtra(int32_t lines)
{
    if (lines == 1 || lines == 2)
        return 40;
    if (lines == 3 || lines == 5)
        return 80;
    return 60;
}

} // namespace

// Works in two passes. The first places each staff, the second links neighbours, which needs the T
// of the staff below already known. A line without voices gives an empty list, and PaintPage then
// paints no staff.
std::vector<TScoreBase::TPaintStaff> TScoreBase::PaintStaves(const TPageLineObject &line,
                                                             const TLineInfoObject *lineInfo, int32_t yOffset) const
{
    std::vector<TPaintStaff> staves;
    const TLineVoices *voices = LineVoices(line);
    if (!voices)
        return staves;
    for (const TLineStaff &s : voices->Staves) {
        TPaintStaff p;
        p.Track = s.PrintTrack;
        p.SectionIndex = s.SectionIndex;
        // An exact match on the print track wins; only when there is none does a visible staff
        // with the same track number stand in. In both searches the first hit is taken.
        for (const auto &ls : line.Staves)
            if (ls->Visible && ls->PrintTrack == s.PrintTrack) {
                p.LineStaff = ls.get();
                break;
            }
        if (!p.LineStaff)
            for (const auto &ls : line.Staves)
                if (ls->Visible && ls->Track == s.PrintTrack->TrackNr) {
                    p.LineStaff = ls.get();
                    break;
                }
        p.Correction = line.StaffCorrection(lineInfo, s.SectionIndex);
        // A staff that was not found among the line's staves is placed from its track's own yPos,
        // scaled by FZoom and counted from the top of the line.
        const int32_t top =
            p.LineStaff ? p.LineStaff->StaffTop : CheckedAdd(line.Top, Trunc(s.PrintTrack->yPos * FZoom));
        p.T = CheckedAdd(top, yOffset);
        ComputeStaffRect(p);
        staves.push_back(p);
    }
    const bool brackets = staves.size() >= 2;
    for (std::size_t i = 0; i < staves.size(); ++i) {
        TPaintStaff &p = staves[i];
        // Either side can ask for the join, the lower staff with FromLast or the upper one with
        // ToNext. Both tests read the same pair, so JoinedBelow of one staff always agrees with
        // JoinedAbove of the next.
        if (brackets && i > 0)
            p.JoinedAbove = p.Track->FromLast || staves[i - 1].Track->ToNext;
        if (brackets && i + 1 < staves.size())
            p.JoinedBelow = p.Track->ToNext || staves[i + 1].Track->FromLast;
        // Between joined staves the bracket is cut at the lower staff's T, so the pieces meet
        // without a gap although each staff paints its own. At the outer ends it stops at Y1 and
        // Y2.
        p.BracketTop = p.JoinedAbove ? p.T : p.Y1;
        p.BracketBottom = p.JoinedBelow ? staves[i + 1].T : p.Y2;
    }
    return staves;
}

// Needs T, Track and Correction to be set already. With T 100, yFirst 50, no corrections and scale
// 1, an ordinary staff gets Y1 = 150 and Y2 = 100 + 50 + 80 = 230.
void TScoreBase::ComputeStaffRect(TPaintStaff &p) const
{
    const TPrintTrackObject &pt = *p.Track;
    const TStaffCorrection &c = p.Correction;
    // A small staff shrinks its own span but not the space above it: in the example of 230, Y2
    // becomes 100 + 50 + 56 = 206. The drum and tablature cases do not use this factor.
    const double s = pt.SmallNote ? SmallStaffFactor * FScale : FScale;
    const double first = double(pt.yFirst) + c.yFirst;
    p.Y1 = CheckedAdd(p.T, Trunc(first * FScale));
    // Drum and tablature staves find their bottom from the full staff height, less the space
    // below. The yNext correction is in both reference and next, so it cancels out there.
    const int32_t reference = CheckedAdd(CheckedAdd(pt.StaffHeight(true), c.yFirst),
                                         CheckedAdd(c.yNext, pt.KeyType == KeyTypeGrand ? c.ySec : 0));
    const double next = double(pt.yNext) + c.yNext;
    const int32_t tabLines = TabLines(pt);
    switch (pt.KeyType) {
    case KeyTypeGrand:
        p.Y2 = CheckedAdd(p.T, Trunc(first * FScale + (double(pt.ySec) + c.ySec + StaffLinesSpan) * s));
        break;
    case KeyTypeNoteMap:
        p.Y2 = CheckedAdd(p.T, Trunc((reference - next + DrumBottomExtra(pt.nMapLine)) * FScale));
        break;
    case TabGuitar:
    case TabBass:
    // The lines enclose one gap fewer than their number: six lines add 5 * 25 = 125 units.
    case TabOnly: p.Y2 = CheckedAdd(p.T, Trunc((reference - next + (tabLines - 1) * TabLineDistance) * FScale)); break;
    default: p.Y2 = CheckedAdd(p.T, Trunc(first * FScale + StaffLinesSpan * s)); break;
    }
}

// Sets up the members that the drawing methods share for this one line, paints the staves in
// order, then puts the colours back and clears FCurrentLine, so the line is not held after the
// call.
void TScoreBase::PaintPage(TQOR_Canvas &canvas, int32_t xOffset, int32_t yOffset, int32_t rightLimit,
                           bool firstLineOfPage, bool print, bool metafile, TPageLineObject &line,
                           const TLineInfoObject *lineInfo)
{
    FXOffset = xOffset;
    FCurrentLine = &line;
    const bool svg = canvas.GetKind() == skSVG;
    // The widths go both to FLineWidths and to the glyph context, so the two must be changed
    // together. Without a main section the values already set stay in force.
    if (const TPrintSectionData *section = MainSection()) {
        FLineWidths = {section->LineW, section->NeckLW, section->BarLW, section->BeamH, section->PressH};
        FGlyphContext.LineW = section->LineW;
        FGlyphContext.NeckLW = section->NeckLW;
        FGlyphContext.BarLW = section->BarLW;
        FGlyphContext.BeamH = section->BeamH;
    }
    TPaintPass pass;
    pass.XOffset = xOffset;
    pass.RightLimit = rightLimit;
    pass.FirstLineOfPage = firstLineOfPage;
    pass.Print = print;
    pass.Metafile = metafile;
    pass.ChordFont = ChordSymbolFontOn();
    pass.GermanNames = GermanChordNamesOn();
    // Kept because PaintStaff overwrites all three colour members. Each staff starts from this
    // value, so a grey staff does not tint the next one, and at the end all three are set to it.
    const TColor entryColour = FColorNotes;
    if (svg)
        canvas.BeginGroup(SvgSystemGroup, line.Left + xOffset, line.Top + yOffset, line.Right - line.Left,
                          line.Bottom - line.Top);
    std::vector<TPaintStaff> staves = PaintStaves(line, lineInfo, yOffset);
    for (std::size_t i = 0; i < staves.size(); ++i) {
        pass.StaffNumber = int(i);
        PaintStaff(canvas, line, staves, pass, entryColour);
    }
    FColorNotes = FColorLines = FColorSymbols = entryColour;
    if (svg)
        canvas.EndGroup();
    FCurrentLine = nullptr;
}

// Loads the staff's track, index, colour and spacing into members before anything is drawn. The
// bracket and the opening line belong to the page view; other views go straight to the bars.
void TScoreBase::PaintStaff(TQOR_Canvas &canvas, TPageLineObject &line, const std::vector<TPaintStaff> &staves,
                            const TPaintPass &pass, TColor entryColour)
{
    const TPaintStaff &p = staves[std::size_t(pass.StaffNumber)];
    const TPrintTrackObject &pt = *p.Track;
    const bool svg = canvas.GetKind() == skSVG;
    FSmallStaff = pt.SmallNote;
    // The grey replaces the entry colour for the whole staff, its bracket and opening line
    // included.
    const TColor colour = pt.IsKuveloMap() ? RGBColor(KuveloGreyLevel, KuveloGreyLevel, KuveloGreyLevel) : entryColour;
    FColorNotes = FColorLines = FColorSymbols = colour;
    FStaffIndex = p.SectionIndex;
    FTrackIndex = pt.TrackNr;
    FLineTrack = p.LineStaff;
    // Held as differences from the default spacing: a yFirst of 60 is stored as 10, a yNext of 40
    // as 0.
    FLastStaffSpacing = {pt.yFirst - DefaultSpacingFirst, pt.yNext - DefaultSpacingNext, true};
    if (svg)
        canvas.BeginGroup(SvgLineGroup, line.Left + pass.XOffset, p.T, line.Right - line.Left, p.Y2 - p.T);
    if (line.BarCount() > 0) {
        if (FViewMode == vkPage)
            PaintBracket(canvas, line, p, pass);
        if (FViewMode == vkPage)
            PaintOpeningLine(canvas, line, staves, pass);
        PaintStaffBars(canvas, line, staves, pass);
    }
    if (svg)
        canvas.EndGroup();
}

// Paints only this staff's piece of the bracket; the full bracket appears once each joined staff
// has had its turn.
void TScoreBase::PaintBracket(TQOR_Canvas &canvas, const TPageLineObject &line, const TPaintStaff &p,
                              const TPaintPass &pass)
{
    if (!p.JoinedAbove && !p.JoinedBelow)
        return;
    const int32_t lineX = CheckedAdd(line.Left, pass.XOffset);
    canvas.SetBrush(bsSolid, FColorNotes);
    canvas.SetPen(0, psSolid, FColorNotes);
    canvas.Rectangle(lineX - Trunc(BracketOuter * FScale), p.BracketTop, lineX - Trunc(BracketInner * FScale),
                     p.BracketBottom);
    const TPrintSectionData *section = MainSection();
    // End glyphs belong to the two ends of a joined group, so a staff joined on both sides has
    // none.
    if (!section || !section->EndRound || (p.JoinedAbove && p.JoinedBelow))
        return;
    canvas.SetFontSetting(FGlyphContext.SymbolFont);
    canvas.SetFontColor(FColorNotes);
    canvas.SetTextAlign(TA_BASELINE);
    canvas.SetBkMode(TransparentBackground);
    const int32_t gx = lineX - Trunc(BracketGlyphX * FScale);
    // One join is certain here, so a staff joined below is the top of its group and any other is
    // the bottom. The characters select glyphs of the symbol font and are not meant as text.
    if (p.JoinedBelow)
        canvas.TextOut(gx, p.BracketTop - Trunc(BracketTopGlyphLift * FScale), "!");
    else
        canvas.TextOut(gx, p.BracketBottom + Trunc(BracketBottomGlyphDrop * FScale), "\"");
}

// Each staff draws its own stretch of the line, reaching up to the staff above so that the
// stretches form one line through the system.
void TScoreBase::PaintOpeningLine(TQOR_Canvas &canvas, const TPageLineObject &line,
                                  const std::vector<TPaintStaff> &staves, const TPaintPass &pass)
{
    const TPaintStaff &p = staves[std::size_t(pass.StaffNumber)];
    const TPrintTrackObject &pt = *p.Track;
    const TPrintSectionData *section = MainSection();
    // StartOpen leaves the line out only where a single staff stands alone; with several staves,
    // or a kind made of two, the line still has to connect them.
    if (section && section->StartOpen && staves.size() == 1 && IsSingleStaffKind(pt.KeyType))
        return;
    const int32_t lineX = CheckedAdd(line.Left, pass.XOffset);
    // The system's line runs on from the staff above, however far the staff
    // stands below it (room made for the notes between them).
    const int32_t top = pass.StaffNumber == 0 ? p.Y1 : std::min(p.T, staves[std::size_t(pass.StaffNumber) - 1].Y2);
    int32_t bottom = p.JoinedBelow ? p.BracketBottom : p.Y2;
    // This layout takes the full staff height as its depth and overrides the bracket's end chosen
    // above.
    if (pt.KeyType == KeyTypeAccordion && pt.HarmonicaLayoutOption())
        bottom = CheckedAdd(p.T, Trunc(pt.StaffHeight(true) * FScale));
    // One scaled unit is added at both ends, so the line overlaps the outer staff lines instead of
    // stopping at their middle.
    DrawBarLine(canvas, lineX - Trunc(OpeningLineLead * FScale), top - Trunc(FScale),
                RoundHalfEven(FGlyphContext.BarLW * FScale), FColorNotes, bottom + Trunc(FScale));
}

// For each bar the order matters: header, part selection, bar pass, voices, then tablature lines,
// since later steps read members and ranges left by earlier ones. The SVG group opened for a bar
// is closed on both ways out of the loop body.
void TScoreBase::PaintStaffBars(TQOR_Canvas &canvas, TPageLineObject &line, const std::vector<TPaintStaff> &staves,
                                const TPaintPass &pass)
{
    const TPaintStaff &p = staves[std::size_t(pass.StaffNumber)];
    TPrintTrackObject &pt = *p.Track;
    const TLineVoices *voices = LineVoices(line);
    const bool svg = canvas.GetKind() == skSVG;
    const TPrintSectionData *section = MainSection();
    const int32_t lineX = CheckedAdd(line.Left, pass.XOffset);
    const int32_t s0 = LineLength(0);
    TBarInfoColl &bars = *line.BarInfos;
    const TBarInfoObject *previous = nullptr;
    const TBarInfoObject *lastBar = nullptr;
    bool beyond = false;
    for (int b = 0; b < bars.Count() && !beyond; ++b) {
        TBarInfoObject &bar = *bars.Items(b);
        // The voice data may be absent or cover fewer bars than the line; such bars work with
        // default facts.
        const TLineBarFacts facts =
            voices && std::size_t(b) < voices->Bars.size() ? voices->Bars[std::size_t(b)] : TLineBarFacts{};
        const int32_t barX = CheckedAdd(lineX, Trunc(bar.XStart * FScale));
        if (svg)
            canvas.BeginGroup(SvgBarGroup, bar.BarRect.Left, bar.BarRect.Top, bar.BarRect.Right - bar.BarRect.Left,
                              bar.BarRect.Bottom - bar.BarRect.Top);
        // Tested by the loop only on the next round, so the first bar beyond the limit is still
        // painted. With a limit of 1000 and bars at 900, 1010 and 1200, the first two are drawn.
        beyond = barX > pass.RightLimit;
        // A skipped bar is still remembered as the previous one, so the first painted bar knows
        // its real neighbour.
        if (bar.BarNumber < FFirstBar) {
            if (svg)
                canvas.EndGroup();
            previous = &bar;
            continue;
        }
        FBarInfo = &bar;
        FBarInLine = uint8_t(bars.BarPosition(&bar));
        const bool lineFirst = b == 0;
        const int32_t barStart = bar.StartTick;
        const int32_t barEnd = CheckedAdd(bar.StartTick, bar.Length);

        int32_t notesX = barX;
        const bool header = FViewMode != vkFixedStrip && (bar.ShowKey || bar.ShowMeter || bar.ShowClef || lineFirst);
        if (header) {
            PaintHeaderOfBar(canvas, line, p, pass, bar, facts, lineFirst);
            // With a header the notes start after it: at scale 1, XStart 200, LeftOffset 60 and s0
            // 10 put them 250 units right of the line's start.
            notesX = CheckedAdd(lineX, Trunc((double(bar.XStart) + bar.LeftOffset - s0) * FScale));
        }

        TBarPassInput in;
        in.X = barX;
        in.PreviousBar = previous;
        in.NextBar = b + 1 < bars.Count() ? bars.Items(b + 1) : nullptr;
        in.HasFollowingBar = facts.NextSongBar != 0;
        in.FollowingMeter = NextBarMeter(facts);
        in.FollowingKey = NextBarKey(facts);
        in.ChordFont = pass.ChordFont;
        in.GermanNames = pass.GermanNames;
        in.Bracket = p.JoinedAbove || p.JoinedBelow;
        in.StaffTop = p.T;
        in.Y1 = p.Y1;
        in.Y2 = p.Y2;
        in.ClosingTop = p.Y1;
        in.ClosingBottom = p.Y2;
        in.Metafile = pass.Metafile;
        in.Print = pass.Print;
        in.BarStart = barStart;
        in.Correction = p.Correction;
        in.Track = &pt;
        // The space after the bar is shared out: a TotalWidth of 300 with SpaceAfter 20 gives, at
        // scale 1, a drawn width of 290 and a gap of 10.
        in.DrawnWidth = Trunc((bar.TotalWidth - bar.SpaceAfter / 2) * FScale);
        in.Gap = Trunc((bar.SpaceAfter / 2) * FScale);
        in.Number = FViewMode == vkPage ? bar.BarNumber : facts.SongBar;
        in.NumberShown = NumberRuleShows(section ? section->NumTyp : 0, b);
        in.StaffIndex = p.SectionIndex;
        in.XOffset = pass.XOffset;
        in.NotesX = notesX;
        in.MeterWord = facts.MeterWord ? facts.MeterWord : DefaultMeter;
        in.Key = facts.Key;
        in.LayoutBar = bar.BarNumber;

        // Must come before the bar pass, because it fills the part start and label in the input
        // and sets the part members.
        SelectPartOfBar(pt, barStart, in);
        // In a joined group the closing line is stretched to the bracket's ends, replacing the
        // staff's own Y1 and Y2 set above.
        if (section && section->EndAllays && FBarInLine == 1 && in.Bracket) {
            const int32_t top = pass.StaffNumber == 0 ? p.Y1 : p.BracketTop;
            in.ClosingTop = FViewMode == vkBandSheet ? p.Y1 - Trunc(3 * FScale) : top - Trunc(FScale);
            in.ClosingBottom = p.BracketBottom + Trunc((FViewMode == vkBandSheet ? 6 : 1) * FScale);
        }
        PaintBarPass(canvas, in);
        if (svg)
            PaintMidiMarks(static_cast<TSVG_Canvas &>(canvas), bar, pt, barStart, barEnd);
        // Emptied before the voices are painted and read by PaintTabLines after them, so the
        // tablature lines break only for numbers of this bar.
        FTabRanges->FreeItems();
        if (lineFirst)
            StartStaffLine(p, lineX, bar);
        ReportStaffBar(pt, p.SectionIndex, bar, facts);
        PaintBarVoices(canvas, p, b, lineX, bar);
        if (!BarRepeatsEarlierBar(barStart, barEnd))
            PaintTabLines(canvas, p, notesX, barX + in.DrawnWidth - 1);
        if (svg)
            canvas.EndGroup();
        previous = &bar;
        lastBar = &bar;
    }
    // Stays null when every bar was skipped, and then there is no staff line to finish.
    if (lastBar)
        FinishStaffLine(canvas, p, lineX, *lastBar);
}

// The count is held between 1 and 8: a stored 0 gives one line and 12 gives eight, so callers can
// subtract one without going negative.
int TScoreBase::TabLines(const TPrintTrackObject &track)
{
    constexpr int MaxTabLines = 8;
    return std::clamp<int>(track.TabArray[0], 1, MaxTabLines);
}

// Counts places within the line, not bar numbers: the every-fourth rule shows indexes 0, 4 and 8
// and starts afresh on each line. Unknown values, and the 0 used without a section, show no
// number.
bool TScoreBase::NumberRuleShows(uint8_t numTyp, int barIndexInLine)
{
    constexpr uint8_t NumbersEveryBar = 1, NumbersLineStart = 2, NumbersEveryFourth = 3;
    constexpr int FourthBar = 4;
    switch (numTyp) {
    case NumbersEveryBar: return true;
    case NumbersLineStart: return barIndexInLine == 0;
    case NumbersEveryFourth: return barIndexInLine % FourthBar == 0;
    default: return false;
    }
}

void TScoreBase::PaintHeaderOfBar(TQOR_Canvas &canvas, const TPageLineObject &line, const TPaintStaff &p,
                                  const TPaintPass &pass, const TBarInfoObject &bar, const TLineBarFacts &facts,
                                  bool lineFirst)
{
    const TPrintTrackObject &pt = *p.Track;
    const TPrintSectionData *section = MainSection();
    TStaffHeaderInput h;
    h.X = CheckedAdd(CheckedAdd(line.Left, pass.XOffset), Trunc(bar.XStart * FScale));
    h.Y = p.T;
    h.DrawClef = bar.ShowClef || lineFirst;
    h.DrawMeter = bar.ShowMeter;
    h.DrawKey = bar.ShowKey;
    h.MeterWord = facts.MeterWord ? facts.MeterWord : DefaultMeter;
    h.Track = &pt;
    h.Correction = p.Correction;
    h.BarNumber = facts.SongBar;
    h.HeaderWidth = bar.LeftOffset;
    // A bar with no predecessor passes -1 instead of 0.
    h.PreviousKeyBar = facts.PreviousSongBar > 0 ? facts.PreviousSongBar : -1;
    h.BarPosition = lineFirst ? 0 : FBarInLine;
    h.BarLineTop = p.Y1;
    h.BarLineBottom = p.JoinedBelow ? p.BracketBottom : p.Y2;
    h.Tick = bar.StartTick;
    h.KeyAdjust = bar.EngineValue;
    h.NoNoteStaves = !LineHasNoteStaff(line);
    // The two staves of a grand staff are joined by a brace at the line's start.
    h.BracketOption = lineFirst && pt.KeyType == KeyTypeGrand && FViewMode == vkPage ? 1 : 0;
    // Names stand only before the first bar of a line. The line starting at bar 1 takes the full
    // title; later lines take the short one, either always or, with TNextPage alone, just on the
    // first line of a page.
    if (section && FViewMode != vkEndlessLine && lineFirst) {
        if (line.FirstBar == 1 && (section->TFirstPage || section->TAllways)) {
            h.DrawName = true;
            h.Name = pt.TrackTitle;
            h.NameIndent = section->xFirstS;
        } else if (line.FirstBar != 1 && (section->TAllways || (pass.FirstLineOfPage && section->TNextPage))) {
            h.DrawName = true;
            h.Name = pt.ShortTitle;
            h.NameIndent = section->xNextPageS;
        }
    }
    DrawStaffHeader(canvas, h);
}

// One staff outside the keyless kinds is enough. TabGuitar and TabBass are not keyless, so they
// count as note staves; a line without voices has none.
bool TScoreBase::LineHasNoteStaff(const TPageLineObject &line) const
{
    const TLineVoices *voices = LineVoices(line);
    if (!voices)
        return false;
    for (const TLineStaff &s : voices->Staves)
        if (!IsKeylessPaintKind(s.PrintTrack->KeyType))
            return true;
    return false;
}

bool TScoreBase::IsKeylessPaintKind(uint8_t kind)
{
    return kind == KeyTypeNoteMap || kind == TabOnly || kind == KeyTypeAccordion;
}

// A NextSongBar of 0 means that no bar follows; the bar then answers with its own meter, and
// NextBarKey does the same with its key.
uint16_t TScoreBase::NextBarMeter(const TLineBarFacts &facts) const
{
    if (facts.NextSongBar == 0)
        return facts.MeterWord;
    return SongBarFacts(facts.NextSongBar).MeterWord;
}

uint8_t TScoreBase::NextBarKey(const TLineBarFacts &facts) const
{
    if (facts.NextSongBar == 0)
        return facts.Key;
    return SongBarFacts(facts.NextSongBar).Key;
}

// Points the members at the part under the bar, without taking ownership. If no part is found they
// are cleared, so nothing of an earlier part is drawn; the fixed strip is the exception and leaves
// them untouched.
void TScoreBase::SelectPartOfBar(const TPrintTrackObject &pt, int32_t barStart, TBarPassInput &in)
{
    TPart *part = nullptr;
    int index = -1;
    // The band sheet and the fixed strip never look up a part: the header stays null and the test
    // below fails at once.
    TTrackHeader *header =
        FSong && FViewMode != vkBandSheet && FViewMode != vkFixedStrip ? FSong->Track(pt.TrackNr) : nullptr;
    if (header && header->PartAtTick(barStart, &part, index) && part) {
        FPartSymbols = part->Grafics.get();
        FPartTexts = part->Strings.get();
        FPartLayer = part->Lyrics.get();
        FPartVerses = part->Lyrics.get();
        FPartNumber = index;
        in.PartStart = part->PartStart;
        // A part named as its staff is labelled by the staff's name.
        if (part->PartStart == barStart && part->PartName != pt.TrackTitle)
            in.Label = part->PartName;
        return;
    }
    if (FViewMode == vkFixedStrip)
        return;
    FPartSymbols = nullptr;
    FPartTexts = nullptr;
    FPartLayer = nullptr;
    FPartVerses = nullptr;
    FPartNumber = 0;
    in.PartStart = 0;
    if (FViewMode == vkBandSheet)
        in.Label = "Part";
}

// Searches the global graphics, so the answer depends on the bar's ticks alone and is the same for
// each staff.
bool TScoreBase::BarRepeatsEarlierBar(int32_t barStart, int32_t barEnd)
{
    const TBarRepeatSymbol repeat =
        FindBarRepeatSymbol(FGlobalGraphics, RepeatIndex(FGlobalGraphics), barStart, barEnd, false);
    return bool(repeat);
}

// Writes two kinds of marker: a time grid across the bar without text, and the texts of verse 3 of
// the part.
void TScoreBase::PaintMidiMarks(TSVG_Canvas &canvas, TBarInfoObject &bar, const TPrintTrackObject &pt, int32_t barStart,
                                int32_t barEnd)
{
    constexpr int EighthsPerWhole = 8;
    // At least 1, so that the loop below moves on even at a resolution under eight ticks per whole
    // note. A whole note of 1920 ticks would give a step of 240.
    const int32_t step = std::max<int32_t>(1, TickerResolution().Whole / EighthsPerWhole);
    // The bar's end is left out because that tick belongs to the next bar.
    for (int32_t t = barStart; t < barEnd; t = CheckedAdd(t, step))
        canvas.AddMidiMarker(t, Trunc((double(bar.TickToX(t, FProportional)) + bar.LeftOffset) * FScale), QString());
    const TPart *part = PartOfBar(pt, barStart);
    if (!part || !part->Lyrics)
        return;
    for (const auto &text : *part->Lyrics) {
        // Text ticks count from the start of the part: a part at 3840 with a text at 480 puts the
        // marker at 4320.
        const int32_t tick = CheckedAdd(part->PartStart, text->Tick);
        if (text->GetVerse() == ProgramVerseMarks && tick >= barStart && tick < barEnd)
            canvas.AddMidiMarker(tick, 1, QString::fromStdString(text->Text));
    }
}

// Draws each line from left to right in pieces, leaving it open where a fret number stands. Does
// nothing for staves without tablature.
void TScoreBase::PaintTabLines(TQOR_Canvas &canvas, const TPaintStaff &p, int32_t fromX, int32_t toX)
{
    const TPrintTrackObject &pt = *p.Track;
    if (!IsTabClef(pt.KeyType))
        return;
    // A pure tablature staff has its first line at Y1; the other kinds have a note staff on top,
    // so the tablature starts ySec lower.
    const int32_t first =
        pt.KeyType == TabOnly ? p.Y1 : CheckedAdd(p.Y1, Trunc((double(pt.ySec) + p.Correction.ySec) * FScale));
    const int width = std::max(1, RoundHalfEven(FGlyphContext.LineW * FScale));
    const int lines = TabLines(pt);
    for (int i = 0; i < lines; ++i) {
        const int32_t y = CheckedAdd(first, RoundHalfEven(TabLineDistance * i * FScale));
        int32_t x = fromX;
        // KeyNr counts lines from 1. The ranges of a line must come in order from left to right,
        // since a piece already drawn is not opened again: from 0 to 100 with a range 30 to 40,
        // the pieces are 0 to 30 and 40 to 100.
        for (const auto &range : *FTabRanges) {
            if (range->KeyNr != i + 1)
                continue;
            // The note pass keeps the fret numbers' x ranges on the surface.
            const int32_t gapStart = range->StartTick;
            const int32_t gapEnd = range->EndTick;
            if (gapStart > x)
                canvas.DrawLineWidth(x, y, std::min(gapStart, toX), y, FColorLines, width);
            // Taking the larger value keeps overlapping ranges from pulling the start back: after
            // 30 to 60, a range 40 to 50 leaves it at 60.
            x = std::max(x, gapEnd);
        }
        if (x < toX)
            canvas.DrawLineWidth(x, y, toX, y, FColorLines, width);
    }
}
