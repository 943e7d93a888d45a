/*
 * Edits the tick-ordered sysex list of a part or of the song and keeps what undo needs. Three
 * primitives insert, delete and exchange one event, and both the edits and the undo applier go
 * through them. An edit resolves the part to its index in the track, changes the list and records
 * the index at which the change really happened, with a copy of the event. The applier finds the
 * part again by track and index, then replays the record forwards or backwards. Part events hold
 * ticks relative to the part's start.
 */
#include "actions/SysexActions.h"

#include "actions/RecordParts.h"
#include "actions/UndoCycle.h"
#include "base/CheckedMath.h"
#include "song/TTapeSong.h"

namespace {

constexpr uint32_t SysexFlags = 0xC4E;

bool SameMessage(const TSysexMsg &a, const TSysexMsg &b) { return a.Length == b.Length && a.Bytes == b.Bytes; }

// Tells whether the tick fits between its neighbours at the index; equal ticks are allowed. With
// ticks 0, 10, 20, inserting tick 10 fits at index 1 or 2. When replacing index 1, the neighbours
// are items 0 and 2, so ticks 0 to 20 fit.
bool IndexKeepsOrder(const TSysexCounterColl &list, int32_t index, int32_t tick, bool replacing)
{
    const int count = list.Count();
    // An insert may use the index just past the end, which appends; a replacement needs an
    // existing item.
    if (index < 0 || index > count || (replacing && index == count))
        return false;
    const int next = replacing ? index + 1 : index;
    return (index == 0 || list.Items(index - 1)->Tick <= tick) && (next >= count || list.Items(next)->Tick >= tick);
}

std::unique_ptr<TUndoNotenObject> NewRecord(int32_t code, uint8_t action, int trackNr, int partIndex)
{
    auto record = std::make_unique<TUndoNotenObject>(code, action, ukSysex);
    record->TrackNr = trackNr;
    record->PartIndex = partIndex;
    return record;
}

// The part a record or an action works on: none for the song's list; false
// when a part is named but is not in the track.
bool ResolvePart(const TTapeSong &song, int trackNr, TPart *part, int &partIndex)
{
    // The song's track number wins even when a part is passed along; a real track number without a
    // part fails.
    if (trackNr == SongSysexTrack || !part) {
        partIndex = -1;
        return trackNr == SongSysexTrack;
    }
    partIndex = PartIndexInTrack(song, trackNr, part);
    return partIndex >= 0;
}

} // namespace

TSysexCounterColl &SysexListOf(TTapeSong &song, TPart *part) { return part ? *part->Sysex : *song.SysExColl; }

int SongInsertSysex(TTapeSong &song, TPart *part, const TSysexCounter &event, int32_t index)
{
    TSysexCounterColl &list = SysexListOf(song, part);
    song.Modified = true;
    // The default index of -1 never passes this check, so such an event is placed by its tick
    // alone.
    if (IndexKeepsOrder(list, index, event.Tick, false)) {
        list.Insert(index, TSysexCounter::CreateCopy(event));
        return index;
    }
    return list.IndexOf(list.InsertAt(event.Tick, TSysexMsg::CreateCopy(event.Msg), false));
}

int SongDeleteSysex(TTapeSong &song, TPart *part, const TSysexCounter &event, int32_t index)
{
    TSysexCounterColl &list = SysexListOf(song, part);
    auto matches = [&](int i) {
        return list.Items(i)->Tick == event.Tick && SameMessage(list.Items(i)->Msg, event.Msg);
    };
    // The index is tried first so that, among identical events at one tick, the intended one goes.
    // If the list has shifted since, the first match from the front is taken.
    int at = index >= 0 && index < list.Count() && matches(index) ? index : -1;
    for (int i = 0; at < 0 && i < list.Count(); ++i)
        if (matches(i))
            at = i;
    if (at >= 0) {
        list.DeleteAndFree(at);
        song.Modified = true;
    }
    return at;
}

bool SongSwapSysex(TTapeSong &song, TPart *part, std::unique_ptr<TSysexCounter> &event, int32_t index)
{
    TSysexCounterColl &list = SysexListOf(song, part);
    if (!event || !IndexKeepsOrder(list, index, event->Tick, true))
        return false;
    // The event now owns the item that was in the list, so the same call with it and the same
    // index reverses the exchange.
    event = list.SetItem(index, std::move(event));
    song.Modified = true;
    return true;
}

std::unique_ptr<TUndoBasisObject> DoPartSysexEdit(TTapeSong &song, int operation, int32_t index,
                                                  const TSysexCounter &event, TPart *part, int trackNr)
{
    int partIndex = -1;
    if (!ResolvePart(song, trackNr, part, partIndex))
        return nullptr;
    // Drops a part passed with the song's track number, so that the list edited is the one the
    // record names.
    if (trackNr == SongSysexTrack)
        part = nullptr;
    TSysexCounterColl &list = SysexListOf(song, part);
    std::unique_ptr<TUndoBasisObject> step;
    // Both helpers add to the step, so it must be created before either is called.
    auto insert = [&](const TSysexCounter &e, int32_t at) {
        auto record = NewRecord(acSysexInsert, saInserted, trackNr, partIndex);
        const int placed = SongInsertSysex(song, part, e, at);
        // Records where the event landed, which differs from the requested index when that would
        // break the tick order.
        record->AddSysexMsg(placed, e);
        step->AddRecord(std::move(record));
    };
    auto remove = [&](const TSysexCounter &e, int32_t at) {
        auto record = NewRecord(acSysexDelete, saDeleted, trackNr, partIndex);
        // Copied before the deletion: for a replace, the reference is to the list's own item,
        // which the deletion frees.
        auto saved = TSysexCounter::CreateCopy(e);
        // A missing event stays unrecorded, so that undo adds nothing.
        if (const int removed = SongDeleteSysex(song, part, *saved, at); removed >= 0)
            record->AddSysexMsg(removed, *saved);
        step->AddRecord(std::move(record));
    };
    switch (operation) {
    case 1:
        step = TUndoBasisObject::CreateStep(acSysexInsert);
        insert(event, index);
        return step;
    case 2:
        step = TUndoBasisObject::CreateStep(acSysexDelete);
        remove(event, index);
        return step;
    case 3: {
        auto incoming = TSysexCounter::CreateCopy(event);
        if (!SongSwapSysex(song, part, incoming, index))
            return nullptr;
        step = TUndoBasisObject::CreateStep(acSysexChange);
        auto record = NewRecord(acSysexChange, saExchanged, trackNr, partIndex);
        // After the exchange this holds the former event, which is what undo has to put back.
        record->AddSysexMsg(index, *incoming);
        step->AddRecord(std::move(record));
        return step;
    }
    case 4:
        if (index < 0 || index >= list.Count())
            return nullptr;
        step = TUndoBasisObject::CreateStep(acSysexReplace);
        // The insert sees the list without the old event, so the new one takes the same index if
        // its tick fits there, else the place its tick asks for.
        remove(*list.Items(index), index);
        insert(event, index);
        return step;
    default: return nullptr;
    }
}

std::unique_ptr<TUndoNotenObject> DoPartSysexDeleteRange(TTapeSong &song, int trackNr, TPart *part, int32_t length,
                                                         int32_t start)
{
    const int partIndex = PartIndexInTrack(song, trackNr, part);
    if (partIndex < 0)
        return nullptr;
    // Turns the song range into part ticks, end excluded. With a part start of 480, start 960 and
    // length 480 give 480 up to but not including 960.
    const int32_t from = CheckedSub(start, part->PartStart);
    const int32_t to = CheckedAdd(from, length);
    auto record = NewRecord(acSysexDelete, saDeleted, trackNr, partIndex);
    TSysexCounterColl &list = *part->Sysex;
    // Indexes of the list as it was, so that undo puts each back in place.
    int removed = 0;
    for (int i = 0; i < list.Count();) {
        const TSysexCounter &e = *list.Items(i);
        if (e.Tick < from || e.Tick >= to) {
            ++i;
            continue;
        }
        // Adding the number already removed restores the original index. If items 1 and 2 both go,
        // each is found at i = 1, but they are recorded as 1 + 0 and 1 + 1.
        record->AddSysexMsg(i + removed, e);
        list.DeleteAndFree(i);
        ++removed;
        song.Modified = true;
    }
    if (record->Items.empty())
        return nullptr;
    return record;
}

void PasteClipSysex(TUndoBasisObject &step, TTapeSong &song, int trackNr, int32_t targetTick, const TPartClip &clip,
                    TPart &part)
{
    const int partIndex = PartIndexInTrack(song, trackNr, &part);
    if (partIndex < 0)
        return;
    auto record = NewRecord(acSysexInsert, saInserted, trackNr, partIndex);
    for (const auto &e : *clip.Sysex) {
        auto moved = TSysexCounter::CreateCopy(*e);
        // Clip ticks count from the paste position, list ticks from the part's start: target 1920,
        // clip tick 240 and part start 960 give 1200.
        moved->Tick = CheckedSub(CheckedAdd(targetTick, e->Tick), part.PartStart);
        // The index holds for the list at this moment; later inserts may shift it, which is why
        // undo takes the events out last first.
        const int placed = SongInsertSysex(song, &part, *moved);
        record->AddSysexMsg(placed, *moved);
    }
    if (!record->Items.empty())
        step.AddRecord(std::move(record));
}

uint32_t UndoApplySysex(TTapeSong &song, TUndoBasisObject &record, bool undo)
{
    auto *sysex = dynamic_cast<TUndoNotenObject *>(&record);
    if (!sysex)
        return SysexFlags;
    TPart *part = nullptr;
    if (sysex->TrackNr != SongSysexTrack) {
        part = song.GetPart(sysex->TrackNr, sysex->PartIndex);
        // Without the part there is nothing to change, but the same flags are returned.
        if (!part)
            return SysexFlags;
    }
    const int n = record.Count();
    // True for redoing an insert and for undoing a delete, false for the two opposite cases.
    const bool putBack = (record.Action == saInserted) != undo;
    // Events go back in the order of their indexes, and come out the other
    // way round, so that each index is valid when it is used.
    for (int k = 0; k < n; ++k) {
        const int i = putBack ? k : n - 1 - k;
        TUndoSysexMsg *item = record.Items[std::size_t(i)].SavedAs<TUndoSysexMsg>();
        if (!item || !item->Message)
            continue;
        switch (record.Action) {
        case saInserted:
        case saDeleted:
            if (putBack)
                SongInsertSysex(song, part, *item->Message, item->Index);
            else
                SongDeleteSysex(song, part, *item->Message, item->Index);
            break;
        // One call serves undo and redo, because the exchange leaves the other event in the item
        // for the next time.
        case saExchanged: SongSwapSysex(song, part, item->Message, item->Index); break;
        default: break;
        }
    }
    return SysexFlags;
}
