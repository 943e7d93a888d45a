#include "actions/SongTimeShift.h"

#include "actions/ScoreLists.h"
#include "base/CheckedMath.h"
#include "scorelayout/TScoreData.h"

#include <algorithm>
#include <memory>
#include "song/TCounter.h"
#include "song/TTapeSong.h"
#include "song/TUndoContainer.h"

namespace {

int32_t BarStartTick(const TTapeSong &song, int32_t bar) { return bar <= 1 ? 0 : song.TaktArtList->BarToTick(bar); }

// The whole bars count holds of the meter in force at the bar; 0 when it
// is no whole number of them.
int32_t WholeBars(TTapeSong &song, int32_t bar, int32_t count)
{
    const int32_t perBar = song.TaktArtList->GetBarLengthTicks(std::max(bar, int32_t(1)));
    if (perBar <= 0 || count % perBar != 0)
        return 0;
    return count / perBar;
}

// Song bars between the bar of the tick and the bar of tick + count.
int32_t BarsBetween(const TTapeSong &song, int32_t tick, int32_t count)
{
    return song.TaktArtList->TickToBar(CheckedAdd(tick, count)) - song.TaktArtList->TickToBar(tick);
}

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

void ScoreInsert(TTapeSong &song, int32_t tick, int32_t count, int32_t layoutIndex, int32_t bars)
{
    const int32_t firstBar = song.TaktArtList->TickToBar(tick) - 1;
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

void ScoreRemove(TTapeSong &song, int32_t tick, int32_t count, int32_t layoutIndex, int32_t bars)
{
    const int32_t firstBar = song.TaktArtList->TickToBar(tick) - 1;
    ForEachLayout(song, layoutIndex, [&](TScoreData &layout, bool whole) {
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
    const bool barMode = mode == TTimeMode::Bars;
    const int32_t t = barMode ? BarStartTick(song, position) : position;
    if (barMode) {
        song.TaktArtList->ShiftFieldsAfterBar(std::max(position, int32_t(1)), count, meter);
        song.TaktArtList->RenumberFields();
        song.Modified = true;
    }
    song.GlobalCtrlColl->ShiftTicksFrom(t, count);
    song.ChordList->ShiftTicksFrom(t, count);
    song.KaraokeList->ShiftTicksFrom(t, count);
    if (barMode) {
        // Judged with the inserted time in place, as the removal judges it
        // before taking it out, so that one undoes the other.
        if (const int32_t bars = WholeBars(song, position, count); bars > 0) {
            song.TuneList->ShiftEntriesFrom(t, count, bars);
            ScoreInsert(song, t, count, -1, BarsBetween(song, t, count));
        }
    }
    ShiftCounterTicksFrom(*song.MetaEvents, t, count);
}

void SongRemoveTime(TTapeSong &song, int32_t position, int32_t count, TTimeMode mode)
{
    if (count <= 0)
        return;
    const bool barMode = mode == TTimeMode::Bars;
    const int32_t t = barMode ? BarStartTick(song, position) : position;
    const int32_t wholeBars = barMode ? WholeBars(song, position, count) : 0;
    const int32_t layoutBars = wholeBars > 0 ? BarsBetween(song, t, count) : 0;
    if (barMode) {
        song.TaktArtList->PullFieldsAfterBar(std::max(position, int32_t(1)), count);
        song.TaktArtList->RenumberFields();
        song.Modified = true;
    }
    song.GlobalCtrlColl->PullTicksAfter(t, count);
    song.ChordList->PullTicksAfter(t, count);
    song.KaraokeList->PullTicksAfter(t, count);
    if (wholeBars > 0) {
        song.TuneList->PullEntriesAfter(t, count, wholeBars);
        ScoreRemove(song, t, count, -1, layoutBars);
    }
    PullCounterTicksAfter(*song.MetaEvents, t, count);
}

void ScoreInsertTime(TTapeSong &song, int32_t tick, int32_t count, int32_t layoutIndex)
{
    ScoreInsert(song, tick, count, layoutIndex, BarsBetween(song, tick, count));
}

void ScoreRemoveTime(TTapeSong &song, int32_t tick, int32_t count, int32_t layoutIndex)
{
    ScoreRemove(song, tick, count, layoutIndex, BarsBetween(song, tick, count));
}

namespace {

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
    for (TUndoItem &item : record.Items)
        if (auto *saved = item.SavedAs<TSavedBarFields>())
            if (TScoreData *layout = LayoutOfRegister(song, saved->Register))
                layout->FieldList = std::move(saved->Fields);
    std::erase_if(record.Items, [](const TUndoItem &item) { return item.SavedAs<TSavedBarFields>() != nullptr; });
    for (TUndoItem &item : before.Items)
        if (item.SavedAs<TSavedBarFields>())
            record.Items.push_back(std::move(item));
}
