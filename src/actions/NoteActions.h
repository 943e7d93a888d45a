#pragma once
// Note edit actions: inserting, deleting, changing and splitting the notes
// of a part, and the primitives that the note undo applier replays.  Note
// records are TNoteMsg copies with ticks relative to the part's start; the
// actions keep them in kind-4 records (TUndoNotenObject) of the step.

#include "actions/RecordParts.h"
#include "actions/TNotePasteBatch.h"
#include "song/TNoteKeyIndex.h"
#include "song/TTapeSong.h"

#include <cstdint>
#include <memory>
#include <vector>

class TPartClip;
struct TUndoBogenAttribut;

using TNoteRecords = std::vector<std::unique_ptr<TNoteMsg>>;

// Operations of DoPartNotesEdit.
enum TNoteEditOp : int { neInsert = 1, neDelete = 2, neChange = 3 };

// Actions of kind-4 records.
enum TNoteRecordAction : uint8_t {
    nrContainer = 0,
    nrInserted = 1,
    nrDeleted = 2,
    nrChanged = 3,
    nrModified17 = 17,
    nrModified18 = 18,
    nrSlurLink = 19,
};

// ---- primitives (each marks the song modified)
// Inserts the note from Start to Start + Length, resolving overlaps with
// notes of its key; the note-on gets a copy of the attributes, not the flag
// word.  A note removed by SongDeleteNote goes back to the places its
// events held within their ticks.
void SongInsertNote(TTapeSong &song, TPart &part, const TNoteMsg &note);
// The same through an index of the part's note keys (for many notes).
void SongInsertNote(TTapeSong &song, TPart &part, const TNoteMsg &note, TNoteKeyIndex &keys);
// Puts back a note that stood in the part before, at the places its events
// held within their ticks, without resolving overlaps: it touches its
// neighbours as it did then, and a resolve would move their note-offs
// where no undo finds them.  Undo, redo and the pieces of a split use it.
void SongRestoreNote(TTapeSong &song, TPart &part, const TNoteMsg &note);
// Removes the note of the record's key sounding at Start + Length / 2 (at
// least one tick after Start) and remembers in the record where its
// events stood.
void SongDeleteNote(TTapeSong &song, TPart &part, TNoteMsg *note);
void SongSwapNoteProperties(TTapeSong &song, TPart &part, TNoteMsg &note);
void SongSwapSlurAttribute(TTapeSong &song, TPart &part, TUndoBogenAttribut &link);

// ---- actions
// A step (13310) naming the song, or none without a part or a list; the
// list is always consumed.
std::unique_ptr<TUndoBasisObject> DoPartNotesEdit(TTapeSong &song, int operation, std::unique_ptr<TNoteRecords> notes,
                                                  TPart *part, int trackNr);
TUndoBasisObject *DoPartNotesEditInto(TTapeSong &song, TUndoBasisObject *step, int operation,
                                      std::unique_ptr<TNoteRecords> notes, TPart *part, int trackNr);
void DoPartNotesInsert(TUndoBasisObject &step, const TNoteRecords &notes, TTapeSong &song, TPart &part, int partIndex,
                       int trackNr);
void DoPartNotesDelete(TUndoBasisObject &step, const TNoteRecords &notes, TTapeSong &song, TPart &part, int partIndex,
                       int trackNr);
void DoPartNotesChange(TUndoBasisObject &step, const TNoteRecords &notes, TTapeSong &song, TPart &part, int partIndex,
                       int trackNr);
// Unlinks the slurs of the note at (start, key) in one layout.
void DoNoteSlursRemove(TUndoBasisObject &step, TTapeSong &song, int32_t layout, uint8_t key, int32_t start,
                       int partIndex, int trackNr);
// The notes wholly inside [start, start + length] (absolute start) in a
// container record; none when the part is not in the track or no note lies
// there.
std::unique_ptr<TUndoNotenObject> DoNotesDeleteRange(TTapeSong &song, int trackNr, TPart *part, int32_t length,
                                                     int32_t start);
// Splits the notes sounding across the tick (relative to PartStart).
void DoNotesSplitAt(TUndoBasisObject &step, TTapeSong &song, int trackNr, int32_t tick, TPart &part);
// The note of the key at an absolute tick, deleted; none when not found.
std::unique_ptr<TUndoNotenObject> DoNoteDeleteAtTick(TTapeSong &song, int trackNr, uint8_t key, int32_t tick,
                                                     int partIndex);
// A paste of a clip's notes into a part, repeat after repeat from the
// start tick on.  A clip note whose key is not free in the part's notes as
// the paste found them (it overlaps or touches one of them) is left out, as
// the note insert leaves it out, so that the paste never cuts a note its
// undo could not give back; so is one the insert would take for a cut of a
// note that is no neighbour (InsertLeavesNeighbours).  The clip's own notes
// that meet each other are settled first (SettleClipNoteOverlaps), so the
// records hold the notes as the part gets them.  When no note of any repeat meets a message of
// its key but its own, a batch puts them all in at the end (Finish); else
// they go in one by one through an index of the part's note keys (the
// paste changes the part's notes only through it).
struct TClipNotesPaste {
    TClipNotesPaste(TPart &part, const TPartClip &clip, int32_t start, int32_t repeats, int32_t length);
    // The batched notes into the part.
    void Finish(TTapeSong &song, TPart &part);

    // A note of the clip as it goes into the part (Start relative to it).
    struct TNote {
        int32_t Start;
        int32_t Length;
        uint32_t Flags;
        const TAttributeList *Attributes; // the clip's
        uint8_t Key;
        uint8_t Velocity;
        uint8_t OffVelocity;
    };
    // Per repeat, its free notes in clip order.
    std::vector<std::vector<TNote>> Notes;
    // The part's note keys as the paste found them.
    std::unique_ptr<TNoteKeyIndex::TKeyTicks> Kept;
    std::unique_ptr<TNotePasteBatch> Batch;
    std::unique_ptr<TNoteKeyIndex> Keys;
};
// The notes of the repeat (counted from 0) in a record of the step.
void PasteClipNotes(TUndoBasisObject &step, TTapeSong &song, int trackNr, int32_t repeat, TPart &part,
                    TClipNotesPaste &paste);

// The part's notes of every channel paired again, notes left open ending by
// the part's end: after a merge or a key change that may lay a note over
// another of its key, which the note edits could no longer tell apart.
void PairPartNotes(TPart &part);

// A kind-4 record of the track and part.
std::unique_ptr<TUndoNotenObject> MakeNoteRecord(int32_t code, uint8_t action, int trackNr, int partIndex);
