// The grid base: marks, hold to drag, the drop of a move or copy (at 96 and
// 480 ticks per quarter), scrolling while outside and the scroll range,
// with a fake host that applies each replace to the part as the song
// window does.

#include "SequencerSongs.h"

#include "devices/TInstrLib.h"
#include "sequencer/TFirstGridWindow.h"
#include "song/TNoteCounterColl.h"
#include "song/TTickerResolution.h"
#include "song/TTrackHeader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <set>

namespace t_first_grid_window_test {

namespace {

constexpr int TrackNr = 2;

class TFakeGridHost : public TGridHost {
public:
    struct TReplace {
        int Kind;
        int32_t Track;
        std::vector<std::pair<int32_t, int32_t>> Added; // start, end
        std::vector<std::pair<int32_t, int32_t>> Removed;
        std::vector<int> AddedKeys;
    };
    std::vector<TReplace> Replaces;
    std::vector<int32_t> Bars, Rows;

    void GridReplaceEvents(int editKind, int32_t trackNo, TNoteMsgList added, TNoteMsgList removed,
                           TPart *part) override
    {
        TReplace r{editKind, trackNo, {}, {}, {}};
        // As the song window applies it: the removed notes go, then the
        // added ones come.
        for (const auto &n : removed) {
            r.Removed.emplace_back(n->Start, n->Start + n->Length);
            TakeNoteOut(*part->Notes, n->Start, n->Key);
        }
        for (const auto &n : added) {
            r.Added.emplace_back(n->Start, n->Start + n->Length);
            r.AddedKeys.push_back(n->Key);
            PutNoteIn(*part->Notes, *n);
        }
        Replaces.push_back(std::move(r));
    }
    void GridEditEvents(int, int, TOutDevice *, TNoteMsgList, TPart *, int32_t) override {}
    void GridSelectionChanged(TMarkedList &) override {}
    void GridSelectionCleared() override {}
    void GridScrollToBar(int32_t bar) override { Bars.push_back(bar); }
    void GridScrollToRow(int32_t row) override { Rows.push_back(row); }
    void GridRightClick(int32_t, int32_t) override {}
    void StepKeyReleased(int) override {}
    void QORFarbverlaufClick() override {}
};

class TTestGrid : public TFirstGridWindow {
public:
    TTestGrid() : TFirstGridWindow(nullptr, 8) { resize(400, 200); }
    using TFirstGridWindow::DrumMap;
    using TFirstGridWindow::GridKind;
    using TFirstGridWindow::PressX;
    using TFirstGridWindow::PressY;
    void Press(int x, int y, Qt::KeyboardModifiers m = Qt::NoModifier) { MouseDown(Qt::LeftButton, m, x, y); }
    void Move(int x, int y) { MouseMove(Qt::NoModifier, x, y); }
    void Release(int x, int y) { MouseUp(Qt::LeftButton, Qt::NoModifier, x, y); }
    void Mode(uint8_t m) { SetDragMode(m); }
    void FireScroll(int x, int y) { ScrollTimer(x, y); }
    std::vector<std::string> Marked;   // note marks drawn: "key@tick"
    std::vector<std::string> Outlines; // outlines painted: "key@on+rows"

protected:
    void DrawNoteMark(bool marked, int32_t on, int key, int32_t) override
    {
        if (marked)
            Marked.push_back(std::to_string(key) + "@" + std::to_string(on));
    }
    void DrawNoteOutline(QPainter &, int32_t on, int32_t, int32_t rowShift, int key) override
    {
        Outlines.push_back(std::to_string(key) + "@" + std::to_string(on) + "+" + std::to_string(rowShift));
    }
};

// A part over bars 2-5 of an 8-bar 4/4 song on track 2, at a resolution.
class GridBase : public ::testing::TestWithParam<uint16_t> {
protected:
    GridBase() : B(GetParam(), 8)
    {
        MatchResolution(B, GetParam());
        B.Track(TrackNr).Part(2, 4);
        Grid.SetHost(&Host);
    }
    int32_t Q() const { return GetParam(); }
    TPart &Part() { return *B.Song().Track(TrackNr)->PartList->Items(0); }
    int32_t Length() { return Part().PartEnd - Part().PartStart + 1; }
    void Note(int32_t tick, int32_t length, uint8_t key = 60, uint8_t velocity = 100)
    {
        B.Note(Part().PartStart + tick, length, key, velocity);
    }
    // One 64th note per pixel: 16 pixels a quarter.
    void Load() { Grid.LoadPart(&B.Song(), TrackNr, 127, 40, TickerResolution().SixtyFourth, &Part()); }
    void MarkAt(int32_t tick, int key) { Grid.MarkNotesInRange(tick, tick, key, key); }
    int32_t PxPerQuarter() const { return 16; }
    std::vector<std::pair<int32_t, int32_t>> NotesOfKey(int key)
    {
        std::vector<std::pair<int32_t, int32_t>> out;
        TNoteCounterColl &n = *Part().Notes;
        for (int32_t t = 0;;) {
            int32_t on = 0, off = 0;
            TMidiMsg *m = nullptr;
            if (n.FindNextNote(t - 1, key, on, &m, off, &m) != 1)
                break;
            out.emplace_back(on, off);
            t = on + 1;
        }
        return out;
    }

    TSongBuilder B;
    TFakeGridHost Host;
    TTestGrid Grid;
};

TEST_P(GridBase, LoadPartBindsAndCleansItsInput)
{
    Note(0, Q());
    Load();
    EXPECT_EQ(Grid.GetTrackNo(), TrackNr);
    EXPECT_EQ(Grid.GetFirstBar(), 2); // the part's remembered first bar
    EXPECT_EQ(Grid.GetFirstTick(), Part().PartStart);
    EXPECT_EQ(Grid.GetRowCount(), 128);
    EXPECT_EQ(Grid.GetVertOffset(), 40);
    EXPECT_EQ(Grid.GetInsertVelocity(), 90);
    // No instrument library in the tests: no preview, no drum map.
    EXPECT_EQ(Grid.GetOutDevice(), nullptr);
    Grid.MarkAllNotes();
    EXPECT_EQ(Grid.Marks().Count(), 1);
    Grid.LoadPart(&B.Song(), TrackNr, 127, 9999, std::numeric_limits<double>::quiet_NaN(), &Part());
    EXPECT_EQ(Grid.Marks().Count(), 0);
    EXPECT_EQ(Grid.GetVertOffset(), 128);
    EXPECT_EQ(Grid.GetTicksPerPixel(), TickerResolution().SixtyFourth);
    Grid.LoadPart(nullptr, -1, 10, 0, 0, nullptr);
    EXPECT_EQ(Grid.GetTrackNo(), -1);
    int32_t w = 300, first = 0, current = 0, range = 0;
    Grid.CalcWindowsLength(w, first, current, range);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(first, -1);
    EXPECT_EQ(range, -1);
    Grid.MarkAllNotes();
    Grid.MoveOrCopyMarked(10, 10, true, true);
    EXPECT_TRUE(Host.Replaces.empty());
}

TEST_P(GridBase, MarkNotesTakesEachNoteOnceInTickOrder)
{
    Note(0, Q(), 60);
    Note(0, Q(), 64);
    Note(Q(), Q(), 62);
    Load();
    Grid.MarkAllNotes();
    std::vector<TMarkedNote> all;
    for (int i = 0; i < Grid.Marks().Count(); ++i)
        if (TMarkedNote n; Grid.ResolveMark(*Grid.Marks().Items(i), n))
            all.push_back(n);
    ASSERT_EQ(all.size(), 3u);
    // A chord note given twice, in tick order (the marks keep it) and out
    // of it.
    const std::vector<TMarkedNote> given[] = {{all[0], all[1], all[0], all[2], all[2]},
                                              {all[2], all[0], all[1], all[2], all[0]}};
    for (const auto &notes : given) {
        Grid.Marks().UnmarkAll();
        Grid.MarkNotes(notes, false);
        ASSERT_EQ(Grid.Marks().Count(), 3);
        std::set<const TMidiMsg *> events;
        for (int i = 0; i < 3; ++i) {
            TMarkedNote n;
            ASSERT_TRUE(Grid.ResolveMark(*Grid.Marks().Items(i), n));
            events.insert(n.OnMsg);
            if (&notes == &given[0]) {
                EXPECT_EQ(n.On, i < 2 ? 0 : Q()) << i;
            }
        }
        EXPECT_EQ(events.size(), 3u);
    }
    // Toggling takes each given note's mark off once.
    Grid.MarkNotes({all[0], all[0], all[1]}, true);
    ASSERT_EQ(Grid.Marks().Count(), 1);
    EXPECT_EQ(Grid.Marks().Items(0)->Position, Q());
}

TEST_P(GridBase, MarkingAllInRangeAndExtending)
{
    Note(0, Q(), 60);
    Note(Q(), Q(), 62);
    Note(2 * Q(), Q(), 64);
    Note(3 * Q(), Q(), 66);
    Load();
    Grid.MarkAllNotes();
    EXPECT_EQ(Grid.Marks().Count(), 4);
    Grid.MarkAllNotes(); // toggles every mark off
    EXPECT_EQ(Grid.Marks().Count(), 0);
    Grid.MarkNotesInRange(Q(), 2 * Q(), 63, 0);
    EXPECT_EQ(Grid.Marks().Count(), 1);
    int32_t tick = 0, length = 0;
    EXPECT_EQ(Grid.GetSingleMarkedNote(tick, length), 62);
    EXPECT_EQ(tick, Q());
    EXPECT_EQ(length, Q());
    Grid.ExtendMarksTo(3 * Q());
    EXPECT_EQ(Grid.Marks().Count(), 3);
    EXPECT_EQ(Grid.GetSingleMarkedNote(tick, length), -1);
    Grid.ExtendMarksTo(0);
    EXPECT_EQ(Grid.Marks().Count(), 4);
    // Normal look forgets the marks.
    Grid.DrawMarks(false);
    EXPECT_EQ(Grid.Marks().Count(), 0);
}

TEST_P(GridBase, MarksOfDeletedNotesAreNeverRead)
{
    Note(0, Q(), 60);
    Load();
    Grid.MarkAllNotes();
    TakeNoteOut(*Part().Notes, 0, 60);
    int32_t tick = 0, length = 0;
    EXPECT_EQ(Grid.GetSingleMarkedNote(tick, length), -1);
    Grid.Marked.clear();
    Grid.DrawMarks(true);
    EXPECT_TRUE(Grid.Marked.empty());
    Grid.MoveOrCopyMarked(50, 0, false, true);
    EXPECT_TRUE(Host.Replaces.empty());
}

TEST_P(GridBase, HoldingStillArmsAMoveOrWithCtrlACopy)
{
    Load();
    struct TCase {
        bool Ctrl;
        bool MoveFirst;
        uint8_t Mode;
    };
    for (const TCase c : {TCase{false, false, 7}, TCase{true, false, 9}, TCase{false, true, 3}}) {
        Grid.Press(100, 100, c.Ctrl ? Qt::ControlModifier : Qt::NoModifier);
        Grid.Mode(2);
        Grid.StartHoldTimer(TFirstGridWindow::HoldToDragMs);
        if (c.MoveFirst)
            Grid.Move(104, 100);
        Grid.TimerMessage(TFirstWindow::HoldTimerId);
        EXPECT_EQ(Grid.GetDragMode(), c.Mode);
        Grid.Release(100, 100);
    }
}

TEST_P(GridBase, MovingANoteReplacesItAndMarksItAgain)
{
    Note(0, Q(), 60, 70);
    Load();
    Grid.MarkAllNotes();
    Grid.Press(10, 100);
    Grid.Mode(7);
    // One quarter right and two rows up (two keys higher).
    Grid.Release(10 + PxPerQuarter(), 100 - 2 * 8);
    ASSERT_EQ(Host.Replaces.size(), 1u);
    const auto &r = Host.Replaces[0];
    EXPECT_EQ(r.Kind, EditKindKeyGrid);
    EXPECT_EQ(r.Track, TrackNr);
    EXPECT_EQ(r.Added, (std::vector<std::pair<int32_t, int32_t>>{{Q(), 2 * Q()}}));
    EXPECT_EQ(r.AddedKeys, std::vector<int>{62});
    EXPECT_EQ(r.Removed, (std::vector<std::pair<int32_t, int32_t>>{{0, Q()}}));
    ASSERT_EQ(Grid.Marks().Count(), 1);
    int32_t tick = 0, length = 0;
    EXPECT_EQ(Grid.GetSingleMarkedNote(tick, length), 62);
    EXPECT_EQ(tick, Q());
    EXPECT_FALSE(Grid.MovedOutlineShown());
}

TEST_P(GridBase, ACopyDroppedWhereItWasDoesNothing)
{
    Note(0, Q());
    Load();
    Grid.MarkAllNotes();
    Grid.Press(30, 30);
    Grid.Mode(9);
    Grid.Release(30, 30);
    EXPECT_TRUE(Host.Replaces.empty());
    // A copy dropped elsewhere leaves the marked note in place.
    Grid.Press(30, 30);
    Grid.Mode(9);
    Grid.Release(30 + 2 * PxPerQuarter(), 30);
    ASSERT_EQ(Host.Replaces.size(), 1u);
    EXPECT_TRUE(Host.Replaces[0].Removed.empty());
    EXPECT_EQ(NotesOfKey(60), (std::vector<std::pair<int32_t, int32_t>>{{0, Q()}, {2 * Q(), 3 * Q()}}));
}

TEST_P(GridBase, MovingOntoANoteOfTheKeyMergesWithIt)
{
    Note(0, Q(), 60, 40);
    Note(2 * Q(), 2 * Q(), 60, 111);
    Load();
    MarkAt(0, 60);
    Grid.Press(0, 50);
    Grid.Mode(7);
    Grid.Release(PxPerQuarter() + PxPerQuarter() / 2, 50); // 1.5 quarters right
    ASSERT_EQ(Host.Replaces.size(), 1u);
    EXPECT_EQ(NotesOfKey(60), (std::vector<std::pair<int32_t, int32_t>>{{Q() + Q() / 2, 4 * Q()}}));
    TMidiMsg *on = nullptr;
    int32_t t = 0;
    ASSERT_EQ(Part().Notes->FindMsgFrom(0x90, 60, 0, t, &on), 1);
    EXPECT_EQ(on->Data2, 111); // the existing note's velocity
}

// A drop of two notes where one would end exactly at the part's end: it is
// shortened to end one tick before, and nothing is deleted.
TEST_P(GridBase, DropEndingExactlyAtThePartLengthKeepsTheNote)
{
    const int32_t length = Length();
    Note(length - 3 * Q(), Q(), 60);
    Note(length - 5 * Q(), Q(), 64);
    Load();
    Grid.MarkAllNotes();
    Grid.Press(0, 50);
    Grid.Mode(7);
    Grid.Release(2 * PxPerQuarter(), 50); // the first ends exactly at the part length
    ASSERT_EQ(Host.Replaces.size(), 1u);
    EXPECT_EQ(Host.Replaces[0].Removed.size(), 2u);
    EXPECT_EQ(NotesOfKey(60), (std::vector<std::pair<int32_t, int32_t>>{{length - Q(), length - 1}}));
    EXPECT_EQ(NotesOfKey(64), (std::vector<std::pair<int32_t, int32_t>>{{length - 3 * Q(), length - 2 * Q()}}));
    EXPECT_EQ(Grid.Marks().Count(), 2);
}

TEST_P(GridBase, NotesThatCannotLandStayWhereTheyWere)
{
    const int32_t length = Length();
    // Starts within 6 ticks of the part's end after the drop.
    Note(length - Q() - 3, Q() / 2, 60);
    Note(Q(), Q(), 64);
    Load();
    Grid.MarkAllNotes();
    Grid.Press(0, 50);
    Grid.Mode(7);
    Grid.Release(PxPerQuarter(), 50);
    ASSERT_EQ(Host.Replaces.size(), 1u);
    // Only the note that moved is replaced.
    EXPECT_EQ(Host.Replaces[0].Removed, (std::vector<std::pair<int32_t, int32_t>>{{Q(), 2 * Q()}}));
    EXPECT_EQ(NotesOfKey(60), (std::vector<std::pair<int32_t, int32_t>>{{length - Q() - 3, length - Q() / 2 - 3}}));
    // Moved left before the part's start: the start clips to 0.
    Host.Replaces.clear();
    Grid.ClearMarksAndRepaint(false);
    MarkAt(2 * Q(), 64);
    Grid.Press(4 * PxPerQuarter(), 50);
    Grid.Mode(7);
    Grid.Release(PxPerQuarter() + PxPerQuarter() / 2, 50); // 2.5 quarters left
    EXPECT_EQ(NotesOfKey(64), (std::vector<std::pair<int32_t, int32_t>>{{0, Q() / 2}}));
    // Everything out of the part: nothing changes.
    Host.Replaces.clear();
    Grid.ClearMarksAndRepaint(false);
    MarkAt(0, 64);
    Grid.Press(300, 50);
    Grid.Mode(7);
    Grid.Release(0, 50);
    EXPECT_TRUE(Host.Replaces.empty());
    EXPECT_EQ(NotesOfKey(64), (std::vector<std::pair<int32_t, int32_t>>{{0, Q() / 2}}));
}

TEST_P(GridBase, DrumNotesMoveOnlyWithinTheDrumMap)
{
    TInstrFamily map("Drums", fkDrumSet, 0);
    for (uint8_t key : {36, 38, 42}) {
        map.Members.Add(std::make_unique<TInstrument>("D" + std::to_string(key), 0, key, 0, 100));
    }
    Note(0, Q() / 4, 38);
    Load();
    Grid.GridKind = EditKindDrumGrid;
    Grid.DrumMap = &map;
    struct TCase {
        int Rows;
        int Key; // where it lands, -1 not moved
    };
    for (const TCase c : {TCase{-2, -1}, TCase{2, -1}, TCase{1, 42}, TCase{-1, 36}}) {
        Host.Replaces.clear();
        Grid.ClearMarksAndRepaint(false);
        Grid.MarkAllNotes();
        ASSERT_EQ(Grid.Marks().Count(), 1);
        Grid.Press(100, 100);
        Grid.Mode(7);
        Grid.Release(100 + PxPerQuarter(), 100 + c.Rows * 8);
        if (c.Key < 0) {
            EXPECT_TRUE(Host.Replaces.empty()) << c.Rows;
            continue;
        }
        ASSERT_EQ(Host.Replaces.size(), 1u) << c.Rows;
        EXPECT_EQ(Host.Replaces[0].Kind, EditKindDrumGrid);
        EXPECT_EQ(Host.Replaces[0].AddedKeys, std::vector<int>{c.Key});
        // Put it back on key 38 at 0 for the next case.
        TakeNoteOut(*Part().Notes, Q(), uint8_t(c.Key));
        Note(0, Q() / 4, 38);
    }
}

TEST_P(GridBase, ScrollingWhileTheDragIsOutside)
{
    Load();
    // A window of 100 px scrolls over the 256 px of the part.
    int32_t w = 100, first = 0, current = 0, range = 0;
    Grid.CalcWindowsLength(w, first, current, range);
    Grid.Press(100, 100);
    Grid.Mode(7);
    Grid.DrawMovedOutline(0, 0);
    // At the part's first bar nothing scrolls left.
    Grid.FireScroll(-5, 100);
    EXPECT_TRUE(Host.Bars.empty());
    Grid.FireScroll(Grid.width() + 5, 100);
    ASSERT_EQ(Host.Bars, std::vector<int32_t>{3});
    EXPECT_EQ(Grid.PressX, 100 - 64); // one 4/4 bar at 16 px a quarter
    EXPECT_FALSE(Grid.MovedOutlineShown());
    Grid.SetFirstBar(3);
    Grid.FireScroll(-5, 100);
    EXPECT_EQ(Host.Bars, (std::vector<int32_t>{3, 2}));
    EXPECT_EQ(Grid.PressX, 100);
    // Rows: 2 at a time, 4 beyond 50 pixels, never past the ends.
    Grid.FireScroll(100, -10);
    Grid.FireScroll(100, -60);
    Grid.FireScroll(100, Grid.height() + 60);
    EXPECT_EQ(Host.Rows, (std::vector<int32_t>{38, 36, 44}));
    EXPECT_EQ(Grid.PressY, 100 + 2 * 8 + 4 * 8 - 4 * 8);
    Grid.SetVertOffset(1);
    Grid.FireScroll(100, -60);
    EXPECT_EQ(Host.Rows.back(), 0);
}

TEST_P(GridBase, ScrollRangeOfTheWindow)
{
    Load();
    // 4 bars at 64 px: 256 px.  A wider window shows the whole part.
    int32_t w = 400, first = 0, current = 0, range = 0;
    Grid.CalcWindowsLength(w, first, current, range);
    EXPECT_EQ(w, 256);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(range, -1);
    EXPECT_EQ(Grid.GetScrollMax(), -1);
    // 100 px show one bar and a half: the last bar is the last useful
    // first bar.
    w = 100;
    Grid.CalcWindowsLength(w, first, current, range);
    EXPECT_EQ(range, 3);
    EXPECT_EQ(current, 2);
    EXPECT_EQ(w, 64);
    // Exactly the part's width: it fits from its first bar.
    w = 256;
    Grid.CalcWindowsLength(w, first, current, range);
    EXPECT_EQ(range, 0);
}

TEST_P(GridBase, QuantiseKindsAndTheShiftingFirstBar)
{
    Load();
    const TTickerResolution &r = TickerResolution();
    const std::vector<std::pair<int, int32_t>> kinds = {{2, r.Quarter},
                                                        {3, r.Eighth},
                                                        {4, r.EighthTriplet},
                                                        {5, r.Sixteenth},
                                                        {6, r.SixteenthTriplet},
                                                        {7, r.ThirtySecond},
                                                        {8, r.ThirtySecondTriplet},
                                                        {1, 0},
                                                        {9, 0}};
    for (const auto &[kind, ticks] : kinds) {
        Grid.SetQuantise(kind, kind);
        EXPECT_EQ(Grid.GetStartQuantum(), ticks) << kind;
        EXPECT_EQ(Grid.GetLengthQuantum(), ticks) << kind;
    }
    Grid.MovePlayCursor(Part().PartStart + Q());
    const int32_t x = Grid.GetCursorX();
    Grid.SetFirstBar(3);
    EXPECT_EQ(Grid.GetFirstTick(), B.BarTick(3));
    EXPECT_EQ(Grid.GetCursorX(), x - 64);
    Grid.StoreFirstBar(3);
    EXPECT_EQ(Part().GetLoopEndBar(), 3);
}

TEST_P(GridBase, RubberBandAndOutlineAreOverlayState)
{
    Note(Q(), Q(), 60);
    Load();
    Grid.Press(10, 20);
    Grid.Mode(1);
    Grid.Move(60, 5);
    EXPECT_TRUE(Grid.RubberBandShown());
    EXPECT_EQ(Grid.RubberBand(), QRect(QPoint(10, 5), QPoint(60, 20)));
    Grid.Move(80, 40);
    EXPECT_EQ(Grid.RubberBand(), QRect(QPoint(10, 20), QPoint(80, 40)));
    Grid.Release(80, 40);
    EXPECT_FALSE(Grid.RubberBandShown());

    Grid.MarkAllNotes();
    // Press minus current point: 16 px left is one quarter later, 16 px up
    // two rows higher.
    Grid.DrawMovedOutline(-PxPerQuarter(), 16);
    EXPECT_TRUE(Grid.MovedOutlineShown());
    Grid.grab();
    EXPECT_EQ(Grid.Outlines, std::vector<std::string>{"60@" + std::to_string(Part().PartStart + 2 * Q()) + "+2"});
    Grid.EraseMovedOutline();
    Grid.Outlines.clear();
    Grid.grab();
    EXPECT_TRUE(Grid.Outlines.empty());
}

TEST_P(GridBase, BadInputChangesNothing)
{
    // A note-on without its note-off is neither marked nor moved.
    Part().Notes->InsertEvent(Q(), 0x90, 61, 100);
    Note(2 * Q(), Q(), 62);
    Load();
    Grid.MarkAllNotes();
    EXPECT_EQ(Grid.Marks().Count(), 1);
    // A drum grid without a drum map moves nothing.
    Grid.GridKind = EditKindDrumGrid;
    Grid.Press(10, 10);
    Grid.Mode(7);
    Grid.Release(10 + PxPerQuarter(), 10);
    EXPECT_TRUE(Host.Replaces.empty());
    Grid.GridKind = EditKindKeyGrid;
    // Without a part nothing is stored.
    Grid.LoadPart(&B.Song(), TrackNr, 127, 0, 6, nullptr);
    Grid.StoreScrollRow(TrackNr, 5);
    Grid.StoreFirstBar(4);
    EXPECT_EQ(B.Song().Track(TrackNr)->GetScrollPosition(), -1);
    EXPECT_EQ(Grid.Marks().Count(), 0);
}

TEST_P(GridBase, ScrollRowOfADrumTrackIsAKey)
{
    TInstrFamily map("Drums", fkDrumSet, 0);
    for (uint8_t key : {36, 38, 42})
        map.Members.Add(std::make_unique<TInstrument>("D" + std::to_string(key), 0, key, 0, 100));
    Load();
    Grid.StoreScrollRow(TrackNr, 1);
    EXPECT_EQ(B.Song().Track(TrackNr)->GetScrollPosition(), 1);
    Grid.DrumMap = &map;
    Grid.StoreScrollRow(TrackNr, 1);
    EXPECT_EQ(B.Song().Track(TrackNr)->GetScrollPosition(), 38);
    Grid.StoreScrollRow(TrackNr, 7); // beyond the map: the row itself
    EXPECT_EQ(B.Song().Track(TrackNr)->GetScrollPosition(), 7);
}

INSTANTIATE_TEST_SUITE_P(Resolutions, GridBase, ::testing::Values(uint16_t(96), uint16_t(480)));

} // namespace

} // namespace t_first_grid_window_test
