/*
 * Copies the events of a tick range into clipboard objects, counted from the range start.
 * CopyRangeToClip clears the clip and fills it from the song's lists and then track by track
 * through CopyTrackPartsRangeToClip, which CopyTrackRangeToClip also uses for its one track.
 * CopyTrackRangeToClip and CopyLayoutRangeToClip do not clear, so their caller decides what the
 * clip holds beforehand. Ranges leave out their end tick, and the functions that take bars turn
 * them into ticks with BarRange first. Options are read from the settings when they are needed.
 */
#include "songfiles/RangeClips.h"

#include "base/CheckedMath.h"
#include "base/ProgramSettings.h"
#include "base/SettingIds.h"
#include "scorelayout/TPrintTrackObject.h"
#include "scorelayout/TScoreData.h"
#include "song/TCounter.h"
#include "song/TTapeClip.h"
#include "song/TTapeSong.h"

#include <algorithm>
#include <type_traits>

namespace {

bool Flag(const TBoolSetting &s) { return ProgramSettings ? GetSetting(*ProgramSettings, s) : s.Default; }
int32_t Number(const TIntSetting &s) { return ProgramSettings ? GetSetting(*ProgramSettings, s) : s.Default; }

bool ScoreKind(int kind) { return kind == ScoreRangeCopyKind; }

struct TRange {
    int32_t Start = 0;
    int32_t End = 0;
};

// From the start of the first bar to the start of the bar after the range.
TRange BarRange(const TTapeSong &song, int32_t firstBar, int32_t barCount)
{
    // Only the ticks are wanted; the meter is taken because the call delivers both.
    uint16_t meter = 0;
    TRange r;
    song.TaktArtList->GetBarMeterAndTick(firstBar, meter, r.Start);
    song.TaktArtList->GetBarMeterAndTick(CheckedAdd(firstBar, barCount), meter, r.End);
    // A range from bar 1 or below starts at tick 0, whatever the lookup gave.
    if (firstBar <= 1)
        r.Start = 0;
    return r;
}

bool LyricsWanted(int kind) { return ScoreKind(kind) ? Flag(Setting::ScoreCopyLyrics) : Flag(Setting::CopyLyrics); }
int32_t VerseChoice(int kind)
{
    return ScoreKind(kind) ? Number(Setting::ScoreCopyVerseChoice) : Number(Setting::CopyVerseChoice);
}

// A copy of every item of the list in [from, to), moved by -from.
template <class L>
void CopyTimed(const L &list, int32_t from, int32_t to, L &dest)
{
    for (const auto &e : list)
        if (e->Tick >= from && e->Tick < to) {
            // The tick is changed on the copy, so the song's own item keeps its place. With from
            // 1920 and to 3840, an item at 1920 lands on 0, one at 3000 on 1080, and one at 3840
            // is left out.
            auto c = std::remove_cvref_t<decltype(*e)>::CreateCopy(*e);
            c->Tick = CheckedSub(e->Tick, from);
            dest.Add(std::move(c));
        }
}

} // namespace

void CopyTrackPartsRangeToClip(const TTapeSong &song, int trackNr, int32_t start, int kind, bool useOptions,
                               TPartClip &clip, int32_t end)
{
    const TTrackHeader *track = song.Track(trackNr);
    if (!track || end <= start)
        return;
    // Without useOptions the events are always taken, but lyrics still follow the general lyrics
    // and verse settings rather than those of the score range.
    const bool events =
        !useOptions || (ScoreKind(kind) ? Flag(Setting::ScoreCopyPartEvents) : Flag(Setting::CopyPartEvents));
    const bool lyrics = useOptions ? LyricsWanted(kind) : Flag(Setting::CopyLyrics);
    const int32_t verse = useOptions ? VerseChoice(kind) : Number(Setting::CopyVerseChoice);
    clip.TrackType = track->TrackType;
    clip.Condition = track->Condition;
    clip.MidiChannel = track->MidiChannel;
    clip.HdrVolume = track->HdrVolume;
    clip.TrackName = track->TrackName;
    // The clip owns a copy of the instrument, independent of the track's.
    clip.Instrument = std::make_unique<TInstrDef>(*track->Instrument);
    const int32_t length = CheckedSub(end, start);
    // One flag for each possible status byte; with all of them set, the controller copy filters
    // nothing out.
    std::array<uint8_t, 256> everyStatus{};
    everyStatus.fill(1);
    for (const auto &p : *track->PartList) {
        const TPart &part = *p;
        // PartEnd is the last tick that belongs to the part, so a part ending exactly on start
        // still counts, while one starting on end does not.
        if (part.PartEnd < start || part.PartStart >= end)
            continue;
        // g and h bound the wanted piece in ticks from the part's start, and offset is where it
        // goes in the clip. For the range 1000 to 2000, a part from 400 to 1299 gives g 600, h 900
        // and offset 0; a part from 1500 to 1799 gives g 0, h 300 and offset 500.
        const int32_t g = std::max(int32_t(0), CheckedSub(start, part.PartStart));
        const int32_t h =
            std::min(CheckedSub(end, part.PartStart), CheckedAdd(CheckedSub(part.PartEnd, part.PartStart), int32_t(1)));
        const int32_t offset = std::max(int32_t(0), CheckedSub(part.PartStart, start));
        // A temporary part collects the piece, so that each kind of event can be pasted into the
        // clip at the same offset.
        TPart piece("", 0, 0, 0, 0, 0, 0);
        if (events) {
            part.Notes->CopyNotesRangeTo(g, h, *piece.Notes);
            part.Ctrls->CopyRangeByStatusTo(g, h, everyStatus, *piece.Ctrls);
            CopySysexRangeTo(*part.Sysex, g, h, *piece.Sysex);
        }
        // Verse choice 1 takes no lyrics; 0 every verse, 2..7 one.
        if (lyrics && verse != 1)
            CopyTextRangeTo(*part.Lyrics, g, h, verse, *piece.Lyrics);
        // Symbols and meta events have no option here and are copied even when events and lyrics
        // are switched off.
        CopyGraficRange(*part.Grafics, g, h, *piece.Grafics);
        CopyMetaRangeTo(*part.Meta, g, h, *piece.Meta);
        // A part whose end lies before its start would make h - g zero or negative; the step stays
        // at least 1.
        const int32_t step = std::max(int32_t(1), h - g);
        clip.Notes->PasteRepeated(offset, step, *piece.Notes, 1);
        clip.Ctrls->PasteRepeated(offset, step, *piece.Ctrls, 1);
        clip.Sysex->PasteRepeated(offset, step, *piece.Sysex, 1);
        clip.Lyrics->PasteRepeated(offset, step, *piece.Lyrics, 1);
        clip.Grafics->PasteRepeated(offset, step, *piece.Grafics, 1);
        clip.Meta->PasteRepeated(offset, step, *piece.Meta, 1);
        // Runs over the whole clip after each part, since the notes of several parts meet in this
        // one list.
        clip.Notes->RepairNotePairsOfAllChannels(0, length);
    }
    // The length is that of the range, not the distance to the last event, so silence at the end
    // is kept.
    clip.Length = clip.CountEvents() > 0 ? length : 0;
}

void CopyPrintTrackRangeToClip(int32_t start, int32_t end, int kind, const TPrintTrackObject &printTrack,
                               TTapeClip &clip)
{
    auto entry = std::make_unique<TPrintTrackClip>();
    if (ScoreKind(kind) ? Flag(Setting::ScoreCopyTrackSymbols) : Flag(Setting::CopyTrackSymbols))
        CopyTimed(*printTrack.TrackGraficList, start, end, *entry->Symbols);
    // Choice 2 picks verse 0, since the single-verse choices count from 2.
    if (ScoreKind(kind) ? Flag(Setting::ScoreCopyTrackTexts) : Flag(Setting::CopyTrackTexts))
        CopyTextRangeTo(*printTrack.FreeTrackTextList, start, end, 2, *entry->Texts);
    // Added even when both lists are empty, so the entries keep the order and number of the print
    // tracks copied.
    clip.ScoreTrackClips.push_back(TOwnedObject::Own(std::move(entry)));
}

void CopyTrackRangeToClip(const TTapeSong &song, const TScoreData *layout, int trackNr, int kind,
                          const TPrintTrackObject *printTrack, TTapeClip &clip, int32_t end, int32_t start)
{
    // Track numbers count from 1 and the clip's list from 0, so the number may equal the count but
    // not exceed it.
    if (!TTapeSong::ValidTrack(trackNr) || trackNr > clip.TrackClips.Count())
        return;
    TPartClip &partClip = *clip.TrackClips.Items(trackNr - 1);
    CopyTrackPartsRangeToClip(song, trackNr, start, kind, true, partClip, end);
    if (printTrack)
        CopyPrintTrackRangeToClip(start, end, kind, *printTrack, clip);
    if (layout) {
        // The song's own lyrics go with choices 0 and 1, the track's with 0 and 2 to 7. Choice 1
        // therefore takes the song's lyrics alone, and a single verse takes the track's alone.
        if (LyricsWanted(kind) && VerseChoice(kind) < 2)
            CopyTimed(*song.KaraokeList, start, end, *clip.Lyrics);
        if (ScoreKind(kind) ? Flag(Setting::ScoreCopyChords) : Flag(Setting::CopyChords))
            CopyTimed(*song.ChordList, start, end, *clip.Chords);
        if ((ScoreKind(kind) ? Flag(Setting::ScoreCopyLayoutSymbols) : Flag(Setting::CopyLayoutSymbols)) &&
            layout->GlobalGraficList)
            CopyTimed(*layout->GlobalGraficList, start, end, *clip.Grafics);
    }
    partClip.Marked = 1;
    clip.Length = CheckedSub(end, start);
}

void CopyLayoutRangeToClip(const TTapeSong &song, int32_t firstBar, int32_t barCount, int kind,
                           const TScoreData &layout, TTapeClip &clip)
{
    const TRange r = BarRange(song, firstBar, barCount);
    if (layout.PrintSection && layout.PrintSection->PrintTrackList)
        for (const auto &pt : *layout.PrintSection->PrintTrackList)
            CopyPrintTrackRangeToClip(r.Start, r.End, kind, *pt, clip);
    // Unlike the copy of a single track, this takes the layout's symbols without asking an option.
    if (layout.GlobalGraficList)
        CopyTimed(*layout.GlobalGraficList, r.Start, r.End, *clip.Grafics);
    clip.Length = CheckedSub(r.End, r.Start);
}

void CopyRangeToClip(const TTapeSong &song, int32_t firstBar, int32_t barCount, int kind, bool flag, TTapeClip &clip)
{
    clip.Clear();
    clip.Length = 0;
    clip.Resolution = song.ppQTickerRes;
    const TRange r = BarRange(song, firstBar, barCount);
    const TTaktArtListe &meters = *song.TaktArtList;
    int32_t relativeBar = 0;
    // A clip needs a meter from its first tick. When no meter change lies exactly on the range
    // start, the one in force there is added at tick 0, or DefaultMeter when none precedes it.
    bool atFieldStart = false;
    for (const auto &f : meters)
        if (f->beginC == r.Start)
            atFieldStart = true;
    if (!atFieldStart) {
        const TTaktArtFeld *inForce = LastItemAtOrBeforeTick(meters, r.Start);
        const uint16_t meter = inForce ? inForce->Meter() : DefaultMeter;
        clip.Meters->Add(std::make_unique<TTaktArtFeld>(0, 1, meter, 1, 1, 0));
    }
    const int32_t firstSongBar = meters.TickToBar(r.Start);
    for (const auto &f : meters)
        if (f->beginC >= r.Start && f->beginC < r.End) {
            // Bars are renumbered so that the range's first bar is 1: with a range from bar 5, a
            // meter change at bar 9 becomes bar 5.
            relativeBar = CheckedAdd(CheckedSub(f->FirstNum, firstSongBar), int32_t(1));
            clip.Meters->Add(std::make_unique<TTaktArtFeld>(CheckedSub(f->beginC, r.Start), 0, f->Meter(), relativeBar,
                                                            relativeBar, f->Aufteilung));
        }
    clip.Meters->RenumberFields();
    // Records whether an option brought anything in. Meters do not count, so a range that yields
    // only meters ends with length 0.
    bool any = false;
    if (Flag(Setting::SongCopyTempo)) {
        std::array<uint8_t, 256> every{};
        every.fill(1);
        song.GlobalCtrlColl->CopyRangeByStatusTo(r.Start, r.End, every, *clip.Tempo);
        any = any || clip.Tempo->Count() > 0;
    }
    if (Flag(Setting::SongCopyKeys)) {
        song.TuneList->CopyRangeTo(r.Start, r.End, *clip.Keys);
        // Keys carry a bar number beside their tick, and it must be made relative too: song bar 7
        // in a range from bar 5 becomes 3.
        for (const auto &k : *clip.Keys) {
            k->BarNr = CheckedAdd(CheckedSub(k->BarNr, firstSongBar), int32_t(1));
        }
        any = any || !clip.Keys->Empty();
    }
    if (Flag(Setting::SongCopyMeta)) {
        CopyMetaRangeTo(*song.MetaEvents, r.Start, r.End, *clip.Meta);
        any = any || !clip.Meta->Empty();
    }
    if (Flag(Setting::SongCopySysex)) {
        CopySysexRangeTo(*song.SysExColl, r.Start, r.End, *clip.Sysex);
        any = any || !clip.Sysex->Empty();
    }
    if (Flag(Setting::SongCopyKaraoke) && Number(Setting::CopyVerseChoice) < 2) {
        CopyTimed(*song.KaraokeList, r.Start, r.End, *clip.Lyrics);
        any = any || !clip.Lyrics->Empty();
    }
    if (Flag(Setting::SongCopyChords)) {
        CopyTimed(*song.ChordList, r.Start, r.End, *clip.Chords);
        any = any || !clip.Chords->Empty();
    }
    if (Flag(Setting::SongCopyParts))
        for (int nr = 1; nr <= TrackSlotCount && nr <= clip.TrackClips.Count(); ++nr) {
            const TTrackHeader &track = *song.Track(nr);
            // Both conditions must hold to skip a slot; one marked unused that still has parts is
            // copied.
            if (track.IsUnusedSlot() && track.PartList->Empty())
                continue;
            TPartClip &partClip = *clip.TrackClips.Items(nr - 1);
            CopyTrackPartsRangeToClip(song, nr, r.Start, kind, !flag, partClip, r.End);
            // The part clip's length is above 0 only when it received events, so it serves as the
            // test here.
            any = any || partClip.Length > 0;
        }
    clip.Length = any ? CheckedSub(r.End, r.Start) : 0;
}
