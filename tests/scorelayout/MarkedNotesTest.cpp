// Note marks of a score view: marking by hit record, the marked flags of
// the note items and their tied pieces, the per-track and per-part queries
// and the copy of the marked notes for an edit.
#include "scorelayout/TMarkedList.h"

#include "scorelayout/TNoteItem.h"
#include "song/TNoteCounterColl.h"
#include "song/TNoteMsg.h"
#include "song/TPart.h"

#include <gtest/gtest.h>

namespace marked_notes_test {

namespace {

// Notated items of one part and the hit records the notation would fill.
class NoteMarks : public ::testing::Test {
protected:
    // Makes an item and the event behind it, both owned by the fixture. The returned pointer stays
    // valid while further items are added, because a growing vector moves only the owning pointers
    // and not the items. FEvents and FItems grow in step, so FEvents.back() is the event of the
    // item made last.
    TNoteItem *Item(int32_t tick, uint8_t key, uint8_t velocity = 90)
    {
        auto &event = FEvents.emplace_back(MakePooled<TMidiMsg>(0x90, key, velocity));
        auto &item = FItems.emplace_back(std::make_unique<TNoteItem>());
        item->Tick = tick;
        item->Key = item->Key2 = key;
        item->SetEvent(event.get());
        return item.get();
    }
    // Builds a record that points at the item but takes velocity, release velocity and length from
    // fixed values. A test that passes another velocity to Item can therefore tell whether a
    // result came from the event or from the record. NoteIndex, ItemTick, TiedNotes and the bow
    // fields keep their defaults until a test sets them.
    TSymbolMsgInfos Hit(TNoteItem *item, int32_t track = 1, int32_t part = 0)
    {
        TSymbolMsgInfos info;
        info.Tick = item->Tick;
        info.Note = TEventRef<TNoteItem>(item);
        info.EventList = &FNotes;
        info.Voice = 1;
        info.Track = track;
        info.PartIndex = part;
        info.Velocity = 90;
        info.ReleaseVelocity = 40;
        info.Length = 240;
        return info;
    }
    // Marks without toggle, so a call for a note that is already marked returns the existing mark
    // and does not remove it. The record is a local variable because ToggleNoteMark may change it:
    // it moves the tied notes out.
    TMarkedNotenObj *Mark(TNoteItem *item, int32_t track = 1, int32_t part = 0)
    {
        TSymbolMsgInfos info = Hit(item, track, part);
        return FList.ToggleNoteMark(info, false);
    }

    TNoteCounterColl FNotes;
    std::vector<TPooled<TMidiMsg>> FEvents;
    std::vector<std::unique_ptr<TNoteItem>> FItems;
    // Declared last and so destroyed first: the marks go while the items, events and event list
    // they refer to still exist.
    TMarkedList FList;
};

} // namespace

TEST_F(NoteMarks, MarkTakesTheRecord)
{
    TNoteItem *note = Item(960, 64);
    TNoteItem *tied = Item(1920, 64);
    TSymbolMsgInfos info = Hit(note);
    info.TiedNotes.emplace_back(tied);
    // The bow fields get values other than their defaults so that the checks below can see the
    // mark reset them: the point to a default TSlurPoint, the two arrays to -1. The rest of the
    // record is taken over as it is.
    info.Bow1[2] = {5, 6};
    info.BowParams = {1, 2, 3, 4};
    info.BowExtra = {7, 7, 7, 7};
    info.ItemTick = 1000;
    TMarkedNotenObj *mark = FList.ToggleNoteMark(info, false);
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->Position, 960);
    EXPECT_EQ(mark->Key, 64);
    EXPECT_EQ(mark->Velocity, 90);
    EXPECT_EQ(mark->ReleaseVelocity, 40);
    EXPECT_EQ(mark->ItemTick, 1000);
    EXPECT_EQ(mark->Info.Bow1[2], TSlurPoint{});
    EXPECT_EQ(mark->Info.BowParams, (std::array<int32_t, 4>{-1, -1, -1, -1}));
    EXPECT_EQ(mark->Info.BowExtra, (std::array<int32_t, 4>{-1, -1, -1, -1}));
    ASSERT_EQ(mark->TiedNotes.size(), 1u);
    EXPECT_TRUE(info.TiedNotes.empty()); // handed over
    // The tied piece is marked here; the note's own item by the view.
    EXPECT_EQ(tied->Marked, 1);
    EXPECT_EQ(note->Marked, 0);
    TMarkEdges box;
    EXPECT_FALSE(mark->GetBounds(box)); // until the notes are copied
    EXPECT_FALSE(mark->HitTest(0, 0));
}

// The event list is a precondition for a mark. Without it the call returns null and the list stays
// empty, even though the record names a valid note.
TEST_F(NoteMarks, RecordWithoutEventListMarksNothing)
{
    TSymbolMsgInfos info = Hit(Item(0, 60));
    info.EventList = nullptr;
    EXPECT_EQ(FList.ToggleNoteMark(info, false), nullptr);
    EXPECT_FALSE(FList.HasMarks());
}

// One note has one mark: a second hit on it, or on one of its tied pieces,
// finds the first; with toggle the mark goes and its flags with it.
TEST_F(NoteMarks, MarkingAMarkedNote)
{
    TNoteItem *note = Item(0, 60);
    TNoteItem *tied = Item(480, 60);
    TSymbolMsgInfos info = Hit(note);
    info.TiedNotes.emplace_back(tied);
    TMarkedNotenObj *mark = FList.ToggleNoteMark(info, false);
    // Marking leaves the flag of the note's own item alone, so it is set by hand here, in the role
    // of the view. Otherwise the check that toggling off clears it would pass without proving
    // anything.
    note->Marked = 1;

    EXPECT_EQ(Mark(note), mark);
    TSymbolMsgInfos onTied = Hit(tied);
    EXPECT_EQ(FList.ToggleNoteMark(onTied, false), mark);
    EXPECT_EQ(FList.Count(), 1);

    // The record names only the tied piece, yet the whole mark goes, and the flags of both the
    // head note and the piece are cleared.
    EXPECT_EQ(FList.ToggleNoteMark(onTied, true), nullptr);
    EXPECT_FALSE(FList.HasMarks());
    EXPECT_EQ(note->Marked, 0);
    EXPECT_EQ(tied->Marked, 0);
}

// Which records name the marked note.
TEST_F(NoteMarks, MatchesInfo)
{
    TNoteItem *note = Item(0, 60);
    TNoteItem *other = Item(0, 62);
    TMarkedNotenObj *mark = Mark(note);
    mark->Info.NoteIndex = 2;
    TNoteCounterColl otherPart;

    struct Case {
        const char *name;
        // A plain function pointer, which only lambdas without captures convert to. The second
        // item and the second event list are therefore passed in as arguments.
        void (*change)(TSymbolMsgInfos &, TNoteItem *, TNoteCounterColl *);
        bool matches;
    };
    const Case cases[] = {
        {"same note and staff", [](TSymbolMsgInfos &i, TNoteItem *, TNoteCounterColl *) { i.NoteIndex = 2; }, true},
        {"another staff", [](TSymbolMsgInfos &i, TNoteItem *, TNoteCounterColl *) { i.NoteIndex = 3; }, false},
        {"another voice",
         [](TSymbolMsgInfos &i, TNoteItem *, TNoteCounterColl *) {
             i.NoteIndex = 2;
             i.Voice = 2;
         },
         false},
        {"another part",
         [](TSymbolMsgInfos &i, TNoteItem *, TNoteCounterColl *p) {
             i.NoteIndex = 2;
             i.EventList = p;
         },
         false},
        {"another key",
         [](TSymbolMsgInfos &i, TNoteItem *o, TNoteCounterColl *) {
             i.NoteIndex = 2;
             i.Note = TEventRef<TNoteItem>(o);
         },
         false},
        {"no note", [](TSymbolMsgInfos &i, TNoteItem *, TNoteCounterColl *) { i.Note.Reset(); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TSymbolMsgInfos info = Hit(note);
        c.change(info, other, &otherPart);
        EXPECT_EQ(mark->MatchesInfo(info), c.matches);
        TMarkedNotenObj *found = nullptr;
        // The direct comparison, the search for a note mark and the search by ssm_Noten must give
        // the same answer for every record.
        EXPECT_EQ(FList.FindNoteMarkByInfo(info, found), c.matches);
        TMarkedObjBase *byCode = nullptr;
        EXPECT_EQ(FList.FindTextMarkByInfo(info, ssm_Noten, byCode), c.matches);
    }
}

// An equal item in a rebuilt notation is compared by tick and keys, not by
// address; a freed item matches nothing and is not touched.
TEST_F(NoteMarks, RebuiltNotation)
{
    TNoteItem *note = Item(0, 60);
    TMarkedNotenObj *mark = Mark(note);
    note->Marked = 1;
    TNoteItem *rebuilt = Item(0, 60);
    EXPECT_TRUE(mark->MatchesInfo(Hit(rebuilt)));

    // Frees the item but keeps its slot in the vector. The same record that matched a moment ago,
    // with tick 0 and key 60, now fails, since the mark has no item left to compare with.
    FItems.front().reset();
    EXPECT_FALSE(mark->MatchesInfo(Hit(rebuilt)));
    // Both passes run over a mark whose item is gone. The flags of the rebuilt item must stay 0:
    // an equal tick and key do not make it the marked item.
    FList.SetNoteEventFlags();
    EXPECT_TRUE(FList.UnmarkAll());
    EXPECT_EQ(rebuilt->Marked, 0);
    EXPECT_EQ(rebuilt->EventMarked, 0);
}

// After the reset the list no longer writes to the item, so the flag set by hand survives
// UnmarkAll.
TEST_F(NoteMarks, ResetMidiMarkFlagsLetsUnmarkAllLeaveItemsAlone)
{
    TNoteItem *note = Item(0, 60);
    Mark(note);
    note->Marked = 1;
    FList.ResetMidiMarkFlags();
    FList.UnmarkAll();
    EXPECT_EQ(note->Marked, 1);
}

TEST_F(NoteMarks, EventFlags)
{
    TNoteItem *a = Item(0, 60);
    TNoteItem *b = Item(0, 64);
    Mark(a);
    Mark(b);
    FList.SetNoteEventFlags();
    EXPECT_EQ(a->EventMarked, 1);
    EXPECT_EQ(b->EventMarked, 1);
    FList.ClearNoteEventFlags();
    EXPECT_EQ(a->EventMarked, 0);
    EXPECT_EQ(b->EventMarked, 0);
}

// The key search compares tick, key and event list but not the voice. Two marks at tick 480 with
// key 60, in voices 1 and 2, both qualify, and the one marked later is returned.
TEST_F(NoteMarks, FindNoteMarkByKeyFindsTheLast)
{
    TMarkedNotenObj *first = Mark(Item(480, 60));
    Mark(Item(480, 62));
    TNoteItem *again = Item(480, 60);
    TSymbolMsgInfos info = Hit(again);
    info.Voice = 2; // another voice: a mark of its own
    TMarkedNotenObj *second = FList.ToggleNoteMark(info, false);
    ASSERT_NE(first, second);
    EXPECT_EQ(FList.FindNoteMarkByKey(480, 60, &FNotes), second);
    EXPECT_EQ(FList.FindNoteMarkByKey(480, 61, &FNotes), nullptr);
    TNoteCounterColl otherPart;
    EXPECT_EQ(FList.FindNoteMarkByKey(480, 60, &otherPart), nullptr);
}

// NextMarkedTrack returns the lowest marked track above its argument, or -1 at the end, so feeding
// each result back in visits every track once. Marks on 3, 3 and 7 count as two tracks and are
// walked as 3, 7, -1.
TEST_F(NoteMarks, TracksOfTheMarkedNotes)
{
    EXPECT_EQ(FList.CountMarkedTracks(), 0);
    EXPECT_EQ(FList.NextMarkedTrack(0), -1);
    Mark(Item(0, 60), 3);
    Mark(Item(0, 62), 3);
    Mark(Item(0, 64), 7);
    EXPECT_EQ(FList.CountMarkedTracks(), 2);
    EXPECT_EQ(FList.NextMarkedTrack(0), 3);
    EXPECT_EQ(FList.NextMarkedTrack(3), 7);
    EXPECT_EQ(FList.NextMarkedTrack(7), -1);
    Mark(Item(0, 65), 64);
    EXPECT_EQ(FList.NextMarkedTrack(7), 64);
    EXPECT_EQ(FList.NextMarkedTrack(64), -1);
}

// Part indexes 0-100 count; 101 is never returned.
TEST_F(NoteMarks, PartsOfATrack)
{
    // Marked as 5, 3, 3 but returned as 3, 5: the walk goes by part index and not by order of
    // marking. It starts from -1 because 0 is a valid part index.
    Mark(Item(0, 60), 2, 5);
    Mark(Item(0, 62), 2, 3);
    Mark(Item(0, 64), 2, 3);
    Mark(Item(0, 65), 2, 101);
    Mark(Item(0, 67), 4, 0);
    EXPECT_EQ(FList.CountMarkedPartsOfTrack(2), 2);
    EXPECT_EQ(FList.NextMarkedPartOfTrack(2, -1), 3);
    EXPECT_EQ(FList.NextMarkedPartOfTrack(2, 3), 5);
    EXPECT_EQ(FList.NextMarkedPartOfTrack(2, 5), -1);
    EXPECT_EQ(FList.NextMarkedPartOfTrack(4, -1), 0);
    EXPECT_EQ(FList.CountMarkedPartsOfTrack(9), 0);
    EXPECT_EQ(FList.NextMarkedPartOfTrack(9, -1), -1);
}

TEST_F(NoteMarks, CopyMarkedNotesOfPart)
{
    TPart part("p", 960, 4800, 0, 0, 4, 1);
    EXPECT_TRUE(FList.CopyMarkedNotesOfPart(1, 0, part).empty());

    // The velocity of 88 differs from the 90 in the hit record; the copy must carry 88, the value
    // of the event. Length 120 and release velocity 40 come from the record, and its NoteIndex 2
    // ends up as the Tag.
    TNoteItem *note = Item(1000, 67, 88);
    // Has to come before the next call of Item, while back() is still the event of this note.
    FEvents.back()->Flags = 0x0102;
    FEvents.back()->EnsureAttributes();
    TSymbolMsgInfos info = Hit(note, 1, 0);
    info.NoteIndex = 2;
    info.Length = 120;
    TMarkedNotenObj *mark = FList.ToggleNoteMark(info, false);
    // A wrong key on purpose: copying must write the real key, 67, back into the mark.
    mark->Key = 0;
    Mark(Item(1000, 69), 1, 1); // another part
    Mark(Item(1000, 71), 2, 0); // another track

    auto notes = FList.CopyMarkedNotesOfPart(1, 0, part);
    ASSERT_EQ(notes.size(), 1u);
    const TNoteMsg &n = *notes[0];
    // Copied notes count from the start of the part: 1000 - 960 = 40.
    EXPECT_EQ(n.Start, 40);
    EXPECT_EQ(n.Length, 120);
    EXPECT_EQ(n.Key, 67);
    EXPECT_EQ(n.Velocity, 88);
    EXPECT_EQ(n.OffVelocity, 40);
    EXPECT_EQ(n.Flags, 0x0102u);
    EXPECT_EQ(n.Tag, 2);
    EXPECT_NE(n.Attributes, nullptr);
    // The copy owns attributes of its own, so editing it does not change those of the original
    // event.
    EXPECT_NE(n.Attributes.get(), FEvents[0]->Attributes.get());
    // Copying also updates the mark itself: it now refers to the event, has its key again and can
    // report bounds.
    EXPECT_EQ(mark->MidiNote.Get(), FEvents[0].get());
    EXPECT_EQ(mark->Key, 67);
    TMarkEdges box;
    EXPECT_TRUE(mark->GetBounds(box));
}

TEST_F(NoteMarks, CopySkipsMarksWhoseItemIsGone)
{
    TPart part("p", 0, 4800, 0, 0, 4, 1);
    Mark(Item(0, 60));
    // The item still lives in FItems and lies in the right track and part; the reset alone makes
    // the copy skip its mark.
    FList.ResetMidiMarkFlags();
    EXPECT_TRUE(FList.CopyMarkedNotesOfPart(1, 0, part).empty());
}

} // namespace marked_notes_test
