/*
 * Inserts, deletes, changes and sends the controller, program and bank messages of a part, and
 * records the edits for undo. The editing functions alter the part's tick list and save TCtrlMsg
 * changes whose ticks count from the part's start; previewing and sending take absolute ticks, so
 * the part's start is added or subtracted between the two. UndoApplyControllers later walks the
 * saved changes and hands them to the Song functions. Those write found values and places back
 * into the change or swap its two value pairs, so one record serves undo and redo in turn.
 */
#include "actions/ControllerActions.h"

#include "actions/RecordParts.h"
#include "actions/UndoCycle.h"
#include "base/CheckedMath.h"
#include "devices/TInstrLib.h"
#include "song/TTapeSong.h"
#include "song/TTickerResolution.h"

#include <limits>
#include <utility>

namespace {

// MIDI data bytes end at 127, so 255 is free to stand for "no value given"; AnyWhen255 turns it
// into the -1 that FindCtrl takes as a wildcard.
constexpr uint8_t AnyByte = 255;
constexpr uint32_t ControllerFlags = 0xC4E;
// A value set while editing is kept in the event at the tick.
constexpr bool StoreSentControllers = true;

int AnyWhen255(uint8_t value) { return value == AnyByte ? -1 : value; }

// The tick entry of the part tick and the message of the status (and
// data1, data2 unless -1) in it, with its place; false when none.
struct TFoundCtrl {
    // Both pointers and both indices refer to the part's live lists. Inserting or deleting there
    // makes them stale, so a new search is needed after each such edit.
    TMidiCounter *Entry = nullptr;
    int EntryIndex = -1;
    int Position = -1;
    TMidiMsg *Msg = nullptr;
};

bool FindCtrl(TPart &part, int32_t tick, int status, int data1, int data2, TFoundCtrl &found)
{
    TMidiCounter *entry = nullptr;
    int index = 0;
    // Only the result 1 means that the tick itself has an entry; otherwise the index is a place
    // for inserting, as InsertCtrl uses it, and there is nothing to search.
    if (part.Ctrls->FindTick(tick, &entry, index) != 1)
        return false;
    TMidiList &messages = entry->Messages;
    for (int i = 0; i < messages.Count(); ++i) {
        TMidiMsg &m = *messages.Items(i);
        // The first message that fits wins. When a tick holds two alike in status and controller,
        // only passing data2 as well can tell them apart.
        if (m.Status != status || (data1 >= 0 && m.Data1 != data1) || (data2 >= 0 && m.Data2 != data2))
            continue;
        found = {entry, index, i, &m};
        return true;
    }
    return false;
}

std::unique_ptr<TUndoNotenObject> NewRecord(int32_t code, uint8_t action, int trackNr, int partIndex)
{
    auto record = std::make_unique<TUndoNotenObject>(code, action, ukControllers);
    record->TrackNr = trackNr;
    record->PartIndex = partIndex;
    return record;
}

void SaveChange(TUndoNotenObject &record, const TCtrlMsg &change)
{
    record.AddSaved(std::make_unique<TCtrlMsg>(change));
}

// Removes the found message, and its tick entry when it becomes empty.
void RemoveFound(TPart &part, const TFoundCtrl &found)
{
    found.Entry->Messages.Delete(found.Position);
    if (found.Entry->Messages.Empty())
        part.Ctrls->Delete(found.EntryIndex);
}

// A kind-2 record of the found message, which is then removed.
void SaveAndRemove(TUndoNotenObject &record, TTapeSong &song, TPart &part, int32_t tick, const TFoundCtrl &found)
{
    // The change is filled before the removal, while found.Msg still points at the message.
    // Position is kept too, because the order of messages within a tick matters, such as a bank
    // select before its program change.
    TCtrlMsg change(found.Msg->Status, ccDeleted, tick, AnyByte, AnyByte, found.Msg->Data2, found.Msg->Data1);
    change.Position = found.Position;
    SaveChange(record, change);
    RemoveFound(part, found);
    song.Modified = true;
}

// Inserts into the part at the tick, at the place given (-1: last).
int InsertCtrl(TPart &part, int32_t tick, const TMidiMsg &msg, int position)
{
    TMidiCounter *entry = nullptr;
    int index = 0;
    const int r = part.Ctrls->FindTick(tick, &entry, index);
    // A result of -1 means the tick lies behind the last entry and is appended; otherwise the new
    // entry goes in at the index, which keeps the list in tick order.
    if (r != 1) {
        TMidiCounter fresh(tick);
        entry = r == -1 ? part.Ctrls->Add(std::move(fresh)) : part.Ctrls->Insert(index, std::move(fresh));
    }
    TMidiList &messages = entry->Messages;
    // A place beyond the present messages is cut back to the end: position 3 in an entry of two
    // messages becomes 2. The place really used is returned, so that callers can record it.
    const int at = position < 0 || position > messages.Count() ? messages.Count() : position;
    messages.Insert(at, TMidiMsg(msg.Status, msg.Data1, msg.Data2));
    return at;
}

} // namespace

// Control changes count as the same event only when the controller number matches, so volume and
// pan can share a tick. For other statuses -1 lets a message of that status match whatever its
// first data byte is.
int ControllerData1Filter(const TCtrlMsg &change) { return change.Status == ControlChangeStatus ? change.Data1 : -1; }

bool SongInsertController(TTapeSong &song, TPart &part, const TCtrlMsg &change, int data1Filter)
{
    TFoundCtrl found;
    // Refuses when the tick already holds this controller, whatever its value. The caller learns
    // this from the false and records no insertion.
    if (FindCtrl(part, change.Tick, change.Status, data1Filter, -1, found))
        return false;
    InsertCtrl(part, change.Tick, TMidiMsg(change.Status, change.Data1, change.Data2), change.Position);
    song.Modified = true;
    return true;
}

bool SongDeleteController(TTapeSong &song, TPart &part, TCtrlMsg &change, int data1Filter)
{
    // The record's own event first: a tick may hold two of one status (a
    // file may bring them), and the first one need not be the record's.
    TFoundCtrl found;
    if (!FindCtrl(part, change.Tick, change.Status, change.Data1, change.Data2, found) &&
        !FindCtrl(part, change.Tick, change.Status, data1Filter, -1, found))
        return false;
    // The change takes over what was really removed, including its place. If the value had been
    // altered since, a later restore still brings back the message that stood here and not the one
    // first recorded.
    change.Data1 = found.Msg->Data1;
    change.Data2 = found.Msg->Data2;
    change.Position = found.Position;
    RemoveFound(part, found);
    song.Modified = true;
    return true;
}

bool SongSetControllerValue(TTapeSong &song, int trackNr, TPart &part, bool send, uint8_t &value, TCtrlMsg &change)
{
    TTrackHeader *track = song.Track(trackNr);
    if (!track)
        return false;
    song.Modified = true;
    // With send, the track stores and transmits the value itself and needs an absolute tick.
    // Without it, the event is written directly below and no device library is needed.
    if (send) {
        const TInstrLib *library = DeviceLibrary();
        if (!library)
            return false;
        return track->SetControllerAndSend(*library, CheckedAdd(part.PartStart, change.Tick), StoreSentControllers,
                                           value, change.Data1);
    }
    // OldData1 and OldData2 describe the event as it stands in the part, Data1 and Data2 what it
    // is to become. Without an old pair the event is sought by its Data1 alone, and the change is
    // left unswapped after writing.
    const bool bySecondPair = change.OldData1 != AnyByte;
    TFoundCtrl found;
    const bool ok =
        bySecondPair ? FindCtrl(part, change.Tick, change.Status, change.OldData1, AnyWhen255(change.OldData2), found)
                     : FindCtrl(part, change.Tick, change.Status, change.Data1, -1, found);
    if (!ok)
        return false;
    found.Msg->Data1 = change.Data1;
    found.Msg->Data2 = change.Data2;
    // After the swap the old pair again describes what the part now holds, so calling once more
    // with the same change reverses it. An event 7/90 set to 7/64 leaves the change with 7/64 as
    // the old pair and 7/90 as the next values to write.
    if (bySecondPair) {
        std::swap(change.Data1, change.OldData1);
        std::swap(change.Data2, change.OldData2);
    }
    return true;
}

// With a change, the event matching its old pair takes the new values and the result is false.
// Without one, the first event of the status at the tick trades its bytes with data1 and value,
// and the result is true. In both cases the message is sent when the device is known, even if no
// event was found.
bool SongPreviewControllerEvent(TTapeSong &song, int trackNr, const TCtrlMsg *change, uint8_t &value, uint8_t &data1,
                                uint8_t status, int32_t absoluteTick)
{
    TTrackHeader *track = song.Track(trackNr);
    if (!track)
        return false;
    // The song changes with or without a device, so that an undo never
    // depends on one; the message goes out when the device is known.
    const bool withChange = change && change->Status != AnyByte;
    const int32_t at = withChange ? change->Tick : absoluteTick;
    TPart *part = nullptr;
    const bool inPart = track->PartList->PartContainingTick(at, &part);
    // Absolute ticks are turned into the part's own, which FindCtrl expects. Outside the parts no
    // event is touched, and rel stays unused.
    const int32_t rel = inPart ? CheckedSub(at, part->PartStart) : 0;
    TFoundCtrl found;
    bool exchanged = false;
    uint8_t sendStatus = status;
    uint8_t d1 = data1;
    uint8_t d2 = value;
    if (withChange) {
        if (inPart &&
            FindCtrl(*part, rel, change->Status, AnyWhen255(change->OldData1), AnyWhen255(change->OldData2), found)) {
            found.Msg->Data1 = change->Data1;
            found.Msg->Data2 = change->Data2;
        }
        sendStatus = change->Status;
        d1 = change->Data1;
        d2 = change->Data2;
    } else if (inPart && FindCtrl(*part, rel, status, -1, -1, found)) {
        // The caller's variables receive the former bytes, so a second call with them puts the
        // event back.
        std::swap(found.Msg->Data1, data1);
        std::swap(found.Msg->Data2, value);
        d1 = found.Msg->Data1;
        d2 = found.Msg->Data2;
        exchanged = true;
    }
    song.Modified = true;
    const TInstrLib *library = DeviceLibrary();
    const TOutDevice *device = library ? library->FindOutDevice(track->Instrument->DeviceName) : nullptr;
    // The channel is added to the status on sending, and the sum has to fit in one byte: 0xC0
    // (192) with channel 15 gives 207, while 248 with channel 8 would give 256 and is not sent.
    if (device && int(sendStatus) + track->MidiChannel <= 255)
        track->SendShortMessage(*library, device->DevPort, sendStatus, d1, d2);
    return exchanged;
}

void SongRestoreController(TTapeSong &song, TPart &part, const TCtrlMsg &change)
{
    // Unlike SongInsertController, this does not look for an equal controller at the tick. A tick
    // may have held two of them, and the deleted one must come back beside the other.
    InsertCtrl(part, change.Tick, TMidiMsg(change.Status, change.Data1, change.Data2), change.Position);
    song.Modified = true;
}

void SongSetTrackVolumeAt(TTapeSong &song, int trackNr, const TCtrlMsg &change, uint8_t value)
{
    TTrackHeader *track = song.Track(trackNr);
    const TInstrLib *library = DeviceLibrary();
    if (!track || !library)
        return;
    track->SetVolumeAndSend(*library, change.Tick, value, StoreSentControllers);
    song.Modified = true;
}

// ---- actions

std::unique_ptr<TUndoNotenObject> DoControllersDelete(TTapeSong &song, const std::vector<TCtrlMsg> &changes,
                                                      bool matchData1, TPart *part, int trackNr)
{
    const int partIndex = PartIndexInTrack(song, trackNr, part);
    if (partIndex < 0 || changes.empty())
        return nullptr;
    auto record = NewRecord(acControllersDelete, ccDeleted, trackNr, partIndex);
    // Only the first change's status, and its Data1 when matchData1 is set, choose what goes; the
    // list otherwise supplies just the first and last tick. It must therefore be in tick order,
    // and matching messages in between go even if they are not listed.
    const TCtrlMsg &first = changes.front();
    const int32_t last = changes.back().Tick;
    const int data1 = matchData1 ? first.Data1 : -1;
    int32_t tick = 0;
    TMidiMsg *msg = nullptr;
    while (part->Ctrls->FindMsgForward(first.Status, data1, -1, first.Tick, tick, &msg) == 1 && tick <= last) {
        TFoundCtrl found;
        // The forward search gives no place within the tick, so the message is looked up again.
        // Each pass removes one message and the search starts over from the first tick; leaving
        // the loop on a failed lookup keeps it from finding the same message forever.
        if (!FindCtrl(*part, tick, msg->Status, msg->Data1, msg->Data2, found))
            break;
        SaveAndRemove(*record, song, *part, tick, found);
    }
    if (record->Items.empty())
        return nullptr;
    return record;
}

namespace {

// One listed change record of a list edit.
void ApplyListedChange(TUndoNotenObject &record, TTapeSong &song, TPart &part, int trackNr, TCtrlMsg listed,
                       bool exchange)
{
    // A change is looked up by its old pair, where 255 matches anything; insertions and deletions
    // are looked up by the exact message they list.
    const bool changed = listed.Kind == ccChanged;
    const int f1 = changed ? AnyWhen255(listed.OldData1) : listed.Data1;
    const int f2 = changed ? AnyWhen255(listed.OldData2) : listed.Data2;
    TFoundCtrl found;
    if (!FindCtrl(part, listed.Tick, listed.Status, f1, f2, found)) {
        if (listed.Kind == ccInserted && SongInsertController(song, part, listed, ControllerData1Filter(listed))) {
            // The insertion reports only success, so a second search finds the place the message
            // got. It cannot hit another message, since the insertion succeeds only when the tick
            // held none that counts as the same.
            TFoundCtrl placed;
            FindCtrl(part, listed.Tick, listed.Status, listed.Data1, listed.Data2, placed);
            TCtrlMsg saved(listed.Status, ccInserted, listed.Tick, AnyByte, AnyByte, listed.Data2, listed.Data1);
            saved.Position = placed.Position;
            SaveChange(record, saved);
        }
        return;
    }
    if (listed.Kind == ccDeleted) {
        SaveAndRemove(record, song, part, listed.Tick, found);
        return;
    }
    const uint8_t oldData1 = found.Msg->Data1;
    const uint8_t oldData2 = found.Msg->Data2;
    // Saved from the view of the coming undo: the listed values are the pair to find, the former
    // ones the pair to write. For 7/90 changed to 7/64, undo looks for 7/64 and writes 7/90.
    SaveChange(record, TCtrlMsg(listed.Status, ccChanged, listed.Tick, listed.Data2, listed.Data1, oldData2, oldData1));
    if (exchange) {
        uint8_t value = listed.Data2;
        // The pairs stand the other way round from the saved record, because this change is
        // carried out now. It is a local copy, so the swap in SongSetControllerValue leaves the
        // record alone.
        TCtrlMsg set(listed.Status, ccChanged, listed.Tick, oldData2, oldData1, listed.Data2, listed.Data1);
        SongSetControllerValue(song, trackNr, part, false, value, set);
        return;
    }
    // The event found takes the listed values and they are sent.
    TCtrlMsg preview(listed.Status, ccChanged, CheckedAdd(part.PartStart, listed.Tick), oldData2, oldData1,
                     listed.Data2, listed.Data1);
    uint8_t value = listed.Data2;
    uint8_t data1 = listed.Data1;
    SongPreviewControllerEvent(song, trackNr, &preview, value, data1, listed.Status, preview.Tick);
}

// The number selects the caption of the step; values other than 2, 3 and 4 get the insert caption.
// The kind of each listed change decides what is done to the part.
int32_t ListEditCaption(int operation)
{
    switch (operation) {
    case 2: return acControllersDelete;
    case 3: return acControllersChange;
    case 4: return acControllerListEdit;
    default: return acControllersInsert;
    }
}

} // namespace

std::unique_ptr<TUndoBasisObject> DoControllerListEdit(TTapeSong &song, int viewKind, int operation,
                                                       const std::vector<TCtrlMsg> &changes, bool exchange, TPart *part,
                                                       int trackNr)
{
    const int partIndex = PartIndexInTrack(song, trackNr, part);
    if (partIndex < 0)
        return nullptr;
    auto step = TUndoBasisObject::CreateStep(ListEditCaption(operation));
    if (viewKind == RangeDeleteViewKind && changes.size() > 1) {
        // Here exchange takes the place of matchData1: when true, only messages with the first
        // change's Data1 are cleared from the range.
        if (auto deleted = DoControllersDelete(song, changes, exchange, part, trackNr))
            step->AddRecord(std::move(deleted));
        // Operation 2 ends here even when nothing was deleted, and the step then has no record.
        // Other operations go on to apply the listed changes to the cleared range.
        if (operation == 2)
            return step;
    }
    // The record joins the step before it is filled. Its action says ccInserted, but undo goes by
    // the Kind of each saved change, so deletions and changes can share it.
    TUndoNotenObject *record = step->AddRecord(NewRecord(acControllersInsert, ccInserted, trackNr, partIndex));
    for (const TCtrlMsg &listed : changes)
        ApplyListedChange(*record, song, *part, trackNr, listed, exchange);
    return step;
}

void DoControllerInsertAndSend(TUndoBasisObject &step, TTapeSong &song, int trackNr, uint8_t newValue, int data2Filter,
                               int data1Filter, uint8_t status, int32_t tick, int partIndex, TPart *part)
{
    // The record names the part by its place in the track, whatever index
    // the caller believes it has.
    TTrackHeader *track = song.Track(trackNr);
    partIndex = PartIndexInTrack(song, trackNr, part);
    TFoundCtrl found;
    // Works on an event that already exists; when the filters match none at the tick, neither the
    // song nor the step changes.
    if (!track || partIndex < 0 || !FindCtrl(*part, tick, status, data1Filter, data2Filter, found))
        return;
    auto record = NewRecord(acControllersInsert, ccInserted, trackNr, partIndex);
    const uint8_t data1 = found.Msg->Data1;
    SaveChange(*record, TCtrlMsg(status, ccChanged, tick, newValue, data1, found.Msg->Data2, data1));
    // The false tells the track not to store the value, as the line after it writes the event
    // directly. That way the event changes without a device library too.
    if (const TInstrLib *library = DeviceLibrary())
        track->SetControllerAndSend(*library, CheckedAdd(part->PartStart, tick), false, newValue, data1);
    found.Msg->Data2 = newValue;
    song.Modified = true;
    step.AddRecord(std::move(record));
}

bool DoTrackStartControllerSet(TUndoBasisObject &step, TTapeSong &song, int trackNr, uint8_t controller,
                               uint8_t value)
{
    TTrackHeader *track = song.Track(trackNr);
    if (!track || track->PartList->Empty())
        return false;
    for (const auto &p : *track->PartList) {
        int32_t first = 0;
        TMidiMsg *m = nullptr;
        // Searching from the lowest possible tick leaves out no event. Only the first event of the
        // first part that has this controller is set; later ones keep their values.
        if (p->Ctrls->FindMsgForward(ControlChangeStatus, controller, -1, std::numeric_limits<int32_t>::min(), first,
                                     &m) == 1) {
            // The index -1 is harmless, since the called function works out the part's index
            // itself.
            DoControllerInsertAndSend(step, song, trackNr, value, -1, controller, ControlChangeStatus, first, -1,
                                      p.get());
            return true;
        }
    }
    // No part has the controller, so it is inserted at tick 0 of the first part.
    const std::vector<TCtrlMsg> inserted{TCtrlMsg(ControlChangeStatus, ccInserted, 0, 255, 255, value, controller)};
    if (auto edit = DoControllerListEdit(song, 0, ccInserted, inserted, true, track->PartList->Items(0), trackNr)) {
        // The records move into the caller's step, so that one undo takes them back together with
        // the rest.
        for (TUndoItem &item : edit->Items)
            step.Items.push_back(std::move(item));
    }
    return true;
}

std::unique_ptr<TUndoNotenObject> DoPartControllersDeleteRange(TTapeSong &song, int trackNr, TPart *part,
                                                               int32_t length, int32_t start)
{
    const int partIndex = PartIndexInTrack(song, trackNr, part);
    if (partIndex < 0)
        return nullptr;
    // The start is absolute and the part's events are not: start 1920 and length 480 in a part
    // starting at 960 cover its own ticks 960 to 1440.
    const int32_t from = CheckedSub(start, part->PartStart);
    std::vector<TCtrlMsg> inRange;
    part->CollectControllersWithin(from, CheckedAdd(from, length), inRange);
    auto record = NewRecord(acControllersDelete, ccDeleted, trackNr, partIndex);
    // The range was collected into a separate list, so removing events does not disturb the walk.
    // With two equal controllers at one tick, each pass removes the first one left, and both go.
    for (const TCtrlMsg &c : inRange) {
        TFoundCtrl found;
        if (FindCtrl(*part, c.Tick, c.Status, ControllerData1Filter(c), -1, found))
            SaveAndRemove(*record, song, *part, c.Tick, found);
    }
    if (record->Items.empty())
        return nullptr;
    return record;
}

void PasteClipControllers(TUndoBasisObject &step, TTapeSong &song, int trackNr, int32_t targetTick,
                          const TPartClip &clip, TPart &part)
{
    const int partIndex = PartIndexInTrack(song, trackNr, &part);
    if (partIndex < 0)
        return;
    auto record = NewRecord(acControllersInsert, ccInserted, trackNr, partIndex);
    for (const TMidiCounter &entry : *clip.Ctrls) {
        // Clip ticks count from the paste position: target 3840 and entry tick 120 in a part
        // starting at 1920 give 2040.
        const int32_t tick = CheckedSub(CheckedAdd(targetTick, entry.Tick), part.PartStart);
        for (const TMidiMsg &m : entry.Messages) {
            TCtrlMsg change(m.Status, ccInserted, tick, AnyByte, AnyByte, m.Data2, m.Data1);
            // The controller the part holds at the tick stays, as the
            // insert primitive keeps it: its redo could not add a second.
            TFoundCtrl found;
            if (FindCtrl(part, tick, m.Status, ControllerData1Filter(change), -1, found))
                continue;
            // Messages are appended to the tick, so those of one clip entry keep their order
            // behind what the part already held.
            change.Position = InsertCtrl(part, tick, m, -1);
            SaveChange(*record, change);
            song.Modified = true;
        }
    }
    if (!record->Items.empty())
        step.AddRecord(std::move(record));
}

// ---- the applier

namespace {

void ApplyChange(TTapeSong &song, const TUndoNotenObject &record, TPart &part, TCtrlMsg &c, bool undo)
{
    const int filter = ControllerData1Filter(c);
    switch (c.Kind) {
    case ccInserted:
    case ccDeleted:
        // Undoing an insertion and redoing a deletion both remove the event. Of the other two
        // cases, undoing a deletion restores it unconditionally, while redoing an insertion goes
        // through the check for an equal controller.
        if ((c.Kind == ccInserted) == undo)
            SongDeleteController(song, part, c, filter);
        else if (c.Kind == ccDeleted)
            SongRestoreController(song, part, c);
        else
            SongInsertController(song, part, c, filter);
        return;
    case ccChanged:
        // Control changes are written without sending, and SongSetControllerValue swaps the pairs
        // itself. Other statuses, such as program changes, go through the preview, which also
        // sends them and leaves its change as it was, so the swap follows here.
        if (c.Status == ControlChangeStatus) {
            uint8_t value = c.Data2;
            SongSetControllerValue(song, record.TrackNr, part, false, value, c);
            return;
        }
        {
            // Only the copy gets the absolute tick; the saved change must keep its own tick for
            // the next undo or redo.
            TCtrlMsg absolute = c;
            absolute.Tick = CheckedAdd(part.PartStart, c.Tick);
            uint8_t value = c.Data2;
            uint8_t data1 = c.Data1;
            SongPreviewControllerEvent(song, record.TrackNr, &absolute, value, data1, c.Status, absolute.Tick);
            std::swap(c.Data1, c.OldData1);
            std::swap(c.Data2, c.OldData2);
        }
        return;
    default: return;
    }
}

} // namespace

uint32_t UndoApplyControllers(TTapeSong &song, TUndoBasisObject &record, bool undo)
{
    auto *notes = dynamic_cast<TUndoNotenObject *>(&record);
    TPart *part = notes ? song.GetPart(notes->TrackNr, notes->PartIndex) : nullptr;
    // Undo walks the changes from the last to the first and redo the other
    // way round, so that messages of one tick go back to their places.
    const int n = record.Count();
    for (int k = 0; part && k < n; ++k)
        if (TCtrlMsg *c = record.Items[std::size_t(undo ? n - 1 - k : k)].SavedAs<TCtrlMsg>())
            ApplyChange(song, *notes, *part, *c, undo);
    return ControllerFlags;
}

// ---- the program and bank events of a new instrument

namespace {

constexpr uint8_t ProgramChangeStatus = 0xC0;
constexpr uint8_t BankMsbController = 0;
constexpr uint8_t BankLsbController = 32;
constexpr uint8_t NoProgram = 255;
constexpr int BankBits = 7;
constexpr uint16_t BankByteMask = 0x7F;

// The pointers lead into the part's own message lists, so needed bytes must be copied out before
// those lists change. A null pointer goes with tick -1.
struct TProgramEvents {
    const TMidiMsg *Program = nullptr;
    int32_t ProgramTick = -1;
    const TMidiMsg *Msb = nullptr;
    int32_t MsbTick = -1;
    const TMidiMsg *Lsb = nullptr;
    int32_t LsbTick = -1;
};

// The last program change and the last bank selects at or before the tick.
TProgramEvents LastProgramEvents(const TCtrlCounterColl &list, int32_t tick)
{
    TProgramEvents r;
    for (const TMidiCounter &c : list) {
        // Entries are in tick order, so the first one past the limit ends the search; later finds
        // replace earlier ones on the way.
        if (c.Tick > tick)
            break;
        for (const TMidiMsg &m : c.Messages) {
            const uint8_t type = m.Status & 0xF0;
            if (type == ProgramChangeStatus) {
                r.Program = &m;
                r.ProgramTick = c.Tick;
            } else if (type == ControlChangeStatus && m.Data1 == BankMsbController) {
                r.Msb = &m;
                r.MsbTick = c.Tick;
            } else if (type == ControlChangeStatus && m.Data1 == BankLsbController) {
                r.Lsb = &m;
                r.LsbTick = c.Tick;
            }
        }
    }
    return r;
}

// A bank select goes in front of a program change of its tick, so that the
// device takes the bank before the program.
void InsertBankSelect(TUndoNotenObject &record, TTapeSong &song, TPart &part, int32_t tick, uint8_t controller,
                      uint8_t value)
{
    TFoundCtrl program;
    // Taking the program change's place pushes it back by one. With the program at 0, the first
    // bank select goes to 0 and the second, inserted after it, to 1, which leaves high byte, low
    // byte, program. Without a program change at the tick, -1 appends.
    const int position = FindCtrl(part, tick, ProgramChangeStatus, -1, -1, program) ? program.Position : -1;
    TCtrlMsg change(ControlChangeStatus, ccInserted, tick, AnyByte, AnyByte, value, controller);
    TFoundCtrl existing;
    if (FindCtrl(part, tick, ControlChangeStatus, controller, -1, existing))
        return;
    change.Position = InsertCtrl(part, tick, TMidiMsg(ControlChangeStatus, controller, value), position);
    SaveChange(record, change);
    song.Modified = true;
}

void RemoveBankSelect(TUndoNotenObject &record, TTapeSong &song, TPart &part, int32_t tick, uint8_t controller)
{
    TFoundCtrl found;
    if (FindCtrl(part, tick, ControlChangeStatus, controller, -1, found))
        SaveAndRemove(record, song, part, tick, found);
}

} // namespace

void DoSetTrackInstrumentEvents(TUndoBasisObject &step, TTapeSong &song, int trackNr,
                                const ResolvedInstrument &instrument)
{
    TTrackHeader *track = song.Track(trackNr);
    if (!track || track->PartList->Empty() || !instrument.Family)
        return;
    TPart &part = *track->PartList->First();
    // Only events up to a whole note into the first part count as the track's initial setting.
    // Without a program change there, nothing is changed or recorded.
    const TProgramEvents found = LastProgramEvents(*part.Ctrls, TickerResolution().Whole);
    if (!found.Program)
        return;
    // Copied now because the removals below alter the lists; after them, the pointers in found are
    // only tested for null.
    const uint8_t oldProgram = found.Program->Data1;
    const uint8_t oldValue = found.Program->Data2;
    int program = NoProgram;
    int bank = 0;
    if (instrument.Family->FamType == fkDrumSet) {
        program = instrument.Family->GetFirstProgram();
        bank = instrument.Family->Count() > 0 ? instrument.Family->GetFirstBank() : 0;
    } else if (const auto *member = dynamic_cast<const TInstrument *>(instrument.Member)) {
        program = member->PatchNr;
        bank = member->BankNr;
    }
    // A program outside 0 to 254 counts as none. The old program then stays, and the saved change
    // has the same program on both sides.
    const uint8_t newProgram = program >= 0 && program < NoProgram ? uint8_t(program) : NoProgram;
    const uint8_t setProgram = newProgram == NoProgram ? oldProgram : newProgram;

    auto record = NewRecord(acControllersChange, ccChanged, trackNr, PartIndexInTrack(song, trackNr, &part));
    const int32_t programTick = found.ProgramTick;
    SaveChange(*record,
               TCtrlMsg(ProgramChangeStatus, ccChanged, programTick, oldValue, setProgram, oldValue, oldProgram));
    // New bank selects go where the old ones stood, or to the program change's tick when there was
    // none.
    const int32_t lsbTick = found.Lsb ? found.LsbTick : programTick;
    const int32_t msbTick = found.Msb ? found.MsbTick : programTick;
    // The bank selects found are removed even if the new instrument has bank 0 and gets none, so
    // the former bank does not linger.
    if (found.Lsb)
        RemoveBankSelect(*record, song, part, found.LsbTick, BankLsbController);
    if (found.Msb)
        RemoveBankSelect(*record, song, part, found.MsbTick, BankMsbController);
    const auto *bankSelect =
        instrument.Device
            ? dynamic_cast<const TController *>(instrument.Device->FindItemByName(fkControllers, "Bank Select"))
            : nullptr;
    if (bank != 0 && bankSelect) {
        // The bank number is split into two 7-bit values: bank 300 gives high 2 and low 44, as 2 *
        // 128 + 44 = 300.
        const auto high = uint8_t((bank >> BankBits) & BankByteMask);
        const auto low = uint8_t(bank & BankByteMask);
        if (bankSelect->CtrlType == ctSingle) {
            InsertBankSelect(*record, song, part, msbTick, bankSelect->CtrlNr, high);
        } else {
            // CtrlRPN packs two controller numbers: 0x0020 would send the high byte to controller
            // 0 and the low byte to 32.
            InsertBankSelect(*record, song, part, msbTick, uint8_t(bankSelect->CtrlRPN >> 8), high);
            InsertBankSelect(*record, song, part, lsbTick, uint8_t(bankSelect->CtrlRPN & 0xFF), low);
        }
    }
    if (newProgram != NoProgram) {
        // The old program identifies the event and the new one replaces it, the reverse of the
        // saved change, which is meant for undo. The preview finds the part by absolute tick,
        // hence the added part start.
        TCtrlMsg change(ProgramChangeStatus, ccChanged, CheckedAdd(part.PartStart, programTick), oldValue, oldProgram,
                        oldValue, newProgram);
        uint8_t value = oldValue;
        uint8_t data1 = newProgram;
        SongPreviewControllerEvent(song, trackNr, &change, value, data1, ProgramChangeStatus, change.Tick);
    }
    step.AddRecord(std::move(record));
}
