#include "scorelayout/LineObjectBoxes.h"

#include "base/CheckedMath.h"
#include "base/NotationCodes.h"
#include "scorelayout/LayoutMeasures.h"
#include "scorelayout/TNoteItem.h"
#include "scorelayout/TPageLineObject.h"
#include "scorelayout/TPrintTrackObject.h"
#include "song/TGraficCollection.h"
#include "song/TTickerResolution.h"

#include <algorithm>

namespace {

// The note's head position below the staff top for a clef, and whether the
// clef's octave shift counts.
struct THeadBase {
    bool Placed;
    int32_t Base;
    bool WithShift;
};

THeadBase HeadBase(int clef, int voice, int32_t ySec)
{
    switch (clef) {
    case ck_Treble:
    case ck_TrebleOctaveDown:
    case ck_TrebleOctaveUp:
    case ck_TrebleOverTab:
        return {true, 370, true};
    case ck_Grand:
        return {true, voice <= 3 ? 370 : 250 + ySec, true};
    case ck_Bass:
    case ck_BassOctaveDown:
    case ck_BassOverTab:
        return {true, 250, true};
    case ck_Alto:
        return {true, 310, true};
    case ck_Tenor:
        return {true, 290, true};
    case ck_Drums:
    case ck_Accordion:
        return {true, 370, false};
    default:
        return {false, 0, false};
    }
}

constexpr int32_t HeadLeft = -15, HeadRight = 35, HeadHalfHeight = 10;
constexpr int32_t StepUnits = 10;
constexpr int FirstSecondStaffVoice = 5;
// A chord stands on this share of a quarter.
constexpr int ChordGridPerQuarter = 16;

// Symbols drawn at a bar line, from the first to the last staff.
bool SpansStaves(uint8_t code)
{
    return code == 110 || code == 111 || code == 126 || code == 127 || code == 130 || code == 131 || code == 153
        || code == 240;
}
bool AtTick(uint8_t code) { return code == 110 || code == 111 || code == 240; }
bool AtBarEnd(uint8_t code) { return code == 127 || code == 130 || code == 131 || code == 153; }
bool OnChordLine(uint8_t code) { return code >= 132 && code <= 136; }
constexpr uint8_t RepeatStartCode = 126;
constexpr int32_t RepeatStartInset = 70;
constexpr int32_t SpanBelowLastStaff = 80;

} // namespace

int32_t LineZoomTimes(double zoom, int64_t v) { return TruncToInt(zoom * double(v)); }

TLineBox SymbolBox(const TGraficCharCounter &symbol, double zoom, int32_t x, int32_t y)
{
    const TSymbolRect r = symbol.GetSymbolBounds(zoom);
    return {x + r.Left, y + r.Top, x + r.Right, y + r.Bottom};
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

TNoteHeadPlace NoteHeadPlace(const TPageLineTrackObject &staff, const TPageLineObject &line, TBarInfoObject &bar,
                             const TNoteItem &item, int voice, double zoom)
{
    int clef = staff.StaffType();
    int32_t shift = 0;
    if (staff.PrintTrack) {
        bool lower = false;
        clef = staff.PrintTrack->GetClefAtTick(true, voice >= FirstSecondStaffVoice, staff.PrintTrack->KeyType,
                                               item.Tick, false, lower, shift);
    }
    const THeadBase base = HeadBase(clef, voice, staff.ySec);
    TNoteHeadPlace place;
    place.TickX = bar.TickToX(item.Tick, line.BarInfos && line.BarInfos->Proportional);
    const int32_t headX = CheckedAdd(line.Left, LineZoomTimes(zoom, int64_t(place.TickX) + item.XDelta()));
    const int32_t step = item.Key + (base.WithShift ? shift : 0);
    place.HeadY = base.Placed
                      ? CheckedAdd(staff.StaffTop, LineZoomTimes(zoom, base.Base - int64_t(StepUnits) * step))
                      : staff.StaffTop;
    place.Box = {headX + LineZoomTimes(zoom, HeadLeft), place.HeadY - LineZoomTimes(zoom, HeadHalfHeight),
                 headX + LineZoomTimes(zoom, HeadRight), place.HeadY + LineZoomTimes(zoom, HeadHalfHeight)};
    return place;
}

TGlobalSymbolPlace GlobalSymbolPlace(const TPageLineObject &line, TBarInfoObject &bar, int staffIndex,
                                     const TGraficCharCounter &symbol, double zoom)
{
    const TPageLineTrackObject &staff = *line.Staves[staffIndex];
    const bool proportional = line.BarInfos && line.BarInfos->Proportional;
    const bool firstBar = line.BarInfos && !line.BarInfos->Empty() && line.BarInfos->First() == &bar;
    const uint8_t code = symbol.Char;
    TGlobalSymbolPlace place;
    place.TickX = bar.TickToX(symbol.Tick, proportional);
    // Bar edges, like tick positions, count from the line's left edge; a
    // closing bar line is drawn where the bar's notes end, before half the
    // space after them.
    int32_t x = AtTick(code)     ? CheckedAdd(place.TickX, symbol.xDelta)
                : AtBarEnd(code) ? CheckedSub(bar.BarRect.Right, bar.SpaceAfter / 2)
                                 : bar.BarRect.Left;
    if (code == RepeatStartCode && firstBar)
        x = CheckedAdd(x, CheckedSub(CheckedSub(bar.LeftOffset, bar.SavedLeftOffset), RepeatStartInset));
    place.X = x;
    const int32_t ax = CheckedAdd(line.Left, LineZoomTimes(zoom, x));
    place.YOffset = OnChordLine(code) ? staff.ChordLineY() : CheckedAdd(staff.yFirst, symbol.yPos);
    place.Box = SymbolBox(symbol, zoom, ax, CheckedAdd(staff.StaffTop, LineZoomTimes(zoom, place.YOffset)));
    if (SpansStaves(code) && line.Staves.Count() >= 2) {
        const TPageLineTrackObject &first = *line.Staves.First();
        const TPageLineTrackObject &last = *line.Staves.Last();
        const int32_t top = CheckedAdd(first.StaffTop, LineZoomTimes(zoom, first.yFirst));
        const int32_t bottom =
            CheckedAdd(last.StaffTop, LineZoomTimes(zoom, int64_t(last.yFirst) + SpanBelowLastStaff));
        place.Box.Top = std::min(place.Box.Top, top);
        place.Box.Bottom = std::max(place.Box.Bottom, bottom);
        place.ExtraHeight = TruncToInt((bottom - top) / zoom);
    }
    return place;
}

bool GlobalSymbolSpansStaves(uint8_t code) { return SpansStaves(code); }
