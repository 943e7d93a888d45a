/*
 * Converts a song from one tick resolution to another by multiplying its stored ticks by a single
 * factor, the new resolution over the old. The MaxTick helpers search events, parts and layouts
 * for the largest magnitude, which tells SetResolution whether the scaled song still fits 32 bits.
 * LayoutsOf serves both that search and the later scaling, so the two passes cover the same
 * layouts. The meters are recalculated next, as the last step that may refuse, and the remaining
 * lists follow.
 */
#include "songfiles/SongResolution.h"

#include "base/QorErrors.h"
#include "scorelayout/TScoreData.h"
#include "song/TTapeSong.h"
#include "song/TTickerResolution.h"
#include "songfiles/SongLayoutForms.h"
#include "songfiles/TRegisterCollection.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

int64_t TickOf(const TCounter &c) { return c.Tick; }
template <class T>
int64_t TickOf(const std::unique_ptr<T> &item)
{
    // A null entry counts as tick 0, so it cannot raise the maximum.
    return item ? int64_t(item->Tick) : 0;
}

// The largest tick (in magnitude) of a list; 0 for none.
template <class L>
int64_t MaxTick(const L *list)
{
    int64_t m = 0;
    if (list)
        for (const auto &e : *list)
            m = std::max(m, std::abs(TickOf(e)));
    return m;
}

int64_t MaxTickOfPart(const TPart &p)
{
    // PartEnd is widened before the 1 is added, because an end at the 32-bit limit would overflow
    // otherwise.
    int64_t m = std::max({std::abs(int64_t(p.PartStart)), std::abs(int64_t(p.PartEnd) + 1),
                          std::abs(int64_t(p.LoopEnd))});
    for (int64_t t : {MaxTick(p.Notes.get()), MaxTick(p.Ctrls.get()), MaxTick(p.Grafics.get()),
                      MaxTick(p.Sysex.get()), MaxTick(p.Strings.get()), MaxTick(p.Meta.get()),
                      MaxTick(p.Lyrics.get())})
        m = std::max(m, t);
    return m;
}

int64_t MaxTickOfLayout(const TScoreData &layout)
{
    int64_t m = std::max(MaxTick(layout.GlobalGraficList.get()), MaxTick(layout.ScoreTexts.get()));
    if (layout.PrintSection && layout.PrintSection->PrintTrackList)
        for (const auto &s : *layout.PrintSection->PrintTrackList)
            m = std::max({m, MaxTick(s->TrackGraficList.get()), MaxTick(s->FreeTrackTextList.get())});
    return m;
}

// Every layout the song holds: its registers, the sequencer layout and
// the chord-sheet score.
std::vector<TScoreData *> LayoutsOf(const TTapeSong &song)
{
    std::vector<TScoreData *> layouts;
    // Registers without a layout are left out, so callers can dereference each entry unchecked.
    if (const TRegisterCollection *list = ArrangeListOf(song))
        for (int i = 0; i < list->Count(); ++i)
            if (TScoreData *l = list->LayoutAt(i))
                layouts.push_back(l);
    for (TScoreData *l : {SequencerScoreOf(song), song.ChordSheetScore.Get<TScoreData>()})
        if (l)
            layouts.push_back(l);
    return layouts;
}

int64_t MaxTickOfSong(const TTapeSong &song)
{
    int64_t m = 0;
    for (int64_t t : {MaxTick(song.BandStruct.get()), MaxTick(song.TuneList.get()),
                      MaxTick(song.GlobalCtrlColl.get()), MaxTick(song.KaraokeList.get()),
                      MaxTick(song.ChordList.get()), MaxTick(song.ExtraTexts.get()), MaxTick(song.MetaEvents.get()),
                      MaxTick(song.SysExColl.get())})
        m = std::max(m, t);
    for (int n = 1; n <= TrackSlotCount; ++n)
        for (const auto &p : *song.Track(n)->PartList)
            m = std::max(m, MaxTickOfPart(*p));
    for (const TScoreData *l : LayoutsOf(song))
        m = std::max(m, MaxTickOfLayout(*l));
    return m;
}

// The meters at the new resolution, or ERangeError with the meters as they
// were.
void RecalcMeters(TTaktArtListe &meters, uint16_t resolution)
{
    struct TSaved {
        int32_t BeginC, EndC, TicksPerBar;
    };
    std::vector<TSaved> saved;
    for (const auto &f : meters)
        saved.push_back({f->beginC, f->endC, f->TicksPerBar});
    try {
        meters.RecalcForResolution(resolution);
    } catch (const ERangeError &) {
        for (int i = 0; i < meters.Count(); ++i) {
            meters[i]->beginC = saved[std::size_t(i)].BeginC;
            meters[i]->endC = saved[std::size_t(i)].EndC;
            meters[i]->TicksPerBar = saved[std::size_t(i)].TicksPerBar;
        }
        // Rethrown after the restore, so SetResolution ends before it has changed anything else.
        throw;
    }
}

} // namespace

bool IsSongResolution(int32_t ticksPerQuarter)
{
    return std::find(SongResolutions.begin(), SongResolutions.end(), ticksPerQuarter) != SongResolutions.end();
}

// Going from 480 to 1920 gives a factor of 4: a largest tick of 536870911 becomes 2147483644 and
// passes, while 536870912 reaches 2147483648 and is refused. Choosing the current resolution again
// gives a factor of 1 and still marks the song as modified.
int SetResolution(TTapeSong &song, int32_t ticksPerQuarter)
{
    if (!IsSongResolution(ticksPerQuarter))
        throw ERangeError(std::to_string(ticksPerQuarter) + " ticks per quarter is no song resolution");
    // Guards the division below against a zero or negative old resolution.
    if (song.ppQTickerRes <= 0)
        throw ERangeError("the song has no valid resolution");
    const double factor = double(ticksPerQuarter) / double(song.ppQTickerRes);
    // Every check comes before the first change, so a refusal leaves the
    // song whole.
    if (double(MaxTickOfSong(song)) * factor >= double(std::numeric_limits<int32_t>::max()))
        throw ERangeError("the song is too long for " + std::to_string(ticksPerQuarter) + " ticks per quarter");
    // The cast cannot cut the value, since the accepted resolutions end at 1920.
    RecalcMeters(*song.TaktArtList, uint16_t(ticksPerQuarter));

    song.ppQTickerRes = ticksPerQuarter;
    TickerResolution().SetResolution(uint16_t(ticksPerQuarter));
    song.BandStruct->ScaleTicks(factor);
    song.TuneList->ScaleTicks(factor);
    song.GlobalCtrlColl->ScaleTicks(factor);
    for (TStrCounterColl *texts : {song.KaraokeList.get(), song.ChordList.get(), song.ExtraTexts.get()})
        texts->ScaleTicks(factor);
    song.MetaEvents->ScaleTicks(factor);
    song.SysExColl->ScaleTicks(factor);
    int lost = 0;
    // Part lists report how many notes they lost, and the sum over the tracks is the return value.
    for (int n = 1; n <= TrackSlotCount; ++n)
        lost += song.Track(n)->PartList->ScaleTicks(factor);
    for (TScoreData *l : LayoutsOf(song))
        ScaleScoreDataTicks(*l, factor);
    song.Modified = true;
    return lost;
}
