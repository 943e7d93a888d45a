/*
 * Takes one stored message out of a part's note list and puts it back, matching it by its status
 * and data bytes at a tick. DoNoteMessageDelete fills a record and then removes the message
 * through TakeOut, the same helper that redo uses, while undo goes through PutBack. Both helpers
 * update the record, so each application leaves it ready for the opposite one.
 */
#include "actions/NoteMessageActions.h"

#include "actions/ActionCodes.h"
#include "actions/NotePitchActions.h"
#include "actions/RecordParts.h"
#include "song/TTapeSong.h"

#include <algorithm>

namespace {

// The message with the record's bytes at its tick, preferring its place.
int FindPlace(TNoteCounterColl &notes, const TUndoNoteMessageObject &r, TMidiCounter **entry)
{
    int index = -1;
    if (notes.FindTick(r.Tick, entry, index) != 1)
        return -1;
    TMidiList &messages = (*entry)->Messages;
    auto matches = [&](int i) {
        const TMidiMsg *m = messages.Items(i);
        return m->Status == r.Status && m->Data1 == r.Data1 && m->Data2 == r.Data2;
    };
    // Messages with equal bytes can share a tick, so the remembered place is tried first; the
    // first match serves only when that place no longer fits. Flags are not compared.
    if (r.Position >= 0 && r.Position < messages.Count() && matches(r.Position))
        return r.Position;
    for (int i = 0; i < messages.Count(); ++i)
        if (matches(i))
            return i;
    return -1;
}

void TakeOut(TTapeSong &song, TPart &part, TUndoNoteMessageObject &r)
{
    TMidiCounter *entry = nullptr;
    const int place = FindPlace(*part.Notes, r, &entry);
    if (place < 0)
        return;
    // The place found may differ from the remembered one, and the next PutBack needs the actual
    // one.
    r.Position = place;
    entry->Messages.Delete(place);
    // No tick entry stays behind without messages; entry must not be used after this.
    if (entry->Messages.Empty())
        part.Notes->DeleteTick(r.Tick);
    r.InList = false;
    song.Modified = true;
}

void PutBack(TTapeSong &song, TPart &part, TUndoNoteMessageObject &r)
{
    TMidiCounter *entry = nullptr;
    int index = -1;
    if (part.Notes->FindTick(r.Tick, &entry, index) != 1) {
        part.Notes->MergeCounter(TMidiCounter::CreateWithMsg(r.Tick, r.Status, r.Data1, r.Data2, r.Flags));
    } else {
        // The tick may now hold fewer messages than before: place 3 in a list of 1 becomes 1,
        // which appends.
        const int at = std::clamp(r.Position, 0, entry->Messages.Count());
        entry->Messages.Insert(at, TMidiMsg(r.Status, r.Data1, r.Data2, r.Flags));
    }
    r.InList = true;
    song.Modified = true;
}

} // namespace

TUndoNoteMessageObject::TUndoNoteMessageObject(int32_t descriptionId)
    : TUndoBasisObject(descriptionId, 0, ukNoteMessage)
{}

std::unique_ptr<TUndoNoteMessageObject> DoNoteMessageDelete(TTapeSong &song, int trackNr, TPart &part, int32_t tick,
                                                            const TMidiMsg *msg)
{
    const int partIndex = PartIndexInTrack(song, trackNr, &part);
    if (!msg || partIndex < 0 || !part.Notes)
        return nullptr;
    TMidiCounter *entry = nullptr;
    int index = -1;
    if (part.Notes->FindTick(tick, &entry, index) != 1)
        return nullptr;
    const int position = entry->Messages.IndexOfMsg(msg);
    if (position < 0)
        return nullptr;
    auto record = std::make_unique<TUndoNoteMessageObject>(acNotesDelete);
    record->TrackNr = trackNr;
    record->PartIndex = partIndex;
    record->Tick = tick;
    record->Position = position;
    // The bytes are copied before TakeOut, which deletes the message msg points to.
    record->Status = msg->Status;
    record->Data1 = msg->Data1;
    record->Data2 = msg->Data2;
    record->Flags = msg->Flags;
    TakeOut(song, part, *record);
    return record;
}

uint32_t UndoApplyNoteMessage(TTapeSong &song, TUndoBasisObject &record, bool undo)
{
    auto *r = dynamic_cast<TUndoNoteMessageObject *>(&record);
    if (!r || record.Kind != ukNoteMessage)
        return NotePitchNothing;
    TPart *part = song.GetPart(r->TrackNr, r->PartIndex);
    if (!part || !part->Notes)
        return NotePitchNothing;
    if (undo)
        PutBack(song, *part, *r);
    else
        TakeOut(song, *part, *r);
    // Refresh is returned even when TakeOut found no matching message and changed nothing.
    return NotePitchRefresh;
}
