/*
 * Edits what holds for the whole song (tempo, master delta, keys, meters and transposition) and
 * builds the undo steps for it. The functions named Song... change the song without recording;
 * those named Do... write down the old state, mostly before calling them, and return or fill a
 * step. Functions that take a value by reference hand back the old one, so a second call with it
 * reverses the first. Meter edits must end with SongRenumberMeters and a recount of the parts'
 * bars. The tempo listener and the master delta library are shared by all songs of the process.
 */
#include "actions/GlobalActions.h"

#include "actions/NoteActions.h"
#include "actions/PartRangeActions.h"
#include "base/CheckedMath.h"
#include "base/Ticks.h"
#include "engine/TrackConditions.h"
#include "songfiles/ChordTextTranspose.h"
#include "songfiles/SongTrackSettings.h"
#include "scorelayout/ChordNames.h"
#include "song/TTapeSong.h"

#include <algorithm>
#include <utility>

namespace {

// Held inside a function so that it exists from the first use on, whatever the order in which
// other statics are set up.
TTempoListener &TempoListener()
{
    static TTempoListener listener;
    return listener;
}

// Returns a reference to the pointer itself, so that the setter can assign through it.
const TInstrLib *&MasterDeltaLibrary()
{
    static const TInstrLib *library = nullptr;
    return library;
}

// Limits the tempo to what 16 bits hold before narrowing: 70000 becomes 65535 and -5 becomes 0,
// where a plain cast would wrap.
uint16_t TempoWord(int32_t tempo) { return uint16_t(std::clamp<int32_t>(tempo, 0, 0xFFFF)); }

std::unique_ptr<TUndoGlobalObject> TempoRecord(int32_t code, uint8_t action, int32_t tick, int32_t tempo)
{
    auto record = std::make_unique<TUndoGlobalObject>(code, action);
    record->AddTickValue(tick, tempo);
    return record;
}

std::unique_ptr<TUndoBasisObject> StepWith(int32_t code, std::unique_ptr<TUndoBasisObject> record)
{
    auto step = TUndoBasisObject::CreateStep(code);
    step->AddRecord(std::move(record));
    return step;
}

// The packed meter is split here, as the record keeps numerator and denominator apart. SecondTick
// is left to AddMeterMoveRecord.
std::unique_ptr<TUndoTaktartObject> MeterRecord(int32_t code, uint8_t action, int32_t start, uint16_t meter)
{
    auto record = std::make_unique<TUndoTaktartObject>(code, action);
    record->StartTick = start;
    record->Numerator = MeterNumerator(meter);
    record->Denominator = MeterDenominator(meter);
    return record;
}

// A track the whole-song transposition leaves alone: drums, free slots,
// hidden and deleted tracks.
bool TransposeSkipsTrack(const TTrackHeader &track)
{
    constexpr uint8_t DrumTrackType = 1;
    return track.TrackType == DrumTrackType || (track.Condition & (NTC_None | NTC_Hide | NTC_DeleteTrack)) != 0;
}

// Whether a message of the list, or a slur's partner key on it, would
// leave 1..127 by the shift, so that the transposition leaves that key as
// it is and shifting back would move it.
bool TranspositionLeavesKeys(const TNoteCounterColl &notes, int semitones)
{
    constexpr int LowestKey = 1, HighestKey = 127;
    for (const TMidiCounter &c : notes)
        for (const TMidiMsg &m : c.Messages) {
            // Key 120 shifted by 7 gives 127 and still fits; shifted by 10 it gives 130 and counts
            // as left in place. One such key is enough to answer for the whole list.
            if (m.Data1 + semitones < LowestKey || m.Data1 + semitones > HighestKey)
                return true;
            if (m.Attributes && SlurEndKeyLeftByShift(*m.Attributes, semitones))
                return true;
        }
    return false;
}

// The meter field in force at the tick and its index; nullptr when none.
TTaktArtFeld *FieldInForceAt(const TTaktArtListe &meters, int32_t tick) { return LastItemAtOrBeforeTick(meters, tick); }

} // namespace

void SetTempoListener(TTempoListener listener) { TempoListener() = std::move(listener); }

// Only the pointer is kept, so the library must outlive its use here. With nullptr
// SongSwapMasterDelta just assigns the value.
void SetMasterDeltaLibrary(const TInstrLib *library) { MasterDeltaLibrary() = library; }

// ---- tempo

void SongSetTempoAt(TTapeSong &song, int32_t tick, int32_t &tempo)
{
    // Read before the change, as it is the value handed back for undo.
    int32_t previous = song.TempoAtTick(tick);
    // The engine hears the tempo first, also while the song is stopped.
    if (TempoListener()) {
        // The listener answers with a tempo of its own. While tempo editing is off, that one is
        // handed back instead of the tempo in the song's list.
        const int32_t played = TempoListener()(tempo);
        if (!song.TempoEditEnabled)
            previous = played;
    }
    song.SetTempoAt(tick, tempo);
    // The caller's variable now holds the old tempo; DoTempoSet puts it straight into its record.
    tempo = previous;
}

void SongInsertTempo(TTapeSong &song, int32_t tick, int32_t tempo)
{
    song.GlobalCtrlColl->InsertTempo(tick, TempoWord(tempo));
    song.Modified = true;
}

void SongDeleteTempoAt(TTapeSong &song, int32_t tick)
{
    song.GlobalCtrlColl->DeleteTempoAt(tick);
    song.Modified = true;
}

// Takes the new delta and leaves the old one in the same variable, so calling it twice with that
// variable restores the song.
void SongSwapMasterDelta(TTapeSong &song, int32_t &delta)
{
    const int32_t previous = song.MasterDelta;
    if (const TInstrLib *library = MasterDeltaLibrary())
        SetMasterVolumeDelta(song, *library, delta);
    else
        song.MasterDelta = delta;
    delta = previous;
}

// ---- keys

void SongInsertKey(TTapeSong &song, const TTonartObj &entry)
{
    song.TuneList->SetKeyAtBar(entry.BarNr, entry.Tick, entry.Tonart);
    song.Modified = true;
}

void SongDeleteKey(TTapeSong &song, const TTonartObj &entry)
{
    const int i = song.TuneList->IndexOfEntryAtTick(entry);
    // Entry 0 is the song's own key and must stay; an entry that is not found is passed over by
    // the same test.
    if (i > 0)
        song.TuneList->DeleteAndFree(i);
    song.Modified = true;
}

void SongSwapKeyAt(TTapeSong &song, int32_t bar, int32_t tick, uint8_t &key)
{
    if (tick == SongKeyTick) {
        song.TuneList->SetSongKey(key);
    } else if (TTonartObj *change = song.TuneList->KeyChangeAtOrBeforeBar(bar); change && change->BarNr == bar) {
        std::swap(change->Tonart, key);
    }
    song.Modified = true;
}

namespace {

void GlobalActionsAddKeyRecord(TUndoBasisObject &step, int32_t code, uint8_t action, const TTonartObj &entry)
{
    auto record = std::make_unique<TUndoGlobalObject>(code, action);
    record->AddKeyEntry(entry.BarNr, entry.Tick, entry.Tonart);
    step.AddRecord(std::move(record));
}

int KeyIndexAtBar(const TTonartListe &keys, int32_t bar)
{
    for (int i = 0; i < keys.Count(); ++i)
        if (keys.Items(i)->BarNr == bar)
            return i;
    return -1;
}

// The index of the first entry after the bar.
int KeyIndexAfterBar(const TTonartListe &keys, int32_t bar)
{
    for (int i = 0; i < keys.Count(); ++i)
        if (keys.Items(i)->BarNr > bar)
            return i;
    return keys.Count();
}

} // namespace

// Puts the entry back as it is, without looking at its neighbours, so a list in which a key
// repeats can be rebuilt too. If the bar already has an entry, only its key is replaced and its
// tick stays.
void SongRestoreKey(TTapeSong &song, const TTonartObj &entry)
{
    TTonartListe &keys = *song.TuneList;
    const int at = KeyIndexAtBar(keys, entry.BarNr);
    if (at >= 0)
        keys.Items(at)->Tonart = entry.Tonart;
    else
        keys.Insert(KeyIndexAfterBar(keys, entry.BarNr), TTonartObj::CreateCopy(entry));
    song.Modified = true;
}

// Sets the key at a bar and keeps the list free of repeats around it, adding a record to the
// caller's step before each change. The step may gain none, one or several records.
void DoKeyInsertRecorded(TUndoBasisObject &step, TTapeSong &song, const TTonartObj &entry, int32_t code)
{
    TTonartListe &keys = *song.TuneList;
    int at = KeyIndexAtBar(keys, entry.BarNr);
    // An entry at the bar is compared by its own key, a bar without one by the key in force there.
    // If it is the same, no record is added, which DoKeySignatureEdit reads from the step's count.
    if (at >= 0 ? keys.Items(at)->Tonart == entry.Tonart : keys.KeyAtBar(entry.BarNr) == entry.Tonart)
        return;
    // The entries after it that would repeat its key go first, each with
    // a record; a list left with equal neighbours may hold several.
    for (int next = KeyIndexAfterBar(keys, entry.BarNr);
         next < keys.Count() && keys.Items(next)->Tonart == entry.Tonart;) {
        // A copy, since SongDeleteKey frees the entry in the list.
        const TTonartObj redundant = *keys.Items(next);
        const int count = keys.Count();
        GlobalActionsAddKeyRecord(step, code, gaKeysDeleted, redundant);
        SongDeleteKey(song, redundant);
        // SongDeleteKey leaves entry 0 alone; without this test the loop would then never end.
        if (keys.Count() == count)
            break;
    }
    at = KeyIndexAtBar(keys, entry.BarNr);
    // When the entry before already has the new key, the change at this bar is no longer a change.
    // With key 0 at bar 1 and key 2 at bar 5, setting bar 5 to 0 deletes its entry.
    if (at > 0 && keys.Items(at - 1)->Tonart == entry.Tonart) {
        const TTonartObj redundant = *keys.Items(at);
        GlobalActionsAddKeyRecord(step, code, gaKeysDeleted, redundant);
        SongDeleteKey(song, redundant);
    } else if (at >= 0) {
        // The first entry is the song's key, which SongSwapKeyAt reaches only through SongKeyTick.
        const int32_t tick = at == 0 ? SongKeyTick : keys.Items(at)->Tick;
        GlobalActionsAddKeyRecord(step, code, gaKeyChanged, TTonartObj(entry.BarNr, tick, keys.Items(at)->Tonart));
        // A local copy, because the swap writes the old key back into its argument.
        uint8_t key = entry.Tonart;
        SongSwapKeyAt(song, entry.BarNr, tick, key);
    } else {
        GlobalActionsAddKeyRecord(step, code, gaKeysInserted, entry);
        SongInsertKey(song, entry);
    }
}

// ---- meter fields

void SongInsertMeterAt(TTapeSong &song, int32_t start, uint16_t meter)
{
    // The end and the counts given here are provisional. Callers finish with SongRenumberMeters,
    // which also marks the song as modified.
    song.TaktArtList->InsertFieldSorted(
        std::make_unique<TTaktArtFeld>(start, CheckedAdd(start, int32_t(1)), meter, 1, 1, 0));
}

void SongDeleteMeterAt(TTapeSong &song, int32_t tick)
{
    TTaktArtListe &meters = *song.TaktArtList;
    // Takes the last field that starts at or before tick + 1, so callers must pass the start of a
    // field that exists; otherwise an earlier one is found.
    if (TTaktArtFeld *field = LastItemAtOrBeforeTick(meters, CheckedAdd(tick, int32_t(1))))
        meters.DeleteAndFree(meters.IndexOf(field));
}

void SongMoveMeterField(TTapeSong &song, int32_t tick, int32_t newStart)
{
    TTaktArtListe &meters = *song.TaktArtList;
    TTaktArtFeld *field = LastItemAtOrBeforeTick(meters, CheckedAdd(tick, int32_t(1)));
    if (!field)
        return;
    // Taken out and put back, so the list stays in start order.
    auto owned = meters.Extract(meters.IndexOf(field));
    owned->beginC = newStart;
    meters.InsertFieldSorted(std::move(owned));
}

void SongRenumberMeters(TTapeSong &song)
{
    song.TaktArtList->RenumberFields();
    song.Modified = true;
}

void SongTransposePart(TTapeSong &song, TPart &part, int semitones)
{
    TransposeEventKeys(*part.Notes, semitones);
    song.Modified = true;
}

void AddMeterInsertRecord(TUndoBasisObject &step, int32_t code, int32_t start, uint16_t meter)
{
    step.AddRecord(MeterRecord(code, gaMeterInserted, start, meter));
}

void AddMeterDeleteRecord(TUndoBasisObject &step, int32_t code, int32_t start, uint16_t meter)
{
    step.AddRecord(MeterRecord(code, gaMeterDeleted, start, meter));
}

// A move leaves the meter alone, so DefaultMeter only fills the record. What counts are the old
// start in StartTick and the new one in SecondTick.
void AddMeterMoveRecord(TUndoBasisObject &step, int32_t code, int32_t oldStart, int32_t newStart)
{
    auto record = MeterRecord(code, gaMeterMoved, oldStart, DefaultMeter);
    record->SecondTick = newStart;
    step.AddRecord(std::move(record));
}

// ---- tempo actions

std::unique_ptr<TUndoBasisObject> DoTempoSet(TTapeSong &song, int32_t tick, int32_t tempo)
{
    // Goes in as the new tempo and comes back as the old one, which is what the record needs.
    int32_t value = tempo;
    SongSetTempoAt(song, tick, value);
    return StepWith(acTempoSet, TempoRecord(acTempoSet, gaTempoSet, tick, value));
}

bool TempoStandsAt(TTapeSong &song, int32_t tick, int32_t &tempo)
{
    int32_t at = 0;
    // The search also finds later tempos, so the tick found must be the one asked for. The tempo
    // handed back is of use only when the answer is true.
    return song.GlobalCtrlColl->NextTempoFrom(tick, tempo, at) == 1 && at == tick;
}

// Kind 1 inserts at tick, 2 deletes at tick, 3 sets newTempo at newTick and 4 moves the tempo from
// tick to newTick. Any other kind gives nullptr.
std::unique_ptr<TUndoBasisObject> DoTempoEdit(TTapeSong &song, int kind, int32_t tick, int32_t newTempo,
                                              int32_t newTick, int32_t tempo)
{
    if (kind < 1 || kind > 4)
        return nullptr;
    // The records hold what the list held: a tick that already has a tempo
    // keeps it on insertion, and only a tempo that stands there is deleted.
    int32_t standing = 0;
    switch (kind) {
    case 1:
        if (TempoStandsAt(song, tick, standing))
            return nullptr;
        song.Modified = true;
        SongInsertTempo(song, tick, tempo);
        return StepWith(acTempoInsert, TempoRecord(acTempoInsert, gaTempoInserted, tick, tempo));
    case 2:
        if (!TempoStandsAt(song, tick, standing))
            return nullptr;
        song.Modified = true;
        SongDeleteTempoAt(song, tick);
        // The deleted tempo is recorded as the list held it, not as the caller passed it.
        return StepWith(acTempoDelete, TempoRecord(acTempoDelete, gaTempoDeleted, tick, standing));
    case 3: {
        song.Modified = true;
        // Here the old tempo comes from the caller, and the one that SongSetTempoAt hands back is
        // not used.
        auto step = StepWith(acTempoSet, TempoRecord(acTempoSet, gaTempoSet, newTick, tempo));
        int32_t value = newTempo;
        SongSetTempoAt(song, newTick, value);
        return step;
    }
    default: {
        if (!TempoStandsAt(song, tick, standing))
            return nullptr;
        song.Modified = true;
        auto step = TUndoBasisObject::CreateStep(acTempoMove);
        step->AddRecord(TempoRecord(acTempoDelete, gaTempoDeleted, tick, standing));
        SongDeleteTempoAt(song, tick);
        // Looked up after the deletion, so a move onto the same tick finds its place free and only
        // changes the tempo. If another tempo stands at newTick it stays, and the step holds the
        // deletion alone.
        int32_t occupied = 0;
        if (!TempoStandsAt(song, newTick, occupied)) {
            step->AddRecord(TempoRecord(acTempoInsert, gaTempoInserted, newTick, newTempo));
            SongInsertTempo(song, newTick, newTempo);
        }
        return step;
    }
    }
}

// Deletes the tempos from first to last, both included, and collects them in one record for the
// caller to put into a step; nullptr when there were none. With tempos at 0, 480 and 960, the
// range 1 to 960 takes the last two.
std::unique_ptr<TUndoGlobalObject> DoTempoDeleteRange(TTapeSong &song, int32_t first, int32_t last)
{
    std::unique_ptr<TUndoGlobalObject> record;
    int32_t from = first;
    int32_t tempo = 0, at = 0;
    while (from <= last && song.GlobalCtrlColl->NextTempoFrom(from, tempo, at) == 1 && at <= last) {
        if (!record)
            record = std::make_unique<TUndoGlobalObject>(acTempoDelete, gaTempoDeleted);
        record->AddTickValue(at, tempo);
        SongDeleteTempoAt(song, at);
        // The last possible tick has no successor, and adding 1 to it would overflow.
        if (at == INT32_MAX)
            break;
        from = at + 1;
    }
    return record;
}

void DoSongMasterDeltaSet(TTapeSong &song, TUndoBasisObject &step, int32_t delta)
{
    auto record = std::make_unique<TUndoGlobalObject>(acMasterDelta, gaMasterDelta);
    // Recorded before the swap. The tick 0 carries no position, as the delta holds for the whole
    // song.
    record->AddTickValue(0, song.MasterDelta);
    step.AddRecord(std::move(record));
    SongSwapMasterDelta(song, delta);
}

// ---- key actions

std::unique_ptr<TUndoBasisObject> DoKeySignatureSet(TTapeSong &song, int32_t bar, int32_t tick, uint8_t key)
{
    auto record = std::make_unique<TUndoGlobalObject>(acKeyChange, gaKeyChanged);
    // Records the song's own key, which is what the swap replaces when tick is SongKeyTick. For a
    // change at a later bar, DoKeySignatureChangeAt records that entry's key.
    record->AddKeyEntry(bar, tick, song.TuneList->GetSongKey());
    SongSwapKeyAt(song, bar, tick, key);
    return StepWith(acKeyChange, std::move(record));
}

std::unique_ptr<TUndoBasisObject> DoKeySignatureChangeAt(TTapeSong &song, int32_t bar, int32_t tick, uint8_t key)
{
    const TTonartObj *change = song.TuneList->KeyChangeAtOrBeforeBar(bar);
    if (!change || change->BarNr != bar)
        return nullptr;
    auto record = std::make_unique<TUndoGlobalObject>(acKeyChange, gaKeyChanged);
    // Must come before the swap, which overwrites the key in this same entry.
    record->AddKeyEntry(bar, tick, change->Tonart);
    SongSwapKeyAt(song, bar, tick, key);
    return StepWith(acKeyChange, std::move(record));
}

std::unique_ptr<TUndoBasisObject> DoKeySignatureEdit(TTapeSong &song, int kind, const TTonartObj &entry, uint8_t newKey,
                                                     int32_t newTick, int32_t newBar)
{
    switch (kind) {
    case 1: {
        // A key that is in force there already changes nothing.
        auto step = TUndoBasisObject::CreateStep(acKeyInsert);
        DoKeyInsertRecorded(*step, song, entry, acKeyInsert);
        return step->Count() > 0 ? std::move(step) : nullptr;
    }
    case 2: {
        auto step = TUndoBasisObject::CreateStep(acKeyDelete);
        GlobalActionsAddKeyRecord(*step, acKeyDelete, gaKeysDeleted, entry);
        SongDeleteKey(song, entry);
        return step;
    }
    case 4: {
        auto step = TUndoBasisObject::CreateStep(acKeyMove);
        // Copied because entry may refer to the list element that the deletion frees.
        const TTonartObj old = entry;
        GlobalActionsAddKeyRecord(*step, acKeyDelete, gaKeysDeleted, old);
        // The old entry goes first. Were it still there, moving a key from bar 5 to bar 9 would
        // find that key already in force at bar 9 and insert nothing.
        SongDeleteKey(song, old);
        DoKeyInsertRecorded(*step, song, TTonartObj(newBar, newTick, newKey), acKeyInsert);
        return step;
    }
    default: return nullptr;
    }
}

// ---- time signatures

std::unique_ptr<TUndoBasisObject> DoTimeSignatureSetWholeSong(TTapeSong &song, uint16_t meter)
{
    auto step = TUndoBasisObject::CreateStep(acMeterChange);
    TTaktArtListe &meters = *song.TaktArtList;
    // Each field is recorded with its start and meter before it is freed, so undo can rebuild the
    // whole list.
    while (!meters.Empty()) {
        const TTaktArtFeld &first = *meters.First();
        AddMeterDeleteRecord(*step, acMeterChange, first.beginC, first.Meter());
        meters.DeleteAndFree(0);
    }
    AddMeterInsertRecord(*step, acMeterChange, 0, meter);
    SongInsertMeterAt(song, 0, meter);
    // Renumbered before the parts are handled, since their bars are counted from the meter fields.
    SongRenumberMeters(song);
    DoFitSinglePartsToBars(*step, song);
    // The parts of the other tracks keep their ticks; their bars are
    // counted again, or every later bar edit would place them wrongly.
    DoRenumberPartBars(*step, song);
    return step;
}

std::unique_ptr<TUndoBasisObject> DoTimeSignatureSetRange(TTapeSong &song, uint16_t meter, int32_t length,
                                                          int32_t start)
{
    auto step = TUndoBasisObject::CreateStep(acMeterChange);
    TTaktArtListe &meters = *song.TaktArtList;
    // The range runs from start up to but not including end. The meter running at the end is read
    // before any field changes, because the bars after the range must keep it.
    const int32_t end = CheckedAdd(start, length);
    int32_t bar = 0;
    meters.RoundTickToGrid(end, true, bar);
    uint16_t endMeter = 0;
    int32_t barStart = 0;
    meters.GetBarMeterAndTick(bar, endMeter, barStart);
    if (endMeter == meter) {
        // The meter running at the end is the new one: a field standing
        // at the end only repeats it.  Fields bars later belong to other
        // bars and stay.
        const TTaktArtFeld *atEnd = LastItemAtOrBeforeTick(meters, end);
        if (atEnd && atEnd->beginC == end && meters.IndexOf(atEnd) > 0) {
            AddMeterDeleteRecord(*step, acMeterChange, atEnd->beginC, atEnd->Meter());
            SongDeleteMeterAt(song, atEnd->beginC);
        }
    } else if (TTaktArtFeld *inForce = FieldInForceAt(meters, barStart)) {
        // A field from before the range still rules at its end, so its meter is repeated there.
        // With a field at 0 and a range from 1920 to 5760, its meter is inserted at 5760.
        if (inForce->beginC < start) {
            AddMeterInsertRecord(*step, acMeterChange, end, inForce->Meter());
            SongInsertMeterAt(song, end, inForce->Meter());
        } else if (inForce->beginC != end) {
            // A field that starts inside the range is moved to the end instead; one already at the
            // end needs nothing. The record comes first, as the move changes beginC.
            AddMeterMoveRecord(*step, acMeterChange, inForce->beginC, end);
            SongMoveMeterField(song, inForce->beginC, end);
        }
    }
    // Runs backwards so that a deletion does not shift the fields still to be visited. A field at
    // end itself is outside the range and stays.
    for (int i = meters.Count() - 1; i >= 0; --i) {
        const TTaktArtFeld &f = *meters.Items(i);
        if (f.beginC >= start && f.beginC < end) {
            AddMeterDeleteRecord(*step, acMeterChange, f.beginC, f.Meter());
            meters.DeleteAndFree(i);
        }
    }
    // Inserted only now, since the loop above would have deleted a field at start.
    AddMeterInsertRecord(*step, acMeterChange, start, meter);
    SongInsertMeterAt(song, start, meter);
    SongRenumberMeters(song);
    DoRenumberPartBars(*step, song);
    return step;
}

// ---- transposition

std::vector<TTrackPart> PartsOfTracks(TTapeSong &song, const std::vector<int> &trackNrs)
{
    std::vector<TTrackPart> parts;
    for (int nr : trackNrs)
        if (TTrackHeader *track = song.Track(nr))
            for (int i = 0; i < track->PartList->Count(); ++i)
                parts.push_back({nr, track->PartList->Items(i)});
    return parts;
}

std::unique_ptr<TUndoPartObject> TransposePartsRecorded(TTapeSong &song, const std::vector<TTrackPart> &parts,
                                                        int semitones, bool chords, int32_t code)
{
    auto record = std::make_unique<TUndoPartObject>(code, prTransposed);
    record->Value2 = semitones;
    record->ChordFlag = chords ? 1 : 0;
    std::vector<const TPart *> done;
    for (const TTrackPart &p : parts) {
        // A part listed twice is handled once, or a shift by 3 would move it by 6 while the record
        // says 3.
        if (!p.Part || std::find(done.begin(), done.end(), p.Part) != done.end())
            continue;
        TTrackHeader *track = song.Track(p.TrackNr);
        // The part must lie in the track it is listed with; otherwise it is skipped and gets no
        // entry in the record.
        const int index = track ? track->PartList->IndexOf(p.Part) : -1;
        if (index < 0)
            continue;
        done.push_back(p.Part);
        TPart &part = *p.Part;
        // A part with a key the shift would take out of range keeps a
        // copy: that key stays, and transposing back would move it.
        const bool keeps = TranspositionLeavesKeys(*part.Notes, semitones);
        // Added before the shift, so that a copy holds the notes as they were. The track number
        // and index lead back to the part on undo.
        record->AddPartInfo(p.TrackNr, -1, part.PartName, keeps ? &part : nullptr, part.PartStart, index, -1);
        SongTransposePart(song, part, semitones);
        // A note moved onto the key of one left in place may lie over
        // it; the copy gives the notes back on undo all the same.
        if (keeps)
            PairPartNotes(part);
    }
    if (chords) {
        // The texts as they were: transposing back spells a chord by the
        // key in force then, so F# could come back as Gb.
        record->AddSaved(TStrCounterColl::CreateCopy(*song.ChordList));
        TransposeChordTexts(song, ChordKeyRowCode(semitones), 0, true, ProgramUsesGermanChordNames(), NoTick);
    }
    return record;
}

std::unique_ptr<TUndoBasisObject> DoSongTranspose(TTapeSong &song, int semitones, bool chords)
{
    auto step = TUndoBasisObject::CreateStep(acSongTranspose);
    auto keys = std::make_unique<TUndoGlobalObject>(acSongTranspose, gaKeysTransposed);
    // NoTick as the end leaves the range open, so the keys of the whole song are covered from tick
    // 0 on.
    keys->AddTickValue(0, semitones)->EndTick = NoTick;
    // The keys are shifted before the chord texts, whose spelling goes by the key in force.
    song.TuneList->TransposeKeysInRange(semitones, 0, NoTick);
    song.Modified = true;
    step->AddRecord(std::move(keys));

    std::vector<TTrackPart> parts;
    // Track numbers start at 1. The parts of all tracks that take part are gathered first, so one
    // record covers them and the chords are transposed once.
    for (int nr = 1; nr <= TrackSlotCount; ++nr)
        if (!TransposeSkipsTrack(*song.Track(nr))) {
            std::vector<TTrackPart> ofTrack = PartsOfTracks(song, {nr});
            parts.insert(parts.end(), ofTrack.begin(), ofTrack.end());
        }
    step->AddRecord(TransposePartsRecorded(song, parts, semitones, chords, acSongTranspose));
    return step;
}

std::unique_ptr<TUndoBasisObject> DoPartsTranspose(TTapeSong &song, const std::vector<TTrackPart> &parts, int semitones)
{
    if (semitones == 0)
        return nullptr;
    auto record = TransposePartsRecorded(song, parts, semitones, false, acPartsTranspose);
    // Nothing was changed if no part was accepted, as the chord texts are left out here, so the
    // record can be dropped.
    if (record->PartInfos.Count() == 0)
        return nullptr;
    auto step = TUndoBasisObject::CreateStep(acPartsTranspose);
    step->AddRecord(std::move(record));
    return step;
}
