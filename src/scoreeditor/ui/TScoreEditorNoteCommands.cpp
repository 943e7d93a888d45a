// The palettes' commands on what is marked in a score view: note
// attributes (accidentals, heads, voices, articulations and the rest),
// ties and slurs between marked notes, slur styles, the accordion tools,
// and the attributes of marked chords and karaoke syllables.  Each command
// is one undo step handed up to the window.

#include "scoreeditor/ui/TScoreEditorBase.h"

#include "actions/MarkedNoteMoves.h"
#include "actions/NoteActions.h"
#include "actions/SongTextActions.h"
#include "base/CheckedMath.h"
#include "controls/TQORMessageDlg.h"
#include "scoreeditor/NoteCommands.h"
#include "scorelayout/TPrintSectionData.h"
#include "scorelayout/THarmonicaLayout.h"
#include "scorelayout/TPrintTrackObject.h"
#include "scorelayout/TScoreData.h"
#include "song/TAttributeList.h"
#include "song/TMainAttribut.h"
#include "song/TNoteMsg.h"
#include "song/TPart.h"
#include "song/TStrCounter.h"
#include "song/TTapeSong.h"
#include "song/TTickerResolution.h"
#include "song/TUndoContainer.h"

#include <algorithm>

namespace {

// The note commands go through the marks track by track and part by part, copy the marked notes,
// change the copies and hand them with the open step to an action such as DoPartNotesChange. Chord
// and karaoke commands do the same with one text event at a time, while the accordion tools leave
// the copying to the move action. CommitUndo comes after the last action of a command, since it
// takes the step away. Marks hold song ticks, but the notes of a part count from PartStart, so
// ticks are converted wherever a mark meets a note. Work that needs the marks after a change, such
// as joining notes or laying out anew, has to repair or rebuild them itself.
constexpr int32_t NoteStepText = 13310;
constexpr int32_t ChordStepText = 13222;
constexpr int32_t KaraokeStepText = 13225;
constexpr int InfoCaption = 12150;
constexpr int TooFewNotesText = 12209;
constexpr int SeveralPartsText = 12210;
constexpr int NothingChangedText = 12211;
constexpr int ChangeOperation = 3;
constexpr int32_t FirstVerse = 1;
// Flag number toggled on a note that starts no slur. The slur's own styles use the numbers 2
// (dashed) and 3 (dotted) in SlurKeyOnNote.
constexpr int SlurFlagMark = 1;

std::unique_ptr<TUndoBasisObject> NewStep(int32_t text, TTapeSong &song)
{
    auto step = TUndoBasisObject::CreateStep(text);
    step->Song = &song;
    return step;
}

// The records of an action's own step become records of the step.
void ScoreEditorNoteCommandsTakeRecords(TUndoBasisObject &step, std::unique_ptr<TUndoBasisObject> from)
{
    // An action may return no step at all; the command's step then stays as it is.
    if (!from)
        return;
    // The items are moved, not copied, so their order is kept and the emptied step dies here.
    // Items without a record are left behind.
    for (TUndoItem &item : from->Items)
        if (item.Record())
            step.Items.push_back(std::move(item));
}

// Creates the list on first use, so a caller can set an attribute without a null check. Even a
// command that sets nothing leaves an empty list on the note.
TAttributeList &AttributesOf(TNoteMsg &note)
{
    if (!note.Attributes)
        note.Attributes = std::make_unique<TAttributeList>();
    return *note.Attributes;
}

// A record of the note of the key that starts at the part-relative tick;
// none when no such note is there.
std::unique_ptr<TNoteMsg> CopyNoteAt(TPart &part, int64_t start, int key)
{
    int32_t onTick = 0, offTick = 0;
    TMidiMsg *on = nullptr, *off = nullptr;
    // The start comes in 64 bits because callers add or subtract tick distances. It is checked
    // before the cast: a slur end at 100 with a distance of 480 gives -380 and finds no note
    // instead of wrapping round.
    if (!part.Notes || start < 0 || start > INT32_MAX || key < 0 || key > 127 ||
        part.Notes->FindNoteStartingAt(int32_t(start), key, onTick, &on, offTick, &off) != 1 || !on || !off ||
        onTick != start)
        return nullptr;
    // The length is the distance between the two messages: on at 480 and off at 1200 give 720. The
    // copy's start stays relative to the part, and both velocities are taken over, the off
    // message's first.
    return std::make_unique<TNoteMsg>(on->Data1, 0, on->Attributes.get(), on->Flags, offTick - onTick, onTick,
                                      off->Data2, on->Data2);
}

// The marked parts of every marked track, track by track.
template <class Fn>
void ForEachMarkedPart(const TMarkedList &marked, TTapeSong &song, Fn fn)
{
    // Track 0 only starts and ends the search, so real tracks count from 1. Parts count from 0,
    // which is why their search starts at -1 and ends at a negative number.
    for (int track = marked.NextMarkedTrack(0); track > 0; track = marked.NextMarkedTrack(track))
        for (int p = marked.NextMarkedPartOfTrack(track, -1); p >= 0; p = marked.NextMarkedPartOfTrack(track, p))
            if (TPart *part = song.GetPart(track, p); part && part->Notes)
                fn(track, p, *part);
}

void SortByStart(TNoteRecords &notes)
{
    // Notes of equal start are ordered by key, so the front is the lowest of the earliest notes
    // and the back the highest of the latest. Starts and keys (480, 64), (0, 67), (0, 60) become
    // (0, 60), (0, 67), (480, 64).
    std::stable_sort(notes.begin(), notes.end(),
                     [](const auto &a, const auto &b) { return a->Start != b->Start ? a->Start < b->Start : a->Key < b->Key; });
}

// The attribute list without slurs: a joined note keeps none of its pieces'.
void RemoveSlurs(TAttributeList &list)
{
    // Runs backwards because a deletion moves the later attributes down by one. It looks at the
    // type alone, so the slurs of every layout go.
    for (int i = list.Count() - 1; i >= 0; --i)
        if (const TMainAttribut *a = list.Items(i); a && (a->Type == atSlurStart || a->Type == atSlurEnd))
            list.DeleteAndFree(i);
}

TBogenAttribut *SlurOf(TNoteMsg &note, int32_t layout, uint8_t type)
{
    // Null stands for three cases alike: no attribute list, no attribute of this type for the
    // layout, or one that is not a slur object.
    return note.Attributes ? dynamic_cast<TBogenAttribut *>(note.Attributes->FindForPart(layout, type)) : nullptr;
}

} // namespace

// ---- queries ------------------------------------------------------------------------

bool TScoreEditorBase::HasMarkedKind(uint8_t kind) const { return FMarked.HasMarks() && FMarked.HasKind(kind); }

// The first marked note in the list decides, and the voice is the one it has in the current
// layout. The result is 0 without a song, without a marked note, or when that note is no longer
// found in its part; later marks are not tried.
int TScoreEditorBase::MarkedNoteVoice() const
{
    if (!FSong)
        return 0;
    for (const auto &m : FMarked) {
        if (m->Kind != mkNote)
            continue;
        const auto &note = static_cast<const TMarkedNotenObj &>(*m);
        TPart *part = FSong->GetPart(note.Info.Track, note.Info.PartIndex);
        const auto copy = part ? CopyNoteAt(*part, int64_t(note.Info.Tick) - part->PartStart, note.Key) : nullptr;
        return copy ? copy->GetVoice(LayoutIndex()) : 0;
    }
    return 0;
}

// ---- note attributes ----------------------------------------------------------------

void TScoreEditorBase::ApplyNoteCommand(int command, int value)
{
    if (!FSong || !FLayout)
        return;
    // A pair of verse-1 syllables is no note selection: the command has
    // nothing to do with them.
    if (command == ncSingle && FMarked.IsTextMarkPair(FirstVerse))
        return;
    auto step = NewStep(NoteStepText, *FSong);
    const int32_t layout = LayoutIndex();
    // These pointers are used again after CommitUndo, so the commit must leave the print tracks in
    // place.
    std::vector<TPrintTrackObject *> needVoices;
    ForEachMarkedPart(FMarked, *FSong, [&](int track, int partIndex, TPart &part) {
        TNoteRecords notes = FMarked.CopyMarkedNotesOfPart(track, partIndex, part);
        bool first = true;
        for (auto &note : notes) {
            // The flag is true for the first copied note of each part, not just once for the whole
            // command.
            ApplyAttributeCommand(AttributesOf(*note), command, layout, value, first);
            first = false;
        }
        DoPartNotesChange(*step, notes, *FSong, part, partIndex, track);
        // Leaves only the lambda: the next marked part is still handled. Only a voice command with
        // a value above 0 can call for a staff with voices.
        if (command != ncVoice || value <= 0 || notes.empty())
            return;
        TPrintTrackObject *staff = FLayout->PrintSection && FLayout->PrintSection->PrintTrackList
                                       ? FLayout->PrintSection->PrintTrackList->FindTrack(track)
                                       : nullptr;
        // Several marked parts of one track lead to the same staff, so it is entered once only.
        if (staff && staff->Voices == 0 && std::find(needVoices.begin(), needVoices.end(), staff) == needVoices.end())
            needVoices.push_back(staff);
    });
    CommitUndo(std::move(step), true);
    // A staff that showed one voice shows the new voices only when it is
    // told to; the undo step stays, the staff keeps its voices.
    if (needVoices.empty())
        return;
    for (TPrintTrackObject *staff : needVoices)
        staff->Voices = 1;
    FSong->Modified = true;
    RelayoutKeepingNoteMarks();
}

// Takes plain values out of the marks before the layout is rebuilt, because the mark objects do
// not outlive it. Only note marks come back; marks of other kinds are lost.
void TScoreEditorBase::RelayoutKeepingNoteMarks()
{
    // The whole score anew forgets every mark: the notes are marked again.
    struct TPlace {
        int Track;
        int PartIndex;
        uint8_t Key;
        int32_t Length;
        int32_t Tick;
    };
    std::vector<TPlace> places;
    for (const TMarkedObjBase *m : FMarked.CollectObjectsOfKind(mkNote)) {
        const auto &note = static_cast<const TMarkedNotenObj &>(*m);
        places.push_back({note.Info.Track, note.Info.PartIndex, note.Key, note.Info.Length, note.Info.Tick});
    }
    RelayoutLine(true);
    // The part is looked up again by its numbers, and a part that is not found is passed over.
    // MarkNoteAt wants a tick within the part: song tick 2880 in a part starting at 1920 becomes
    // 960.
    for (const TPlace &p : places)
        if (TPart *part = FSong->GetPart(p.Track, p.PartIndex))
            MarkNoteAt(p.Track, *part, p.Key, p.Length, p.Tick - part->PartStart);
    update();
}

// Swaps the staff of marked notes on one grand staff only. The first marked note that lies on such
// a staff chooses the track, and marked notes of other tracks stay as they are, even on a grand
// staff of their own.
void TScoreEditorBase::ApplyTwoSystemStaffCommand()
{
    if (!FSong || !FLayout || !FLayout->PrintSection || !FLayout->PrintSection->PrintTrackList)
        return;
    int grandTrack = -1;
    for (const auto &m : FMarked) {
        const TPrintTrackObject *staff =
            m->Kind == mkNote ? FLayout->PrintSection->PrintTrackList->FindTrack(m->GetInfo()->Track) : nullptr;
        if (staff && staff->KeyType == KeyTypeGrand) {
            grandTrack = m->GetInfo()->Track;
            break;
        }
    }
    if (grandTrack < 0)
        return;
    auto step = NewStep(NoteStepText, *FSong);
    const int32_t layout = LayoutIndex();
    ForEachMarkedPart(FMarked, *FSong, [&](int track, int partIndex, TPart &part) {
        if (track != grandTrack)
            return;
        TNoteRecords notes = FMarked.CopyMarkedNotesOfPart(track, partIndex, part);
        for (auto &note : notes)
            ApplyAttributeCommand(AttributesOf(*note), ncSwapStaff, layout, 0, false);
        DoPartNotesChange(*step, notes, *FSong, part, partIndex, track);
    });
    CommitUndo(std::move(step), true);
}

// ---- ties and slurs -----------------------------------------------------------------

void TScoreEditorBase::SlurOrTie(int shape)
{
    if (!FSong || !FLayout)
        return;
    if (shape == 0 && FMarked.IsTextMarkPair(FirstVerse))
        return;
    auto step = NewStep(NoteStepText, *FSong);
    for (int track = FMarked.NextMarkedTrack(0); track > 0; track = FMarked.NextMarkedTrack(track)) {
        // A tie or slur is made within a single part, so a track with marks in several parts is
        // refused with a message. The other tracks are still handled, and each refused one shows
        // its own message.
        if (FMarked.CountMarkedPartsOfTrack(track) > 1) {
            CommandMessage(SeveralPartsText);
            continue;
        }
        const int partIndex = FMarked.NextMarkedPartOfTrack(track, -1);
        TPart *part = FSong->GetPart(track, partIndex);
        TNoteRecords notes = part && part->Notes ? FMarked.CopyMarkedNotesOfPart(track, partIndex, *part) : TNoteRecords{};
        // Two notes or more also prove that the part exists, since a missing part gives an empty
        // list; the dereferences below rely on this.
        if (notes.size() < 2) {
            CommandMessage(TooFewNotesText);
            continue;
        }
        SortByStart(notes);
        // Ties come first. A single run of tied notes is enough for the track to get no slur, even
        // if other marked notes were left out of the run.
        if (!TieMarkedNotes(*step, track, partIndex, *part, notes))
            SlurMarkedNotes(*step, track, partIndex, *part, notes, shape);
    }
    CommitUndo(std::move(step), true);
}

// Joins each run of notes that FindTieRuns accepts into one long note. The spans are built in the
// order of the notes, so the indices in a run are valid for both lists. Returns false with nothing
// changed when there is no run, and the caller then draws a slur instead.
bool TScoreEditorBase::TieMarkedNotes(TUndoBasisObject &step, int track, int partIndex, TPart &part,
                                      TNoteRecords &notes)
{
    std::vector<TTieNote> spans;
    for (const auto &n : notes)
        spans.push_back({n->Start, n->Length, n->Key});
    // Nothing of the key may sound between the two notes.
    auto clear = [&part](uint8_t key, int32_t from, int32_t to) {
        int32_t tick = 0;
        TMidiMsg *msg = nullptr;
        // The first note-on (0x90) of the key found from the one tick must be the second note
        // itself. With a search from 480 and the second note at 500, another note-on of the key at
        // 490 would be found first and prevent the tie.
        return part.Notes->FindMsgFrom(0x90, key, from, tick, &msg) == 1 && tick == to;
    };
    const auto runs = FindTieRuns(spans, TickerResolution().Quarter, clear);
    if (runs.empty())
        return false;
    for (const auto &run : runs) {
        TNoteRecords pieces;
        for (int i : run)
            pieces.push_back(TNoteMsg::CreateCopy(*notes[size_t(i)]));
        const TNoteMsg &last = *pieces.back();
        auto joined = TNoteMsg::CreateCopy(*pieces.front());
        // Reaches from the first start to the last end, with small gaps swallowed: pieces at 0 and
        // 490, each 480 long, give 490 + 480 - 0 = 970.
        joined->Length = CheckedSub(CheckedAdd(last.Start, last.Length), joined->Start);
        if (joined->Attributes)
            RemoveSlurs(*joined->Attributes);
        // The pieces must go before the joined note comes in: it has the start and key of the
        // first piece, and a later delete by those values could hit it.
        DoPartNotesDelete(step, pieces, *FSong, part, partIndex, track);
        TNoteRecords one;
        one.push_back(std::move(joined));
        DoPartNotesInsert(step, one, *FSong, part, partIndex, track);
        FollowJoinedNote(track, part, *one.front(), pieces);
    }
    return true;
}

// Keeps the marks in step with a join. Only the track is compared, not the part, which is enough
// because SlurOrTie lets through only tracks with one marked part.
void TScoreEditorBase::FollowJoinedNote(int track, const TPart &part, const TNoteMsg &joined,
                                        const TNoteRecords &pieces)
{
    // The first piece's mark takes the joined note; the others' notes are gone.
    for (int i = FMarked.Count() - 1; i >= 0; --i) {
        // Backwards, because UnmarkAt takes an entry out of the list. Marks that are not notes
        // fail the cast and are passed over.
        auto *mark = dynamic_cast<TMarkedNotenObj *>(FMarked.Items(i));
        if (!mark || mark->Info.Track != track)
            continue;
        const int64_t start = int64_t(mark->Info.Tick) - part.PartStart;
        for (std::size_t k = 0; k < pieces.size(); ++k) {
            if (pieces[k]->Key != mark->Key || pieces[k]->Start != start)
                continue;
            if (k == 0)
                mark->Info.Length = joined.Length;
            else
                FMarked.UnmarkAt(i);
            // Needed after UnmarkAt, as the mark must not be read again once it has been taken out
            // of the list.
            break;
        }
    }
}

// Sets one slur over the whole marked group: only the first and last of the sorted notes get an
// attribute, and the notes between are not changed. The list must be sorted and must not be empty.
void TScoreEditorBase::SlurMarkedNotes(TUndoBasisObject &step, int track, int partIndex, TPart &part,
                                       TNoteRecords &notes, int shape)
{
    TNoteMsg &first = *notes.front();
    TNoteMsg &last = *notes.back();
    const int32_t layout = LayoutIndex();
    const int32_t distance = CheckedSub(last.Start, first.Start);
    constexpr uint8_t PlainLine = 0;
    // Each end stores the other note's start and key, and both store the same distance. For starts
    // at 480 and 1440 that is 960 on either side; the true or false says which end it is, and
    // SlurKeyOnNote uses it to add or subtract the distance.
    AttributesOf(first).SetSlurAttribute(layout, last.Start, distance, last.Key, shape, true, PlainLine);
    AttributesOf(last).SetSlurAttribute(layout, first.Start, distance, first.Key, shape, false, PlainLine);
    TNoteRecords pair;
    pair.push_back(TNoteMsg::CreateCopy(first));
    pair.push_back(TNoteMsg::CreateCopy(last));
    DoPartNotesChange(step, pair, *FSong, part, partIndex, track);
}

void TScoreEditorBase::SlurKeyCommand(int code)
{
    if (!FSong || !FLayout)
        return;
    auto step = NewStep(NoteStepText, *FSong);
    bool done = false;
    for (int track = FMarked.NextMarkedTrack(0); track > 0; track = FMarked.NextMarkedTrack(track)) {
        // Tracks with marks in several parts are skipped without a message; the user hears of it
        // only if no other track changed either.
        if (FMarked.CountMarkedPartsOfTrack(track) != 1)
            continue;
        const int partIndex = FMarked.NextMarkedPartOfTrack(track, -1);
        TPart *part = FSong->GetPart(track, partIndex);
        TNoteRecords marked = part && part->Notes ? FMarked.CopyMarkedNotesOfPart(track, partIndex, *part) : TNoteRecords{};
        if (marked.empty())
            continue;
        SortByStart(marked);
        // The call stands before the "or" so that it runs for each track; the other way round, the
        // first success would stop the rest. Only the earliest marked note of the track is used.
        done = SlurKeyOnNote(*step, track, partIndex, *part, std::move(marked.front()), code) || done;
    }
    // The step is dropped here without a commit, as no track handed a change to an action.
    if (!done) {
        CommandMessage(NothingChangedText);
        return;
    }
    CommitUndo(std::move(step), true);
}

bool TScoreEditorBase::SlurKeyOnNote(TUndoBasisObject &step, int track, int partIndex, TPart &part,
                                     std::unique_ptr<TNoteMsg> note, int code)
{
    const int32_t layout = LayoutIndex();
    TNoteRecords list;
    // Without a slur start the dotted key serves the note itself, even if a slur ends on it. The
    // dotted case further down is therefore reached only from a note that starts a slur.
    if (code == skDotted && !SlurOf(*note, layout, atSlurStart)) {
        AttributesOf(*note).ToggleFlagAttribute(layout, SlurFlagMark);
        list.push_back(std::move(note));
        DoPartNotesChange(step, list, *FSong, part, partIndex, track);
        return true;
    }
    // The slur's other note: the marked one may be its start or its end.
    std::unique_ptr<TNoteMsg> partner;
    bool markedStarts = true;
    if (const TBogenAttribut *s = SlurOf(*note, layout, atSlurStart)) {
        // From the start note the distance is added: 480 with a distance of 960 looks for the
        // partner at 1440.
        partner = CopyNoteAt(part, int64_t(note->Start) + s->TickDelta, s->EndAbsKey);
    } else if (const TBogenAttribut *e = SlurOf(*note, layout, atSlurEnd)) {
        // From the end note the distance is subtracted, 1440 - 960 = 480. EndAbsKey means the
        // other note's key here too, so on a slur end it is the key of the start note.
        partner = CopyNoteAt(part, int64_t(note->Start) - e->TickDelta, e->EndAbsKey);
        markedStarts = !partner;
    }
    // Has to be remembered now, because the partner is moved into the list below and its pointer
    // is null from then on.
    const bool paired = partner != nullptr;
    list.push_back(std::move(note));
    if (partner)
        list.push_back(std::move(partner));
    // The marked note is at the front and the partner, if there is one, at the back. Without a
    // partner both are the same note.
    TNoteMsg &start = markedStarts ? *list.front() : *list.back();
    switch (code) {
    case skDashed:
    case skDotted:
        // The style is changed only on a slur with both notes found. Leaving here is harmless to
        // the song, since only copies exist so far and no action has run.
        if (!paired)
            return false;
        // The line style is kept on the start note alone, so it is toggled there even when the end
        // note is the marked one.
        AttributesOf(start).ToggleFlagAttribute(layout, code == skDashed ? 2 : 3);
        break;
    case skRemove:
        AttributesOf(start).RemoveSlurStart(layout);
        if (paired)
            AttributesOf(markedStarts ? *list.back() : *list.front()).RemoveSlurEnd(layout);
        break;
    default: return false;
    }
    // Both notes of a pair are handed over, also when only the start note was changed.
    DoPartNotesChange(step, list, *FSong, part, partIndex, track);
    return true;
}

// ---- accordion tools ----------------------------------------------------------------

void TScoreEditorBase::ApplyMarkedNotesAction(int value, int mode)
{
    if (!FSong || !FLayout || !FMarked.HasMarks())
        return;
    // When all marks are karaoke syllables, the value goes to the lyrics instead and the mode
    // plays no part.
    if (FMarked.CommonKind() == mkKaraoke) {
        CommitUndo(DoLyricsChange(*FSong, FMarked.CollectObjectsOfKind(mkKaraoke), value), true);
        return;
    }
    const std::vector<TMarkedObjBase *> notes = FMarked.CollectObjectsOfKind(mkNote);
    // The empty check must come first: OnAccordionStaves would answer true for an empty list on an
    // existing print section.
    if (notes.empty() || !OnAccordionStaves(notes))
        return;
    auto step = NewStep(NoteStepText, *FSong);
    TMarkedMoveRequest request;
    request.Layout = LayoutIndex();
    request.Mode = mode;
    request.KeyChange = value;
    request.RemoveFirst = true;
    DoMarkedNotesMove(*FSong, *step, request, FMarked, *FLayout);
    // The marks come from the last to the first: the first note sounds,
    // at the key the move gave it.
    if (const auto marks = FMarked.CollectObjectsOfKind(mkNote); !marks.empty()) {
        const auto &first = static_cast<const TMarkedNotenObj &>(*marks.back());
        PreviewNote(first.Key, first.Velocity, first.Info.Track);
    }
    CommitUndo(std::move(step), true);
}

// One note on another kind of staff, or on an accordion staff without a button layout, refuses the
// command for all the notes.
bool TScoreEditorBase::OnAccordionStaves(const std::vector<TMarkedObjBase *> &notes) const
{
    // The tools' moves mean buttons and bellows: on another staff they
    // would shift the notes' pitch.
    const TPrintTrackList *staves = FLayout->PrintSection ? FLayout->PrintSection->PrintTrackList.get() : nullptr;
    return staves && std::all_of(notes.begin(), notes.end(), [staves](const TMarkedObjBase *m) {
               const TPrintTrackObject *staff = staves->FindTrack(m->GetInfo()->Track);
               return staff && staff->KeyType == KeyTypeAccordion && staff->HarmonicaLayout;
           });
}

// ---- chords and karaoke syllables ---------------------------------------------------

void TScoreEditorBase::ApplyChordCommand(int command, int32_t a, int32_t b)
{
    ApplyTextAttributeCommand(mkChord, command, a, b);
}

void TScoreEditorBase::ApplyKaraokeCommand(int command, int32_t a, int32_t b)
{
    ApplyTextAttributeCommand(mkKaraoke, command, a, b);
}

// Shared by chords and karaoke syllables; the kind picks the undo text and the action. Marks of
// other kinds are not touched.
void TScoreEditorBase::ApplyTextAttributeCommand(uint8_t kind, int command, int32_t a, int32_t b)
{
    if (!FSong || !FLayout)
        return;
    const bool chords = kind == mkChord;
    auto step = NewStep(chords ? ChordStepText : KaraokeStepText, *FSong);
    const int32_t layout = LayoutIndex();
    for (TMarkedObjBase *mark : FMarked.CollectObjectsOfKind(kind)) {
        // A mark can outlive its text event; such a mark is skipped and the others are still
        // changed.
        const TStrCounter *event = mark->GetInfo()->Obj.Text.Get();
        if (!event)
            continue;
        // The event itself stays unchanged up to the action, which needs both the old state and
        // the new one.
        auto copy = TStrCounter::CreateCopy(*event);
        if (!copy->Attributes)
            copy->Attributes = std::make_unique<TAttributeList>();
        ApplyGraficAttributeCommand(*copy->Attributes, command, layout, a, b);
        // The action returns a step of its own for each event. Its records are moved into the
        // common step, so one undo takes back the change to all the marked texts.
        ScoreEditorNoteCommandsTakeRecords(*step, chords
                                                      ? DoChordSymbolEdit(*FSong, ChangeOperation, *event, *copy)
                                                      : DoLyricEdit(*FSong, ChangeOperation, *event, nullptr, *copy));
    }
    CommitUndo(std::move(step), true);
}

void TScoreEditorBase::CommandMessage(int textId)
{
    // Stored before the box is shown, so the id can be read while it is open and after it. When
    // SlurOrTie refuses several tracks, the id of the last message remains.
    FLastCommandMessage = textId;
    ShowMessageBoxIds(this, InfoCaption, textId, 0);
}
