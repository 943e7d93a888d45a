/*
 * Moves the song's timed entries on when time is inserted and back when it is removed. In bar mode
 * the meter fields move first, then the four tick-placed lists, and for whole bars also the keys
 * and the score layouts; in tick mode just the four lists move. A TBarsTime carries the placement
 * between these steps, so a removal and its reverse work from the same numbers. Its bar counts are
 * read with the time in place: before a removal, after an insertion.
 */
#include "actions/SongTimeShift.h"

#include "actions/ScoreLists.h"
#include "base/CheckedMath.h"
#include "scorelayout/TScoreData.h"

#include <algorithm>
#include <memory>
#include "song/TCounter.h"
#include "song/TPulledTicks.h"
#include "song/TTapeSong.h"
#include "song/TUndoContainer.h"

namespace {

int32_t BarStartTick(const TTapeSong &song, int32_t bar) { return bar <= 1 ? 0 : song.TaktArtList->BarToTick(bar); }

// The whole bars count holds of the meter in force at the bar; 0 when it
// is no whole number of them.
int32_t WholeBars(TTapeSong &song, int32_t bar, int32_t count)
{
    const int32_t perBar = song.TaktArtList->GetBarLengthTicks(std::max(bar, int32_t(1)));
    // A bar length of 0 or less is ruled out before the division. With bars of 1920 ticks, 3840
    // gives 2 and 2000 gives 0, which leaves keys and layouts where they are.
    if (perBar <= 0 || count % perBar != 0)
        return 0;
    return count / perBar;
}

// Song bars between the bar of the tick and the bar of tick + count.
int32_t BarsBetween(const TTapeSong &song, int32_t tick, int32_t count)
{
    // Counts bars on the map, so it can differ from WholeBars where the meter changes: 3840 ticks
    // over one bar of 1920 and two of 960 are 3 bars here, but 2 of the first bar's length.
    return song.TaktArtList->TickToBar(CheckedAdd(tick, count)) - song.TaktArtList->TickToBar(tick);
}

// An index of 0 or more visits that one layout with whole false; a negative index visits each
// register that has a layout, with whole true, which lets the callbacks reach bar fields and print
// tracks.
template <class F>
void ForEachLayout(TTapeSong &song, int32_t layoutIndex, F &&apply)
{
    if (layoutIndex >= 0) {
        if (TScoreData *layout = LayoutOfRegister(song, layoutIndex))
            apply(*layout, false);
        return;
    }
    const int32_t n = RegisterCountOf(song);
    for (int32_t i = 0; i < n; ++i)
        if (TScoreData *layout = LayoutOfRegister(song, i))
            apply(*layout, true);
}

// firstBar counts from 0: the song bar holding the tick.
void ScoreInsert(TTapeSong &song, int32_t tick, int32_t count, int32_t layoutIndex, int32_t firstBar, int32_t bars)
{
    ForEachLayout(song, layoutIndex, [&](TScoreData &layout, bool whole) {
        if (layout.GlobalGraficList)
            ShiftCounterTicksFrom(*layout.GlobalGraficList, tick, count);
        if (!whole)
            return;
        if (bars > 0 && !layout.FieldList->Empty())
            layout.FieldList->InsertSongBars(firstBar, firstBar + bars);
        if (TPrintTrackList *tracks = PrintTracksOf(&layout))
            tracks->ShiftTrackLists(tick, count);
    });
}

void ScoreRemove(TTapeSong &song, int32_t tick, int32_t count, int32_t layoutIndex, int32_t firstBar, int32_t bars)
{
    ForEachLayout(song, layoutIndex, [&](TScoreData &layout, bool whole) {
        // A symbol at the tick itself stays, and so does one that would land below 0: removing
        // 1920 ticks at 0 leaves a symbol at 960 alone and takes one at 2400 to 480.
        if (layout.GlobalGraficList)
            for (const auto &s : *layout.GlobalGraficList)
                if (s->Tick > tick && s->Tick - count >= 0)
                    s->Tick -= count;
        if (!whole)
            return;
        if (bars > 0 && !layout.FieldList->Empty())
            layout.FieldList->DeleteSongBars(firstBar, firstBar + bars);
        if (TPrintTrackList *tracks = PrintTracksOf(&layout))
            tracks->ShiftTrackLists(tick, -count);
    });
}

// The lists that move in every mode: the tempo map, chords, lyrics and
// meta texts.
template <class F>
void ForEachTickModeList(TTapeSong &song, F &&apply)
{
    // The order matters: SavePulledTicks and RestorePulledTicks pair the lists by their place in
    // this walk.
    apply(*song.GlobalCtrlColl);
    apply(*song.ChordList);
    apply(*song.KaraokeList);
    apply(*song.MetaEvents);
}

// The tick-mode lists in every mode; the keys and the score layouts when
// the time is whole bars.
void MoveListsOn(TTapeSong &song, const TBarsTime &time)
{
    ForEachTickModeList(song, [&](auto &list) { ShiftCounterTicksFrom(list, time.Tick, time.Count); });
    if (time.WholeBars > 0) {
        song.TuneList->ShiftEntriesFrom(time.Tick, time.Count, time.WholeBars);
        // Bar counts from 1, the layouts' first bar from 0.
        ScoreInsert(song, time.Tick, time.Count, -1, time.Bar - 1, time.LayoutBars);
    }
}

void PullListsBack(TTapeSong &song, const TBarsTime &time)
{
    ForEachTickModeList(song, [&](auto &list) { PullCounterTicksAfter(list, time.Tick, time.Count); });
    if (time.WholeBars > 0) {
        song.TuneList->PullEntriesAfter(time.Tick, time.Count, time.WholeBars);
        ScoreRemove(song, time.Tick, time.Count, -1, time.Bar - 1, time.LayoutBars);
    }
}

// The bars at the tick on the meter map as it stands.
TBarsTime PlaceBars(TTapeSong &song, int32_t position, int32_t tick, int32_t count)
{
    TBarsTime time;
    time.Bar = song.TaktArtList->TickToBar(tick);
    time.Tick = tick;
    time.Count = count;
    time.WholeBars = WholeBars(song, position, count);
    time.LayoutBars = time.WholeBars > 0 ? BarsBetween(song, tick, count) : 0;
    return time;
}

// WholeBars stays 0, which keeps keys and layouts out of the move.
TBarsTime TicksOnly(int32_t tick, int32_t count)
{
    TBarsTime time;
    time.Tick = tick;
    time.Count = count;
    return time;
}

} // namespace

uint16_t InsertedBarsMeterWord(TTapeSong &song, int32_t bar)
{
    uint16_t meter = DefaultMeter;
    int32_t tick = 0;
    song.TaktArtList->GetBarMeterAndTick(std::max(bar, int32_t(1)), meter, tick);
    return bar > 1 ? MakeMeter(MeterNumerator(meter), 1) : meter;
}

void SongInsertTime(TTapeSong &song, int32_t position, int32_t count, TTimeMode mode, uint16_t meter)
{
    if (count <= 0)
        return;
    if (mode == TTimeMode::Ticks) {
        MoveListsOn(song, TicksOnly(position, count));
        return;
    }
    // Read before the fields shift, since the lookup uses the same meter map.
    const int32_t t = BarStartTick(song, position);
    song.TaktArtList->ShiftFieldsAfterBar(std::max(position, int32_t(1)), count, meter);
    song.TaktArtList->RenumberFields();
    song.Modified = true;
    // Judged with the inserted time in place, as the removal judges it
    // before taking it out, so that one undoes the other.
    MoveListsOn(song, PlaceBars(song, position, t, count));
}

void SongRemoveTime(TTapeSong &song, int32_t position, int32_t count, TTimeMode mode)
{
    if (count <= 0)
        return;
    if (mode == TTimeMode::Ticks)
        PullListsBack(song, TicksOnly(position, count));
    else
        SongRemoveBarsTime(song, PlaceBarsToRemove(song, position, count));
}

void SavePulledTicks(TTapeSong &song, int32_t tick, int32_t count, TPulledTicks &pulled)
{
    ForEachTickModeList(song, [&](const auto &list) { pulled.Save(list, tick, count); });
}

void RestorePulledTicks(TTapeSong &song, const TPulledTicks &pulled)
{
    std::size_t n = 0;
    // The index follows the order of saving: 0 the tempo map, 1 chords, 2 lyrics, 3 meta texts.
    ForEachTickModeList(song, [&](auto &list) { pulled.Restore(n++, list); });
    song.Modified = true;
}

TBarsTime PlaceBarsToRemove(TTapeSong &song, int32_t bar, int32_t count)
{
    return PlaceBars(song, bar, BarStartTick(song, bar), count);
}

void SongRemoveBarsTime(TTapeSong &song, const TBarsTime &time)
{
    if (time.Count <= 0)
        return;
    song.TaktArtList->PullFieldsAfterTick(time.Tick, time.Count);
    song.TaktArtList->RenumberFields();
    song.Modified = true;
    // The placement was made before the fields moved; asking the map again here could give other
    // bars.
    PullListsBack(song, time);
}

void SongInsertBarsTime(TTapeSong &song, const TBarsTime &time)
{
    if (time.Count <= 0)
        return;
    song.TaktArtList->ShiftFieldsFromTick(time.Tick, time.Count, time.Tick > 0);
    song.TaktArtList->RenumberFields();
    song.Modified = true;
    MoveListsOn(song, time);
}

void ScoreInsertTime(TTapeSong &song, int32_t tick, int32_t count, int32_t layoutIndex)
{
    // The bars are read from the meter map as it stands at the call, so it matters whether the
    // meter fields have moved by then.
    ScoreInsert(song, tick, count, layoutIndex, song.TaktArtList->TickToBar(tick) - 1, BarsBetween(song, tick, count));
}

void ScoreRemoveTime(TTapeSong &song, int32_t tick, int32_t count, int32_t layoutIndex)
{
    ScoreRemove(song, tick, count, layoutIndex, song.TaktArtList->TickToBar(tick) - 1, BarsBetween(song, tick, count));
}

namespace {

// One layout's bar fields, owned by the record and tied to the layout by register index, so that
// the layout is looked up afresh when they go back.
struct TSavedBarFields {
    int32_t Register = -1;
    std::unique_ptr<TFieldCollection> Fields;
};

} // namespace

void SaveLayoutBarFields(TTapeSong &song, TUndoBasisObject &record)
{
    const int32_t n = RegisterCountOf(song);
    for (int32_t i = 0; i < n; ++i)
        if (TScoreData *layout = LayoutOfRegister(song, i)) {
            auto saved = std::make_unique<TSavedBarFields>();
            saved->Register = i;
            saved->Fields = TFieldCollection::CreateCopy(*layout->FieldList);
            record.AddSaved(std::move(saved));
        }
}

void ExchangeLayoutBarFields(TTapeSong &song, TUndoBasisObject &record, TUndoBasisObject &before)
{
    // A register that no longer has a layout is passed over, and its saved fields are dropped with
    // the rest below.
    for (TUndoItem &item : record.Items)
        if (auto *saved = item.SavedAs<TSavedBarFields>())
            if (TScoreData *layout = LayoutOfRegister(song, saved->Register))
                layout->FieldList = std::move(saved->Fields);
    // The old entries go before the new ones are added; erasing afterwards would drop those of
    // `before` as well. The record then holds what the opposite direction needs.
    std::erase_if(record.Items, [](const TUndoItem &item) { return item.SavedAs<TSavedBarFields>() != nullptr; });
    for (TUndoItem &item : before.Items)
        if (item.SavedAs<TSavedBarFields>())
            record.Items.push_back(std::move(item));
}
