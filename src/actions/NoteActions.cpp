/*
 * Edits the notes of a part and builds the undo records of those edits. The functions starting
 * with Song change the part's event list and mark the song as modified; those starting with Do
 * select the notes, fill TUndoNotenObject records and call the former. A note's Start counts from
 * PartStart, so song ticks are converted first. Deleting writes the places of the note's two
 * events into the Tag of the note it is given, and inserting or restoring reads them back, so a
 * deletion must be handed the record's own note. A clip paste runs in order: construct
 * TClipNotesPaste, call PasteClipNotes for a repeat, then Finish.
 */
#include "actions/NoteActions.h"

#include "actions/ActionCodes.h"
#include "actions/ClipNoteOverlaps.h"
#include "actions/PartActions.h"
#include "base/CheckedMath.h"
#include "actions/ScoreLists.h"

#include <algorithm>
#include <array>

namespace {

// Where a removed note's events stood within their ticks: the note-on's
// index in the low half of the record's Tag, the note-off's in the high
// half; -1 when unknown.
constexpr int32_t NoPlace = -1;
// Places stop at 15 bits so that the high half never sets the sign bit of the Tag; a negative Tag
// can then only mean that no places are known.
constexpr int32_t MaxPlace = 0x7FFF;

// Both places must be known, or neither is kept. A note-on at 1 and a note-off at 2 give 0x20001,
// from which OnPlace reads 1 and OffPlace reads 2.
int32_t PackPlaces(int onPlace, int offPlace)
{
    if (onPlace < 0 || offPlace < 0 || onPlace > MaxPlace || offPlace > MaxPlace)
        return NoPlace;
    return onPlace | (offPlace << 16);
}

int OnPlace(int32_t tag) { return tag < 0 ? -1 : tag & 0xFFFF; }
int OffPlace(int32_t tag) { return tag < 0 ? -1 : (tag >> 16) & 0xFFFF; }

// A tick keeps its messages by descending key; a key's note-off and
// note-on at one tick may stand either way round.  A note's place is its
// rank among the messages of its key at the tick.
int RankOfKey(const TMidiList &messages, const TMidiMsg *msg)
{
    int rank = 0;
    // The message is recognised by its address and not by its content, so equal messages at one
    // tick keep different ranks. With keys 64, 60, 60 the last message has rank 1.
    for (const TMidiMsg &m : messages) {
        if (&m == msg)
            return rank;
        if (m.Data1 == msg->Data1)
            ++rank;
    }
    return -1;
}

// Takes the message out of its tick entry (the entry goes when it is left
// empty); its rank among the messages of its key, -1 when not found.
int ExtractMsgAt(TMidiCounterColl &list, int32_t tick, const TMidiMsg *msg)
{
    TMidiCounter *entry = nullptr;
    int index = 0;
    if (list.FindTick(tick, &entry, index) != 1)
        return -1;
    const int place = entry->Messages.IndexOfMsg(msg);
    if (place < 0)
        return -1;
    // The rank has to be taken before the message leaves the list, as it can no longer be counted
    // afterwards.
    const int rank = RankOfKey(entry->Messages, msg);
    entry->Messages.Delete(place);
    if (entry->Messages.Empty())
        list.Delete(index);
    return rank;
}

// The index in the tick's messages where a message of the key goes as the
// rank-th of its key; the keys stand in descending order.
int IndexForRank(const TMidiList &messages, uint8_t key, int rank)
{
    // Skips the higher keys, then up to rank messages of the same key. In 64, 60, 60, 55 key 60
    // with rank 1 goes to index 2; a rank of 5 stops at index 3, behind the last 60; key 62, which
    // is missing, goes to index 1.
    int target = 0;
    int seen = 0;
    while (target < messages.Count() && messages.Items(target)->Data1 > key)
        ++target;
    while (target < messages.Count() && messages.Items(target)->Data1 == key && seen < rank) {
        ++target;
        ++seen;
    }
    return target;
}

// Moves the message to the rank it held among the messages of its key.
void RestorePlace(TMidiCounterColl &list, int32_t tick, TMidiMsg *msg, int rank)
{
    TMidiCounter *entry = nullptr;
    int index = 0;
    if (!msg || rank < 0 || list.FindTick(tick, &entry, index) != 1)
        return;
    TMidiList &messages = entry->Messages;
    const int now = messages.IndexOfMsg(msg);
    const int current = RankOfKey(messages, msg);
    if (now < 0 || current == rank)
        return;
    // The message is taken out before the target is worked out, so that it does not count itself
    // among the messages it has to pass.
    auto node = messages.ExtractNode(now);
    const int target = IndexForRank(messages, node->Data1, rank);
    messages.Insert(target, std::move(node));
}

// Puts the message into its tick as the rank-th of its key, never merged
// into an equal message there: a restored note comes back as the message it
// was.  Without a rank a note-off closes before the key's other messages
// and a note-on starts after them.
TMidiMsg *PlaceMsgAt(TNoteCounterColl &list, int32_t tick, TMidiMsg msg, int rank)
{
    TMidiList &messages = list.Items(list.EntryIndexAt(tick))->Messages;
    // Count() is at least as large as the number of messages of the key, so this rank puts a
    // note-on behind all of them.
    if (rank < 0)
        rank = msg.EventKind() == 0x80 ? 0 : messages.Count();
    // The key is copied first because msg is moved from in the next call, where the order in which
    // arguments are evaluated is not fixed.
    const uint8_t key = msg.Data1;
    return messages.Insert(IndexForRank(messages, key, rank), std::move(msg));
}

// A note-on of velocity 0 is a note-off: such a note could never be found
// again to be deleted or undone.
uint8_t AudibleVelocity(uint8_t velocity) { return std::max(velocity, uint8_t(1)); }

std::unique_ptr<TNoteMsg> NoteRecordCopy(const TNoteMsg &note)
{
    auto copy = TNoteMsg::CreateCopy(note);
    // The copy has not been taken out of any tick, so places left from the original must not steer
    // where it is inserted.
    copy->Tag = NoPlace;
    return copy;
}

TPart *NextPartAt(TTapeSong &song, int trackNr, int32_t tick)
{
    // The next part has to start on the very next tick; the last possible tick is answered here
    // because adding 1 would overflow.
    return tick == INT32_MAX ? nullptr : PartStartingAt(song, trackNr, tick + 1);
}

void JoinNextPartForNote(TUndoBasisObject &step, TTapeSong &song, int trackNr, TPart &part, const TNoteMsg &note)
{
    // The note counts from the part's start, and the sum is made in 64 bits so that it cannot
    // overflow. In a part from 960 to 1919 a note at 900 with length 100 ends at 1960, so the part
    // starting at 1920 is joined on. A note ending exactly on PartEnd joins nothing.
    const int64_t end = int64_t(part.PartStart) + note.Start + note.Length;
    if (end <= part.PartEnd)
        return;
    TPart *next = NextPartAt(song, trackNr, part.PartEnd);
    if (!next || next == &part)
        return;
    DoPartsJoinRecorded(step, song, trackNr, part, *next);
}

// The layouts whose slurs a deleted note may carry: every register's.
int32_t LayoutCount(const TTapeSong &song) { return std::max(RegisterCountOf(song), int32_t(1)); }

std::unique_ptr<TNoteMsg> NoteRecordOf(const TMidiMsg &on, const TMidiMsg &off, int32_t onTick, int32_t offTick)
{
    // Data2 of the note-on is the velocity and Data2 of the note-off the release velocity. The Tag
    // starts without places; SongDeleteNote fills it in if the note is taken out.
    return std::make_unique<TNoteMsg>(on.Data1, NoPlace, on.Attributes.get(), on.Flags, offTick - onTick, onTick,
                                      off.Data2, on.Data2);
}

// A change record for the note with one slur attribute removed.
void AddSlurRemoval(TNoteRecords &changes, const TMidiMsg &on, const TMidiMsg &off, int32_t onTick, int32_t offTick,
                    int32_t layout, bool start)
{
    auto record = NoteRecordOf(on, off, onTick, offTick);
    if (record->Attributes) {
        if (start)
            record->Attributes->RemoveSlurStart(layout);
        else
            record->Attributes->RemoveSlurEnd(layout);
    }
    changes.push_back(std::move(record));
}

bool FindNoteAt(TPart &part, int64_t start, int key, int32_t &onTick, TMidiMsg *&on, int32_t &offTick, TMidiMsg *&off)
{
    // start is 64 bits wide so that a slur partner's computed tick can be rejected here, before
    // the cast would wrap it into a valid-looking position.
    if (start < 0 || start > INT32_MAX || key < 0 || key > 127)
        return false;
    return part.Notes->FindNoteStartingAt(int32_t(start), key, onTick, &on, offTick, &off) == 1 && on && off;
}

// The note that starts and ends where the record says.  The note sounding
// in the middle of the record is the same one, except for a note one tick
// long: a tick after its start the next note of its key may start.
bool FindExactNote(TPart &part, const TNoteMsg &note, int32_t &onTick, TMidiMsg *&on, int32_t &offTick, TMidiMsg *&off)
{
    return FindNoteAt(part, note.Start, note.Key, onTick, on, offTick, off) &&
           offTick == int64_t(note.Start) + note.Length && on->Data2 != 0;
}

void SplitNote(const TNoteMsg &note, int32_t t, TNoteRecords &pieces)
{
    // Notes of one or two ticks are not cut; they come back as a single whole piece.
    if (note.Length < 3) {
        pieces.push_back(NoteRecordCopy(note));
        return;
    }
    // A piece shorter than a tick cannot be found again by its midpoint,
    // so it is not made.
    auto first = NoteRecordCopy(note);
    // The first piece ends one tick before the cut, so its note-off does not share a tick with the
    // second piece's note-on. A note at 100 with length 50 cut at 120 gives 100 with length 19 and
    // 120 with length 30. Cut at 101, the first piece would have length 0 and is left out.
    first->Length = t - note.Start - 1;
    if (first->Length >= 1)
        pieces.push_back(std::move(first));
    auto second = NoteRecordCopy(note);
    second->Start = t;
    second->Length = note.Length - (t - note.Start);
    if (second->Length >= 1)
        pieces.push_back(std::move(second));
}

} // namespace

void PairPartNotes(TPart &part)
{
    // PartEnd is the part's last tick and belongs to it, hence the added 1.
    const int32_t length = CheckedAdd(CheckedSub(part.PartEnd, part.PartStart), int32_t(1));
    part.Notes->RepairNotePairsOfAllChannels(0, length);
}

// The record names its part by track number and index and holds no pointer to it. The action tells
// whether it lists inserted, deleted or changed notes or only contains other records.
std::unique_ptr<TUndoNotenObject> MakeNoteRecord(int32_t code, uint8_t action, int trackNr, int partIndex)
{
    auto record = std::make_unique<TUndoNotenObject>(code, action, ukNotes);
    record->TrackNr = trackNr;
    record->PartIndex = partIndex;
    return record;
}

namespace {

// Both forms of SongInsertNote end here; keys is null when the caller has no key index for the
// part's notes.
void InsertNoteInto(TTapeSong &song, TPart &part, const TNoteMsg &note, TNoteKeyIndex *keys)
{
    const int32_t end = CheckedAdd(note.Start, note.Length);
    TMidiMsg *on = nullptr;
    TMidiMsg *off = nullptr;
    const uint8_t velocity = AudibleVelocity(note.Velocity);
    const bool placed =
        keys ? part.Notes->InsertNoteResolvingOverlap(*keys, note.Start, end, nullptr, note.Attributes.get(), false, 0,
                                                      0, note.OffVelocity, velocity, note.Key, 0x90, &on, &off)
             : part.Notes->InsertNoteResolvingOverlap(note.Start, end, nullptr, note.Attributes.get(), false, 0, 0,
                                                      note.OffVelocity, velocity, note.Key, 0x90, &on, &off);
    if (placed) {
        // The insertion chooses its own place within a tick, so a note that was deleted before is
        // moved back to the ranks in its Tag. With NoPlace both ranks are -1 and nothing moves.
        RestorePlace(*part.Notes, note.Start, on, OnPlace(note.Tag));
        RestorePlace(*part.Notes, end, off, OffPlace(note.Tag));
    }
    song.Modified = true;
}

} // namespace

void SongInsertNote(TTapeSong &song, TPart &part, const TNoteMsg &note) { InsertNoteInto(song, part, note, nullptr); }

// For several insertions into one part, which can share one index. The index must have been built
// on this part's notes.
void SongInsertNote(TTapeSong &song, TPart &part, const TNoteMsg &note, TNoteKeyIndex &keys)
{
    InsertNoteInto(song, part, note, &keys);
}

void SongRestoreNote(TTapeSong &song, TPart &part, const TNoteMsg &note)
{
    const int32_t end = CheckedAdd(note.Start, note.Length);
    TNoteCounterColl &notes = *part.Notes;
    // Unlike SongInsertNote this resolves no overlaps, so the caller must have cleared the range
    // first, as DoNotesSplitAt does by deleting the held notes before it places their pieces.
    PlaceMsgAt(notes, note.Start, TMidiMsg(0x90, note.Key, AudibleVelocity(note.Velocity), 0, note.Attributes.get()),
               OnPlace(note.Tag));
    PlaceMsgAt(notes, end, TMidiMsg(0x80, note.Key, note.OffVelocity), OffPlace(note.Tag));
    song.Modified = true;
}

// The Tag of the note passed in is overwritten with the places found, which is why callers pass
// the note already saved in their record and not a temporary one.
void SongDeleteNote(TTapeSong &song, TPart &part, TNoteMsg *note)
{
    if (!note)
        return;
    int32_t onTick = 0;
    int32_t offTick = 0;
    TMidiMsg *on = nullptr;
    TMidiMsg *off = nullptr;
    if (!FindExactNote(part, *note, onTick, on, offTick, off)) {
        // When start and end do not match exactly, the note sounding at the midpoint is taken. For
        // a start of 100 and a length of 40 that is tick 120: the search goes back from there for
        // the note-on, then forward from the note-on for its note-off. A note-off before 120 means
        // the note had already ended, and nothing is deleted.
        const int32_t t = CheckedAdd(note->Start, std::max(note->Length / 2, int32_t(1)));
        if (part.Notes->FindMsgBackFrom(0x90, note->Key, t, onTick, &on) != 1 || on->Data2 == 0 || onTick == INT32_MAX)
            return;
        if (part.Notes->FindMsgFrom(0x80, note->Key, onTick + 1, offTick, &off) != 1 || offTick < t)
            return;
    }
    // Each call looks its tick up again, so it does not matter that the first one may remove an
    // entry and shift the indexes of the others.
    const int offPlace = ExtractMsgAt(*part.Notes, offTick, off);
    const int onPlace = ExtractMsgAt(*part.Notes, onTick, on);
    note->Tag = PackPlaces(onPlace, offPlace);
    song.Modified = true;
}

void SongSwapNoteProperties(TTapeSong &song, TPart &part, TNoteMsg &note)
{
    // This is an exchange: note comes back holding the values the part had, so a second call with
    // the same object reverses the first.
    part.Notes->SwapNoteProperties(note);
    song.Modified = true;
}

void SongSwapSlurAttribute(TTapeSong &song, TPart &part, TUndoBogenAttribut &link)
{
    part.Notes->SwapSlurAttribute(link);
    song.Modified = true;
}

void DoPartNotesInsert(TUndoBasisObject &step, const TNoteRecords &notes, TTapeSong &song, TPart &part, int partIndex,
                       int trackNr)
{
    std::unique_ptr<TUndoNotenObject> record;
    for (const auto &note : notes) {
        if (!note)
            continue;
        // The join comes before the range test, so that the test also sees the notes of the joined
        // part. Joins reach the step ahead of the insertion record, which is the order in which
        // the song was changed.
        JoinNextPartForNote(step, song, trackNr, part, *note);
        // A note whose range is taken is skipped and not recorded. Notes inserted earlier in this
        // loop count as well, so a duplicate in the list goes in once.
        if (!part.Notes->IsNoteRangeFree(*note))
            continue;
        if (!record)
            record = MakeNoteRecord(acNotesInsert, nrInserted, trackNr, partIndex);
        record->AddSaved(NoteRecordCopy(*note));
        SongInsertNote(song, part, *note);
    }
    // The record is only made for the first note that goes in, so a list without usable notes adds
    // no empty record to the step.
    if (record)
        step.AddRecord(std::move(record));
}

void DoPartNotesDelete(TUndoBasisObject &step, const TNoteRecords &notes, TTapeSong &song, TPart &part, int partIndex,
                       int trackNr)
{
    std::unique_ptr<TUndoNotenObject> record;
    for (const auto &note : notes) {
        if (!note)
            continue;
        // Slurs go first, while the note can still be found, as the partner would otherwise keep a
        // slur to a missing note. They are recorded as changes of their own, ahead of the
        // deletion.
        for (int32_t layout = LayoutCount(song) - 1; layout >= 0; --layout)
            DoNoteSlursRemove(step, song, layout, note->Key, note->Start, partIndex, trackNr);
        // The record keeps the note as the part holds it, attributes and all.
        int32_t onTick = 0;
        int32_t offTick = 0;
        TMidiMsg *on = nullptr;
        TMidiMsg *off = nullptr;
        // Looked up after the slurs were removed, because that exchanges the note's attributes. A
        // note listed twice is not found again once its first mention has taken it out.
        if (!FindNoteAt(part, note->Start, note->Key, onTick, on, offTick, off))
            continue;
        if (!record)
            record = MakeNoteRecord(acNotesDelete, nrDeleted, trackNr, partIndex);
        // The saved note is passed on, so the places SongDeleteNote finds end up in the undo
        // record.
        SongDeleteNote(song, part, record->AddSaved(NoteRecordOf(*on, *off, onTick, offTick)));
    }
    if (record)
        step.AddRecord(std::move(record));
}

void DoPartNotesChange(TUndoBasisObject &step, const TNoteRecords &notes, TTapeSong &song, TPart &part, int partIndex,
                       int trackNr)
{
    std::unique_ptr<TUndoNotenObject> record;
    for (const auto &note : notes) {
        int32_t onTick = 0;
        int32_t offTick = 0;
        TMidiMsg *on = nullptr;
        TMidiMsg *off = nullptr;
        // Only start and key identify the note; the length in the list plays no part in this
        // search.
        if (!note || !FindNoteAt(part, note->Start, note->Key, onTick, on, offTick, off))
            continue;
        if (!record)
            record = MakeNoteRecord(acNotesChange, nrChanged, trackNr, partIndex);
        // The state before the change is saved first, from the events themselves, since the
        // exchange below overwrites it. A note listed twice is saved twice, each time as it stood
        // before that change.
        record->AddSaved(NoteRecordOf(*on, *off, onTick, offTick));
        // The listed values go into the note through a copy, so the caller's
        // list keeps what it asked for.
        auto wanted = TNoteMsg::CreateCopy(*note);
        wanted->Flags = note->Flags;
        wanted->Velocity = AudibleVelocity(wanted->Velocity);
        SongSwapNoteProperties(song, part, *wanted);
    }
    if (record)
        step.AddRecord(std::move(record));
}

void DoNoteSlursRemove(TUndoBasisObject &step, TTapeSong &song, int32_t layout, uint8_t key, int32_t start,
                       int partIndex, int trackNr)
{
    TPart *part = song.GetPart(trackNr, partIndex);
    int32_t onTick = 0;
    int32_t offTick = 0;
    TMidiMsg *on = nullptr;
    TMidiMsg *off = nullptr;
    if (!part || !FindNoteAt(*part, start, key, onTick, on, offTick, off) || !on->Attributes)
        return;
    // The note may end one slur and start another in the same layout, so both sides are handled in
    // turn.
    for (const bool isStart : {true, false}) {
        auto *slur = dynamic_cast<TBogenAttribut *>(
            on->Attributes->FindAttribute(layout, false, isStart ? atSlurStart : atSlurEnd));
        if (!slur)
            continue;
        // TickDelta is the distance between the two notes, seen from either end. A slur starting
        // at 480 with a delta of 240 has its partner at 720, and the partner's own attribute leads
        // back to 720 - 240 = 480.
        const int64_t partnerTick = isStart ? int64_t(start) + slur->TickDelta : int64_t(start) - slur->TickDelta;
        int32_t pOnTick = 0;
        int32_t pOffTick = 0;
        TMidiMsg *pOn = nullptr;
        TMidiMsg *pOff = nullptr;
        // A slur whose partner cannot be found is left on the note, because only complete pairs
        // are removed.
        if (!FindNoteAt(*part, partnerTick, slur->EndAbsKey, pOnTick, pOn, pOffTick, pOff))
            continue;
        TNoteRecords changes;
        AddSlurRemoval(changes, *on, *off, onTick, offTick, layout, isStart);
        // The partner loses the opposite side: where this note gives up a slur start, the partner
        // gives up a slur end. Both go into one change record.
        AddSlurRemoval(changes, *pOn, *pOff, pOnTick, pOffTick, layout, !isStart);
        DoPartNotesChange(step, changes, song, *part, partIndex, trackNr);
        // The note's attributes were exchanged: look them up again.
        if (!FindNoteAt(*part, start, key, onTick, on, offTick, off) || !on->Attributes)
            return;
    }
}

std::unique_ptr<TUndoNotenObject> DoNotesDeleteRange(TTapeSong &song, int trackNr, TPart *part, int32_t length,
                                                     int32_t start)
{
    const int partIndex = PartIndexInTrack(song, trackNr, part);
    if (partIndex < 0)
        return nullptr;
    // start is a song tick and the notes count from the part's start. For a part at 1920, a start
    // of 2400 and a length of 480 cover the part's ticks 480 to 960.
    const int32_t from = CheckedSub(start, part->PartStart);
    TNoteRecords notes;
    if (part->CollectNotesWithin(from, CheckedAdd(from, length), notes) == 0)
        return nullptr;
    // The notes are already gone from the song when the container is returned; the caller takes
    // ownership and has to put it into a step for the deletion to be undoable.
    auto container = MakeNoteRecord(acNotesDelete, nrContainer, trackNr, partIndex);
    auto record = MakeNoteRecord(acNotesDelete, nrDeleted, trackNr, partIndex);
    for (auto &note : notes)
        SongDeleteNote(song, *part, record->AddSaved(std::move(note)));
    container->AddRecord(std::move(record));
    return container;
}

void DoNotesSplitAt(TUndoBasisObject &step, TTapeSong &song, int trackNr, int32_t tick, TPart &part)
{
    TNoteRecords held;
    if (part.CollectNotesHeldAcross(tick, held) == 0)
        return;
    const int partIndex = PartIndexInTrack(song, trackNr, &part);
    auto container = MakeNoteRecord(acNotesSplit, nrContainer, trackNr, partIndex);
    auto deleted = MakeNoteRecord(acNotesDelete, nrDeleted, trackNr, partIndex);
    TNoteRecords pieces;
    for (auto &note : held) {
        // The pieces are cut before the note is moved into the deletion record, as held no longer
        // owns it afterwards. tick is compared with note.Start, so it counts from the part's
        // start.
        SplitNote(*note, tick, pieces);
        SongDeleteNote(song, part, deleted->AddSaved(std::move(note)));
    }
    auto inserted = MakeNoteRecord(acNotesInsert, nrInserted, trackNr, partIndex);
    // Runs only after all held notes are out, because SongRestoreNote does not look for overlaps.
    // The pieces carry no places, so a note-off goes before and a note-on after the other messages
    // of its key at that tick.
    for (auto &piece : pieces)
        SongRestoreNote(song, part, *inserted->AddSaved(std::move(piece)));
    container->AddRecord(std::move(deleted));
    container->AddRecord(std::move(inserted));
    step.AddRecord(std::move(container));
}

std::unique_ptr<TUndoNotenObject> DoNoteDeleteAtTick(TTapeSong &song, int trackNr, uint8_t key, int32_t tick,
                                                     int partIndex)
{
    TPart *part = song.GetPart(trackNr, partIndex);
    if (!part)
        return nullptr;
    const int32_t d = CheckedSub(tick, part->PartStart);
    int32_t onTick = 0;
    TMidiMsg *on = nullptr;
    // The search begins one tick before the click. onTick + 1 is needed below, so a note-on at the
    // last possible tick is refused.
    if (part->Notes->FindMsgFrom(0x90, key, CheckedSub(d, int32_t(1)), onTick, &on) != 1 || onTick == INT32_MAX)
        return nullptr;
    // The record starts where the note-on stands (it may lie a tick before
    // the click), so that an undo puts the note back where it was.
    int32_t end = CheckedAdd(onTick, int32_t(1));
    uint8_t offVelocity = 0;
    TMidiMsg *off = nullptr;
    // The note-off must lie after the note-on and not before the click. With the click at 480, a
    // note-on at 479 and a note-off at 720, the record starts at 479 with length 241. Without a
    // note-off the length stays 1 and the release velocity 0.
    if (int32_t offTick = 0; part->Notes->FindMsgFrom(0x80, key, std::max(d, onTick + 1), offTick, &off) == 1) {
        end = offTick;
        offVelocity = off->Data2;
    }
    auto record = MakeNoteRecord(acNotesDelete, nrDeleted, trackNr, partIndex);
    SongDeleteNote(song, *part,
                   record->AddSaved(std::make_unique<TNoteMsg>(key, NoPlace, on->Attributes.get(), on->Flags,
                                                               end - onTick, onTick, offVelocity, on->Data2)));
    return record;
}

TClipNotesPaste::TClipNotesPaste(TPart &part, const TPartClip &clip, int32_t start, int32_t repeats, int32_t length)
{
    if (!clip.Notes || repeats < 1)
        return;
    // A picture of the part's notes before the paste. Every repeat is tested against it, so pasted
    // notes do not block each other here; their overlaps are settled afterwards.
    Kept = std::make_unique<TNoteKeyIndex::TKeyTicks>(TNoteKeyIndex::TKeyTicks::Of(*part.Notes));
    const TNoteKeyIndex::TKeyTicks &kept = *Kept;
    const std::vector<TMidiCounterColl::TNoteOffLink> offs = clip.Notes->NoteOffsOfNoteOns();
    Notes.resize(std::size_t(repeats));
    for (int32_t d = 0; d < repeats; ++d) {
        // Turns clip ticks into part ticks. With a start of 3840, a length of 1920 and a part at
        // 960, the repeat with d = 2 gets the offset 3840 + 3840 - 960 = 6720.
        const int32_t offset = CheckedSub(CheckedAdd(start, CheckedMul(d, length)), part.PartStart);
        std::vector<TNote> &notes = Notes[std::size_t(d)];
        notes.reserve(offs.size());
        std::size_t n = 0;
        for (const TMidiCounter &entry : *clip.Notes)
            for (const TMidiMsg &m : entry.Messages) {
                if (m.EventKind() != 0x90)
                    continue;
                // offs has one link for each note-on in the order of this walk, so n must advance
                // even for a note-on without a note-off, or all later notes would get the wrong
                // end.
                const TMidiCounterColl::TNoteOffLink &off = offs[n++];
                if (!off.Msg)
                    continue;
                // The attributes are kept as a bare pointer into the clip's message, so the clip
                // has to stay alive until the paste is done with these notes.
                const TNote note{CheckedAdd(offset, entry.Tick),
                                 off.Tick - entry.Tick,
                                 m.Flags,
                                 m.Attributes.get(),
                                 m.Data1,
                                 m.Data2,
                                 off.Msg->Data2};
                const TNoteMsg asRecord(note.Key, NoPlace, nullptr, note.Flags, note.Length, note.Start,
                                        note.OffVelocity, note.Velocity);
                if (!kept.IsNoteRangeFree(asRecord) || !kept.InsertLeavesNeighbours(asRecord))
                    continue;
                notes.push_back(note);
            }
    }
    SettleClipNoteOverlaps(Notes);
    // The notes as SongInsertNote would place them, repeat after repeat.
    auto batch = std::make_unique<TNotePasteBatch>(*part.Notes, kept);
    std::array<std::size_t, 256> notesOfKey{};
    for (const std::vector<TNote> &notes : Notes)
        for (const TNote &note : notes)
            ++notesOfKey[note.Key];
    batch->Reserve(notesOfKey);
    // The first note the batch refuses ends the collecting, and the incomplete batch is dropped.
    // Then Keys is set instead and PasteClipNotes inserts the notes one by one. Only one of Batch
    // and Keys is set, so no note is placed by both ways.
    bool all = true;
    for (const std::vector<TNote> &notes : Notes)
        for (const TNote &note : notes)
            all = all && batch->Take(note.Start, CheckedAdd(note.Start, note.Length), note.Key,
                                     AudibleVelocity(note.Velocity), note.OffVelocity, note.Attributes);
    if (all)
        Batch = std::move(batch);
    else
        Keys = std::make_unique<TNoteKeyIndex>(*part.Notes);
}

// Has to follow the last PasteClipNotes call: until then batched notes stand in the undo records
// but not yet in the part. Without a batch there is nothing left to do, since the notes went in
// one by one.
void TClipNotesPaste::Finish(TTapeSong &song, TPart &part)
{
    if (!Batch || Batch->Empty())
        return;
    Batch->PutInto(*part.Notes);
    song.Modified = true;
}

void PasteClipNotes(TUndoBasisObject &step, TTapeSong &song, int trackNr, int32_t repeat, TPart &part,
                    TClipNotesPaste &paste)
{
    // A repeat outside the list or without notes adds no record. This also covers a paste whose
    // constructor stopped early and left Notes empty.
    if (repeat < 0 || std::size_t(repeat) >= paste.Notes.size() || paste.Notes[std::size_t(repeat)].empty())
        return;
    const std::vector<TClipNotesPaste::TNote> &notes = paste.Notes[std::size_t(repeat)];
    const int partIndex = PartIndexInTrack(song, trackNr, &part);
    auto record = MakeNoteRecord(acBarClipPaste, nrInserted, trackNr, partIndex);
    record->Items.reserve(notes.size());
    for (const TClipNotesPaste::TNote &n : notes) {
        TNoteMsg &note = *record->AddSaved(std::make_unique<TNoteMsg>(n.Key, NoPlace, n.Attributes, n.Flags, n.Length,
                                                                      n.Start, n.OffVelocity, n.Velocity));
        // A batched note goes in with the others when the paste is done.
        if (paste.Keys)
            SongInsertNote(song, part, note, *paste.Keys);
    }
    auto container = MakeNoteRecord(acBarClipPaste, nrContainer, trackNr, partIndex);
    container->AddRecord(std::move(record));
    step.AddRecord(std::move(container));
}

// Takes over the list of notes, which is freed on return, while the step stays with the caller and
// is handed back in each case. An unknown operation leaves step and song as they were.
TUndoBasisObject *DoPartNotesEditInto(TTapeSong &song, TUndoBasisObject *step, int operation,
                                      std::unique_ptr<TNoteRecords> notes, TPart *part, int trackNr)
{
    if (!step || !notes || !part)
        return step;
    const int partIndex = PartIndexInTrack(song, trackNr, part);
    if (partIndex < 0)
        return step;
    switch (operation) {
    case neInsert: DoPartNotesInsert(*step, *notes, song, *part, partIndex, trackNr); break;
    case neDelete: DoPartNotesDelete(*step, *notes, song, *part, partIndex, trackNr); break;
    case neChange: DoPartNotesChange(*step, *notes, song, *part, partIndex, trackNr); break;
    default: break;
    }
    return step;
}

std::unique_ptr<TUndoBasisObject> DoPartNotesEdit(TTapeSong &song, int operation, std::unique_ptr<TNoteRecords> notes,
                                                  TPart *part, int trackNr)
{
    if (!notes || !part)
        return nullptr;
    // The step is returned even when no note was changed and it holds no records; nullptr only
    // means that the notes or the part were missing.
    auto step = TUndoBasisObject::CreateStep(acNoteListEdit);
    step->Song = &song;
    DoPartNotesEditInto(song, step.get(), operation, std::move(notes), part, trackNr);
    return step;
}
