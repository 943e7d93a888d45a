#include "actions/BarActions.h"

#include "actions/GlobalActions.h"
#include "actions/PartRangeActions.h"
#include "actions/PartTextActions.h"
#include "actions/ScoreLists.h"
#include "actions/SongTextActions.h"
#include "actions/SongTimeShift.h"
#include "base/CheckedMath.h"
#include "scorelayout/TScoreData.h"
#include "song/TCounter.h"
#include "song/TTapeSong.h"

#include <vector>

namespace {

struct TBarPlace {
    uint16_t Meter = DefaultMeter;
    int32_t Tick = 0;
};

TBarPlace BarPlace(TTapeSong &song, int32_t bar)
{
    TBarPlace p;
    song.TaktArtList->GetBarMeterAndTick(bar, p.Meter, p.Tick);
    if (bar <= 1)
        p.Tick = 0;
    return p;
}

std::unique_ptr<TUndoTaktObject> BarsRecord(int32_t code, uint8_t action, int32_t bar, int32_t ticks)
{
    auto record = std::make_unique<TUndoTaktObject>(code, action);
    record->Bar = bar;
    record->Ticks = ticks;
    return record;
}

// The meter fields of deleted bars [s, e).  The first field is never
// removed; when the deleted bars start the song, the meter running on at
// e becomes the first field's meter, so no two fields meet at tick 0.
void DeleteMeterFieldsOfRange(TUndoBasisObject &step, TTapeSong &song, int32_t s, int32_t e)
{
    TTaktArtListe &meters = *song.TaktArtList;
    if (meters.Count() < 2)
        return;
    if (s == 0) {
        const TTaktArtFeld *runningOn = LastItemAtOrBeforeTick(meters, e);
        const uint16_t meter = runningOn ? runningOn->Meter() : meters.First()->Meter();
        for (int i = meters.Count() - 1; i >= 1; --i) {
            const TTaktArtFeld &f = *meters.Items(i);
            if (f.beginC > 0 && f.beginC <= e) {
                AddMeterDeleteRecord(step, acBarsDelete, f.beginC, f.Meter());
                meters.DeleteAndFree(i);
            }
        }
        if (meter != meters.First()->Meter()) {
            AddMeterDeleteRecord(step, acBarsDelete, 0, meters.First()->Meter());
            SongDeleteMeterAt(song, 0);
            AddMeterInsertRecord(step, acBarsDelete, 0, meter);
            SongInsertMeterAt(song, 0, meter);
        }
    } else {
        for (int i = meters.Count() - 1; i >= 1; --i) {
            const TTaktArtFeld &f = *meters.Items(i);
            if (f.beginC < s || f.beginC >= e)
                continue;
            const int32_t next = i + 1 < meters.Count() ? meters.Items(i + 1)->beginC : NoTick;
            if (next <= e) {
                AddMeterDeleteRecord(step, acBarsDelete, f.beginC, f.Meter());
                meters.DeleteAndFree(i);
            } else {
                AddMeterMoveRecord(step, acBarsDelete, f.beginC, e);
                SongMoveMeterField(song, f.beginC, e);
            }
        }
    }
    SongRenumberMeters(song);
}

template <class L>
std::vector<int> IndexesInRange(const L &list, int32_t first, int32_t last)
{
    std::vector<int> found;
    for (int i = 0; i < list.Count(); ++i)
        if (list.Items(i)->Tick >= first && list.Items(i)->Tick <= last)
            found.push_back(i);
    return found;
}

} // namespace

void DoRangeGlobalsDelete(TUndoBasisObject &step, TTapeSong &song, int32_t first, int32_t last)
{
    // Every list takes the last tick as part of the range: an entry on
    // the last tick of deleted bars would otherwise be pulled back into
    // the bar before them.
    const std::vector<int> chords = IndexesInRange(*song.ChordList, first, last);
    if (!chords.empty()) {
        auto record = std::make_unique<TUndoGlobalObject>(acRangeGlobalsDelete, gaChordsDeleted);
        for (auto it = chords.rbegin(); it != chords.rend(); ++it) {
            record->AddStrCounter(*song.ChordList->Items(*it));
            song.ChordList->DeleteAndFree(*it);
        }
        song.Modified = true;
        step.AddRecord(std::move(record));
    }
    if (auto lyrics = DoLyricsDeleteRange(song, first, last))
        step.AddRecord(std::move(lyrics));
    if (last < INT32_MAX)
        DoRangeScoreSymbolsDelete(step, song, first, last + 1);
    TTonartListe &keys = *song.TuneList;
    if (keys.Count() >= 2) {
        std::unique_ptr<TUndoGlobalObject> record;
        for (int i = keys.Count() - 1; i >= 1; --i) {
            const TTonartObj &e = *keys.Items(i);
            if (e.Tick < first || e.Tick > last || e.Tick <= 0)
                continue;
            if (!record)
                record = std::make_unique<TUndoGlobalObject>(acRangeGlobalsDelete, gaKeysDeleted);
            record->AddKeyEntry(e.BarNr, e.Tick, e.Tonart);
            keys.DeleteAndFree(i);
            song.Modified = true;
        }
        if (record)
            step.AddRecord(std::move(record));
    }
    if (auto tempo = DoTempoDeleteRange(song, first, last))
        step.AddRecord(std::move(tempo));
    // One record per meta text, so that each keeps the index it stood at.
    const std::vector<int> metas = IndexesInRange(*song.MetaEvents, first, last);
    for (auto it = metas.rbegin(); it != metas.rend(); ++it) {
        auto record = std::make_unique<TUndoGlobalObject>(acRangeGlobalsDelete, gaMetaDeleted);
        record->AddMetaStrCounter(*song.MetaEvents->Items(*it));
        record->Value = *it;
        song.MetaEvents->DeleteAndFree(*it);
        song.Modified = true;
        step.AddRecord(std::move(record));
    }
}

std::unique_ptr<TUndoBasisObject> DoSongBarsDelete(TTapeSong &song, int32_t startBar, int32_t barCount, bool closeGap,
                                                   int32_t length)
{
    auto step = TUndoBasisObject::CreateStep(acBarsDelete);
    const TBarPlace at = BarPlace(song, startBar);
    const int32_t s = at.Tick;
    const int32_t e = CheckedAdd(s, length);
    DoAllTracksPartsSplitAt(*step, song, s);
    DoAllTracksPartsSplitAt(*step, song, e);
    DoAllTracksPartsDeleteRange(*step, song, s, e);
    DoRangeGlobalsDelete(*step, song, s, e - 1);
    if (closeGap)
        DoAllTracksPartsShift(*step, song, s, -length, -barCount);
    DoRangeScoreTrackItemsDelete(*step, song, s, length);
    if (!closeGap)
        return step;
    DeleteMeterFieldsOfRange(*step, song, s, e);
    step->AddRecord(BarsRecord(acBarsDelete, gaBarsDeleted, startBar, length));
    SongRemoveTime(song, startBar, length, TTimeMode::Bars);
    return step;
}

std::unique_ptr<TUndoBasisObject> DoBarsInsertWithMeter(TTapeSong &song, int32_t bar, int32_t barCount, uint16_t meter,
                                                        int32_t length)
{
    auto step = TUndoBasisObject::CreateStep(acEmptyBarsInsert);
    TTaktArtListe &meters = *song.TaktArtList;
    const TBarPlace before = BarPlace(song, bar);
    const int32_t t = before.Tick;
    if (before.Meter != meter) {
        if (const TTaktArtFeld *inForce = LastItemAtOrBeforeTick(meters, t); inForce && inForce->beginC < t) {
            AddMeterInsertRecord(*step, acEmptyBarsInsert, t, before.Meter);
            SongInsertMeterAt(song, t, before.Meter);
            SongRenumberMeters(song);
        }
    }
    // The time goes in as its redo will put it in, so that do and redo
    // leave the same meter fields.
    step->AddRecord(BarsRecord(acEmptyBarsInsert, gaBarsInserted, bar, length));
    SongInsertTime(song, bar, length, TTimeMode::Bars, InsertedBarsMeterWord(song, bar));
    if (bar <= 1) {
        // The field at tick 0 stayed: it makes room for the new meter and
        // resumes after the inserted bars.
        if (before.Meter != meter) {
            AddMeterInsertRecord(*step, acEmptyBarsInsert, length, before.Meter);
            SongInsertMeterAt(song, length, before.Meter);
            AddMeterDeleteRecord(*step, acEmptyBarsInsert, 0, before.Meter);
            SongDeleteMeterAt(song, 0);
            AddMeterInsertRecord(*step, acEmptyBarsInsert, 0, meter);
            SongInsertMeterAt(song, 0, meter);
        }
    } else if (BarPlace(song, bar).Meter != meter) {
        AddMeterInsertRecord(*step, acEmptyBarsInsert, t, meter);
        SongInsertMeterAt(song, t, meter);
    }
    SongRenumberMeters(song);
    if (auto parts = DoSongPartsTimeShift(song, t, length, barCount))
        step->Items.insert(step->Items.begin(), TUndoItem(std::unique_ptr<TUndoBasisObject>(std::move(parts))));
    return step;
}

std::unique_ptr<TUndoGlobalObject> DoGlobalListsTimeShift(TTapeSong &song, int32_t tick, int32_t count)
{
    if (count < 0) {
        auto record = std::make_unique<TUndoGlobalObject>(acGlobalTimeRemove, gaTimeRemoved);
        record->AddTickValue(tick, count);
        SongRemoveTime(song, tick, CheckedSub(int32_t(0), count), TTimeMode::Ticks);
        return record;
    }
    auto record = std::make_unique<TUndoGlobalObject>(acGlobalTimeInsert, gaTimeInserted);
    record->AddTickValue(tick, count);
    SongInsertTime(song, tick, count, TTimeMode::Ticks, DefaultMeter);
    return record;
}

// ---- score time shifts

namespace {

std::unique_ptr<TUndoNotenObject> ScoreTimeRecord(int32_t code, uint8_t action, int32_t layoutIndex, int32_t printTrack,
                                                  int32_t tick, int32_t count)
{
    auto record = std::make_unique<TUndoNotenObject>(code, action, ukScore);
    record->Value3 = layoutIndex;
    record->TrackNr = printTrack;
    record->Value4 = tick;
    record->Value5 = count;
    return record;
}

bool LayoutHasGlobalSymbols(const TTapeSong &song, int32_t layoutIndex)
{
    if (layoutIndex < 0) {
        for (int32_t i = 0; i < RegisterCountOf(song); ++i)
            if (LayoutHasGlobalSymbols(song, i))
                return true;
        return false;
    }
    const TScoreData *layout = LayoutOfRegister(song, layoutIndex);
    return layout && layout->GlobalGraficList && !layout->GlobalGraficList->Empty();
}

void ShiftPrintTrack(TTapeSong &song, int32_t layoutIndex, int32_t printTrack, int32_t tick, int32_t count)
{
    TPrintTrackObject *pt = PrintTrackAt(LayoutOfRegister(song, layoutIndex), printTrack);
    if (!pt)
        return;
    if (count > 0) {
        ShiftCounterTicksFrom(*pt->TrackGraficList, tick, count);
        ShiftCounterTicksFrom(*pt->FreeTrackTextList, tick, count);
    } else if (count < 0) {
        PullEventTicksAfter(*pt->TrackGraficList, tick, -count);
        PullEventTicksAfter(*pt->FreeTrackTextList, tick, -count);
    }
    song.Modified = true;
}

} // namespace

void DoScoreTimeInsert(TUndoBasisObject &step, TTapeSong &song, int32_t count, int32_t tick, int32_t layoutIndex)
{
    if (!LayoutHasGlobalSymbols(song, layoutIndex))
        return;
    step.AddRecord(ScoreTimeRecord(acScoreTimeInsert, srScoreTimeShift, layoutIndex, -1, tick, count));
    ScoreInsertTime(song, tick, count, layoutIndex);
}

void DoScoreTimeRemove(TUndoBasisObject &step, TTapeSong &song, int32_t count, int32_t tick, int32_t layoutIndex)
{
    if (!LayoutHasGlobalSymbols(song, layoutIndex))
        return;
    step.AddRecord(ScoreTimeRecord(acScoreTimeRemove, srScoreTimeShift, layoutIndex, -1, tick, -count));
    ScoreRemoveTime(song, tick, count, layoutIndex);
}

void DoScoreTrackTimeInsert(TUndoBasisObject &step, TTapeSong &song, int32_t layoutIndex, int32_t count, int32_t tick,
                            int32_t printTrack)
{
    step.AddRecord(ScoreTimeRecord(acScoreTimeInsert, srPrintTrackTimeShift, layoutIndex, printTrack, tick, count));
    ShiftPrintTrack(song, layoutIndex, printTrack, tick, count);
}

uint32_t ApplyScoreTimeRecord(TTapeSong &song, TUndoNotenObject &record, bool undo, uint32_t current)
{
    const int32_t tick = record.Value4;
    const int32_t count = record.Value5;
    if (record.Action == srPrintTrackTimeShift) {
        ShiftPrintTrack(song, record.Value3, record.TrackNr, tick, undo ? -count : count);
        return current;
    }
    // Redo inserts or removes as the action did, bar fields included, so
    // that undo and redo over every layout give the fields back.
    const bool insert = (count > 0) != undo;
    const int32_t amount = count > 0 ? count : -count;
    if (insert)
        ScoreInsertTime(song, tick, amount, record.Value3);
    else
        ScoreRemoveTime(song, tick, amount, record.Value3);
    song.Modified = true;
    return current;
}
