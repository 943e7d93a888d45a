// The hit tests that tell the score editor which drawn object of a line lies
// under the mouse: notes, the part's and the print track's symbols and
// texts, global symbols, chords and karaoke texts.  Each fills the hit
// record and returns its sub-select code.

#include "scorelayout/TPageLineObject.h"

#include "base/CheckedMath.h"
#include "base/NotationCodes.h"
#include "scorelayout/LayoutMeasures.h"
#include "scorelayout/TNoteItem.h"
#include "scorelayout/TPrintTrackObject.h"
#include "song/TGraficCollection.h"
#include "song/TPart.h"
#include "song/TStrCounterColl.h"
#include "song/TTickerResolution.h"

#include <algorithm>

namespace {

int32_t ZoomTimes(double zoom, int64_t v) { return TruncToInt(zoom * double(v)); }

struct TBox {
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool Holds(int32_t x, int32_t y) const { return Left <= x && x <= Right && Top <= y && y <= Bottom; }
};

TBox SymbolBox(const TGraficCharCounter &symbol, double zoom, int32_t x, int32_t y)
{
    const TSymbolRect r = symbol.GetSymbolBounds(zoom);
    return {x + r.Left, y + r.Top, x + r.Right, y + r.Bottom};
}

// A text centred on its anchor x and standing on its anchor y.
TBox CentredTextBox(const TTextMetrics &metrics, const TFontSetting &font, int32_t pixelSize, std::string_view text,
                    int32_t x, int32_t y)
{
    const int32_t w = metrics.TextWidth(font, pixelSize, text);
    return {x - w / 2, y - pixelSize, x + w - w / 2, y};
}

// A free text starting at its anchor.
TBox TextBoxFrom(const TTextMetrics &metrics, const TFontSetting &font, int32_t pixelSize, std::string_view text,
                 int32_t x, int32_t y)
{
    return {x, y - pixelSize, x + metrics.TextWidth(font, pixelSize, text), y};
}

int32_t PixelSize(const TTextMetrics &metrics, double zoom, int32_t height)
{
    return FontSizeFor96Dpi(RoundHalfEven(zoom * height), metrics.FontPixelsPerInch());
}

bool InBar(const TBarInfoObject &bar, int64_t tick) { return bar.StartTick <= tick && tick < int64_t(bar.StartTick) + bar.Length; }

// The text a chord shows: what stands before its guitar code.
std::string_view ChordShown(const std::string &text)
{
    const auto at = text.find('@');
    return at == std::string::npos ? std::string_view(text) : std::string_view(text).substr(0, at);
}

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

bool TiedBackward(const TNoteItem &n) { return n.Flags & (nfTiedIn | nfLastPiece); }
bool TiedForward(const TNoteItem &n) { return n.Flags & nfTiedOut; }

} // namespace

// ---- Notes

TStaffVoiceBars TPageLineTrackObject::OwnVoiceBars() const
{
    TStaffVoiceBars voices{};
    for (int v = 1; v <= StaffVoiceCount; ++v)
        voices[std::size_t(v - 1)] = &Voice(v).BarNotes;
    return voices;
}

TSubSelectMode TPageLineTrackObject::HitTestNotes(const TPageLineObject &line, int staffIndex, TBarInfoObject &bar, int32_t x,
                                       int32_t y, double zoom, TSymbolMsgInfos &info) const
{
    return HitTestNotes(line, staffIndex, bar, x, y, zoom, OwnVoiceBars(), info);
}

TSubSelectMode TPageLineTrackObject::HitTestNotes(const TPageLineObject &line, int staffIndex, TBarInfoObject &bar, int32_t x,
                                       int32_t y, double zoom, const TStaffVoiceBars &voices, TSymbolMsgInfos &info) const
{
    const int barIndex = line.BarInfos ? line.BarInfos->IndexOf(&bar) : -1;
    if (barIndex < 0)
        return ssm_None;
    const int lastVoice = StaffType() == ck_Grand ? StaffVoiceCount : 4;
    for (int v = 1; v <= lastVoice; ++v) {
        if (!voices[std::size_t(v - 1)])
            continue;
        const auto &bars = *voices[std::size_t(v - 1)];
        if (barIndex >= bars.Count())
            continue;
        for (const auto &itemPtr : *bars[barIndex]) {
            TNoteItem &item = *itemPtr;
            if (item.IsRest() || !item.IsNote())
                continue;
            int clef = StaffType();
            int32_t shift = 0;
            if (PrintTrack) {
                bool lower = false;
                clef = PrintTrack->GetClefAtTick(true, v >= FirstSecondStaffVoice, PrintTrack->KeyType, item.Tick,
                                                 false, lower, shift);
            }
            const THeadBase base = HeadBase(clef, v, ySec);
            const int32_t tickX = bar.TickToX(item.Tick, line.BarInfos->Proportional);
            const int32_t headX = CheckedAdd(line.Left, ZoomTimes(zoom, int64_t(tickX) + item.XDelta()));
            const int32_t step = item.Key + (base.WithShift ? shift : 0);
            const int32_t headY =
                base.Placed ? CheckedAdd(StaffTop, ZoomTimes(zoom, base.Base - int64_t(StepUnits) * step)) : StaffTop;
            const TBox head{headX + ZoomTimes(zoom, HeadLeft), headY - ZoomTimes(zoom, HeadHalfHeight),
                            headX + ZoomTimes(zoom, HeadRight), headY + ZoomTimes(zoom, HeadHalfHeight)};
            if (!head.Holds(x, y))
                continue;
            info = TSymbolMsgInfos{};
            info.Tick = item.Tick;
            info.ItemTick = item.Tick;
            info.Length = CheckedSub(item.EndTick, item.Tick);
            info.Note = TEventRef<TNoteItem>(&item);
            info.Key = item.Event ? item.Event->Data1 : item.Key2;
            info.Velocity = item.Event ? item.Event->Data2 : 0;
            info.Voice = v;
            info.NoteIndex = staffIndex;
            info.Track = Track;
            info.TickX = tickX;
            info.OffsetX = tickX + item.XDelta();
            info.OffsetY = TruncToInt((headY - StaffTop) / zoom);
            info.AnchorX = line.Left;
            info.AnchorY = StaffTop;
            if (TiedBackward(item) || TiedForward(item))
                CollectTiedNotes(bars, barIndex, item, info);
            return ssm_Noten;
        }
    }
    return ssm_None;
}

void TPageLineTrackObject::CollectTiedNotes(const TQorList<TBarNoteObject> &bars, int barIndex, const TNoteItem &note,
                                            TSymbolMsgInfos &info)
{
    // Items of the voice in drawing order with the note's position.
    std::vector<TNoteItem *> items;
    int at = -1;
    for (int b = std::max(0, barIndex - 1); b < std::min(bars.Count(), barIndex + 2); ++b)
        for (const auto &i : *bars[b]) {
            if (i.get() == &note)
                at = int(items.size());
            items.push_back(i.get());
        }
    auto sameKey = [&](const TNoteItem &i) { return i.IsNote() && i.Key2 == note.Key2; };
    const TNoteItem *current = &note;
    for (int i = at - 1; i >= 0 && TiedBackward(*current); --i)
        if (sameKey(*items[i])) {
            info.TiedNotes.emplace_back(items[i]);
            current = items[i];
        }
    current = &note;
    for (int i = at + 1; i < int(items.size()) && TiedForward(*current); ++i)
        if (sameKey(*items[i])) {
            info.TiedNotes.emplace_back(items[i]);
            current = items[i];
        }
}

// ---- Symbols and texts of the staff's part and print track

TSubSelectMode TPageLineTrackObject::HitTestItems(const TPageLineObject &line, int staffIndex, TBarInfoObject &bar, int32_t x,
                                       int32_t y, const TPart *part, int partIndex, const TLineTextFonts &fonts,
                                       double zoom, TSymbolMsgInfos &info) const
{
    const bool proportional = line.BarInfos && line.BarInfos->Proportional;
    auto start = [&](int64_t tick, int32_t xDelta, int32_t yOffset, int index) {
        info = TSymbolMsgInfos{};
        info.Tick = int32_t(tick);
        info.TickX = bar.TickToX(int32_t(tick), proportional);
        info.OffsetX = info.TickX + xDelta;
        info.OffsetY = yOffset;
        info.Voice = index;
        info.Track = Track;
        info.PartIndex = partIndex;
        info.NoteIndex = staffIndex;
        info.AnchorX = line.Left;
        info.AnchorY = StaffTop;
    };
    auto anchorX = [&](int64_t tick, int32_t xDelta) {
        return CheckedAdd(line.Left, ZoomTimes(zoom, int64_t(bar.TickToX(int32_t(tick), proportional)) + xDelta));
    };
    auto anchorY = [&](int32_t yOffset) { return CheckedAdd(StaffTop, ZoomTimes(zoom, yOffset)); };

    auto symbols = [&](const TGraficCollection *list, int64_t origin, int code) {
        for (int i = 0; list && i < list->Count(); ++i) {
            TGraficCharCounter &s = *list->Items(i);
            const int64_t tick = origin + s.Tick;
            if (!InBar(bar, tick))
                continue;
            const int32_t yOffset = CheckedAdd(yFirst, s.yPos);
            if (!SymbolBox(s, zoom, anchorX(tick, s.xDelta), anchorY(yOffset)).Holds(x, y))
                continue;
            start(tick, s.xDelta, yOffset, i);
            info.Obj.Symbol = TEventRef<TGraficCharCounter>(&s);
            info.Text = std::string(1, char(s.Char));
            return code;
        }
        return int(ssm_None);
    };
    auto texts = [&](const TStrCounterColl *list, int64_t origin, int32_t lineY, bool centred, const TFontSetting &font,
                     int32_t height, auto codeOf) {
        if (!list || !fonts.Metrics)
            return int(ssm_None);
        const int32_t px = PixelSize(*fonts.Metrics, zoom, height);
        for (int i = 0; i < list->Count(); ++i) {
            TStrCounter &t = *list->Items(i);
            const int64_t tick = origin + t.Tick;
            if (!InBar(bar, tick))
                continue;
            const int32_t yOffset = CheckedAdd(lineY, t.Pos);
            const int32_t ax = anchorX(tick, t.xDelta), ay = anchorY(yOffset);
            const TBox box = centred ? CentredTextBox(*fonts.Metrics, font, px, t.Text, ax, ay)
                                     : TextBoxFrom(*fonts.Metrics, font, px, t.Text, ax, ay);
            if (!box.Holds(x, y))
                continue;
            start(tick, t.xDelta, yOffset, i);
            info.Obj.Text = TEventRef<TStrCounter>(&t);
            info.Text = t.Text;
            info.Verse = t.Verse;
            return codeOf(t);
        }
        return int(ssm_None);
    };

    int code = ssm_None;
    if (part) {
        code = symbols(part->Grafics.get(), part->PartStart, ssm_Symbol);
        if (code == ssm_None)
            code = texts(part->Strings.get(), part->PartStart, yFirst, false, fonts.FreeText, fonts.FreeTextHigh,
                         [](const TStrCounter &) { return int(ssm_FreeText); });
        if (code == ssm_None && PrintTrack && PrintTrack->Strophen)
            code = texts(part->Lyrics.get(), part->PartStart, TextLineY(), true, fonts.Lyric, fonts.LyricHigh,
                         [](const TStrCounter &) { return int(ssm_Lyric); });
    }
    if (code == ssm_None && PrintTrack)
        code = texts(PrintTrack->FreeTrackTextList.get(), 0, yFirst, false, fonts.FreeText, fonts.FreeTextHigh,
                     [](const TStrCounter &t) { return int(t.Macro ? ssm_MacroSymbol : ssm_TrackText); });
    if (code == ssm_None && PrintTrack)
        code = symbols(PrintTrack->TrackGraficList.get(), 0, ssm_TrackSymbol);
    if (code != ssm_None && code != ssm_Symbol && code != ssm_FreeText && code != ssm_Lyric)
        info.PartIndex = -1;
    return TSubSelectMode(code);
}

// ---- Chords and karaoke texts of the song

TSubSelectMode TPageLineTrackObject::HitTestTexts(const TPageLineObject &line, int staffIndex, TBarInfoObject &bar, int32_t x,
                                       int32_t y, const TStrCounterColl *chords, const TStrCounterColl *lyrics,
                                       const TLineTextFonts &fonts, double zoom, TSymbolMsgInfos &info) const
{
    if (!PrintTrack || !fonts.Metrics)
        return ssm_None;
    const bool proportional = line.BarInfos && line.BarInfos->Proportional;
    auto test = [&](const TStrCounterColl &list, const TFontSetting &font, int32_t height, int32_t lineY,
                    bool snapped, bool chord) {
        const int32_t px = PixelSize(*fonts.Metrics, zoom, height);
        const int32_t grid = std::max<int32_t>(1, TickerResolution().Quarter / 16);
        for (int i = 0; i < list.Count(); ++i) {
            TStrCounter &t = *list.Items(i);
            const int32_t tick = snapped ? RoundHalfEven(double(t.Tick) / grid) * grid : t.Tick;
            if (!InBar(bar, tick))
                continue;
            const int32_t tickX = bar.TickToX(tick, proportional);
            const int32_t yOffset = CheckedAdd(lineY, chord ? 0 : t.Pos);
            const int32_t ax = CheckedAdd(line.Left, ZoomTimes(zoom, int64_t(tickX) + t.xDelta));
            const int32_t ay = CheckedAdd(StaffTop, ZoomTimes(zoom, yOffset));
            const std::string_view shown = chord ? ChordShown(t.Text) : std::string_view(t.Text);
            if (!CentredTextBox(*fonts.Metrics, font, px, shown, ax, ay).Holds(x, y))
                continue;
            info = TSymbolMsgInfos{};
            info.Tick = t.Tick;
            info.Obj.Text = TEventRef<TStrCounter>(&t);
            info.Text = t.Text;
            info.Voice = i;
            info.TickX = tickX;
            info.OffsetX = tickX + t.xDelta;
            info.OffsetY = yOffset;
            info.Track = -1;
            info.PartIndex = -1;
            info.NoteIndex = staffIndex;
            info.AnchorX = line.Left;
            info.AnchorY = StaffTop;
            info.ChordExtension = chord && shown.size() != t.Text.size();
            return true;
        }
        return false;
    };
    if (PrintTrack->Chords && chords)
        return test(*chords, fonts.Chord, fonts.ChordHigh, ChordLineY(), true, true) ? ssm_Chord : ssm_None;
    if (PrintTrack->Lyrics && lyrics)
        return test(*lyrics, fonts.Lyric, fonts.LyricHigh, TextLineY(), false, false) ? ssm_Karaoke : ssm_None;
    return ssm_None;
}

// ---- Global symbols

TSubSelectMode TPageLineObject::HitTestGlobalSymbols(TBarInfoObject &bar, int32_t x, int32_t y, int staffIndex,
                                          const TGraficCollection &globals, double zoom, TSymbolMsgInfos &info) const
{
    if (staffIndex < 0 || staffIndex >= Staves.Count())
        return ssm_None;
    const TPageLineTrackObject &staff = *Staves[staffIndex];
    const bool proportional = BarInfos && BarInfos->Proportional;
    const bool firstBar = BarInfos && !BarInfos->Empty() && BarInfos->First() == &bar;
    for (int i = 0; i < globals.Count(); ++i) {
        TGraficCharCounter &s = *globals.Items(i);
        if (!InBar(bar, s.Tick))
            continue;
        const uint8_t code = s.Char;
        const int32_t tickX = bar.TickToX(s.Tick, proportional);
        // Bar edges, like tick positions, count from the line's left edge.
        int32_t ax = AtTick(code)     ? CheckedAdd(Left, ZoomTimes(zoom, int64_t(tickX) + s.xDelta))
                     : AtBarEnd(code) ? CheckedAdd(Left, ZoomTimes(zoom, bar.BarRect.Right))
                                      : CheckedAdd(Left, ZoomTimes(zoom, bar.BarRect.Left));
        if (code == RepeatStartCode && firstBar)
            ax = CheckedAdd(ax, ZoomTimes(zoom, int64_t(bar.LeftOffset) - bar.SavedLeftOffset - RepeatStartInset));
        const int32_t yOffset = OnChordLine(code) ? staff.ChordLineY() : CheckedAdd(staff.yFirst, s.yPos);
        TBox box = SymbolBox(s, zoom, ax, CheckedAdd(staff.StaffTop, ZoomTimes(zoom, yOffset)));
        int32_t extra = 0;
        if (SpansStaves(code) && Staves.Count() >= 2) {
            const TPageLineTrackObject &first = *Staves.First();
            const TPageLineTrackObject &last = *Staves.Last();
            const int32_t top = CheckedAdd(first.StaffTop, ZoomTimes(zoom, first.yFirst));
            const int32_t bottom = CheckedAdd(last.StaffTop, ZoomTimes(zoom, int64_t(last.yFirst) + SpanBelowLastStaff));
            box.Top = std::min(box.Top, top);
            box.Bottom = std::max(box.Bottom, bottom);
            extra = TruncToInt((bottom - top) / zoom);
        }
        if (!box.Holds(x, y))
            continue;
        info = TSymbolMsgInfos{};
        info.Tick = s.Tick;
        info.Obj.Symbol = TEventRef<TGraficCharCounter>(&s);
        info.Text = std::string(1, char(code));
        info.Voice = i;
        info.TickX = tickX;
        info.OffsetX = tickX + s.xDelta;
        info.OffsetY = yOffset;
        info.Track = -1;
        info.PartIndex = -1;
        info.NoteIndex = staffIndex;
        info.AnchorX = Left;
        info.AnchorY = staff.StaffTop;
        info.ExtraHeight = extra;
        return ssm_GlobalSymbol;
    }
    return ssm_None;
}
