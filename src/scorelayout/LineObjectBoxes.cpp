#include "scorelayout/LineObjectBoxes.h"

#include "base/CheckedMath.h"
#include "base/NotationCodes.h"
#include "scorelayout/LayoutMeasures.h"
#include "scorelayout/TBarInfoColl.h"
#include "song/FontTextScale.h"
#include "song/SymbolStretch.h"
#include "scorelayout/TNoteItem.h"
#include "scorelayout/TPageLineObject.h"
#include "scorelayout/TPrintTrackObject.h"
#include "scorelayout/TSymbolMsgInfos.h"
#include "song/TGraficCollection.h"
#include "song/TStrCounter.h"
#include "song/TTickerResolution.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The y of staff step 0 below a staff part's top line, by the clef in force
// there: the rows the notation engine draws heads with (treble geometry for
// every clef not listed).
int32_t StepZeroY(int clef)
{
    switch (clef) {
    case ck_Bass:
    case ck_BassOctaveDown:
    case ck_BassOverTab: return 270;
    case ck_Alto: return 330;
    case ck_Tenor: return 310;
    default: return 390;
    }
}

// Where the engine draws the heads of a voice: the staff part (the lower
// staff of a grand staff for voices 5-8), the clef in force at the note on
// that part and its octave shift in steps.
struct THeadRow {
    bool Lower = false;
    int Clef = ck_Treble;
    int32_t Shift = 0;
};

constexpr int32_t HeadLeft = -15, HeadRight = 35, HeadHalfHeight = 10;
constexpr int32_t StepUnits = 10;
// A head's glyph stands on its step's y: its middle is one step higher.
constexpr int32_t HeadCentreLift = 10;
constexpr int FirstSecondStaffVoice = 5;

THeadRow HeadRow(const TPageLineTrackObject &staff, const TNoteItem &item, int voice)
{
    THeadRow row;
    const int kind = staff.StaffType();
    row.Lower = kind == ck_Grand && voice >= FirstSecondStaffVoice;
    // A grand staff's parts are drawn as a treble and a bass staff.
    const int partClef = kind == ck_Grand ? (row.Lower ? ck_Bass : ck_Treble) : kind;
    row.Clef = partClef;
    if (staff.PrintTrack) {
        bool lowerStaff = false;
        const int clef = staff.PrintTrack->GetClefAtTick(true, row.Lower, partClef, item.Tick, false, lowerStaff,
                                                         row.Shift);
        if (clef >= 0 && clef <= ck_Accordion)
            row.Clef = clef;
    }
    return row;
}

// A chord stands on this share of a quarter.
constexpr int ChordGridPerQuarter = 16;
// The text row draws a chord this far left of its beat, and a further
// share of its width.
constexpr int32_t ChordLeftShift = 13;
constexpr double ChordCentreShare = 0.18;
constexpr double PointsPerInch = 72.0;

// Symbols drawn at a bar line, from the first to the last staff.
bool SpansStaves(uint8_t code)
{
    return code == 110 || code == 111 || code == 126 || code == 127 || code == 130 || code == 131 || code == 153
        || code == 240;
}
bool AtTick(uint8_t code) { return code == 110 || code == 111 || code == 240; }
bool AtBarEnd(uint8_t code) { return code == 127 || code == 130 || code == 131 || code == 153; }
bool OnChordLine(uint8_t code) { return code >= 132 && code <= 136; }
constexpr int32_t SpanBelowLastStaff = 80;

// Their strokes in units from the bar edge they stand at: the thick line's
// width, the thin line before a closing edge, the repeat dots after the
// start and before the end (with the dot glyph's width), the marked bar's
// sign.
constexpr int32_t ThickLine = 11, ThinLineBefore = 13, DotsAfterStart = 29, DotsBeforeEnd = 28, DotWidth = 14,
                  MarkedSignBefore = 28;
// An ending's hook below its bracket (its number stands within).
constexpr int32_t EndingHook = 50;
// The repeat circles' glyph on the chord line, from its tick.
constexpr int32_t CircleLeft = -6, CircleRight = 48, CircleAbove = 50, CircleBelow = 4;
// The staff's lines from the first to the last, and the pen around them.
constexpr int32_t StaffLinesSpan = 80, PenRoom = 3;

} // namespace

int32_t LineZoomTimes(double zoom, int64_t v) { return TruncToInt(zoom * double(v)); }

namespace {

// Canvas distances back in units, rounded outwards.
int32_t FloorUnits(int32_t pixels, double zoom) { return TruncToInt(std::floor(pixels / zoom)); }
int32_t CeilUnits(int32_t pixels, double zoom) { return TruncToInt(std::ceil(pixels / zoom)); }

} // namespace

TLineBox SymbolBox(const TGraficCharCounter &symbol, double zoom, int32_t x, int32_t y)
{
    const TSymbolRect r = symbol.GetSymbolBounds(zoom);
    return {x + r.Left, y + r.Top, x + r.Right, y + r.Bottom};
}

namespace {

int32_t StretchedEndTick(const TPageLineObject &line, const TGraficCharCounter &symbol, int64_t tick)
{
    const int64_t end = tick + symbol.LengthT;
    return int32_t(std::clamp<int64_t>(end, line.StartTick, std::max(line.StartTick, line.EndTick)));
}

} // namespace

int32_t LineTickX(const TPageLineObject &line, int64_t tick)
{
    return line.BarInfos ? line.BarInfos->TickToX(int32_t(tick)) : 0;
}

bool StretchedSymbolInBar(const TPageLineObject &line, const TBarInfoObject &bar, const TGraficCharCounter &symbol,
                          int64_t tick)
{
    if (TickInBar(bar, tick))
        return true;
    if (!SymbolStretchesInTicks(symbol.Char) || tick < line.StartTick || tick >= line.EndTick)
        return false;
    const int64_t end = StretchedEndTick(line, symbol, tick);
    const int64_t barEnd = int64_t(bar.StartTick) + bar.Length;
    return std::min(tick, end) < barEnd && std::max(tick, end) >= bar.StartTick;
}

int32_t SymbolTickX(const TPageLineObject &line, TBarInfoObject &bar, int64_t tick)
{
    const bool proportional = line.BarInfos && line.BarInfos->Proportional;
    return TickInBar(bar, tick) ? bar.TickToX(int32_t(tick), proportional) : LineTickX(line, tick);
}

void MeasureStretchedSymbol(const TPageLineObject &line, TGraficCharCounter &symbol, int64_t tick)
{
    if (!SymbolStretchesInTicks(symbol.Char) || !line.BarInfos)
        return;
    const int64_t end = StretchedEndTick(line, symbol, tick);
    // A span running backwards is drawn to its start, as the painter does.
    const int32_t start = CheckedAdd(LineTickX(line, tick), symbol.xDelta);
    symbol.LayoutWork1 = end < tick ? -symbol.xDelta : CheckedSub(LineTickX(line, end), start);
}

TLineBox CentredTextBox(const TTextMetrics &metrics, const TFontSetting &font, int32_t pixelSize,
                        std::string_view text, int32_t x, int32_t y)
{
    const int32_t w = metrics.TextWidth(font, pixelSize, text);
    return {x - w / 2, y - pixelSize, x + w - w / 2, y};
}

TLineBox TextBoxFrom(const TTextMetrics &metrics, const TFontSetting &font, int32_t pixelSize, std::string_view text,
                     int32_t x, int32_t y)
{
    return {x, y - pixelSize, x + metrics.TextWidth(font, pixelSize, text), y};
}

double StaffTextScale(const TPageLineTrackObject &staff)
{
    return StaffTextScale(staff.PrintTrack);
}

double StaffTextScale(const TPrintTrackObject *track)
{
    return track && track->SmallNote ? SmallStaffTextScale : 1.0;
}

int32_t StaffTextPosOf(const TPrintTrackObject *track, int32_t drawn)
{
    return RoundHalfEven(drawn / StaffTextScale(track));
}

int32_t StaffTextDrawnOffset(const TPrintTrackObject *track, int32_t pos)
{
    return TruncToInt(pos * StaffTextScale(track));
}

int32_t StaffTextPosDrawnAt(const TPrintTrackObject *track, int32_t drawn)
{
    // An offset step draws less than a unit: some offset near the inverse
    // of the scale draws at exactly that distance.
    constexpr int32_t Reach = 2;
    const double ideal = drawn / StaffTextScale(track);
    const int32_t guess = RoundHalfEven(ideal);
    int32_t best = guess;
    double bestMiss = -1;
    for (int64_t p = int64_t(guess) - Reach; p <= int64_t(guess) + Reach; ++p) {
        if (!std::in_range<int32_t>(p))
            continue;
        const int32_t pos = int32_t(p);
        const double miss = std::abs(double(pos) - ideal);
        if (StaffTextDrawnOffset(track, pos) == drawn && (bestMiss < 0 || miss < bestMiss)) {
            best = pos;
            bestMiss = miss;
        }
    }
    return best;
}

int32_t StaffTextYOffset(const TPageLineTrackObject &staff, int32_t pos)
{
    return CheckedAdd(staff.yFirst, StaffTextDrawnOffset(staff.PrintTrack, pos));
}

namespace {

constexpr uint8_t BoldStyle = 1, ItalicStyle = 2, UnderlineStyle = 4;
enum TCodedAlignment { caLeft = 0, caCentre = 1 };

TLineBox CodedTextBox(const TTextMetrics &metrics, const TFontText &coded, double scale, int32_t x, int32_t y)
{
    TFontSetting font;
    font.Name = coded.FontName;
    font.Style = uint8_t((coded.Flag1 ? BoldStyle : 0) | (coded.Flag2 ? ItalicStyle : 0) |
                         (coded.Flag3 ? UnderlineStyle : 0));
    const int32_t size =
        FontSizeFor96Dpi(TruncToInt(coded.Size * CodedTextUnitPoints * scale), metrics.FontPixelsPerInch());
    const int32_t w = metrics.TextWidth(font, size, coded.Plain);
    const int32_t h = metrics.TextHeight(font, size, coded.Plain);
    const int32_t left = coded.Alignment == caLeft     ? x
                         : coded.Alignment == caCentre ? x - w / 2
                                                       : x - w;
    const int32_t top = y - RoundHalfEven(CodedTextAscent * h);
    return {left, top, CheckedAdd(left, w), CheckedAdd(top, h)};
}

} // namespace

TLineBox StaffTextBox(const TLineTextFonts &fonts, const TPageLineTrackObject &staff, std::string_view text,
                      double zoom, int32_t x, int32_t y)
{
    const double scale = zoom * StaffTextScale(staff);
    if (!fonts.Metrics)
        return {x, y, x, y};
    // A text placed with the text tool carries its own font and size.
    if (const TFontText coded = DecodeFontText(text); coded.Plain.size() < text.size() && coded.Size > 0)
        return CodedTextBox(*fonts.Metrics, coded, scale, x, y);
    return TextBoxFrom(*fonts.Metrics, fonts.FreeText, TextPixelSize(*fonts.Metrics, scale, fonts.FreeTextHigh), text,
                       x, y);
}

int32_t TextPixelSize(const TTextMetrics &metrics, double zoom, int32_t height)
{
    return FontSizeFor96Dpi(RoundHalfEven(zoom * height), metrics.FontPixelsPerInch());
}

bool TickInBar(const TBarInfoObject &bar, int64_t tick)
{
    return bar.StartTick <= tick && tick < int64_t(bar.StartTick) + bar.Length;
}

std::string_view ChordShown(const std::string &text)
{
    const auto at = text.find('@');
    return at == std::string::npos ? std::string_view(text) : std::string_view(text).substr(0, at);
}

int32_t ChordDrawnTick(int32_t tick)
{
    const int32_t grid = std::max<int32_t>(1, TickerResolution().Quarter / ChordGridPerQuarter);
    return RoundHalfEven(double(tick) / grid) * grid;
}

TLineBox TextRowBox(const TTextMetrics &metrics, const TFontSetting &font, int32_t pixelSize, int32_t fontHeight,
                    double zoom, bool chord, std::string_view text, int32_t x, int32_t y)
{
    const int32_t w = metrics.TextWidth(font, pixelSize, text);
    // The font's em on the surface: its size is given in points.
    const int32_t em = RoundHalfEven(double(pixelSize) * metrics.FontPixelsPerInch() / PointsPerInch);
    if (!chord)
        return {x - w / 2, y, x + w - w / 2, CheckedAdd(y, em)};
    const int32_t left = x - LineZoomTimes(zoom, ChordLeftShift) - RoundHalfEven(ChordCentreShare * w);
    const int32_t top = y - LineZoomTimes(zoom, fontHeight / 2);
    return {left, top, CheckedAdd(left, w), CheckedAdd(top, em)};
}

double StaffStepScale(const TPrintTrackObject *track, double zoom)
{
    return StaffTextScale(track) * zoom;
}

TNoteHeadPlace NoteHeadPlace(const TPageLineTrackObject &staff, const TPageLineObject &line, TBarInfoObject &bar,
                             const TNoteItem &item, int voice, double zoom)
{
    // Measured as the notation engine draws the head: from the top line of
    // the staff part, in the staff's own size, so that a click on the drawn
    // head finds it.
    const THeadRow row = HeadRow(staff, item, voice);
    const double headScale = StaffStepScale(staff.PrintTrack, zoom);
    const double topLine = zoom * staff.yFirst + (row.Lower ? headScale * staff.ySec : 0.0);
    TNoteHeadPlace place;
    place.TickX = bar.TickToX(item.Tick, line.BarInfos && line.BarInfos->Proportional);
    const int32_t headX = CheckedAdd(line.Left, LineZoomTimes(zoom, int64_t(place.TickX) + item.XDelta()));
    const int64_t step = int64_t(item.Key) + row.Shift;
    // A tablature draws fret numbers, no heads.
    place.HeadY = row.Clef == ck_Tab
                      ? staff.StaffTop
                      : CheckedAdd(CheckedAdd(staff.StaffTop, TruncToInt(topLine)),
                                   RoundHalfEven(double(StepZeroY(row.Clef) - HeadCentreLift - StepUnits * step) *
                                                 headScale));
    const int32_t halfHeight = RoundHalfEven(HeadHalfHeight * headScale);
    place.Box = {headX + LineZoomTimes(zoom, HeadLeft), place.HeadY - halfHeight,
                 headX + LineZoomTimes(zoom, HeadRight), place.HeadY + halfHeight};
    return place;
}

TLineBox ExtentBox(const TDrawnExtent &extent, double zoom, int32_t x, int32_t y)
{
    return {CheckedAdd(x, LineZoomTimes(zoom, extent.Left)), CheckedAdd(y, LineZoomTimes(zoom, extent.Top)),
            CheckedAdd(x, LineZoomTimes(zoom, extent.Right)), CheckedAdd(y, LineZoomTimes(zoom, extent.Bottom))};
}

void SetDrawnExtent(TSymbolMsgInfos &info, const TDrawnExtent &extent)
{
    info.DrawnLeft = extent.Left;
    info.DrawnTop = extent.Top;
    info.DrawnRight = extent.Right;
    info.DrawnBottom = extent.Bottom;
}

namespace {

// The staff's last line below its first, unzoomed, at the staff's size: a
// grand staff's lower staff too; staves of other kinds to their area's end.
int32_t StaffLinesBelowFirst(const TPageLineTrackObject &staff)
{
    const double scale = StaffTextScale(staff);
    switch (staff.StaffType()) {
    case ck_Treble:
    case ck_Bass:
    case ck_Alto:
    case ck_Tenor:
    case ck_TrebleOctaveDown:
    case ck_TrebleOctaveUp:
    case ck_BassOctaveDown: return TruncToInt(StaffLinesSpan * scale);
    case ck_Grand: return TruncToInt((int64_t(staff.ySec) + StaffLinesSpan) * scale);
    default: return std::max(TruncToInt(StaffLinesSpan * scale), CheckedSub(staff.Height, staff.yFirst));
    }
}

} // namespace

TDrawnExtent GlobalSymbolExtent(const TPageLineObject &line, const TBarInfoObject &bar, int staffIndex,
                                const TGraficCharCounter &symbol, int32_t yOffset)
{
    const uint8_t code = symbol.Char;
    const TPageLineTrackObject &staff = *line.Staves[staffIndex];
    TDrawnExtent e;
    if (code >= scFirstEnding && code <= scEndingClose) {
        // The bracket runs from the bar's start to where its notes end, at
        // the chord line the place stands on; the hook and number hang below.
        const double scale = StaffTextScale(staff);
        e.Left = -PenRoom;
        e.Right = CheckedAdd(CheckedSub(bar.TotalWidth, bar.SpaceAfter / 2), PenRoom);
        e.Top = -PenRoom;
        e.Bottom = TruncToInt(EndingHook * scale) + PenRoom;
        return e;
    }
    if (code == scCircleA || code == scCircleB) {
        // The glyph stands on the chord line, whatever the place's height.
        const double scale = StaffTextScale(staff);
        const int32_t chordLine = CheckedSub(staff.ChordLineY(), yOffset);
        e.Left = TruncToInt(CircleLeft * scale) - PenRoom;
        e.Right = TruncToInt(CircleRight * scale) + PenRoom;
        e.Top = chordLine - TruncToInt(CircleAbove * scale) - PenRoom;
        e.Bottom = chordLine + TruncToInt(CircleBelow * scale) + PenRoom;
        return e;
    }
    int32_t left = 0, right = 0;
    switch (code) {
    case scRepeatStart: right = DotsAfterStart + DotWidth; break;
    case scRepeatEnd: left = -DotsBeforeEnd; right = ThickLine; break;
    case scDoubleBar: left = -ThinLineBefore; break;
    case scFinalBar: left = -ThinLineBefore; right = ThickLine; break;
    case scMarkedBar: left = -MarkedSignBefore; break;
    default: return e;
    }
    // The strokes run over the staff's lines, from its first line: the
    // place stands yOffset below the staff top.
    const int32_t first = CheckedSub(staff.yFirst, yOffset);
    e.Left = left - PenRoom;
    e.Right = right + PenRoom;
    e.Top = first - PenRoom;
    e.Bottom = CheckedAdd(first, StaffLinesBelowFirst(staff)) + PenRoom;
    return e;
}

TGlobalSymbolPlace GlobalSymbolPlace(const TPageLineObject &line, TBarInfoObject &bar, int staffIndex,
                                     const TGraficCharCounter &symbol, double zoom)
{
    const TPageLineTrackObject &staff = *line.Staves[staffIndex];
    const bool proportional = line.BarInfos && line.BarInfos->Proportional;
    const uint8_t code = symbol.Char;
    TGlobalSymbolPlace place;
    place.TickX = bar.TickToX(symbol.Tick, proportional);
    // Bar edges, like tick positions, count unzoomed from the line's left
    // edge (the bar's rectangle is zoomed already); a closing bar line is
    // drawn where the bar's notes end, before half the space after them; a
    // repeat start at the bar's start, in a line's first bar too.
    const int32_t x = AtTick(code)     ? CheckedAdd(place.TickX, symbol.xDelta)
                      : AtBarEnd(code) ? CheckedSub(CheckedAdd(bar.XStart, bar.TotalWidth), bar.SpaceAfter / 2)
                                       : bar.XStart;
    place.X = x;
    const int32_t ax = CheckedAdd(line.Left, LineZoomTimes(zoom, x));
    place.YOffset = OnChordLine(code) ? staff.ChordLineY() : CheckedAdd(staff.yFirst, symbol.yPos);
    const int32_t ay = CheckedAdd(staff.StaffTop, LineZoomTimes(zoom, place.YOffset));
    place.Drawn = GlobalSymbolExtent(line, bar, staffIndex, symbol, place.YOffset);
    place.Box = place.Drawn.Empty() ? SymbolBox(symbol, zoom, ax, ay) : ExtentBox(place.Drawn, zoom, ax, ay);
    if (SpansStaves(code) && line.Staves.Count() >= 2) {
        const TPageLineTrackObject &first = *line.Staves.First();
        const TPageLineTrackObject &last = *line.Staves.Last();
        const int32_t top = CheckedAdd(first.StaffTop, LineZoomTimes(zoom, first.yFirst));
        const int32_t bottom =
            CheckedAdd(last.StaffTop, LineZoomTimes(zoom, int64_t(last.yFirst) + SpanBelowLastStaff));
        place.Box.Top = std::min(place.Box.Top, top);
        place.Box.Bottom = std::max(place.Box.Bottom, bottom);
        place.ExtraHeight = TruncToInt((bottom - top) / zoom);
        // The drawing reaches over every staff; its extent, kept unzoomed
        // from the anchor, says so.
        if (!place.Drawn.Empty()) {
            const int32_t lastBottom =
                CheckedAdd(last.StaffTop, LineZoomTimes(zoom, int64_t(last.yFirst) + StaffLinesBelowFirst(last) + PenRoom));
            place.Drawn.Top = std::min(place.Drawn.Top, FloorUnits(CheckedSub(top, ay), zoom) - PenRoom);
            place.Drawn.Bottom = std::max(place.Drawn.Bottom, CeilUnits(CheckedSub(lastBottom, ay), zoom));
            place.Box = ExtentBox(place.Drawn, zoom, ax, ay);
        }
    }
    return place;
}

bool GlobalSymbolSpansStaves(uint8_t code) { return SpansStaves(code); }
