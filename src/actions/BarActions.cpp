/*
 * Changes the bars of a whole song: takes a range of bars out, puts empty bars in, pastes a clip
 * by mode, and shifts song-wide lists and score items in time. The song is edited directly while
 * records of the edits gather in an undo step, or in a single record for the shift of the global
 * lists. Tick positions are worked out from the meter list before it is edited, since bar numbers
 * and ticks depend on each other through it. Deleting and overwriting share the range helpers, and
 * ApplyScoreTimeRecord replays the score shifts recorded here in both directions.
 */
#include "actions/BarActions.h"

#include "actions/GlobalActions.h"
#include "actions/PartRangeActions.h"
#include "actions/PartTextActions.h"
#include "actions/ControllerActions.h"
#include "actions/NoteActions.h"
#include "actions/PartPasteActions.h"
#include "actions/ScoreLists.h"
#include "actions/SysexActions.h"
#include "actions/TrackActions.h"
#include "actions/SongTextActions.h"
#include "actions/SongTimeShift.h"
#include "base/CheckedMath.h"
#include "scorelayout/TScoreData.h"
#include "song/TCounter.h"
#include "song/TPulledTicks.h"
#include "song/TTapeClip.h"
#include "song/TTapeSong.h"

#include <type_traits>
#include <vector>

namespace {

struct TBarPlace {
    uint16_t Meter = DefaultMeter;
    int32_t Tick = 0;
};

// Start tick of a bar and the meter holding there. Bar 1 and anything below it is forced to tick
// 0, whatever tick the meter list gave, so callers can test for the song start with a plain
// comparison to 0.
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

// Keeps the complete TBarsTime in the record, so that a redo has the same placement as the first
// run and need not work it out from meters that have changed since. Count is a length in ticks,
// not a number of bars, which is why it lands in Ticks.
std::unique_ptr<TUndoTaktObject> PlacedBarsRecord(int32_t code, uint8_t action, const TBarsTime &time)
{
    auto record = BarsRecord(code, action, time.Bar, time.Count);
    record->Tick = time.Tick;
    record->WholeBars = time.WholeBars;
    record->LayoutBars = time.LayoutBars;
    return record;
}

// False when the span is no whole number of bars of the meter.
bool AddWholeBars(int32_t &bars, int32_t span, uint16_t meter)
{
    // An empty stretch adds no bars and succeeds; a clip whose first meter field stands at tick 0
    // gives such a stretch.
    if (span == 0)
        return true;
    // A temporary field is built just to turn the meter into ticks per bar. With 1920 ticks per
    // bar, a span of 3840 adds 2 bars, while a span of 2000 leaves a remainder of 80 and returns
    // false with bars untouched.
    const int32_t perBar = TTaktArtFeld(0, 0, meter, 1, 1, 0).TicksPerBar;
    if (perBar <= 0 || span % perBar != 0)
        return false;
    bars = CheckedAdd(bars, span / perBar);
    return true;
}

// Bars of one meter inserted at the tick.  They are whole bars when the
// length is, in that meter: the meter the bar had before does not count,
// as the bars take the new meter once they are in.
TBarsTime PlaceBarsOfMeter(TTapeSong &song, int32_t tick, int32_t length, uint16_t meter)
{
    TBarsTime time;
    time.Bar = song.TaktArtList->TickToBar(tick);
    time.Tick = tick;
    time.Count = length;
    int32_t bars = 0;
    // If the length does not divide into bars, both counts stay as TBarsTime initialises them and
    // the time is described by its ticks alone.
    if (AddWholeBars(bars, length, meter))
        time.WholeBars = time.LayoutBars = bars;
    return time;
}

// Deleted bars ending on a bar line are whole bars, whatever meters they
// hold; the first bar's meter alone does not tell.
TBarsTime PlaceDeletedBars(TTapeSong &song, int32_t bar, int32_t length)
{
    // PlaceBarsToRemove gives the first placement; the bar counts are replaced below when the end
    // tick is exactly the start of a later bar. Deleting bars 3 and 4 ends on the start of bar 5,
    // so the count is 5 - 3 = 2 even if the two bars differ in meter.
    TBarsTime time = PlaceBarsToRemove(song, bar, length);
    const TTaktArtListe &meters = *song.TaktArtList;
    const int32_t end = CheckedAdd(time.Tick, length);
    const int32_t endBar = meters.TickToBar(end);
    if (endBar > time.Bar && meters.BarToTick(endBar) == end)
        time.WholeBars = time.LayoutBars = endBar - time.Bar;
    return time;
}

// The meter fields of deleted bars [s, e).  The first field is never
// removed; when the deleted bars start the song, the meter running on at
// e becomes the first field's meter, so no two fields meet at tick 0.
void DeleteMeterFieldsOfRange(TUndoBasisObject &step, TTapeSong &song, int32_t s, int32_t e)
{
    // Must run while ticks still have their old positions, before the time of the bars is taken
    // out. Both loops go backwards so that a deletion does not move the indexes still to be
    // visited, and each record is made before its field is freed, as it reads the tick and meter
    // from it.
    TTaktArtListe &meters = *song.TaktArtList;
    if (meters.Count() < 2)
        return;
    if (s == 0) {
        // Read before the loop, which also deletes a field standing exactly at e: its meter is
        // carried to tick 0 instead.
        const TTaktArtFeld *runningOn = LastItemAtOrBeforeTick(meters, e);
        const uint16_t meter = runningOn ? runningOn->Meter() : meters.First()->Meter();
        for (int i = meters.Count() - 1; i >= 1; --i) {
            const TTaktArtFeld &f = *meters.Items(i);
            if (f.beginC > 0 && f.beginC <= e) {
                AddMeterDeleteRecord(step, acBarsDelete, f.beginC, f.Meter());
                meters.DeleteAndFree(i);
            }
        }
        // The first field is replaced by a recorded delete and insert, and only when the meter
        // really changes.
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
            // A field whose successor starts at or before e has no effect beyond the deleted bars
            // and goes. One that reaches past e moves to e, to keep its meter for the bars that
            // follow. With s = 1920, e = 5760 and fields at 1920, 3840 and 9600, the field at 3840
            // moves to 5760; the field at 1920 then finds its successor at 5760 and is deleted.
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

// The last matching entry in list order wins, so the list has to be in tick order for this to be
// the key in force. Without an entry at or before the tick the result is 0.
uint8_t KeyRunningAt(const TTonartListe &keys, int32_t tick)
{
    uint8_t key = 0;
    for (const auto &e : keys)
        if (e->Tick <= tick)
            key = e->Tonart;
    return key;
}

// Copies the entry's values into a record of its own, so it has to be called while the entry still
// exists.
void AddKeyRecord(TUndoBasisObject &step, int32_t code, uint8_t action, const TTonartObj &entry)
{
    auto record = std::make_unique<TUndoGlobalObject>(code, action);
    record->AddKeyEntry(entry.BarNr, entry.Tick, entry.Tonart);
    step.AddRecord(std::move(record));
}

// Both ends count as inside. The indexes come back in ascending order, and the callers walk them
// in reverse, so that deleting one item leaves the remaining indexes valid.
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
        // One record takes the deleted chords together. Each chord is handed to it before the list
        // frees the chord.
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
    // The score call is given the tick after the last one, since its range stops before its end.
    // At INT32_MAX that sum would overflow, so the call is left out.
    if (last < INT32_MAX)
        DoRangeScoreSymbolsDelete(step, song, first, last + 1);
    TTonartListe &keys = *song.TuneList;
    if (keys.Count() >= 2) {
        std::unique_ptr<TUndoGlobalObject> record;
        // Index 0, the song key, is not visited, and entries at tick 0 or before are passed over
        // as well. The record is created at the first match, so a range without key changes adds
        // nothing to the step.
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
    // Going from the back, metas at indexes 3 and 5 are recorded as 5 and then 3. Undo runs the
    // records in reverse and puts 3 back before 5, so each index fits the list at that moment.
    for (auto it = metas.rbegin(); it != metas.rend(); ++it) {
        auto record = std::make_unique<TUndoGlobalObject>(acRangeGlobalsDelete, gaMetaDeleted);
        record->AddMetaStrCounter(*song.MetaEvents->Items(*it));
        record->Value = *it;
        song.MetaEvents->DeleteAndFree(*it);
        song.Modified = true;
        step.AddRecord(std::move(record));
    }
}

// The caller must pass a barCount and a length that describe the same bars: length drives the tick
// ranges, barCount goes only to the shift of the parts, and nothing here compares them. A step
// comes back even if the bars held nothing.
std::unique_ptr<TUndoBasisObject> DoSongBarsDelete(TTapeSong &song, int32_t startBar, int32_t barCount, bool closeGap,
                                                   int32_t length)
{
    auto step = TUndoBasisObject::CreateStep(acBarsDelete);
    // Placed before the meter fields of the bars go: without them the bars
    // before may run on over the bars' start and renumber them.
    const TBarsTime time = PlaceDeletedBars(song, startBar, length);
    const TBarPlace at = BarPlace(song, startBar);
    const int32_t s = at.Tick;
    // The range is half-open. Bars starting at 3840 with a length of 3840 give e = 7680, and the
    // globals below, whose range includes its last tick, are deleted from 3840 to 7679.
    const int32_t e = CheckedAdd(s, length);
    // Bars deleted from the song start leave the key running at their end
    // as the song key; a change standing there would otherwise be pulled
    // onto the song key's tick.  It goes first, so that its undo comes
    // last, when the keys before it are back.
    const uint8_t keyAtEnd = KeyRunningAt(*song.TuneList, e);
    // The entry is copied by value because it is used for the record and the deletion, and a
    // reference would point into the list that is losing it. The key itself is not lost: keyAtEnd
    // was read beforehand.
    if (closeGap && s == 0)
        for (int i = song.TuneList->Count() - 1; i >= 1; --i)
            if (const TTonartObj entry = *song.TuneList->Items(i); entry.Tick == e) {
                AddKeyRecord(*step, acBarsDelete, gaKeysDeleted, entry);
                SongDeleteKey(song, entry);
            }
    // Parts are cut at both borders first, so that a part crossing one of them loses just the
    // piece inside the range.
    DoAllTracksPartsSplitAt(*step, song, s);
    DoAllTracksPartsSplitAt(*step, song, e);
    DoAllTracksPartsDeleteRange(*step, song, s, e);
    DoRangeGlobalsDelete(*step, song, s, e - 1);
    // Compared after the keys of the range are gone. The record takes the old song key and
    // therefore has to be made before the swap.
    if (closeGap && s == 0 && song.TuneList->GetSongKey() != keyAtEnd) {
        AddKeyRecord(*step, acBarsDelete, gaKeyChanged, TTonartObj(1, SongKeyTick, song.TuneList->GetSongKey()));
        uint8_t key = keyAtEnd;
        SongSwapKeyAt(song, 1, SongKeyTick, key);
    }
    // The parts move back only after the range has been emptied, so the ones behind it do not land
    // on parts still standing there.
    if (closeGap)
        DoAllTracksPartsShift(*step, song, s, -length, -barCount);
    // This call takes a start and a length, unlike the part and global deletions above, which take
    // a start and an end.
    DoRangeScoreTrackItemsDelete(*step, song, s, length);
    // Without closing the gap the bars remain as empty time, so the meter fields and the positions
    // behind them stay as they are.
    if (!closeGap)
        return step;
    // The order matters: meter fields are settled at their old ticks, then the layouts' bar fields
    // are saved into the record, and then the time is removed. Saving after the removal would find
    // bar fields that have already changed.
    DeleteMeterFieldsOfRange(*step, song, s, e);
    SaveLayoutBarFields(song, *step->AddRecord(PlacedBarsRecord(acBarsDelete, gaBarsDeleted, time)));
    SongRemoveBarsTime(song, time);
    return step;
}

std::unique_ptr<TUndoBasisObject> DoBarsInsertWithMeter(TTapeSong &song, int32_t bar, int32_t barCount, uint16_t meter,
                                                        int32_t length)
{
    auto step = TUndoBasisObject::CreateStep(acEmptyBarsInsert);
    TTaktArtListe &meters = *song.TaktArtList;
    const TBarPlace before = BarPlace(song, bar);
    const int32_t t = before.Tick;
    // When the meter in force began earlier than t, there is no field at t that could resume it
    // after the new bars. One is written at t first, so that the inserted time carries it along to
    // t + length. For two bars of 1920 ticks inserted at 3840, the old meter then resumes at 7680.
    if (before.Meter != meter) {
        if (const TTaktArtFeld *inForce = LastItemAtOrBeforeTick(meters, t); inForce && inForce->beginC < t) {
            AddMeterInsertRecord(*step, acEmptyBarsInsert, t, before.Meter);
            SongInsertMeterAt(song, t, before.Meter);
            SongRenumberMeters(song);
        }
    }
    // The time goes in as its redo will put it in, so that do and redo
    // leave the same meter fields.
    const TBarsTime time = PlaceBarsOfMeter(song, t, length, meter);
    SaveLayoutBarFields(song, *step->AddRecord(PlacedBarsRecord(acEmptyBarsInsert, gaBarsInserted, time)));
    SongInsertBarsTime(song, time);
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

// Takes a signed count, and the record keeps the sign: a count of -480 is stored as -480 but
// passed to the removal as 480. A count of 0 takes the insert branch and still returns a record.
std::unique_ptr<TUndoGlobalObject> DoGlobalListsTimeShift(TTapeSong &song, int32_t tick, int32_t count)
{
    if (count < 0) {
        auto record = std::make_unique<TUndoGlobalObject>(acGlobalTimeRemove, gaTimeRemoved);
        record->AddTickValue(tick, count);
        // The checked subtraction covers INT32_MIN, whose negation does not fit into int32_t.
        const int32_t removed = CheckedSub(int32_t(0), count);
        // Saved before the removal, because entries pulled together onto one tick can no longer be
        // told apart by shifting them forward again.
        SavePulledTicks(song, tick, removed, *record->AddSaved(std::make_unique<TPulledTicks>()));
        SongRemoveTime(song, tick, removed, TTimeMode::Ticks);
        return record;
    }
    auto record = std::make_unique<TUndoGlobalObject>(acGlobalTimeInsert, gaTimeInserted);
    record->AddTickValue(tick, count);
    SongInsertTime(song, tick, count, TTimeMode::Ticks, DefaultMeter);
    return record;
}

// ---- score time shifts

namespace {

// Fixes which field of the record means what, and ApplyScoreTimeRecord reads them back the same
// way: Value3 is the layout index, TrackNr the print track or -1 for a whole layout, Value4 the
// tick and Value5 the signed count.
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
    // A negative index asks whether at least one layout has global symbols. The recursion is one
    // level deep, as the loop passes indexes from 0 up.
    if (layoutIndex < 0) {
        for (int32_t i = 0; i < RegisterCountOf(song); ++i)
            if (LayoutHasGlobalSymbols(song, i))
                return true;
        return false;
    }
    const TScoreData *layout = LayoutOfRegister(song, layoutIndex);
    return layout && layout->GlobalGraficList && !layout->GlobalGraficList->Empty();
}

// The sign of count selects the direction, which lets undo use the same function with the count
// negated. Symbols and line texts move together so that they keep their distance to each other. A
// missing print track is passed over.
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
    // Checked before recording, so a layout without global symbols gets neither a record nor a
    // shift. With index -1, one layout with symbols is enough for the call to go ahead.
    if (!LayoutHasGlobalSymbols(song, layoutIndex))
        return;
    step.AddRecord(ScoreTimeRecord(acScoreTimeInsert, srScoreTimeShift, layoutIndex, -1, tick, count));
    ScoreInsertTime(song, tick, count, layoutIndex);
}

void DoScoreTimeRemove(TUndoBasisObject &step, TTapeSong &song, int32_t count, int32_t tick, int32_t layoutIndex)
{
    if (!LayoutHasGlobalSymbols(song, layoutIndex))
        return;
    // The count arrives positive and is recorded negative; that sign is how ApplyScoreTimeRecord
    // tells a removal from an insertion.
    step.AddRecord(ScoreTimeRecord(acScoreTimeRemove, srScoreTimeShift, layoutIndex, -1, tick, -count));
    ScoreRemoveTime(song, tick, count, layoutIndex);
}

void DoScoreTrackTimeInsert(TUndoBasisObject &step, TTapeSong &song, int32_t layoutIndex, int32_t count, int32_t tick,
                            int32_t printTrack)
{
    // No test for symbols comes first here, unlike in the two functions above. The print track
    // number in the record lets undo and redo find the track again.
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

// ---- pasting the song-bar clipboard

namespace {

// The meter stands from the tick on: a field there is replaced when its
// meter differs; none there gets one.
void SetMeterFieldAt(TUndoBasisObject &step, TTapeSong &song, int32_t tick, uint16_t meter)
{
    TTaktArtListe &meters = *song.TaktArtList;
    const TTaktArtFeld *at = LastItemAtOrBeforeTick(meters, tick);
    if (at && at->beginC == tick) {
        // An equal meter leaves the list and the step untouched, so pasting over the same meter
        // produces no records.
        if (at->Meter() == meter)
            return;
        // The record is made before the deletion, as at points to the field that is about to go.
        AddMeterDeleteRecord(step, acBarClipPaste, tick, at->Meter());
        SongDeleteMeterAt(song, tick);
    }
    AddMeterInsertRecord(step, acBarClipPaste, tick, meter);
    SongInsertMeterAt(song, tick, meter);
}

uint16_t MeterInForce(const TTaktArtListe &meters, int32_t tick)
{
    const TTaktArtFeld *f = LastItemAtOrBeforeTick(meters, tick);
    return f ? f->Meter() : DefaultMeter;
}

void InsertClipMeters(TUndoBasisObject &step, TTapeSong &song, const TTapeClip &clip, int32_t copies, int32_t t,
                      uint16_t barMeter)
{
    // Carries the last meter from one copy into the next, so a copy's first field is skipped when
    // it would repeat it. Take a clip of length 3840 with meter A at 0 and B at 1920, pasted twice
    // at tick 0 where A holds: the first A is skipped, B goes to 1920, A to 3840 because B was
    // running, and B to 5760.
    uint16_t running = barMeter;
    for (int32_t k = 0; k < copies; ++k) {
        const int32_t base = CheckedAdd(t, CheckedMul(k, clip.Length));
        for (int j = 0; j < clip.Meters->Count(); ++j) {
            const TTaktArtFeld &f = *clip.Meters->Items(j);
            if (j == 0 && f.Meter() == running)
                continue;
            SetMeterFieldAt(step, song, CheckedAdd(base, f.beginC), f.Meter());
            running = f.Meter();
        }
        SongRenumberMeters(song);
    }
    const int32_t end = CheckedAdd(t, CheckedMul(copies, clip.Length));
    const TTaktArtFeld *atEnd = LastItemAtOrBeforeTick(*song.TaktArtList, end);
    // Behind the last copy the song returns to the meter the bar had before. In the example above
    // A is set at 7680. A field already standing at the end is left as it is.
    if (!(atEnd && atEnd->beginC == end) && MeterInForce(*song.TaktArtList, end) != barMeter)
        SetMeterFieldAt(step, song, end, barMeter);
    SongRenumberMeters(song);
}

// The copies of a clip inserted at the tick, with the clip's meters as
// InsertClipMeters puts them in: whole bars when each meter's stretch is.
TBarsTime PlaceClipBars(TTapeSong &song, const TTapeClip &clip, int32_t copies, int32_t tick, uint16_t barMeter)
{
    TBarsTime time = PlaceBarsOfMeter(song, tick, CheckedMul(copies, clip.Length), barMeter);
    if (!clip.Meters || clip.Meters->Empty())
        return time;
    int32_t bars = 0;
    uint16_t running = barMeter;
    // The counts are cleared first and set only after the last stretch has divided evenly, so an
    // early return leaves 0 for both and no partial count. A clip with 1920 ticks at 1920 per bar
    // and 1440 ticks at 1440 per bar makes 2 bars, and two copies make 4.
    time.WholeBars = time.LayoutBars = 0;
    for (int32_t k = 0; k < copies; ++k) {
        int32_t from = 0;
        for (const auto &f : *clip.Meters) {
            if (!AddWholeBars(bars, f->beginC - from, running))
                return time;
            from = f->beginC;
            running = f->Meter();
        }
        // The stretch from the last field to the end of the clip. The following copy starts with
        // this meter still in running, just as InsertClipMeters carries it over.
        if (!AddWholeBars(bars, clip.Length - from, running))
            return time;
    }
    time.WholeBars = time.LayoutBars = bars;
    return time;
}

// The track clip goes copies times into the track from the tick on, into
// the part holding the tick (lengthened when it ends too early and the bars
// after it are free) or a new part "Clip" over the bars the copies need, as
// far as the next part of the track lets it: two parts never share a bar.
void PasteTrackClip(TUndoBasisObject &step, TTapeSong &song, int trackNr, TPartClip &clip, int32_t tick, int32_t copies,
                    int32_t length)
{
    const TTaktArtListe &meters = *song.TaktArtList;
    const int32_t firstBar = meters.TickToBar(tick);
    // One tick is taken off so that an end on a bar line does not count the bar after it. With
    // bars of 1920 ticks, two copies of 1920 from tick 1920 end at 5759 in bar 3, so bars 2 to 3
    // make 2 bars; tick 5760 would give bar 4.
    const int32_t lastBar = meters.TickToBar(CheckedSub(CheckedAdd(tick, CheckedMul(copies, length)), int32_t(1)));
    DoPasteBarsAtBar(step, song, trackNr, clip, copies, length, tick, lastBar - firstBar + 1, firstBar);
}

// Symbols (and line texts) copies times into a list of the layout: one
// outer record with an inner record per kind of item.
template <class L, class Insert>
void PasteScoreItems(TUndoNotenObject &outer, int32_t code, uint8_t subAction, int32_t layoutIndex, int printTrack,
                     const L &items, L &list, int32_t tick, int32_t copies, int32_t length, Insert insert)
{
    auto record = std::make_unique<TUndoNotenObject>(code, erMoved, ukScore);
    record->Value = subAction;
    record->Value3 = layoutIndex;
    record->TrackNr = printTrack;
    for (int32_t k = 0; k < copies; ++k)
        for (const auto &item : items) {
            auto copy = std::remove_cvref_t<decltype(*item)>::CreateCopy(*item);
            // Ticks in the clip count from its start. An item at 240, pasted at 3840 as the second
            // copy (k = 1) of a clip of 1920, lands at 240 + 3840 + 1920 = 6000.
            copy->Tick = CheckedAdd(CheckedAdd(copy->Tick, tick), CheckedMul(k, length));
            // The insert has to come first: afterwards the copy belongs to the record and the
            // pointer is empty. The insert functions passed in build the list's own item from it.
            insert(list, *copy);
            record->AddSaved(std::move(copy));
        }
    if (record->Count() > 0)
        outer.AddRecord(std::move(record));
}

void PasteScoreClip(TUndoBasisObject &step, TTapeSong &song, int32_t layoutIndex, const TTapeClip &clip, int32_t tick,
                    int32_t copies)
{
    if (!LayoutOfRegister(song, layoutIndex))
        return;
    // The position in the clip's list is also the print track number in the layout. Entries that
    // hold no print track clip are skipped without shifting the numbers of the others.
    for (int p = 0; p < int(clip.ScoreTrackClips.size()); ++p)
        if (const auto *entry = clip.ScoreTrackClips[std::size_t(p)].Get<TPrintTrackClip>())
            DoPrintTrackClipPaste(step, song, layoutIndex, p, *entry, tick, copies, clip.Length);
    DoScoreClipSymbolsPaste(step, song, layoutIndex, clip, tick, copies);
    song.Modified = true;
}

void PasteGlobalLists(TUndoBasisObject &step, TTapeSong &song, const TTapeClip &clip, int32_t tick, int32_t copies)
{
    auto at = [&](int32_t entryTick, int32_t k) {
        return CheckedAdd(CheckedAdd(entryTick, tick), CheckedMul(k, clip.Length));
    };
    if (clip.Tempo && clip.Tempo->Count() > 0) {
        auto record = std::make_unique<TUndoGlobalObject>(acBarClipPaste, gaTempoInserted);
        for (int32_t k = 0; k < copies; ++k)
            for (int i = 0; i < clip.Tempo->Count(); ++i)
                for (const TMidiMsg &m : clip.Tempo->Items(i)->Messages) {
                    // The check runs against the song as it is now, so a tempo inserted earlier in
                    // these loops also counts as standing. Messages of another status are passed
                    // over, and the record joins the step only if it holds something.
                    const int32_t t = at(clip.Tempo->Items(i)->Tick, k);
                    int32_t standing = 0;
                    // A tempo standing at the tick stays, as the insert
                    // keeps it: its undo must not take it away.
                    if (m.Status != TGlobalCtrlColl::TempoStatus || TempoStandsAt(song, t, standing))
                        continue;
                    record->AddTickValue(t, m.Flags);
                    SongInsertTempo(song, t, m.Flags);
                }
        if (!record->Entries.empty())
            step.AddRecord(std::move(record));
    }
    if (clip.Keys && !clip.Keys->Empty())
        for (int32_t k = 0; k < copies; ++k)
            for (const auto &e : *clip.Keys) {
                const int32_t t = at(e->Tick, k);
                // The bar number is worked out from the target tick in the song, not taken from
                // the clip, so the meters have to be in place before the keys are pasted.
                DoKeyInsertRecorded(step, song, TTonartObj(song.TaktArtList->TickToBar(t), t, e->Tonart),
                                    acBarClipPaste);
            }
    DoRangeMetaPaste(step, song, clip, tick, copies);
    // Each text is recorded with its place at its tick: the tick may hold
    // an equal text, and undo must take out the pasted one.
    auto pasteTexts = [&](const TStrCounterColl *list, uint8_t action, auto append) {
        if (!list || list->Empty())
            return;
        auto record = std::make_unique<TUndoGlobalObject>(acBarClipPaste, action);
        for (int32_t k = 0; k < copies; ++k)
            for (const auto &e : *list) {
                auto copy = TStrCounter::CreateCopy(*e);
                copy->Tick = at(e->Tick, k);
                append(*record, song, *copy);
            }
        step.AddRecord(std::move(record));
    };
    pasteTexts(clip.Lyrics.get(), gaLyricsInserted, AppendLyricInsert);
    pasteTexts(clip.Chords.get(), gaChordsInserted, AppendChordSymbolInsert);
}

} // namespace

// Symbols and line texts become two inner records under one outer record, so they stay a single
// entry of the step. If neither list yields an item, the outer record is dropped and the song is
// not marked as modified.
void DoPrintTrackClipPaste(TUndoBasisObject &step, TTapeSong &song, int32_t layoutIndex, int printTrack,
                           const TPrintTrackClip &entry, int32_t tick, int32_t copies, int32_t length)
{
    TPrintTrackObject *pt = PrintTrackAt(LayoutOfRegister(song, layoutIndex), printTrack);
    if (!pt)
        return;
    auto insertSymbol = [](TGraficCollection &list, const TGraficCharCounter &s) { InsertGraficCopySorted(list, s); };
    auto insertText = [](TStrCounterColl &list, const TStrCounter &t) {
        list.AddTextEx(t.Tick, t.Text, t.Macro.get(), t.Verse, t.Pos, t.xDelta);
    };
    auto outer = std::make_unique<TUndoNotenObject>(acScoreRangePaste, 0, ukScore);
    PasteScoreItems(*outer, acScoreRangePaste, erSymbolInserted, layoutIndex, printTrack, *entry.Symbols,
                    *pt->TrackGraficList, tick, copies, length, insertSymbol);
    PasteScoreItems(*outer, acLineTextInsert, erLineTextInserted, layoutIndex, printTrack, *entry.Texts,
                    *pt->FreeTrackTextList, tick, copies, length, insertText);
    if (outer->Count() == 0)
        return;
    step.AddRecord(std::move(outer));
    song.Modified = true;
}

void DoScoreClipSymbolsPaste(TUndoBasisObject &step, TTapeSong &song, int32_t layoutIndex, const TTapeClip &clip,
                             int32_t tick, int32_t copies)
{
    TScoreData *layout = LayoutOfRegister(song, layoutIndex);
    if (!layout || !clip.Grafics || !layout->GlobalGraficList)
        return;
    auto insertSymbol = [](TGraficCollection &list, const TGraficCharCounter &s) { InsertGraficCopySorted(list, s); };
    auto outer = std::make_unique<TUndoNotenObject>(acScoreRangePaste, 0, ukScore);
    // The print track is given as -1, as these symbols go into the layout's global list.
    PasteScoreItems(*outer, acScoreRangePaste, erSymbolInserted, layoutIndex, -1, *clip.Grafics,
                    *layout->GlobalGraficList, tick, copies, clip.Length, insertSymbol);
    if (outer->Count() == 0)
        return;
    step.AddRecord(std::move(outer));
    song.Modified = true;
}

void DoRangeMetaPaste(TUndoBasisObject &step, TTapeSong &song, const TTapeClip &clip, int32_t tick, int32_t copies)
{
    if (!clip.Meta)
        return;
    for (int32_t k = 0; k < copies; ++k)
        for (const auto &m : *clip.Meta) {
            auto copy = TMetaStrCounter::CreateCopy(*m);
            copy->Tick = CheckedAdd(CheckedAdd(m->Tick, tick), CheckedMul(k, clip.Length));
            auto record = std::make_unique<TUndoGlobalObject>(acBarClipPaste, gaMetaInserted);
            // Value goes into the insert together with the copy, and this happens before the
            // record is moved into the step, since the local pointer is empty after that.
            record->Value = -1;
            record->AddMetaStrCounter(*copy);
            SongInsertMetaText(song, *copy, record->Value);
            step.AddRecord(std::move(record));
        }
}

// Overwrite clears the target range and keeps the song's length and meters; insert makes room and
// brings the clip's meters in; mix does neither, so the clip joins what is there. The pasting
// after that is the same for the three modes. Fewer than one copy or a clip without length gives
// nullptr before anything is touched.
std::unique_ptr<TUndoBasisObject> DoSongClipboardPaste(TTapeSong &song, int32_t layoutIndex, const TTapeClip &clip,
                                                       int32_t copies, int32_t bar, int mode)
{
    if (copies < 1 || clip.Length <= 0)
        return nullptr;
    auto step = TUndoBasisObject::CreateStep(acBarClipPaste);
    const TBarPlace at = BarPlace(song, bar);
    const int32_t t = at.Tick;
    const int32_t length = CheckedMul(copies, clip.Length);
    const int32_t end = CheckedAdd(t, length);
    if (mode == bpOverwrite) {
        DoAllTracksPartsSplitAt(*step, song, t);
        DoAllTracksPartsSplitAt(*step, song, end);
        DoAllTracksPartsDeleteRange(*step, song, t, end);
        DoRangeGlobalsDelete(*step, song, t, end - 1);
        DoRangeScoreTrackItemsDelete(*step, song, t, length);
    }
    if (mode == bpInsert) {
        // The records go in the order the changes are made, so that undo
        // and redo meet the lists as the paste did.
        const TBarsTime time = PlaceClipBars(song, clip, copies, t, at.Meter);
        SaveLayoutBarFields(song, *step->AddRecord(PlacedBarsRecord(acBarClipPaste, gaBarsInserted, time)));
        SongInsertBarsTime(song, time);
        if (clip.Meters && !clip.Meters->Empty())
            InsertClipMeters(*step, song, clip, copies, t, at.Meter);
        // Counted after the clip's meters went in, because they decide how many bars lie between t
        // and end.
        const int32_t bars = song.TaktArtList->TickToBar(end) - song.TaktArtList->TickToBar(t);
        if (auto parts = DoSongPartsTimeShift(song, t, length, bars))
            step->AddRecord(std::move(parts));
    }
    for (int i = 0; i < clip.TrackClips.Count() && i < TrackSlotCount; ++i) {
        TPartClip &trackClip = *clip.TrackClips.Items(i);
        // Skipping empty clips here also keeps an unused track slot from being set up for nothing.
        if (!ClipHoldsSomething(trackClip))
            continue;
        // Clips are indexed from 0, tracks are numbered from 1.
        const int trackNr = i + 1;
        TTrackHeader *track = song.Track(trackNr);
        // An unused slot is set up from the clip before its parts are pasted. Both the track info
        // and a full copy of the settings are taken before Setup overwrites them, so undo has the
        // earlier state of the slot.
        if (track->IsUnusedSlot()) {
            auto record = std::make_unique<TUndoTrackObject>(acBarClipPaste, trHeaderSaved);
            auto info = SnapshotTrackInfo(*track);
            info->TrackNr = trackNr;
            record->TrackInfos.Add(std::move(info));
            auto full = TTrackHeader::Create(uint8_t(trackNr));
            full->AssignSettings(*track);
            record->AddSaved(std::move(full));
            step->AddRecord(std::move(record));
            track->Setup(trackClip.TrackName, trackClip.TrackType, trackClip.MidiChannel, 0, trackClip.HdrVolume,
                         track->ProgramByte, trackClip.Instrument.get(), true);
            song.Modified = true;
        }
        PasteTrackClip(*step, song, trackNr, trackClip, t, copies, clip.Length);
    }
    if (layoutIndex >= 0)
        PasteScoreClip(*step, song, layoutIndex, clip, t, copies);
    PasteGlobalLists(*step, song, clip, t, copies);
    // A step without records is not handed out, so callers must expect nullptr when, for example,
    // an empty clip is mixed in.
    if (step->Count() == 0)
        return nullptr;
    return step;
}
