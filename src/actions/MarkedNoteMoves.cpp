/*
 * Moves or copies marked notes in three passes over the mark list. The first reads each note's
 * values into its mark and, for a move, deletes the note; the second works out staff, time and
 * pitch and inserts the note; the third links slurs once the notes are in place. The marks carry
 * the data between the passes, with the place before the move in TickBefore and KeyBefore. A time
 * shift cut short at a part's border also holds for the marks after it, so the order of the list
 * matters. The records of the changes are gathered in the caller's step.
 */
#include "actions/MarkedNoteMoves.h"

#include "actions/ActionCodes.h"
#include "actions/NoteActions.h"
#include "actions/PartActions.h"
#include "actions/RecordParts.h"
#include "base/CheckedMath.h"
#include "scorelayout/TMarkedList.h"
#include "scorelayout/TScoreData.h"
#include "song/TTickerResolution.h"

#include <algorithm>

namespace {

constexpr int32_t NoThirdIndex = -1;
constexpr int AccordionRowNone = 255;

struct TFoundNote {
    int32_t OnTick = 0;
    int32_t OffTick = 0;
    TMidiMsg *On = nullptr;
    TMidiMsg *Off = nullptr;
};

// The tick counts from the part's start. It comes in as 64 bits so that a difference too large for
// the list is refused here before it is narrowed. True means that both the note-on and the
// note-off were found.
bool FindNote(TPart &part, int64_t relTick, int key, TFoundNote &found)
{
    if (relTick < 0 || relTick > INT32_MAX || key < 0 || key > 127)
        return false;
    return part.Notes->FindNoteStartingAt(int32_t(relTick), key, found.OnTick, &found.On, found.OffTick, &found.Off) ==
               1 &&
           found.On && found.Off;
}

TPrintTrackList *MainPrintTracks(const TScoreData &score)
{
    return score.PrintSection ? score.PrintSection->PrintTrackList.get() : nullptr;
}

int PrintTrackIndexOf(const TPrintTrackList *tracks, int trackNr)
{
    if (!tracks)
        return -1;
    for (int i = 0; i < tracks->Count(); ++i)
        if (tracks->Items(i)->TrackNr == trackNr)
            return i;
    return -1;
}

template <class F>
void ForEachMarkedNote(const TMarkedList &marked, F f)
{
    for (int i = 0; i < marked.Count(); ++i)
        if (auto *note = dynamic_cast<TMarkedNotenObj *>(marked.Items(i)))
            f(*note);
}

// A list that held nothing but the removed slurs comes back as nullptr, so the mark counts as
// having no attributes, which MoveAccordionButton tests.
std::unique_ptr<TAttributeList> CopyWithoutSlurs(const TAttributeList *attributes, int32_t layout)
{
    auto copy = TAttributeList::CreateCopy(attributes);
    if (!copy)
        return nullptr;
    copy->RemoveSlurStart(layout);
    copy->RemoveSlurEnd(layout);
    if (copy->Empty())
        return nullptr;
    return copy;
}

// Pass 1: the marks take the notes' current values; a move deletes the notes.
TPart *TakeNoteValues(TTapeSong &song, TUndoBasisObject &step, const TMarkedMoveRequest &request,
                      const TMarkedList &marked, const TPrintTrackList *tracks)
{
    TPart *lastPart = nullptr;
    ForEachMarkedNote(marked, [&](TMarkedNotenObj &m) {
        TPart *part = song.GetPart(m.Info.Track, m.Info.PartIndex);
        TFoundNote n;
        if (!part || PrintTrackIndexOf(tracks, m.Info.Track) < 0 ||
            !FindNote(*part, int64_t(m.Info.Tick) - part->PartStart, m.Key, n))
            return;
        // The part of the last note found is returned and limits the first note of the second pass
        // in time.
        lastPart = part;
        m.Velocity = n.On->Data2;
        m.ReleaseVelocity = n.Off->Data2;
        m.Flags = n.On->Flags;
        // The velocities, flags and attributes are read before the delete, which takes the note
        // out of the part.
        if (request.RemoveFirst) {
            m.Attributes = TAttributeList::CreateCopy(n.On->Attributes.get());
            if (auto record = DoNoteDeleteAtTick(song, m.Info.Track, m.Key, m.Info.Tick, m.Info.PartIndex))
                step.AddRecord(std::move(record));
        } else if (!m.Attributes) {
            // When copying, attributes the mark already carries win; the note's own are taken only
            // where the mark has none.
            m.Attributes = CopyWithoutSlurs(n.On->Attributes.get(), request.Layout);
        }
    });
    return lastPart;
}

// ---- accordion tablature: the button's row (0-based) and bellows side
struct TButtonState {
    int Key = 0;
    int Row = 0;
    bool Push = false;
};

// A mark without a note attribute in this layout counts as row 0 with push off.
TButtonState ButtonStateOf(const TMarkedNotenObj &m, int32_t layout)
{
    const TNotenAttribut *a = m.Attributes ? m.Attributes->FindNoteAttribute(layout) : nullptr;
    return {m.Key, a ? a->GetTabField() : 0, a ? a->ChgPress != 0 : false};
}

TAttributeList &EnsureAttributes(TMarkedNotenObj &m)
{
    if (!m.Attributes)
        m.Attributes = std::make_unique<TAttributeList>();
    return *m.Attributes;
}

// The field is given the difference of the rows: from row 1 to row 3 it gets 2. The mmRowOnSide
// case passes the row itself, with true as the last argument.
void WriteRowRelative(TMarkedNotenObj &m, int32_t layout, int oldRow, int newRow)
{
    EnsureAttributes(m).SetNoteTabField(layout, newRow - oldRow, false);
}

// At least 1, so that the highest row index, count - 1, is never negative.
int RowCount(const THarmonicaLayout &h) { return std::clamp(h.nDiskantRow, 1, HarmonicaTrebleRows); }

// Row groups: rows 1 and 2, 3 and 4, and the fifth row.
int RowOfOtherGroup(int row, int change, const THarmonicaLayout &h)
{
    // Rows count from 0 here. Going down turns 2, 3 and 4 into 0, 1 and 2, while 0 and 1 stay.
    if (change < 1)
        return row >= 2 && row <= 4 ? row - 2 : row;
    // Going up turns 0 and 1 into 2 and 3, and 2 into 4 only with five rows. The caller caps the
    // result at the last row, so with three rows a button in row 1 gets 3 here and ends in row 2.
    if (row == 2)
        return RowCount(h) == 5 ? 4 : row;
    return row <= 1 ? row + 2 : row;
}

void MoveAccordionButton(TMarkedNotenObj &m, const TMarkedMoveRequest &r, const THarmonicaLayout &h)
{
    // The state before the move is kept beside the working copy because the row is written as a
    // difference from the old one.
    const TButtonState before = ButtonStateOf(m, r.Layout);
    TButtonState b = before;
    const int maxRow = RowCount(h) - 1;
    switch (r.Mode) {
    case mmTimeAndPitch:
    case mmPitchAndVoice:
        h.MoveButtonBySteps(r.KeyChange, b.Key, b.Push, b.Row);
        // A note without attributes that ends in row 0 gets no attribute list.
        if (b.Row != 0 || m.Attributes)
            WriteRowRelative(m, r.Layout, before.Row, b.Row);
        break;
    case mmRowGroup: {
        const int target = std::min(RowOfOtherGroup(b.Row, r.KeyChange, h), maxRow);
        if (target == b.Row)
            break;
        h.MoveNoteToRow(b.Key, b.Row, b.Push, target);
        WriteRowRelative(m, r.Layout, before.Row, target);
        break;
    }
    case mmBellows:
        h.SetNoteDirection(b.Key, b.Row, r.KeyChange == 1, b.Push);
        EnsureAttributes(m).SetNoteChgPress(r.Layout, b.Push ? 1 : 0);
        break;
    case mmRowOnSide: {
        bool side = b.Push;
        h.FindRowOfKey(b.Key, b.Row, r.KeyChange == 1, side);
        b.Push = side;
        // EnsureAttributes has to run first, as the next line uses m.Attributes without a check.
        EnsureAttributes(m).SetNoteChgPress(r.Layout, b.Push ? 1 : 0);
        m.Attributes->SetNoteTabField(r.Layout, b.Row, true);
        break;
    }
    case mmNextRow: {
        // A KeyChange below 1 searches from the first row, otherwise from the row after the
        // present one.
        int start = r.KeyChange < 1 ? 0 : b.Row + 1;
        if (start > 2 && start != AccordionRowNone)
            start = 3;
        // A button in row 1 with KeyChange 1 has start 2, so row 1 is passed in. With KeyChange 0
        // it is -1, which must not be stored as a row.
        int row = start - 1; // the search looks from the row after the one given
        h.FindNextRowOfKey(b.Key, row, b.Push);
        // A row still at start - 1 counts as no find, and the button keeps its row; a find is
        // limited to the rows of the layout.
        row = std::clamp(row == start - 1 ? b.Row : row, 0, maxRow);
        if (row == b.Row)
            break;
        WriteRowRelative(m, r.Layout, before.Row, row);
        b.Row = row;
        break;
    }
    default: break;
    }
    m.Key = uint8_t(std::clamp(b.Key, 0, 255));
}

// Voices of a grand staff: 9 and 13 are the second staff's first voices.
int32_t ChangedVoice(int32_t v, int32_t change)
{
    // A change of 9 or -9 sets a fixed voice, whatever the old one was.
    if (change == 9)
        return 13;
    if (change == -9)
        return 9;
    if (change > 0 && (v < 4 || v == 9))
        return v + change;
    return v - change > 0 ? v + change : v;
}

void MovePitch(TMarkedNotenObj &m, const TMarkedMoveRequest &r, const TPrintTrackObject &staff)
{
    if (staff.KeyType == KeyTypeAccordion && staff.HarmonicaLayout && r.Mode >= mmTimeAndPitch && r.Mode <= mmNextRow) {
        MoveAccordionButton(m, r, *staff.HarmonicaLayout);
    } else {
        m.Key = uint8_t(std::clamp(int(m.Key) + r.KeyChange, 0, 255));
        if (staff.KeyType == KeyTypeGrand) {
            TAttributeList &a = EnsureAttributes(m);
            if (r.VoiceChange != 0)
                a.SetNoteVoice(r.Layout, ChangedVoice(a.GetNoteVoice(r.Layout), r.VoiceChange), true);
        }
    }
    // Both branches end in this range: key 120 raised by 12 is 132 and becomes 127. FindNote
    // refuses keys above 127, so the slur pass depends on the limit.
    m.Key = uint8_t(std::clamp(int(m.Key), 1, 127));
}

int32_t ShortestLength() { return TickerResolution().HundredTwentyEighth; }

// Step 2 of pass 2: the new tick, kept inside the part the notes move in.
void MoveInTime(TMarkedNotenObj &m, int32_t &tickChange, const TPart *current)
{
    // Stored before anything changes: the slur pass and CopyNotesWithoutMarked look the note up by
    // its old tick and key.
    m.TickBefore = m.Info.Tick;
    m.KeyBefore = m.Key;
    int64_t tick = int64_t(m.Info.Tick) + tickChange;
    if (current && tick < current->PartStart) {
        // A note pushed before the part's start is put on the start and loses the overhang from
        // its length. With the start at 960, a note at 1000 of length 240 and a change of -100,
        // the tick would be 900: over is 60, the length becomes 180 and the shift -40.
        const int64_t over = current->PartStart - tick;
        tick = current->PartStart;
        m.Info.Length = int32_t(std::max<int64_t>(int64_t(m.Info.Length) - over, 0));
        // A note cut to less than a 128th gets the length of a 32nd.
        if (m.Info.Length < ShortestLength())
            m.Info.Length = TickerResolution().ThirtySecond;
        // The notes after it move as far as this one could.
        tickChange = int32_t(CheckedAdd(int64_t(tickChange), over));
    }
    // A note that would end after the part goes back to its own tick. Since tickChange is shared
    // by the whole pass, the notes after it are not shifted either.
    if (current && tick + m.Info.Length > current->PartEnd) {
        tick = m.Info.Tick;
        tickChange = 0;
    }
    m.Info.Tick = int32_t(std::clamp<int64_t>(tick, 0, INT32_MAX));
    m.Position = m.Info.Tick;
}

TPart *PartForMovedNote(TTapeSong &song, TUndoBasisObject &step, TMarkedNotenObj &m, const TScoreData &score,
                        int &partIndex)
{
    const TTrackHeader *track = song.Track(m.Info.Track);
    if (!track)
        return nullptr;
    TPart *part = nullptr;
    if (track->PartAtTick(m.Info.Tick, &part, partIndex) && part)
        return part;
    // The layout's bars count from 0 and the song's from 1, hence the + 1 on both bounds.
    const TFieldCollection &fields = *score.FieldList;
    std::unique_ptr<TUndoBasisObject> made;
    part = DoEnsurePartAtBar(made, song, m.Info.Track, fields.SongBarEnd() + 1, fields.FirstSongBar() + 1,
                             song.TaktArtList->TickToBar(m.Info.Tick));
    // The records of the part change move into the caller's step, so they stand there before the
    // record of the note inserted into that part.
    if (made)
        for (auto &item : made->Items)
            step.Items.push_back(std::move(item));
    // PartAtTick fills the index only when it finds a part, so for a part made or lengthened here
    // it is looked up.
    partIndex = PartIndexInTrack(song, m.Info.Track, part);
    // A part lengthened to the bar may still end before the note.
    if (part && (m.Info.Tick < part->PartStart || m.Info.Tick > part->PartEnd))
        return nullptr;
    return part;
}

void InsertMovedNote(TTapeSong &song, TUndoBasisObject &step, TMarkedNotenObj &m, TPart &part, int partIndex)
{
    // Ticks in the note list count from the part's start, so a mark at 2000 in a part starting at
    // 960 gives 1040. The length is at least 1.
    TNoteMsg note(m.Key, -1, m.Attributes.get(), m.Flags, std::max(m.Info.Length, int32_t(1)),
                  m.Info.Tick - part.PartStart, uint8_t(m.ReleaseVelocity), uint8_t(m.Velocity));
    m.Attributes.reset();
    m.Info.PartIndex = partIndex;
    // Where the place is taken, nothing is inserted and no record is made, though the mark already
    // has its new place.
    if (!part.Notes->IsNoteRangeFree(note))
        return;
    auto record = MakeNoteRecord(acNotesInsert, nrInserted, m.Info.Track, partIndex);
    record->Value3 = NoThirdIndex;
    // The copy saved in the record is the one handed to the insertion, so the record holds the
    // values that were inserted.
    SongInsertNote(song, part, *record->AddSaved(TNoteMsg::CreateCopy(note)));
    step.AddRecord(std::move(record));
}

// ---- slurs
// A partner relinked before may already name the moved note's new key.
const TMarkedNotenObj *MarkOfNoteBefore(const TMarkedList &marked, int track, int32_t tick, int key)
{
    const TMarkedNotenObj *found = nullptr;
    ForEachMarkedNote(marked, [&](const TMarkedNotenObj &m) {
        // The old tick is compared because the second pass has already given the marks their new
        // ones. The first match wins.
        if (!found && m.Info.Track == track && m.TickBefore == tick && (m.KeyBefore == key || m.Key == key))
            found = &m;
    });
    return found;
}

TBogenAttribut *SlurOf(const TMidiMsg &on, int32_t layout, uint8_t type)
{
    if (!on.Attributes)
        return nullptr;
    return dynamic_cast<TBogenAttribut *>(on.Attributes->FindAttribute(layout, type == atSlurEnd, type));
}

// Puts the changed slur into the note at (tick, key) and keeps the one it
// replaced in the record.
void SwapInSlur(TTapeSong &song, TPart &part, TUndoNotenObject &record, int32_t relTick, int key,
                const TBogenAttribut &changed)
{
    auto link = TUndoBogenAttribut::CreateFromSlur(uint8_t(key), relTick, relTick, changed);
    // A negative result leaves the record without an entry; a record that stays empty is not added
    // to the step.
    if (part.Notes->SwapSlurAttribute(*link) < 0)
        return;
    song.Modified = true;
    record.AddSaved(std::move(link));
}

void RelinkOneSlur(TTapeSong &song, TPart &part, TUndoNotenObject &record, const TMarkedNotenObj &note,
                   const TMarkedList &marked, const TBogenAttribut &own)
{
    const bool isStart = own.Type == atSlurStart;
    // TickDelta is the distance from the slur's start to its end. A start at 960 with 480 looks
    // for its partner at 1440, an end at 1440 looks at 960.
    const int64_t partnerBefore =
        isStart ? int64_t(note.TickBefore) + own.TickDelta : int64_t(note.TickBefore) - own.TickDelta;
    int64_t partnerTick = partnerBefore;
    int partnerKey = own.EndAbsKey;
    // The range is checked before the tick is narrowed to 32 bits; outside it the partner counts
    // as not marked.
    const TMarkedNotenObj *moved = partnerBefore >= INT32_MIN && partnerBefore <= INT32_MAX
                                       ? MarkOfNoteBefore(marked, note.Info.Track, int32_t(partnerBefore), partnerKey)
                                       : nullptr;
    if (moved) {
        partnerTick = moved->Info.Tick;
        partnerKey = moved->Key;
    }
    TFoundNote partner;
    // The partner is searched only in the note's own part. If it is not there, both ends of the
    // slur stay as they are.
    if (!FindNote(part, partnerTick - part.PartStart, partnerKey, partner))
        return;
    const uint8_t partnerType = isStart ? atSlurEnd : atSlurStart;
    const TBogenAttribut *theirs = SlurOf(*partner.On, own.PartNr, partnerType);
    if (!theirs)
        return;
    // Measured from start to end for either type, like TickDelta: a start moved from 960 to 1200
    // with its partner at 1440 gives 240.
    const int32_t distance = int32_t(isStart ? partnerTick - note.Info.Tick : note.Info.Tick - partnerTick);
    auto changed =
        std::unique_ptr<TBogenAttribut>(static_cast<TBogenAttribut *>(theirs->CreateCopy(theirs->PartNr).release()));
    changed->EndAbsKey = note.Key;
    // A partner that is marked too keeps its old TickDelta for now. Its own turn adds that
    // distance to or takes it from its TickBefore to find this note, and sets the new distance
    // then; changing it here would make that search miss.
    if (!moved)
        changed->TickDelta = distance;
    SwapInSlur(song, part, record, partner.OnTick, partnerKey, *changed);
    // The moved note's own end of the slur follows, or it would point at
    // the partner's old place.
    if (own.EndAbsKey != partnerKey || own.TickDelta != distance) {
        auto mine =
            std::unique_ptr<TBogenAttribut>(static_cast<TBogenAttribut *>(own.CreateCopy(own.PartNr).release()));
        mine->EndAbsKey = partnerKey;
        mine->TickDelta = distance;
        SwapInSlur(song, part, record, note.Info.Tick - part.PartStart, note.Key, *mine);
    }
}

// Removes the note-on of the key at or after tick - 1 and the note-off at or
// after the tick.
void TakeNoteOutOfList(TNoteCounterColl &list, int32_t tick, int key)
{
    for (const auto &[kind, from] : {std::pair{0x90, CheckedSub(tick, int32_t(1))}, std::pair{0x80, tick}}) {
        int32_t at = 0;
        TMidiMsg *msg = nullptr;
        TMidiCounter *entry = nullptr;
        int index = 0;
        if (list.FindMsgFrom(kind, key, from, at, &msg) != 1 || list.FindTick(at, &entry, index) != 1)
            continue;
        // An emptied tick entry stays in the list; DeleteEmptyTicks clears such entries at the
        // end.
        if (const int place = entry->Messages.IndexOfMsg(msg); place >= 0)
            entry->Messages.Delete(place);
    }
}

void DeleteEmptyTicks(TNoteCounterColl &list)
{
    // Runs backwards, so that a deletion does not shift the entries still to be visited.
    for (int i = list.Count() - 1; i >= 0; --i)
        if (list.Items(i)->Messages.Empty())
            list.Delete(i);
}

} // namespace

// Finds the note at the mark's new tick and key, and partners at theirs, so it has to run after
// all the marked notes are inserted.
void RelinkSlursOfMovedNotes(TUndoBasisObject &step, TTapeSong &song, const TMarkedNotenObj &note,
                             const TMarkedList &marked, int32_t /*layout*/)
{
    TPart *part = song.GetPart(note.Info.Track, note.Info.PartIndex);
    TFoundNote n;
    if (!part || !FindNote(*part, int64_t(note.Info.Tick) - part->PartStart, note.Key, n) || !n.On->Attributes)
        return;
    auto record = MakeNoteRecord(acSlurRelink, nrSlurLink, note.Info.Track, note.Info.PartIndex);
    // Copies first: relinking exchanges the note's own slur attributes.
    std::vector<std::unique_ptr<TBogenAttribut>> slurs;
    for (int i = 0; i < n.On->Attributes->Count(); ++i)
        if (auto *s = dynamic_cast<TBogenAttribut *>(n.On->Attributes->Items(i));
            s && (s->Type == atSlurStart || s->Type == atSlurEnd))
            slurs.emplace_back(static_cast<TBogenAttribut *>(s->CreateCopy(s->PartNr).release()));
    for (const auto &slur : slurs)
        RelinkOneSlur(song, *part, *record, note, marked, *slur);
    if (record->Count() > 0)
        step.AddRecord(std::move(record));
}

void DoMarkedNotesMove(TTapeSong &song, TUndoBasisObject &step, const TMarkedMoveRequest &request, TMarkedList &marked,
                       TScoreData &score)
{
    TPrintTrackList *tracks = MainPrintTracks(score);
    if (!tracks)
        return;
    TPart *current = TakeNoteValues(song, step, request, marked, tracks);
    // A working copy that MoveInTime may shorten for this note and the ones after it.
    int32_t tickChange = request.TickChange;
    ForEachMarkedNote(marked, [&](TMarkedNotenObj &m) {
        int index = PrintTrackIndexOf(tracks, m.Info.Track);
        if (index < 0)
            return;
        // A change that would leave the list of staves is ignored: with three staves a note on
        // index 2 and a change of 1 stays on index 2.
        if (request.StaffChange != 0 && index + request.StaffChange >= 0 &&
            index + request.StaffChange < tracks->Count())
            index += request.StaffChange;
        const TPrintTrackObject &staff = *tracks->Items(index);
        m.Info.Track = staff.TrackNr;
        MoveInTime(m, tickChange, current);
        MovePitch(m, request, staff);
        int partIndex = -1;
        TPart *part = PartForMovedNote(song, step, m, score, partIndex);
        if (!part) {
            m.Attributes.reset();
            return;
        }
        InsertMovedNote(song, step, m, *part, partIndex);
        // The next note is limited by the part this one went into.
        current = part;
    });
    ForEachMarkedNote(marked,
                      [&](TMarkedNotenObj &m) { RelinkSlursOfMovedNotes(step, song, m, marked, request.Layout); });
}

std::unique_ptr<TNoteCounterColl> CopyNotesWithoutMarked(const TNoteCounterColl &notes, const TMarkedList &marked,
                                                         int32_t partStart)
{
    auto copy = TNoteCounterColl::CreateCopy(notes);
    ForEachMarkedNote(marked, [&](const TMarkedNotenObj &m) {
        // Marks are matched by the address of the original list, not of the copy, so marks in
        // other parts are passed over.
        if (m.Info.EventList != &notes)
            return;
        const int32_t tick = CheckedSub(m.TickBefore, partStart);
        TakeNoteOutOfList(*copy, tick, m.KeyBefore);
    });
    DeleteEmptyTicks(*copy);
    return copy;
}
