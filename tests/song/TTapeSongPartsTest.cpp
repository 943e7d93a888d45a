// Part operations of the song: selection, free-room tests, merge and split.
// 4/4 at 96 ticks per quarter: a bar is 384 ticks; StartTaktNr counts bars
// from 0, so a part of bars 2..3 starts at tick 768 and ends at 1535.

#include <gtest/gtest.h>

#include "song/TTapeSong.h"

namespace t_tape_song_parts_test {

namespace {

constexpr int32_t Bar = 384;

TPart *AddPart(TTapeSong &song, int trackNr, int32_t firstBar, int32_t bars, bool selected = false)
{
    TTrackHeader *t = song.Track(trackNr);
    if (t->Condition & NTC_None)
        t->Condition = 0;
    const int32_t start = firstBar * Bar;
    TPart *p = t->CreatePartSorted("P", start, firstBar, bars, 2, start + bars * Bar - 1);
    p->Selected = selected;
    return p;
}

void AddNote(TPart &p, int32_t on, int32_t off, uint8_t key)
{
    p.Notes->InsertEvent(on, 0x90, key, 100);
    p.Notes->InsertEvent(off, 0x80, key, 0);
}

int CountMsgs(const TMidiCounterColl &list)
{
    int n = 0;
    for (const auto &c : list)
        n += c.Messages.Count();
    return n;
}

} // namespace

TEST(SongParts, SelectionAcrossTracks)
{
    TTapeSong song("s");
    TPart *last = reinterpret_cast<TPart *>(1);
    EXPECT_EQ(song.CountSelectedParts(&last), 0);
    EXPECT_EQ(last, nullptr);
    int track = -5, index = 0;
    TPart *p = reinterpret_cast<TPart *>(1);
    EXPECT_FALSE(song.NextSelectedPart(track, index, p));
    EXPECT_EQ(p, nullptr);

    TPart *a = AddPart(song, 3, 0, 2, true);
    AddPart(song, 3, 4, 2, false);
    TPart *c = AddPart(song, 3, 8, 1, true);
    TPart *d = AddPart(song, 20, 1, 1, true);
    TPart *hidden = AddPart(song, 30, 1, 1, true);
    song.Track(30)->Condition = NTC_None;   // an unused slot: not looked at
    (void)hidden;
    EXPECT_EQ(song.CountSelectedParts(&last), 3);
    EXPECT_EQ(last, d);

    TPart *current = c;
    int currentTrack = 0;
    EXPECT_EQ(song.CollectSelectedParts(current, currentTrack), 3);
    EXPECT_EQ(current, c);                   // kept although not the first
    EXPECT_EQ(currentTrack, 3);
    int nr = 0;
    EXPECT_EQ(song.GetSelectedPart(1, nr), a);
    EXPECT_EQ(nr, 3);
    EXPECT_EQ(song.GetSelectedPart(3, nr), d);
    EXPECT_EQ(nr, 20);
    EXPECT_EQ(song.GetSelectedPart(4, nr), nullptr);
    EXPECT_EQ(song.GetSelectedPart(0, nr), nullptr);

    TPart unrelated("x", 0, 383, 0, 2, 1, 0);
    current = &unrelated;
    song.CollectSelectedParts(current, currentTrack);
    EXPECT_EQ(current, a);
    EXPECT_EQ(currentTrack, 3);

    std::vector<std::pair<int, TPart *>> seen;
    track = -1;
    index = -1;
    while (song.NextSelectedPart(track, index, p))
        seen.emplace_back(track, p);
    EXPECT_EQ(seen, (std::vector<std::pair<int, TPart *>>{{3, a}, {3, c}, {20, d}}));
    EXPECT_EQ(p, nullptr);

    for (auto &[t, part] : seen)
        part->Selected = false;
    current = a;
    EXPECT_EQ(song.CollectSelectedParts(current, currentTrack), 0);
    EXPECT_EQ(current, nullptr);
    EXPECT_EQ(currentTrack, -1);
}

TEST(SongParts, RangeFreeOfOthersTakesPartEndAsInclusive)
{
    TTapeSong song("s");
    TPart *p = AddPart(song, 5, 2, 2, true);  // 768..1535
    struct TCase {
        int32_t from, to;
        bool includeSelected, free;
    } cases[] = {
        {0, 768, true, true},        // ends just before the part
        {0, 769, true, false},
        {1535, 1600, true, false},   // the part's last tick
        {1536, 1600, true, true},
        {1000, 1100, false, true},   // the selected part does not count
        {-1, 10, true, false},       // a negative start is never free
    };
    for (const auto &c : cases)
        EXPECT_EQ(song.IsTrackRangeFreeOfOthers(c.from, c.to, c.includeSelected, 5), c.free)
            << c.from << ".." << c.to;
    EXPECT_FALSE(song.IsTrackRangeFreeOfOthers(0, 10, true, 65));
    (void)p;
}

TEST(SongParts, BarsNeededAndFreeBarsAfterPart)
{
    TTapeSong song("s");
    TPart *a = AddPart(song, 2, 0, 2);
    TPart *b = AddPart(song, 2, 5, 2);
    // Last of its track: always the wanted number.
    EXPECT_EQ(song.FreeBarsAfterPart(2, *b, 50), 50);
    EXPECT_EQ(song.FreeBarsAfterPart(2, *a, 3), 3);   // b starts at bar 5 = tick 1920 >= BarToTick(6) - 1
    EXPECT_EQ(song.FreeBarsAfterPart(2, *a, 4), 3);   // only bars 2, 3, 4 are free

    // A part whose events run past its end needs more bars.
    TPart *c = AddPart(song, 4, 0, 1);
    AddNote(*c, 0, 3 * Bar + 10, 60);                 // last event in bar 4 (from 1)
    EXPECT_EQ(song.BarsNeededForPartEvents(*c, 1), 3);
    EXPECT_EQ(song.BarsNeededForPartEvents(*c, 5), 5);
    TPart *empty = AddPart(song, 6, 0, 1);            // last event tick 0
    EXPECT_EQ(song.BarsNeededForPartEvents(*empty, 7), 7);
}

TEST(SongParts, ShiftTestsAcrossTracks)
{
    TTapeSong song("s");
    TPart *a = AddPart(song, 2, 0, 2, true);          // bars 0..1
    AddPart(song, 3, 0, 8);                           // a long part on the next track
    AddPart(song, 2, 4, 2);                           // bars 4..5 on the same track

    EXPECT_EQ(song.PartSpanningShiftedRange(*a, 3, 2), song.GetPart(3, 0));
    EXPECT_EQ(song.PartSpanningShiftedRange(*a, 3, 7), nullptr);   // runs past the long part
    EXPECT_EQ(song.PartSpanningShiftedRange(*a, 4, 0), nullptr);
    EXPECT_EQ(song.PartSpanningShiftedRange(*a, 65, 0), nullptr);

    EXPECT_TRUE(song.CanShiftPartByBars(*a, 2, false, 2));         // bars 2..3 free
    EXPECT_FALSE(song.CanShiftPartByBars(*a, 2, false, 3));        // bar 4 taken
    EXPECT_TRUE(song.CanShiftPartByBars(*a, 2, false, 1));         // only itself, selected
    EXPECT_FALSE(song.CanShiftPartByBars(*a, 2, true, 1));
    EXPECT_FALSE(song.CanShiftPartByBars(*a, 0, false, 0));
    EXPECT_FALSE(song.CanShiftPartByBars(*a, 65, false, 0));
    // The shifted range's last tick counts: a part there (off the bar grid,
    // as a recording may leave one) blocks the shift.
    TPart *tail = song.Track(5)->CreatePartSorted("T", 4 * Bar - 1, 3, 1, 2, 4 * Bar - 1);
    EXPECT_FALSE(song.CanShiftPartByBars(*a, 5, false, 2));
    EXPECT_TRUE(song.CanShiftPartByBars(*a, 5, false, 4)) << "bars 4..5 start after it";
    (void)tail;

    int count = 0;
    EXPECT_TRUE(song.SelectedPartsCoveredAtOffset(1, 2, count));
    EXPECT_EQ(count, 1);
    EXPECT_FALSE(song.SelectedPartsCoveredAtOffset(2, 0, count));
    EXPECT_FALSE(song.SelectedPartsBlockedAtOffset(0, 2, false, count));
    EXPECT_TRUE(song.SelectedPartsBlockedAtOffset(1, 0, false, count));
    EXPECT_TRUE(song.SelectedPartsBlockedAtOffset(63, 0, false, count)); // track 65 does not exist

    EXPECT_FALSE(song.SelectedPartsLackRoom(2, count));
    EXPECT_TRUE(song.SelectedPartsLackRoom(3, count));
    EXPECT_EQ(count, 1);
}

TEST(SongParts, ShorteningCutsEvents)
{
    TTapeSong song("s");
    TPart *a = AddPart(song, 2, 0, 4, true);
    AddNote(*a, 0, 100, 60);
    AddNote(*a, 2 * Bar + 10, 2 * Bar + 50, 62);      // in bar 2 (from 0)
    int count = 0;
    EXPECT_FALSE(song.ShorteningCutsSelectedParts(-1, count)); // bar 3 is empty
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(song.ShorteningCutsSelectedParts(-2, count));
    EXPECT_TRUE(song.ShorteningCutsSelectedParts(-4, count)); // shortened to nothing
    TPart *b = AddPart(song, 3, 0, 1, true);
    (void)b;
    EXPECT_TRUE(song.ShorteningCutsSelectedParts(-1, count));
    EXPECT_EQ(count, 2);
}

TEST(SongParts, PartsOnBarGridIgnoresTracksWithOnePart)
{
    TTapeSong song("s");
    TTrackHeader *t = song.Track(2);
    t->Condition = 0;
    t->CreatePartSorted("odd", 100, 0, 1, 2, 483);
    EXPECT_TRUE(song.PartsOnBarGrid(0, 10 * Bar, 0x0404));
    TTrackHeader *u = song.Track(3);
    u->Condition = 0;
    u->CreatePartSorted("a", 0, 0, 1, 2, Bar - 1);
    u->CreatePartSorted("b", 2 * Bar, 2, 1, 2, 3 * Bar - 1);
    EXPECT_TRUE(song.PartsOnBarGrid(0, 10 * Bar, 0x0404));
    u->CreatePartSorted("c", 4 * Bar + 96, 4, 1, 2, 5 * Bar + 95);
    EXPECT_FALSE(song.PartsOnBarGrid(0, 10 * Bar, 0x0404));
    EXPECT_FALSE(song.PartsOnBarGrid(0, 10 * Bar, 0x0804)); // 4/8: 192-tick bars
    EXPECT_TRUE(song.PartsOnBarGrid(0, 10 * Bar, 0x1004));  // 4/16: 96-tick bars
    EXPECT_TRUE(song.PartsOnBarGrid(0, 4 * Bar, 0x0404));   // c lies outside the range
}

TEST(SongParts, PartsOnBarGridEndsAPartOnTheTickAfterItsLastOne)
{
    // Parts 0..Bar-1 and 2Bar..3Bar-1 end on bar lines; 4Bar..5Bar+99 does
    // not.  The song and its track's part list give one answer.
    TTapeSong song("s");
    TTrackHeader *t = song.Track(4);
    t->Condition = 0;
    t->CreatePartSorted("a", 0, 0, 1, 2, Bar - 1);
    t->CreatePartSorted("b", 2 * Bar, 2, 1, 2, 3 * Bar - 1);
    struct TCase { int32_t From, To; bool OnGrid; };
    const TCase cases[] = {
        {0, 4 * Bar, true},   // both parts end inside the range on a bar line
        {0, 3 * Bar, true},
        {Bar, 4 * Bar, true},
        {Bar / 2, 4 * Bar, false}, // the grid starts at the range's start
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.From) + ".." + std::to_string(c.To));
        EXPECT_EQ(song.PartsOnBarGrid(c.From, c.To, 0x0404), c.OnGrid);
        EXPECT_EQ(t->PartList->PartBoundsOnBarGrid(c.From, c.To - c.From, Bar), c.OnGrid);
    }
    t->CreatePartSorted("c", 4 * Bar, 4, 2, 2, 5 * Bar + 99);
    EXPECT_FALSE(song.PartsOnBarGrid(0, 8 * Bar, 0x0404));
    EXPECT_FALSE(t->PartList->PartBoundsOnBarGrid(0, 8 * Bar, Bar));
    EXPECT_TRUE(song.PartsOnBarGrid(0, 5 * Bar + 100, 0x0404)); // c ends with the range
    EXPECT_FALSE(song.PartsOnBarGrid(0, 10 * Bar, 0x0000));
}

TEST(SongParts, MergeKeepsEveryEventOnce)
{
    TTapeSong song("s");
    TPart *a = AddPart(song, 2, 0, 2);
    TPart *b = AddPart(song, 2, 2, 2);
    AddNote(*a, 0, 96, 60);
    AddNote(*b, 0, 96, 62);                            // lands at 768
    b->Ctrls->InsertEvent(10, 0xB0, 7, 90);
    a->Ctrls->InsertEvent(778, 0xB0, 10, 64);         // the same tick after the shift: joined
    b->Sysex->InsertAt(5, TSysexMsg(std::vector<uint8_t>{0xF0, 1, 0xF7}.data(), 3), false);
    b->Lyrics->Add(TStrCounter::CreateAt(20));
    song.MergePartInto(*a, *b);
    EXPECT_EQ(a->PartEnd, 4 * Bar - 1);
    EXPECT_EQ(a->TaktNum, 4);
    EXPECT_EQ(CountMsgs(*a->Notes), 4);
    EXPECT_EQ(CountMsgs(*a->Ctrls), 2);
    EXPECT_EQ(a->Ctrls->Count(), 1);
    EXPECT_EQ(a->Ctrls->Items(0)->Tick, 778);
    int32_t on = 0, off = 0;
    TMidiMsg *mOn = nullptr, *mOff = nullptr;
    EXPECT_EQ(a->Notes->FindNoteStartingAt(768, 62, on, &mOn, off, &mOff), 1);
    EXPECT_EQ(off, 864);
    ASSERT_EQ(a->Sysex->Count(), 1);
    EXPECT_EQ(a->Sysex->Items(0)->Tick, 773);
    ASSERT_EQ(a->Lyrics->Count(), 1);
    EXPECT_EQ(a->Lyrics->Items(0)->Tick, 788);
    EXPECT_TRUE(b->Notes->Empty());
    EXPECT_TRUE(b->Ctrls->Empty());
    EXPECT_TRUE(b->Sysex->Empty());
    EXPECT_TRUE(b->Lyrics->Empty());
    EXPECT_EQ(song.Track(2)->PartList->Count(), 2); // b stays in the track
}

TEST(SongParts, MergeRepairsTheJoinedNotes)
{
    TTapeSong song("s");
    TPart *a = AddPart(song, 2, 0, 1);
    TPart *b = AddPart(song, 2, 1, 1);
    a->Notes->InsertEvent(300, 0x90, 60, 100);         // left open by the first part
    AddNote(*b, 20, 40, 62);
    song.MergePartInto(*a, *b);
    int32_t on = 0, off = 0;
    TMidiMsg *mOn = nullptr, *mOff = nullptr;
    EXPECT_EQ(a->Notes->FindNoteStartingAt(404, 62, on, &mOn, off, &mOff), 1);
    EXPECT_EQ(off, 424);
    int32_t t = 0;
    TMidiMsg *m = nullptr;
    EXPECT_EQ(a->Notes->FindMsgForward(0x80, 60, -1, 0, t, &m), 1);  // the open note is closed
}

TEST(SongParts, SplitMovesTheTailIntoANewPart)
{
    TTapeSong song("s");
    TPart *p = AddPart(song, 2, 1, 4);                 // bars 1..4: ticks 384..1919
    AddNote(*p, 0, 96, 60);                            // list ticks
    AddNote(*p, 2 * Bar, 2 * Bar + 96, 64);
    p->Ctrls->InsertEvent(2 * Bar, 0xB0, 7, 100);
    p->Ctrls->InsertEvent(3 * Bar + 5, 0xB0, 7, 80);
    auto n = song.SplitPartAtTick(*p, 3 * Bar, "second");   // at bar 3 (from 0)
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->PartName, "second");
    EXPECT_EQ(n->PartStart, 3 * Bar);
    EXPECT_EQ(n->PartEnd, 5 * Bar - 1);
    EXPECT_EQ(n->StartTaktNr, 3);
    EXPECT_EQ(n->TaktNum, 2);
    EXPECT_EQ(p->TaktNum, 2);
    EXPECT_EQ(p->PartEnd, 3 * Bar - 1);
    EXPECT_EQ(CountMsgs(*p->Notes), 2);
    EXPECT_EQ(CountMsgs(*n->Notes), 2);
    EXPECT_EQ(n->Notes->Items(0)->Tick, 0);
    EXPECT_EQ(n->Notes->Items(1)->Tick, 96);
    ASSERT_EQ(n->Ctrls->Count(), 2);
    EXPECT_EQ(n->Ctrls->Items(0)->Tick, 0);
    EXPECT_EQ(n->Ctrls->Items(1)->Tick, Bar + 5);
    EXPECT_EQ(p->Ctrls->Count(), 0);
}

TEST(SongParts, SplitAtTheFirstBarLineGivesEverythingAway)
{
    TTapeSong song("s");
    TPart *p = AddPart(song, 2, 1, 2);
    AddNote(*p, 0, 96, 60);
    p->Ctrls->InsertEvent(0, 0xC0, 5, 0);
    auto n = song.SplitPartAtTick(*p, Bar, "n");
    EXPECT_EQ(p->TaktNum, 0);
    EXPECT_EQ(p->PartEnd, Bar - 1);
    EXPECT_TRUE(p->Notes->Empty());
    EXPECT_TRUE(p->Ctrls->Empty());
    EXPECT_EQ(n->StartTaktNr, 1);
    EXPECT_EQ(n->TaktNum, 2);
    EXPECT_EQ(CountMsgs(*n->Notes), 2);
    EXPECT_EQ(CountMsgs(*n->Ctrls), 1);
}

} // namespace t_tape_song_parts_test
