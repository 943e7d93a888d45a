/*
 * Finds the drawn objects of one page line that a rubber band overlaps and appends hit records for
 * them to the caller's vector. CollectObjectsInRect first drops lines and bars by their height,
 * then CollectBar runs the collectors for one staff and bar, which share a TBarScope. A collector
 * works out an object's box, tests it against the band, appends a record and marks the object. For
 * notes, the records added since the start of the line are searched again, so that tied heads join
 * one record. LineTextFontsOf prepares the fonts the text boxes are measured with.
 */
#include "scorelayout/CollectObjectsInRect.h"

#include "base/CheckedMath.h"
#include "scorelayout/TNoteItem.h"
#include "scorelayout/TPageLineObject.h"
#include "scorelayout/TPrintSectionData.h"
#include "scorelayout/TPrintTrackObject.h"
#include "scorelayout/VerseRows.h"
#include "song/TGraficCollection.h"
#include "song/TMidiList.h"
#include "song/TNoteCounterColl.h"
#include "song/TPart.h"
#include "song/TStrCounterColl.h"
#include "song/TTapeSong.h"
#include "song/TTrackHeader.h"

#include <algorithm>

namespace {

// A line this far (layout units at note size 1) above or below the band is
// still searched: its texts and symbols may reach into it.
constexpr double LineReach = 200.0;
// Last voice searched on a staff without a second staff; with one, CollectNotes goes on to
// StaffVoiceCount.
constexpr int LastOwnVoice = 4;
constexpr const char *ProgramChordFont = "DA5d Odizav";

TFontSetting FontOf(const std::string &name, uint8_t style)
{
    TFontSetting f;
    f.Name = name;
    f.Style = style;
    return f;
}

// What one staff and bar of the search share.
struct TBarScope {
    const TBandSearchScope &Scope;
    const TLineBox &Band;
    TPageLineObject &Line;
    int LineIndex;
    TPageLineTrackObject &Staff;
    int StaffIndex;
    TBarInfoObject &Bar;
    TPart *Part;
    // Index in the track's PartList, -1 when the part is not found there.
    int PartIndex;
    std::vector<TSymbolObject> &Out;

    bool Proportional() const { return Line.BarInfos && Line.BarInfos->Proportional; }
    // Tick position and xDelta are added up before the zoom, in 64 bits so that the sum cannot
    // overflow. With Line.Left 100, a tick at x 40, xDelta 5 and zoom 2 the result is 100 + 90 =
    // 190.
    int32_t AnchorX(int64_t tick, int32_t xDelta) const
    {
        return CheckedAdd(Line.Left, LineZoomTimes(Scope.Zoom, int64_t(Bar.TickToX(int32_t(tick), Proportional())) + xDelta));
    }
    int32_t AnchorY(int32_t yOffset) const { return CheckedAdd(Staff.StaffTop, LineZoomTimes(Scope.Zoom, yOffset)); }
    // Fills what the records have in common. The offsets are distances before zoom, to be counted
    // from AnchorX and AnchorY. The returned reference points into Out and holds only until the
    // next append, so a caller must finish its record first.
    TSymbolMsgInfos &Append(TSubSelectMode code, int64_t tick, int32_t xDelta, int32_t yOffset, int index) const
    {
        TSymbolObject &o = Out.emplace_back();
        o.SubSelect = code;
        TSymbolMsgInfos &info = o.Info;
        info.Tick = int32_t(tick);
        info.TickX = Bar.TickToX(int32_t(tick), Proportional());
        info.OffsetX = info.TickX + xDelta;
        info.OffsetY = yOffset;
        // Notes pass their voice number here, the other collectors the object's index in its list.
        info.Voice = index;
        info.Track = Staff.Track;
        info.PartIndex = PartIndex;
        info.NoteIndex = StaffIndex;
        info.AnchorX = Line.Left;
        info.AnchorY = Staff.StaffTop;
        return info;
    }
};

// ---- notes

TSymbolMsgInfos *FindNoteRecord(std::vector<TSymbolObject> &out, std::size_t from, int32_t tick, int32_t track,
                                uint8_t key)
{
    // Starting at the line's first record keeps earlier lines out: a note drawn on two lines gets
    // a record on each.
    for (std::size_t i = from; i < out.size(); ++i) {
        TSymbolMsgInfos &r = out[i].Info;
        if (out[i].SubSelect == ssm_Noten && r.Tick == tick && r.Track == track && r.Key == key)
            return &r;
    }
    return nullptr;
}

// Adds a piece once only. The record's own head and the pieces listed when the record was made
// come by again when the band search reaches them.
void AddTied(TSymbolMsgInfos &record, TNoteItem &item)
{
    if (record.Note.Get() == &item)
        return;
    for (const auto &t : record.TiedNotes)
        if (t.Get() == &item)
            return;
    record.TiedNotes.emplace_back(&item);
    item.Marked = 1;
}

// Turns a drawn head into a record of the sounding note behind it. The start of the note-on found
// in the part, not the head's own tick, identifies the record, so a further tied head of the same
// note is added to the existing one. A head for which the lookup does not return 1 is left out.
void CollectNote(const TBarScope &s, std::size_t firstOfLine, const TQorList<TBarNoteObject> &bars, int barIndex,
                 TNoteItem &item, int voice, const TNoteHeadPlace &place)
{
    TNoteCounterColl *notes = s.Part->Notes.get();
    if (!notes)
        return;
    const uint8_t key = item.Event() ? item.Event()->Data1 : item.Key2;
    int32_t onTick = 0, offTick = 0;
    TMidiMsg *on = nullptr, *off = nullptr;
    // The note list counts from the part's start, so PartStart comes off here and goes back on
    // below. With PartStart 1920 and RawTick 2400 the lookup is at 480; a note starting at 240
    // gets tick 2160.
    if (notes->FindNoteAtTick(CheckedSub(item.RawTick, s.Part->PartStart), key, onTick, &on, offTick, &off) != 1)
        return;
    const int32_t tick = CheckedAdd(s.Part->PartStart, onTick);
    if (TSymbolMsgInfos *record = FindNoteRecord(s.Out, firstOfLine, tick, s.Staff.Track, key)) {
        AddTied(*record, item);
        return;
    }
    TSymbolMsgInfos &info = s.Append(ssm_Noten, tick, item.XDelta(), 0, voice);
    info.ItemTick = item.Tick;
    // Length of the sounding note, which may be longer than this head; if the pair gives no
    // positive length, the drawn length is used.
    info.Length = offTick > onTick ? offTick - onTick : item.EndTick - item.Tick;
    info.Note = TEventRef<TNoteItem>(&item);
    info.Key = key;
    info.Velocity = on ? on->Data2 : 0;
    info.ReleaseVelocity = off ? off->Data2 : 0;
    info.EventList = notes;
    info.TickX = place.TickX;
    info.OffsetX = place.TickX + item.XDelta();
    // Takes the head back to units before zoom: HeadY 130, StaffTop 100 and zoom 2 give 15.
    info.OffsetY = TruncToInt((place.HeadY - s.Staff.StaffTop) / s.Scope.Zoom);
    info.PageLine = s.Scope.WantPageLine ? s.LineIndex : 0;
    item.Marked = 1;
    // The band is not passed on, so tied pieces outside it are gathered and marked as well.
    CollectTiedPieces(bars, barIndex, item, info);
    for (const auto &t : info.TiedNotes)
        if (TNoteItem *piece = t.Get())
            piece->Marked = 1;
}

void CollectNotes(const TBarScope &s, std::size_t firstOfLine)
{
    const int barIndex = s.Line.BarInfos->IndexOf(&s.Bar);
    const int lastVoice = s.Staff.HasSecondStaff() ? StaffVoiceCount : LastOwnVoice;
    for (int v = 1; v <= lastVoice; ++v) {
        const TQorList<TBarNoteObject> *drawn =
            s.Scope.DrawnVoice ? s.Scope.DrawnVoice(s.Line, s.Staff, v) : &s.Staff.Voice(v).BarNotes;
        // Bar lists are indexed like BarInfos. A missing list, or one with fewer bars than the
        // line, only skips this voice.
        if (!drawn || barIndex < 0 || barIndex >= drawn->Count())
            continue;
        const TQorList<TBarNoteObject> &bars = *drawn;
        for (const auto &itemPtr : *bars[barIndex]) {
            TNoteItem &item = *itemPtr;
            if (item.IsRest() || !item.IsNote())
                continue;
            const TNoteHeadPlace place = NoteHeadPlace(s.Staff, s.Line, s.Bar, item, v, s.Scope.Zoom);
            if (place.Box.Overlaps(s.Band))
                CollectNote(s, firstOfLine, bars, barIndex, item, v, place);
        }
    }
}

// ---- symbols and texts

bool Collected(const std::vector<TSymbolObject> &out, const TGraficCharCounter &symbol)
{
    // Compares addresses, so two equal symbols at the same place still count as two.
    return std::any_of(out.begin(), out.end(),
                       [&](const TSymbolObject &o) { return o.Info.Obj.Symbol.Get() == &symbol; });
}

// A stretched symbol is looked at in every bar of the line it is drawn
// over, with the box a click finds it by: its own bar may not be searched
// (a staff's symbol in a bar its track has no part in).  A band over
// several of those bars takes it once.
void CollectSymbols(const TBarScope &s, TGraficCollection *list, int64_t origin, TSubSelectMode code)
{
    for (int i = 0; list && i < list->Count(); ++i) {
        TGraficCharCounter &g = *list->Items(i);
        const int64_t tick = origin + g.Tick;
        if (!StretchedSymbolInBar(s.Line, s.Bar, g, tick))
            continue;
        MeasureStretchedSymbol(s.Line, g, tick);
        const int32_t yOffset = CheckedAdd(s.Staff.yFirst, g.yPos);
        const int32_t tickX = SymbolTickX(s.Line, s.Bar, tick);
        const int32_t ax = CheckedAdd(s.Line.Left, LineZoomTimes(s.Scope.Zoom, int64_t(tickX) + g.xDelta));
        // Only a bar other than the symbol's own asks Collected. A symbol from bar 3 to bar 5
        // under a band over bars 4 and 5 is taken in bar 4 and passed over in bar 5.
        if (!SymbolBox(g, s.Scope.Zoom, ax, s.AnchorY(yOffset)).Overlaps(s.Band) ||
            (!TickInBar(s.Bar, tick) && Collected(s.Out, g)))
            continue;
        TSymbolMsgInfos &info = s.Append(code, tick, g.xDelta, yOffset, i);
        // Replaces the x values Append took from this bar's TickToX, as the symbol's tick may lie
        // in another bar.
        info.TickX = tickX;
        info.OffsetX = tickX + g.xDelta;
        info.Obj.Symbol = TEventRef<TGraficCharCounter>(&g);
        info.Text = std::string(1, char(g.Char));
        g.Marked = 1;
    }
}

// Lyrics stand centred on the text line; free texts where the painter puts
// them (StaffTextBox).
template <class CodeOf>
void CollectTexts(const TBarScope &s, TStrCounterColl *list, int64_t origin, bool lyrics, CodeOf codeOf)
{
    const TLineTextFonts &fonts = s.Scope.Fonts;
    const TTextMetrics *metrics = fonts.Metrics;
    if (!list || !metrics)
        return;
    const int32_t px = lyrics ? TextPixelSize(*metrics, s.Scope.Zoom, fonts.LyricHigh) : 0;
    for (int i = 0; i < list->Count(); ++i) {
        TStrCounter &t = *list->Items(i);
        const int64_t tick = origin + t.Tick;
        if (!TickInBar(s.Bar, tick))
            continue;
        // A lyric stands on the line of its verse, moved by Pos; for a free text Pos alone decides
        // the height on the staff.
        const int32_t yOffset =
            lyrics ? CheckedAdd(VerseLineY(s.Staff, t.Verse, fonts, s.Scope.Song ? s.Scope.Song->KaraokeList.get() : nullptr), t.Pos)
                   : StaffTextYOffset(s.Staff, t.Pos);
        const int32_t ax = s.AnchorX(tick, t.xDelta), ay = s.AnchorY(yOffset);
        const TLineBox box = lyrics ? CentredTextBox(*metrics, fonts.Lyric, px, t.Text, ax, ay)
                                    : StaffTextBox(fonts, s.Staff, t.Text, s.Scope.Zoom, ax, ay);
        if (!box.Overlaps(s.Band))
            continue;
        // The mode is chosen per text, since the track's text list mixes macros and plain texts.
        TSymbolMsgInfos &info = s.Append(codeOf(t), tick, t.xDelta, yOffset, i);
        info.Obj.Text = TEventRef<TStrCounter>(&t);
        info.Text = t.Text;
        info.Verse = t.Verse;
        info.TextScale = lyrics ? 1.0 : StaffTextScale(s.Staff);
        t.Marked = 1;
    }
}

// The place is worked out for this staff, so a symbol whose boxes on two staves both meet the band
// gives a record for each.
void CollectGlobalSymbols(const TBarScope &s)
{
    TGraficCollection *globals = s.Scope.Globals;
    const bool shown = s.Staff.PrintTrack && s.Staff.PrintTrack->GlobSymb;
    for (int i = 0; globals && i < globals->Count(); ++i) {
        TGraficCharCounter &g = *globals->Items(i);
        if (!TickInBar(s.Bar, g.Tick))
            continue;
        // Only symbols reaching over the staves have a box on a staff
        // that does not show global symbols.
        if (!shown && !GlobalSymbolSpansStaves(g.Char))
            continue;
        const TGlobalSymbolPlace place = GlobalSymbolPlace(s.Line, s.Bar, s.StaffIndex, g, s.Scope.Zoom);
        if (!place.Box.Overlaps(s.Band))
            continue;
        // The tick is stored relative to the bar: 2000 in a bar starting at 1920 becomes 80.
        // Append's x values, derived from that small tick, are therefore replaced below.
        TSymbolMsgInfos &info = s.Append(ssm_GlobalSymbol, g.Tick - int64_t(s.Bar.StartTick), g.xDelta,
                                         place.YOffset, i);
        info.TickX = place.TickX;
        info.OffsetX = place.X;
        info.Obj.Symbol = TEventRef<TGraficCharCounter>(&g);
        info.Text = std::string(1, char(g.Char));
        // These symbols belong to the layout, not to a track or part, which -1 tells.
        info.Track = -1;
        info.PartIndex = -1;
        info.ExtraHeight = place.ExtraHeight;
        // Framed as a click frames it: from the staff the band found it at.
        SetDrawnExtent(info, place.Drawn);
        if (GlobalSymbolSpansStaves(g.Char) && place.Drawn.Empty())
            info.AnchorY = s.Line.Top;
        g.Marked = 1;
    }
}

void CollectChordsOrKaraoke(const TBarScope &s, TStrCounterColl *list, TSubSelectMode code)
{
    const TTextMetrics *metrics = s.Scope.Fonts.Metrics;
    if (!list || !metrics)
        return;
    const bool chord = code == ssm_Chord;
    const TLineTextFonts &fonts = s.Scope.Fonts;
    const int32_t px = TextPixelSize(*metrics, s.Scope.Zoom, chord ? fonts.ChordHigh : fonts.KaraokeHigh);
    const int32_t lineY = chord ? s.Staff.ChordLineY() : s.Staff.TextLineY();
    for (int i = 0; i < list->Count(); ++i) {
        TStrCounter &t = *list->Items(i);
        // A chord is tested and placed at its drawn tick, which may differ from the stored one.
        const int32_t tick = chord ? ChordDrawnTick(t.Tick) : t.Tick;
        if (!TickInBar(s.Bar, tick))
            continue;
        const int32_t yOffset = CheckedAdd(lineY, chord ? 0 : t.Pos);
        const std::string_view shown = chord ? ChordShown(t.Text) : std::string_view(t.Text);
        const TLineBox box =
            TextRowBox(*metrics, chord ? fonts.Chord : fonts.Karaoke, px, chord ? fonts.ChordHigh : fonts.KaraokeHigh,
                       s.Scope.Zoom, chord, shown, s.AnchorX(tick, t.xDelta), s.AnchorY(yOffset));
        if (!box.Overlaps(s.Band))
            continue;
        TSymbolMsgInfos &info = s.Append(code, tick, t.xDelta, yOffset, i);
        // Append needed the drawn tick for the x values; the record keeps the stored tick, which
        // matches the entry in the list.
        info.Tick = t.Tick;
        info.Obj.Text = TEventRef<TStrCounter>(&t);
        info.Text = t.Text;
        info.Track = -1;
        info.PartIndex = -1;
        // Set when the chord is shown with fewer or more characters than its stored text has.
        info.ChordExtension = chord && shown.size() != t.Text.size();
        t.Marked = 1;
    }
}

// The part's lists count ticks from PartStart, the print track's lists from 0, hence the different
// origins. The records of a bar come out in the order of these calls.
void CollectBar(const TBarScope &s, std::size_t firstOfLine)
{
    CollectNotes(s, firstOfLine);
    TPart &part = *s.Part;
    CollectSymbols(s, part.Grafics.get(), part.PartStart, ssm_Symbol);
    CollectTexts(s, part.Strings.get(), part.PartStart, false, [](const TStrCounter &) { return ssm_FreeText; });
    TPrintTrackObject *print = s.Staff.PrintTrack;
    // Strophen switches the part's verses, Lyrics further down the song's karaoke texts.
    if (print && print->Strophen)
        CollectTexts(s, part.Lyrics.get(), part.PartStart, true, [](const TStrCounter &) { return ssm_Lyric; });
    if (print) {
        // The track's own symbols and texts belong to no part, but Append writes the bar's part
        // index. Whatever is added from here to the loop below is set back to -1.
        const std::size_t before = s.Out.size();
        CollectSymbols(s, print->TrackGraficList.get(), 0, ssm_TrackSymbol);
        CollectTexts(s, print->FreeTrackTextList.get(), 0, false,
                     [](const TStrCounter &t) { return t.Macro ? ssm_MacroSymbol : ssm_TrackText; });
        for (std::size_t i = before; i < s.Out.size(); ++i)
            s.Out[i].Info.PartIndex = -1;
    }
    CollectGlobalSymbols(s);
    if (print && print->Chords && s.Scope.Song)
        CollectChordsOrKaraoke(s, s.Scope.Song->ChordList.get(), ssm_Chord);
    if (print && print->Lyrics && s.Scope.Song)
        CollectChordsOrKaraoke(s, s.Scope.Song->KaraokeList.get(), ssm_Karaoke);
}

// Lines and bars are passed over by their height alone: the bars' x runs
// from the line's start, and every object is tested on its own anyway.
bool ReachesVertically(int32_t top, int32_t bottom, const TLineBox &band)
{
    // Strict comparisons: a bar from 100 to 200 does not reach a band that starts at 200.
    return top < band.Bottom && bottom > band.Top;
}

int PartIndexOf(const TTrackHeader &track, const TPart *part)
{
    for (int i = 0; track.PartList && i < track.PartList->Count(); ++i)
        if (track.PartList->Items(i) == part)
            return i;
    return -1;
}

} // namespace

TLineTextFonts LineTextFontsOf(const TPrintSectionData &section, const TTextMetrics *metrics, bool chordFont)
{
    TLineTextFonts fonts;
    fonts.Metrics = metrics;
    // The switch changes font name only; the style comes from ChordFont or MFontStyle, and the
    // height is ChordFont.Size either way.
    fonts.Chord = chordFont ? FontOf(ProgramChordFont, section.ChordFont.Style)
                            : FontOf(section.MFonts, section.MFontStyle);
    fonts.ChordHigh = section.ChordFont.Size;
    const TSectionFont verses = DrawnVerseFont(section.LyricsFont);
    fonts.Lyric = FontOf(verses.Name, verses.Style);
    fonts.LyricHigh = verses.Size;
    // Uses the size DrawnVerseFont returned, as LyricHigh does, so row spacing and text boxes stay
    // in step.
    fonts.VerseRowHigh = VerseRowHigh(verses.Size, section.SLFactor);
    const TSectionFont karaoke = DrawnKaraokeFont(section.KaraokeFont, section.LyricsFont);
    fonts.Karaoke = FontOf(karaoke.Name, karaoke.Style);
    fonts.KaraokeHigh = karaoke.Size;
    fonts.FreeText = FontOf(section.FreeTextFont.Name, section.FreeTextFont.Style);
    fonts.FreeTextHigh = section.FreeTextFont.Size;
    return fonts;
}

void CollectObjectsInRect(const TBandSearchScope &scope, const TLineBox &band, TPageLineObject &line, int lineIndex,
                          std::vector<TSymbolObject> &out)
{
    // The zoom is a divisor below and in CollectNote, and the collectors use BarInfos without a
    // test of their own.
    if (!line.BarInfos || scope.Zoom <= 0)
        return;
    // At zoom 2 the band grows by 100 on each side, at zoom 0.5 by 400. The wider band only
    // preselects lines and bars; objects are tested against the original one.
    const int32_t reach = RoundHalfEven(LineReach / scope.Zoom);
    const TLineBox extended{band.Left, CheckedSub(band.Top, reach), band.Right, CheckedAdd(band.Bottom, reach)};
    if (!ReachesVertically(line.Top, line.Bottom, extended))
        return;
    // Must be taken before the first append, as it bounds the search for existing note records.
    const std::size_t firstOfLine = out.size();
    for (int si = 0; si < line.Staves.Count(); ++si) {
        TPageLineTrackObject &staff = *line.Staves[si];
        const TTrackHeader *track = scope.Song ? scope.Song->Track(staff.Track) : nullptr;
        if (!staff.Visible || !track)
            continue;
        for (const auto &barPtr : *line.BarInfos) {
            TBarInfoObject &bar = *barPtr;
            if (!ReachesVertically(bar.BarRect.Top, bar.BarRect.Bottom, extended))
                continue;
            // Without a part in this bar the staff is passed over completely, its chords and
            // global symbols included.
            TPart *part = track->PartAtBar(bar.BarNumber);
            if (!part)
                continue;
            const TBarScope s{scope, band, line, lineIndex, staff, si, bar, part, PartIndexOf(*track, part), out};
            CollectBar(s, firstOfLine);
        }
    }
}
