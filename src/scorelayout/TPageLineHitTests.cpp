// The hit tests that tell the score editor which drawn object of a line lies
// under the mouse: notes, the part's and the print track's symbols and
// texts, global symbols, chords and karaoke texts.  Each fills the hit
// record and returns its sub-select code.

#include "scorelayout/TPageLineObject.h"

#include "scorelayout/LineObjectBoxes.h"

#include "base/CheckedMath.h"
#include "base/NotationCodes.h"
#include "scorelayout/LayoutMeasures.h"
#include "scorelayout/TNoteItem.h"
#include "scorelayout/TPrintTrackObject.h"
#include "scorelayout/VerseRows.h"
#include "song/TGraficCollection.h"
#include "song/TPart.h"
#include "song/TStrCounterColl.h"
#include "song/TTickerResolution.h"

#include <algorithm>

namespace {

using TBox = TLineBox;
int32_t ZoomTimes(double zoom, int64_t v) { return LineZoomTimes(zoom, v); }
int32_t PixelSize(const TTextMetrics &metrics, double zoom, int32_t height)
{
    return TextPixelSize(metrics, zoom, height);
}
bool InBar(const TBarInfoObject &bar, int64_t tick) { return TickInBar(bar, tick); }

// Either flag counts: an item tied in from the previous bar, or the last piece of a note split
// inside the bar, has a piece before it to walk back to.
bool TiedBackward(const TNoteItem &n) { return n.Flags & (nfTiedIn | nfLastPiece); }
bool TiedForward(const TNoteItem &n) { return n.Flags & nfTiedOut; }

} // namespace

// ---- Notes

TStaffVoiceBars TPageLineTrackObject::OwnVoiceBars() const
{
    // Voices count from 1 and the array from 0, hence v - 1. The entries point at the staff's own
    // lists and copy nothing, so they may not outlive the staff.
    TStaffVoiceBars voices{};
    for (int v = 1; v <= StaffVoiceCount; ++v)
        voices[std::size_t(v - 1)] = &Voice(v).BarNotes;
    return voices;
}

// Tests the staff's own items. The other overload takes the voice lists from its caller, for a
// view that holds its drawn items apart from the staff.
TSubSelectMode TPageLineTrackObject::HitTestNotes(const TPageLineObject &line, int staffIndex, TBarInfoObject &bar, int32_t x,
                                       int32_t y, double zoom, TSymbolMsgInfos &info) const
{
    return HitTestNotes(line, staffIndex, bar, x, y, zoom, OwnVoiceBars(), info);
}

// Looks in the same bar of each voice list and takes the first head whose box holds the point, so
// the lower voice wins where heads overlap. On a miss info stays as the caller passed it.
TSubSelectMode TPageLineTrackObject::HitTestNotes(const TPageLineObject &line, int staffIndex, TBarInfoObject &bar, int32_t x,
                                       int32_t y, double zoom, const TStaffVoiceBars &voices, TSymbolMsgInfos &info) const
{
    // The bar must be one of this line's, since its index here also picks its items in every voice
    // list. A bar of another line gives -1 and ends the test.
    const int barIndex = line.BarInfos ? line.BarInfos->IndexOf(&bar) : -1;
    if (barIndex < 0)
        return ssm_None;
    // Only a grand staff has its voices above 4 searched.
    const int lastVoice = StaffType() == ck_Grand ? StaffVoiceCount : 4;
    for (int v = 1; v <= lastVoice; ++v) {
        // A null entry stands for a voice without a list and is passed over.
        if (!voices[std::size_t(v - 1)])
            continue;
        const auto &bars = *voices[std::size_t(v - 1)];
        // A voice list may be shorter than the line's bars; the index is checked before
        // bars[barIndex] is read.
        if (barIndex >= bars.Count())
            continue;
        for (const auto &itemPtr : *bars[barIndex]) {
            TNoteItem &item = *itemPtr;
            // Bar-fill markers are passed over as well as rests, because IsNote is false for both.
            if (item.IsRest() || !item.IsNote())
                continue;
            const TNoteHeadPlace place = NoteHeadPlace(*this, line, bar, item, v, zoom);
            const TBox &head = place.Box;
            const int32_t headY = place.HeadY;
            const int32_t tickX = place.TickX;
            if (!head.Holds(x, y))
                continue;
            // Start from an empty record, so that tied notes or references of an earlier hit
            // cannot stay in it.
            info = TSymbolMsgInfos{};
            info.Tick = item.Tick;
            info.ItemTick = item.Tick;
            info.Length = CheckedSub(item.EndTick, item.Tick);
            info.Note = TEventRef<TNoteItem>(&item);
            // Event() is null once the note-on has left the song. The key then comes from the
            // item's Key2 and the velocity is 0.
            info.Key = item.Event() ? item.Event()->Data1 : item.Key2;
            info.Velocity = item.Event() ? item.Event()->Data2 : 0;
            info.Voice = v;
            info.NoteIndex = staffIndex;
            info.Track = Track;
            info.TickX = tickX;
            info.OffsetX = tickX + item.XDelta();
            // Turns pixels back into layout units: a head 40 pixels below StaffTop at zoom 0.5
            // gives 80. The zoom must not be 0.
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
    CollectTiedPieces(bars, barIndex, note, info);
}

// Finds the note in its bar by address, then appends the pieces before it, nearest first, and
// after them those that follow. The note itself is not added: with pieces A, B and C in three bars
// and B hit, TiedNotes gets A and then C.
void CollectTiedPieces(const TQorList<TBarNoteObject> &bars, int barIndex, const TNoteItem &note, TSymbolMsgInfos &info)
{
    if (barIndex < 0 || barIndex >= bars.Count())
        return;
    const TBarNoteObject &own = *bars[barIndex];
    int at = -1;
    for (int i = 0; i < own.Count() && at < 0; ++i)
        if (own[i] == &note)
            at = i;
    // A note that is not in the given bar adds nothing.
    if (at < 0)
        return;
    // Pieces are matched by Key2, so other notes of a chord lying between two pieces are stepped
    // over without ending the walk.
    auto sameKey = [&](const TNoteItem &i) { return i.IsNote() && i.Key2 == note.Key2; };
    // Every piece of the tie on the line, however many bars it crosses:
    // from the note back while the pieces are tied in, then forward.
    const TNoteItem *current = &note;
    // The step sets i for the new bar before the loop test runs again. After bar 0 b is -1, and
    // the check of b keeps bars[-1] from being read. An empty bar gives i = -1 and is passed over.
    // The walk ends at the first piece that is not tied backward.
    for (int b = barIndex, i = at - 1; b >= 0 && TiedBackward(*current); --b, i = b >= 0 ? bars[b]->Count() - 1 : 0)
        for (; i >= 0 && TiedBackward(*current); --i)
            if (TNoteItem *item = (*bars[b])[i]; sameKey(*item)) {
                info.TiedNotes.emplace_back(item);
                current = item;
            }
    // The backward walk has moved current to the earliest piece found, so the forward walk must
    // begin again at the hit note.
    current = &note;
    // Later bars start at their first item. The walk ends at a piece without nfTiedOut or after
    // the line's last bar, so a tie going on in the next line is followed only to the end of this
    // one.
    for (int b = barIndex, i = at + 1; b < bars.Count() && TiedForward(*current); ++b, i = 0)
        for (; i < bars[b]->Count() && TiedForward(*current); ++i)
            if (TNoteItem *item = (*bars[b])[i]; sameKey(*item)) {
                info.TiedNotes.emplace_back(item);
                current = item;
            }
}

// ---- Symbols and texts of the staff's part and print track

TSubSelectMode TPageLineTrackObject::HitTestItems(const TPageLineObject &line, int staffIndex, TBarInfoObject &bar, int32_t x,
                                       int32_t y, const TPart *part, int partIndex, const TLineTextFonts &fonts,
                                       double zoom, TSymbolMsgInfos &info, const TStrCounterColl *karaoke) const
{
    const bool proportional = line.BarInfos && line.BarInfos->Proportional;
    // Clears the whole record before filling the fields shared by symbols and texts. The callers
    // must therefore set Obj, Text, Verse and TextScale after this call, not before it.
    auto start = [&](int64_t tick, int32_t xDelta, int32_t yOffset, int index) {
        info = TSymbolMsgInfos{};
        info.Tick = int32_t(tick);
        info.TickX = SymbolTickX(line, bar, tick);
        info.OffsetX = info.TickX + xDelta;
        info.OffsetY = yOffset;
        info.Voice = index;
        info.Track = Track;
        info.PartIndex = partIndex;
        info.NoteIndex = staffIndex;
        info.AnchorX = line.Left;
        info.AnchorY = StaffTop;
    };
    // Adds the object's own shift in layout units before zooming: line.Left 30, tick at 200,
    // xDelta 20 and zoom 0.5 give 30 + 110 = 140.
    auto anchorX = [&](int64_t tick, int32_t xDelta) {
        return CheckedAdd(line.Left, ZoomTimes(zoom, int64_t(bar.TickToX(int32_t(tick), proportional)) + xDelta));
    };
    auto anchorY = [&](int32_t yOffset) { return CheckedAdd(StaffTop, ZoomTimes(zoom, yOffset)); };
    // A stretched symbol hit in a later bar of its span stands at its own bar.
    auto symbolX = [&](int64_t tick, int32_t xDelta) {
        return CheckedAdd(line.Left, ZoomTimes(zoom, int64_t(SymbolTickX(line, bar, tick)) + xDelta));
    };

    // Returns the code for the first symbol whose box holds the point, else ssm_None with info
    // untouched. Ticks in the list count from origin: the part's start for a part's symbols, 0 for
    // the print track's. A null list finds nothing.
    auto symbols = [&](const TGraficCollection *list, int64_t origin, int code) {
        for (int i = 0; list && i < list->Count(); ++i) {
            TGraficCharCounter &s = *list->Items(i);
            const int64_t tick = origin + s.Tick;
            if (!StretchedSymbolInBar(line, bar, s, tick))
                continue;
            MeasureStretchedSymbol(line, s, tick);
            const int32_t yOffset = CheckedAdd(yFirst, s.yPos);
            if (!SymbolBox(s, zoom, symbolX(tick, s.xDelta), anchorY(yOffset)).Holds(x, y))
                continue;
            start(tick, s.xDelta, yOffset, i);
            info.Obj.Symbol = TEventRef<TGraficCharCounter>(&s);
            info.Text = std::string(1, char(s.Char));
            return code;
        }
        return int(ssm_None);
    };
    // Lyrics stand centred on the text line; free texts where the painter
    // puts them (StaffTextBox).
    auto texts = [&](const TStrCounterColl *list, int64_t origin, bool lyrics, auto codeOf) {
        if (!list || !fonts.Metrics)
            return int(ssm_None);
        // Only lyrics share this one pixel size. For free texts it stays 0 and is not used, as
        // StaffTextBox is given the zoom instead.
        const int32_t px = lyrics ? PixelSize(*fonts.Metrics, zoom, fonts.LyricHigh) : 0;
        for (int i = 0; i < list->Count(); ++i) {
            TStrCounter &t = *list->Items(i);
            const int64_t tick = origin + t.Tick;
            if (!InBar(bar, tick))
                continue;
            const int32_t yOffset =
                lyrics ? CheckedAdd(VerseLineY(*this, t.Verse, fonts, karaoke), t.Pos) : StaffTextYOffset(*this, t.Pos);
            const int32_t ax = anchorX(tick, t.xDelta), ay = anchorY(yOffset);
            const TBox box = lyrics ? CentredTextBox(*fonts.Metrics, fonts.Lyric, px, t.Text, ax, ay)
                                    : StaffTextBox(fonts, *this, t.Text, zoom, ax, ay);
            if (!box.Holds(x, y))
                continue;
            start(tick, t.xDelta, yOffset, i);
            info.Obj.Text = TEventRef<TStrCounter>(&t);
            info.Text = t.Text;
            info.Verse = t.Verse;
            info.TextScale = lyrics ? 1.0 : StaffTextScale(*this);
            // The code is chosen for each text, because one list of the print track holds both
            // macro symbols and plain track texts.
            return codeOf(t);
        }
        return int(ssm_None);
    };

    // The order of the searches decides between overlapping objects: the part's symbols, free
    // texts and lyrics come first, then the print track's texts, then its symbols. Each search
    // runs only while nothing has been hit, so a later one cannot overwrite the record.
    int code = ssm_None;
    if (part) {
        code = symbols(part->Grafics.get(), part->PartStart, ssm_Symbol);
        if (code == ssm_None)
            code = texts(part->Strings.get(), part->PartStart, false, [](const TStrCounter &) { return int(ssm_FreeText); });
        // The part's lyrics can be hit only while the print track has Strophen set.
        if (code == ssm_None && PrintTrack && PrintTrack->Strophen)
            code = texts(part->Lyrics.get(), part->PartStart, true, [](const TStrCounter &) { return int(ssm_Lyric); });
    }
    // The print track's objects are searched even where there is no part. Their ticks already
    // count from the song's start, so the origin is 0.
    if (code == ssm_None && PrintTrack)
        code = texts(PrintTrack->FreeTrackTextList.get(), 0, false,
                     [](const TStrCounter &t) { return int(t.Macro ? ssm_MacroSymbol : ssm_TrackText); });
    if (code == ssm_None && PrintTrack)
        code = symbols(PrintTrack->TrackGraficList.get(), 0, ssm_TrackSymbol);
    // The shared filling has written partIndex into the record, but a hit in the print track's
    // lists belongs to no part.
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
    // Serves chords and karaoke texts alike. The first text in the list whose box holds the point
    // fills info; on a miss info is left alone.
    auto test = [&](const TStrCounterColl &list, const TFontSetting &font, int32_t height, int32_t lineY,
                    bool snapped, bool chord) {
        const int32_t px = PixelSize(*fonts.Metrics, zoom, height);
        for (int i = 0; i < list.Count(); ++i) {
            TStrCounter &t = *list.Items(i);
            // A chord is looked for at the tick where it is drawn, and that tick also decides its
            // bar. The record keeps the stored tick.
            const int32_t tick = snapped ? ChordDrawnTick(t.Tick) : t.Tick;
            if (!InBar(bar, tick))
                continue;
            const int32_t tickX = bar.TickToX(tick, proportional);
            // A chord stands on the line itself and its Pos is ignored; a karaoke text is moved by
            // its Pos.
            const int32_t yOffset = CheckedAdd(lineY, chord ? 0 : t.Pos);
            const int32_t ax = CheckedAdd(line.Left, ZoomTimes(zoom, int64_t(tickX) + t.xDelta));
            const int32_t ay = CheckedAdd(StaffTop, ZoomTimes(zoom, yOffset));
            const std::string_view shown = chord ? ChordShown(t.Text) : std::string_view(t.Text);
            if (!TextRowBox(*fonts.Metrics, font, px, height, zoom, chord, shown, ax, ay).Holds(x, y))
                continue;
            info = TSymbolMsgInfos{};
            info.Tick = t.Tick;
            info.Obj.Text = TEventRef<TStrCounter>(&t);
            info.Text = t.Text;
            info.Voice = i;
            info.TickX = tickX;
            info.OffsetX = tickX + t.xDelta;
            info.OffsetY = yOffset;
            // These texts belong to the song, so the record names no track and no part.
            info.Track = -1;
            info.PartIndex = -1;
            info.NoteIndex = staffIndex;
            info.AnchorX = line.Left;
            info.AnchorY = StaffTop;
            // Set when the chord text shown differs in length from the stored one; a karaoke text
            // leaves it false.
            info.ChordExtension = chord && shown.size() != t.Text.size();
            return true;
        }
        return false;
    };
    // Chords go first: karaoke texts are tested only when no chord was hit.
    if (PrintTrack->Chords && chords && test(*chords, fonts.Chord, fonts.ChordHigh, ChordLineY(), true, true))
        return ssm_Chord;
    if (PrintTrack->Lyrics && lyrics)
        return test(*lyrics, fonts.Karaoke, fonts.KaraokeHigh, TextLineY(), false, false) ? ssm_Karaoke : ssm_None;
    return ssm_None;
}

// ---- Global symbols

TSubSelectMode TPageLineObject::HitTestGlobalSymbols(TBarInfoObject &bar, int32_t x, int32_t y, int staffIndex,
                                          const TGraficCollection &globals, double zoom, TSymbolMsgInfos &info) const
{
    // The place and the record both need a staff of this line, so an index out of range ends the
    // test here.
    if (staffIndex < 0 || staffIndex >= Staves.Count())
        return ssm_None;
    for (int i = 0; i < globals.Count(); ++i) {
        TGraficCharCounter &s = *globals.Items(i);
        if (!InBar(bar, s.Tick))
            continue;
        const TGlobalSymbolPlace place = GlobalSymbolPlace(*this, bar, staffIndex, s, zoom);
        if (!place.Box.Holds(x, y))
            continue;
        // The record is built from the same place that was tested, so the mark agrees with the box
        // that was hit.
        info = GlobalSymbolRecord(staffIndex, s, i, place);
        return ssm_GlobalSymbol;
    }
    return ssm_None;
}

// Gives the record a hit test would fill for a symbol already known, without a point. It returns
// false and leaves info alone when the symbol is not in globals, its tick is outside the bar or
// the staff index is out of range.
bool TPageLineObject::GlobalSymbolRecordAt(TBarInfoObject &bar, int staffIndex, const TGraficCollection &globals,
                                           const TGraficCharCounter &symbol, double zoom, TSymbolMsgInfos &info) const
{
    const int index = globals.IndexOf(&symbol);
    if (index < 0 || staffIndex < 0 || staffIndex >= Staves.Count() || !InBar(bar, symbol.Tick))
        return false;
    // The const parameter only identifies the symbol. The record's reference needs a writable one,
    // which comes from the collection.
    TGraficCharCounter &s = *globals.Items(index);
    info = GlobalSymbolRecord(staffIndex, s, index, GlobalSymbolPlace(*this, bar, staffIndex, s, zoom));
    return true;
}

// staffIndex must be valid: it is used on Staves unchecked, and both callers test it beforehand.
TSymbolMsgInfos TPageLineObject::GlobalSymbolRecord(int staffIndex, TGraficCharCounter &s, int index,
                                                    const TGlobalSymbolPlace &place) const
{
    TSymbolMsgInfos info;
    info.Tick = s.Tick;
    info.Obj.Symbol = TEventRef<TGraficCharCounter>(&s);
    info.Text = std::string(1, char(s.Char));
    info.Voice = index;
    info.TickX = place.TickX;
    // The mark's frame stands where the symbol is drawn.
    info.OffsetX = place.X;
    info.OffsetY = place.YOffset;
    info.Track = -1;
    info.PartIndex = -1;
    info.NoteIndex = staffIndex;
    info.AnchorX = Left;
    info.AnchorY = Staves[staffIndex]->StaffTop;
    info.ExtraHeight = place.ExtraHeight;
    SetDrawnExtent(info, place.Drawn);
    return info;
}
