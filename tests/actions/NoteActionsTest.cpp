// Note actions: every action runs do, undo, redo, undo against the song
// comparison, and the cases that pin behaviour are checked on the notes.

#include <gtest/gtest.h>

#include "SongBuilder.h"
#include "SongSnapshot.h"

#include "actions/EventUndoAppliers.h"
#include "actions/NoteActions.h"
#include "actions/PartActions.h"
#include "actions/UndoAppliers.h"
#include "base/SettingIds.h"
#include "base/TConfigFile.h"
#include "songfiles/TRegisterCollection.h"
#include "songfiles/TRegisterObject.h"

namespace note_actions_test {

namespace {

constexpr int TrackNr = 2;

// Track 2: part 0 over bars 1-2 with three notes (60 slurred to 62 in
// every layout), part 1 over bars 3-4 right after it.
struct TNoteSong {
    TSongBuilder Builder{96, 8};
    TConfigFile Store{"", ProgramSettingsVersion};

    explicit TNoteSong(int layouts = 1)
    {
        Builder.Track(TrackNr).Part(1, 2).Note(0, 96, 60).Note(96, 96, 62).Note(384, 192, 64);
        Builder.Part(3, 2).Note(768, 96, 67);
        for (int l = 0; l < layouts; ++l) {
            // The slurs need the notes above to be in place, since Slur dereferences what NoteOn
            // finds without a check. One pass of the loop gives one layout its own slur, so a test
            // with two layouts finds two slur entries on the same pair of notes.
            Slur(0, 60, 96, 62, l);
            EnsureArrangeList(Song()).Add(
                std::make_unique<TRegisterObject>("Arrange", Builder.Layout(Store), rtScoreLayout));
        }
    }
    TTapeSong &Song() { return Builder.Song(); }
    // Looks the part up in the list at the time of the call, so after an edit that replaces parts
    // it gives the new one, while a reference taken earlier may be stale.
    TPart &Part(int i = 0) { return *Song().Track(TrackNr)->PartList->Items(i); }
    // Gives the note-on, or null unless the search reports exactly 1. Ticks count from the part's
    // start, which for part 0 is also the song's start.
    TMidiMsg *NoteOn(int32_t tick, int key, int part = 0)
    {
        int32_t on = 0, off = 0;
        TMidiMsg *m = nullptr, *o = nullptr;
        return Part(part).Notes->FindNoteStartingAt(tick, key, on, &m, off, &o) == 1 ? m : nullptr;
    }
    // Writes both ends of the slur, each naming the other note by tick and key, with the flag
    // telling start (true) from end (false). Slur(0, 60, 96, 62, l) stores partner 96 and key 62
    // on the first note, partner 0 and key 60 on the second; the distance is 96 on both. Both
    // notes must already exist.
    void Slur(int32_t from, int fromKey, int32_t to, int toKey, int layout)
    {
        NoteOn(from, fromKey)->EnsureAttributes().SetSlurAttribute(layout, to, to - from, toKey, 0, true, 0);
        NoteOn(to, toKey)->EnsureAttributes().SetSlurAttribute(layout, from, to - from, fromKey, 0, false, 0);
    }
    // A missing note, a note without attributes and a note without that slur type in the layout
    // all give false.
    bool HasSlur(int32_t tick, int key, int layout, uint8_t type)
    {
        TMidiMsg *on = NoteOn(tick, key);
        return on && on->Attributes && on->Attributes->FindAttribute(layout, false, type);
    }
};

TUndoAppliers &Appliers()
{
    static TUndoAppliers appliers;
    // The comma expression registers the appliers while this static is initialised, so the table
    // is filled once, on the first call, and then shared by the tests here.
    static const bool filled = (RegisterUndoAppliers(appliers), true);
    (void)filled;
    return appliers;
}

// The elements of an initializer_list are const and cannot be moved out, so the list is filled
// with copies.
std::unique_ptr<TNoteRecords> Notes(std::initializer_list<TNoteMsg> notes)
{
    auto list = std::make_unique<TNoteRecords>();
    for (const TNoteMsg &n : notes)
        list->push_back(TNoteMsg::CreateCopy(n));
    return list;
}

TNoteMsg Note(int32_t start, int32_t length, uint8_t key, uint8_t velocity = 90)
{
    // The constructor wants length before start, the reverse of this helper. The 0 ahead of the
    // velocity is the velocity of the note-off.
    return TNoteMsg(key, -1, nullptr, 0, length, start, 0, velocity);
}

TSongEdit NotesEdit(int operation, std::initializer_list<TNoteMsg> notes, int part = 0)
{
    // A lambda holding a unique_ptr could not be copied, so a shared_ptr carries it. The call
    // below moves the notes out of it, which makes each edit good for one run only; a second would
    // pass on an empty list.
    auto list = std::make_shared<std::unique_ptr<TNoteRecords>>(Notes(notes));
    return [=](TTapeSong &song) {
        return DoPartNotesEdit(song, operation, std::move(*list), song.GetPart(TrackNr, part), TrackNr);
    };
}

std::unique_ptr<TUndoBasisObject> StepWith(int32_t code, std::unique_ptr<TUndoBasisObject> record)
{
    // An edit that changed nothing thus yields no step at all, rather than an empty one.
    if (!record)
        return nullptr;
    auto step = TUndoBasisObject::CreateStep(code);
    step->AddRecord(std::move(record));
    return step;
}

} // namespace

TEST(NoteActions, EveryActionUndoesAndRedoesToTheSameSong)
{
    struct Case {
        const char *What;
        int Layouts;
        TSongEdit Edit;
    };
    // The edits are built before any song exists, so they look up their part in the song they are
    // given. The joining case runs from 700 to 900 and so crosses the end of part 0 at 767; the
    // same-tick case starts key 62 at 192, just where the fixture's own 62 ends.
    const Case cases[] = {
        {"insert two notes", 1, NotesEdit(neInsert, {Note(192, 48, 70), Note(200, 20, 71)})},
        {"insert beside a same-tick note-off", 1, NotesEdit(neInsert, {Note(192, 96, 62)})},
        {"insert joining the next part", 1, NotesEdit(neInsert, {Note(700, 200, 72), Note(760, 10, 73)})},
        {"delete a slurred note", 1, NotesEdit(neDelete, {Note(0, 96, 60)})},
        {"delete slurred notes in two layouts", 2, NotesEdit(neDelete, {Note(96, 96, 62), Note(384, 192, 64)})},
        {"change velocities", 1, NotesEdit(neChange, {Note(0, 96, 60, 12), Note(384, 192, 64, 13)})},
        // A velocity of 0 would make a note-on that reads as a note-off.
        {"insert at velocity 0", 1, NotesEdit(neInsert, {Note(192, 48, 70, 0)})},
        {"change to velocity 0", 1, NotesEdit(neChange, {Note(0, 96, 60, 0)})},
        {"delete a range", 1,
         [](TTapeSong &song) {
             return StepWith(acNotesDelete, DoNotesDeleteRange(song, TrackNr, song.GetPart(TrackNr, 0), 192, 0));
         }},
        {"split notes at a tick", 1,
         [](TTapeSong &song) {
             auto step = TUndoBasisObject::CreateStep(acNotesSplit);
             // Of the notes in part 0 only key 64, from 384 to 576, sounds at 385. Its first piece
             // would be 0 ticks long, so what remains is one note at 385 of 191 ticks.
             DoNotesSplitAt(*step, song, TrackNr, 385, *song.GetPart(TrackNr, 0));
             return step;
         }},
        {"delete the note at a tick", 1,
         [](TTapeSong &song) { return StepWith(acNotesDelete, DoNoteDeleteAtTick(song, TrackNr, 64, 385, 0)); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.What);
        // A fresh song for each case keeps one edit from changing the ground for the next.
        TNoteSong f(c.Layouts);
        EXPECT_EQ(CheckUndoRedoCycle(f.Song(), c.Edit, Appliers()), "");
    }
}

TEST(NoteActions, DeletingASlurredNoteUnlinksItsPartnerInEveryLayout)
{
    for (int layouts : {1, 2}) {
        SCOPED_TRACE(layouts);
        TNoteSong f(layouts);
        // Only key 60 is deleted, yet its partner 62 at tick 96 has to lose the slur end that
        // points back to it.
        auto step = DoPartNotesEdit(f.Song(), neDelete, Notes({Note(0, 96, 60)}), &f.Part(), TrackNr);
        ASSERT_TRUE(step);
        for (int l = 0; l < layouts; ++l)
            EXPECT_FALSE(f.HasSlur(96, 62, l, atSlurEnd)) << "layout " << l;
        // One change record per layout, then the delete record.
        ASSERT_EQ(step->Count(), layouts + 1);
        for (int l = 0; l < layouts; ++l)
            EXPECT_EQ(step->RecordAt(l)->Action, nrChanged);
        // The delete record comes last: with two layouts, records 0 and 1 are changes and record 2
        // is the delete.
        EXPECT_EQ(step->RecordAt(layouts)->Action, nrDeleted);
    }
}

TEST(NoteActions, SplitDropsPiecesShorterThanATick)
{
    struct Case {
        int32_t Start, Length, At;
        std::vector<std::pair<int32_t, int32_t>> Pieces; // start, length
    };
    // The first piece stops one tick before the split and the second starts on it. For start 100,
    // length 50 and a split at 120 that makes 120 - 1 - 100 = 19 ticks and 150 - 120 = 30 ticks.
    const Case cases[] = {
        {100, 2, 101, {{100, 2}}},   // shorter than 3: back unchanged
        {100, 50, 101, {{101, 49}}}, // the first piece would be 0 ticks long
        {100, 50, 120, {{100, 19}, {120, 30}}},
        {100, 1, 101, {{100, 1}}},   // ends at the tick
        {100, 20, 120, {{100, 19}}}, // second piece empty
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.At);
        TNoteSong f;
        // Clears the fixture's notes so that the pieces collected below can come only from the
        // note under test.
        f.Part().Notes->FreeItems();
        // This insert is not recorded in the step, so undo leads back to the whole note, not to an
        // empty part.
        SongInsertNote(f.Song(), f.Part(), Note(c.Start, c.Length, 50));
        auto step = TUndoBasisObject::CreateStep(acNotesSplit);
        DoNotesSplitAt(*step, f.Song(), TrackNr, c.At, f.Part());
        TNoteRecords now;
        f.Part().CollectNotesWithin(0, 10000, now);
        // The loop indexes Pieces by the notes found, so a differing count has to stop the test
        // here.
        ASSERT_EQ(now.size(), c.Pieces.size());
        for (std::size_t i = 0; i < now.size(); ++i) {
            EXPECT_EQ(now[i]->Start, c.Pieces[i].first);
            EXPECT_EQ(now[i]->Length, c.Pieces[i].second);
        }
        f.Song().Undo->Push(std::move(step));
        const TSongSnapshot after = SnapshotSong(f.Song());
        // The flag true runs undo and false runs redo; the pair must end in the state right after
        // the split.
        RunUndoRedo(f.Song(), *f.Song().Undo, true, Appliers(), false);
        RunUndoRedo(f.Song(), *f.Song().Undo, false, Appliers(), false);
        EXPECT_EQ(SnapshotDifference(after, SnapshotSong(f.Song())), "");
    }
}

TEST(NoteActions, InsertOverflowingThePartJoinsTheNextPartOnce)
{
    TNoteSong f;
    // Both notes run past tick 767, to 900 and to 770, but the first has already joined the parts
    // by the time the second needs room.
    auto step = DoPartNotesEdit(f.Song(), neInsert, Notes({Note(700, 200, 72), Note(760, 10, 73)}), &f.Part(), TrackNr);
    ASSERT_TRUE(step);
    EXPECT_EQ(f.Song().Track(TrackNr)->PartList->Count(), 1);
    // PartEnd is the last tick inside the part: four bars of 384 ticks end at 1535.
    EXPECT_EQ(f.Part().PartEnd, 1535);
    // The two parts as they were, the joined part, then the notes.
    ASSERT_EQ(step->Count(), 3);
    EXPECT_EQ(step->RecordAt(0)->Kind, ukPart);
    EXPECT_EQ(step->RecordAt(0)->Action, prRemoved);
    EXPECT_EQ(step->RecordAt(1)->Action, prCreated);
    EXPECT_EQ(step->Song, &f.Song());
    f.Song().Undo->Push(std::move(step));
    RunUndoRedo(f.Song(), *f.Song().Undo, true, Appliers(), false);
    ASSERT_EQ(f.Song().Track(TrackNr)->PartList->Count(), 2);
    EXPECT_EQ(f.Part(1).PartStart, 768);
}

// A meter change can leave two parts meeting off the bar line, both
// counted from bar 1.  A note running into the second joins them; undo
// gives both back as they were, where a split would cut on the bar line.
TEST(NoteActions, AJoinOfPartsMeetingOffTheBarLineUndoesExactly)
{
    TNoteSong f;
    TPart &first = f.Part();
    TPart &second = f.Part(1);
    // The first part now ends half way through bar 1 and the second starts on the very next tick,
    // so they still touch without a gap. The inserted note, from 150 to 250, crosses that seam.
    first.PartEnd = 191;
    first.TaktNum = 1;
    second.PartStart = 192;
    second.PartEnd = 575;
    second.StartTaktNr = 0;
    second.TaktNum = 2;
    const std::string report = CheckUndoRedoCycle(
        f.Song(),
        [&](TTapeSong &s) { return DoPartNotesEdit(s, neInsert, Notes({Note(150, 100, 72)}), &first, TrackNr); },
        Appliers());
    EXPECT_EQ(report, "");
}

TEST(NoteActions, MissingPartsAndTracksChangeNothing)
{
    TNoteSong f;
    EXPECT_FALSE(DoPartNotesEdit(f.Song(), neInsert, Notes({Note(0, 10, 1)}), nullptr, TrackNr));
    EXPECT_FALSE(DoPartNotesEdit(f.Song(), neInsert, nullptr, &f.Part(), TrackNr));
    EXPECT_FALSE(DoNotesDeleteRange(f.Song(), 65, &f.Part(), 10, 0));
    EXPECT_FALSE(DoNotesDeleteRange(f.Song(), TrackNr, &f.Part(), 10, 200)); // nothing there
    // Key 60 at tick 0 does exist in part 0, so it is the part index 7 that makes this call
    // refuse.
    EXPECT_FALSE(DoNoteDeleteAtTick(f.Song(), TrackNr, 60, 0, 7));
    EXPECT_FALSE(DoNoteDeleteAtTick(f.Song(), 0, 60, 0, 0));
    // A record naming a part that is gone is passed over.
    auto record = MakeNoteRecord(acNotesInsert, nrInserted, TrackNr, 9);
    record->AddSaved(TNoteMsg::CreateCopy(Note(0, 10, 1)));
    const TSongSnapshot before = SnapshotSong(f.Song());
    // The refresh value comes back even though no note was put in.
    EXPECT_EQ(UndoApplyNotes(f.Song(), *record, false), NotesRefresh);
    EXPECT_EQ(SnapshotDifference(before, SnapshotSong(f.Song())), "");
}

TEST(PartActions, NewAndLengthenedPartsUndoAndRedo)
{
    struct Case {
        const char *What;
        TSongEdit Edit;
    };
    const Case cases[] = {
        {"part in a used track",
         [](TTapeSong &song) {
             auto step = TUndoBasisObject::CreateStep(acPartCreate);
             // The part starts right after the fixture's last one, at 4 * 384 = 1536, and fills
             // one bar up to 1919. The 4 is the same bar counted from 0.
             DoNewPartInTrack(*step, song, 1536, "New", 1, 4, TrackNr, 1919);
             return step;
         }},
        {"part lengthened for a bar",
         [](TTapeSong &song) {
             std::unique_ptr<TUndoBasisObject> step;
             DoEnsurePartAtBar(step, song, TrackNr, 9, 1, 6);
             return step;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.What);
        TNoteSong f;
        EXPECT_EQ(CheckUndoRedoCycle(f.Song(), c.Edit, Appliers()), "");
    }
}

TEST(PartActions, UndoOfANewPartInAFreeTrackFreesTheSlotAgain)
{
    // The header record keeps name, instrument, channel, volume, condition,
    // staff and track type; those come back, and the slot is free again.
    TNoteSong f;
    const TTrackHeader &track = *f.Song().Track(9);
    // Copied, because track refers to the live header, whose name the edit overwrites.
    const std::string name = track.TrackName;
    auto step = TUndoBasisObject::CreateStep(acPartCreate);
    DoNewPartInTrack(*step, f.Song(), 0, "New", 2, 0, 9, 767);
    // The name is made from the track number; "New" goes to the part.
    EXPECT_EQ(track.TrackName, "Track 9");
    EXPECT_FALSE(track.IsUnusedSlot());
    ASSERT_EQ(step->Count(), 2);
    f.Song().Undo->Push(std::move(step));
    RunUndoRedo(f.Song(), *f.Song().Undo, true, Appliers(), false);
    EXPECT_TRUE(track.IsUnusedSlot());
    EXPECT_EQ(track.TrackName, name);
    EXPECT_EQ(track.PartList->Count(), 0);
    // Redo has to set up the header again as well as bring back the part.
    RunUndoRedo(f.Song(), *f.Song().Undo, false, Appliers(), false);
    EXPECT_EQ(track.TrackName, "Track 9");
    EXPECT_EQ(track.PartList->Count(), 1);
}

} // namespace note_actions_test
