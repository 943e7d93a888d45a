#include "actions/NotePitchActions.h"

#include "actions/ActionCodes.h"
#include "actions/RecordParts.h"
#include "song/TTapeSong.h"

namespace {

constexpr uint8_t NoteOnKind = 0x90;
constexpr uint8_t NoteOffKind = 0x80;
constexpr int32_t LowestKey = 1;
constexpr int32_t HighestKey = 127;

// A note-on of velocity 0 counts as a note-off.
bool IsNoteOn(const TMidiMsg &m) { return m.EventKind() == NoteOnKind; }
bool IsNoteOff(const TMidiMsg &m) { return m.EventKind() == NoteOffKind; }

// The message at the place, nullptr when the place lies outside the list.
TMidiMsg *MessageAt(TNoteCounterColl &notes, int32_t entry, int32_t position)
{
    if (entry < 0 || entry >= notes.Count())
        return nullptr;
    TMidiList &messages = notes.Items(entry)->Messages;
    if (position < 0 || position >= messages.Count())
        return nullptr;
    return messages.Items(position);
}

bool PlaceOf(TNoteCounterColl &notes, int32_t tick, const TMidiMsg *msg, int32_t &entry, int32_t &position)
{
    TMidiCounter *found = nullptr;
    int index = -1;
    if (notes.FindTick(tick, &found, index) != 1)
        return false;
    for (int i = 0; i < found->Messages.Count(); ++i)
        if (found->Messages.Items(i) == msg) {
            entry = index;
            position = i;
            return true;
        }
    return false;
}

// A tick keeps its messages by descending key.  The message at the
// position takes the key and moves to its key's messages, after rank of
// them; position and rank come back as its new index and the rank it held
// among the messages of its former key.
void SetKeyInOrder(TMidiList &messages, int32_t &position, int32_t &rank, uint8_t key)
{
    const uint8_t former = messages.Items(position)->Data1;
    int32_t held = 0;
    for (int i = 0; i < position; ++i)
        held += messages.Items(i)->Data1 == former ? 1 : 0;
    auto node = messages.ExtractNode(position);
    node->Data1 = key;
    int target = 0;
    while (target < messages.Count() && messages.Items(target)->Data1 > key)
        ++target;
    for (int32_t seen = 0; target < messages.Count() && messages.Items(target)->Data1 == key && seen < rank; ++seen)
        ++target;
    messages.Insert(target, std::move(node));
    position = target;
    rank = held;
}

// Moves the pair the record names by the delta; the record keeps the keys
// the pair has afterwards.  A place that no longer holds the pair (the list
// changed under the record) is left alone, so no other note is touched.
bool MovePair(TTapeSong &song, TUndoNotePitchObject &r, int32_t delta)
{
    TPart *part = song.GetPart(r.TrackNr, r.PartIndex);
    if (!part)
        return false;
    TMidiMsg *on = MessageAt(*part->Notes, r.OnEntry, r.OnPosition);
    TMidiMsg *off = MessageAt(*part->Notes, r.OffEntry, r.OffPosition);
    if (!on || !off || !IsNoteOn(*on) || !IsNoteOff(*off) || on->Data1 != r.OnKey || off->Data1 != r.OffKey)
        return false;
    const int32_t key = int32_t(r.OnKey) + delta;
    if (key < LowestKey || key > HighestKey)
        return false;
    if (on->Attributes)
        ShiftSlurEndKeys(*on->Attributes, delta, true, true);
    // The note-off follows the note-on's new key, so the pair stays a pair.
    SetKeyInOrder(part->Notes->Items(r.OnEntry)->Messages, r.OnPosition, r.OnRank, uint8_t(key));
    SetKeyInOrder(part->Notes->Items(r.OffEntry)->Messages, r.OffPosition, r.OffRank, uint8_t(key));
    r.OnKey = r.OffKey = uint8_t(key);
    song.Modified = true;
    return true;
}

} // namespace

TUndoNotePitchObject::TUndoNotePitchObject(int32_t descriptionId) : TUndoBasisObject(descriptionId, 0, ukNotePitch) {}

bool DoNotePitchChange(TUndoBasisObject &step, TTapeSong &song, int trackNr, TPart &part, int32_t tick, uint8_t key,
                       int32_t delta)
{
    const int partIndex = PartIndexInTrack(song, trackNr, &part);
    const int64_t newKey = int64_t(key) + delta;
    if (partIndex < 0 || delta == 0 || newKey < LowestKey || newKey > HighestKey)
        return false;
    TNoteCounterColl &notes = *part.Notes;
    int32_t onTick = 0;
    int32_t offTick = 0;
    TMidiMsg *on = nullptr;
    TMidiMsg *off = nullptr;
    if (notes.FindNoteStartingAt(tick, key, onTick, &on, offTick, &off) != 1 || !on || !off)
        return false;
    const TNoteMsg moved(uint8_t(newKey), -1, nullptr, 0, offTick - onTick, onTick, off->Data2, on->Data2);
    if (!notes.IsNoteRangeFree(moved))
        return false;
    auto record = std::make_unique<TUndoNotePitchObject>(acNotesChange);
    record->Delta = delta;
    record->TrackNr = trackNr;
    record->PartIndex = partIndex;
    record->OnKey = on->Data1;
    record->OffKey = off->Data1;
    if (!PlaceOf(notes, onTick, on, record->OnEntry, record->OnPosition) ||
        !PlaceOf(notes, offTick, off, record->OffEntry, record->OffPosition) || !MovePair(song, *record, delta))
        return false;
    step.AddRecord(std::move(record));
    return true;
}

uint32_t UndoApplyNotePitch(TTapeSong &song, TUndoBasisObject &record, bool undo)
{
    auto *r = dynamic_cast<TUndoNotePitchObject *>(&record);
    if (!r || record.Kind != ukNotePitch)
        return NotePitchNothing;
    MovePair(song, *r, undo ? -r->Delta : r->Delta);
    return NotePitchRefresh;
}
