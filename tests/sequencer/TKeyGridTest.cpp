// The key grid at 96 and 480 ticks per quarter: the click test, drawing to
// the right, cutting to the left, the commands on marked notes and the
// picture, against a host that applies each edit to the part as the song
// window does and records what it was handed.

#include "SequencerSongs.h"

#include "sequencer/TMultiGrid.h"
#include "song/TNoteCounterColl.h"
#include "song/TTickerResolution.h"
#include "song/TTrackHeader.h"

#include <gtest/gtest.h>

#include <QImage>

#include <functional>
#include <string>
#include <vector>

namespace t_key_grid_test {

namespace {

constexpr int TrackNr = 2;
using TSpans = std::vector<std::pair<int32_t, int32_t>>;

class TRecordingHost : public TGridHost {
public:
    struct TEdit {
        std::string What; // "replace", "insert", "delete"
        int Kind;
        TSpans Added, Removed;
    };
    std::vector<TEdit> Edits;
    int SelectionChanges = 0;

    static TSpans Spans(const TNoteMsgList &l)
    {
        TSpans s;
        for (const auto &n : l)
            s.emplace_back(n->Start, n->Start + n->Length);
        return s;
    }
    void GridReplaceEvents(int kind, int32_t, TNoteMsgList added, TNoteMsgList removed, TPart *part) override
    {
        Edits.push_back({"replace", kind, Spans(added), Spans(removed)});
        for (const auto &n : removed)
            TakeNoteOut(*part->Notes, n->Start, n->Key);
        for (const auto &n : added)
            PutNoteIn(*part->Notes, *n);
    }
    void GridEditEvents(int op, int kind, TOutDevice *, TNoteMsgList notes, TPart *part, int32_t) override
    {
        if (op == GridEditInsert) {
            Edits.push_back({"insert", kind, Spans(notes), {}});
            for (const auto &n : notes)
                PutNoteIn(*part->Notes, *n);
        } else {
            Edits.push_back({"delete", kind, {}, Spans(notes)});
            for (const auto &n : notes)
                TakeNoteOut(*part->Notes, n->Start, n->Key);
        }
    }
    // What the event list and the side panel were last told to show:
    // "tick/key" of every reported mark, empty after a clear.
    static std::vector<std::string> Shown(const TMarkedList &marks)
    {
        std::vector<std::string> out;
        for (int i = 0; i < marks.Count(); ++i)
            if (const auto *m = dynamic_cast<const TMarkedMidiObj *>(marks.Items(i)); m && m->Event.Get())
                out.push_back(std::to_string(m->Position) + "/" + std::to_string(m->Event.Get()->Data1));
        return out;
    }
    void GridSelectionChanged(TMarkedList &marks) override
    {
        ++SelectionChanges;
        Reported = Shown(marks);
    }
    void GridSelectionCleared() override
    {
        ++SelectionChanges;
        Reported.clear();
    }
    std::vector<std::string> Reported{"nothing reported"};
    void GridScrollToBar(int32_t) override {}
    void GridScrollToRow(int32_t) override {}
    void GridRightClick(int32_t, int32_t) override {}
    void StepKeyReleased(int) override {}
    void QORFarbverlaufClick() override {}
};

class TTestKeyGrid : public TMultiGrid {
public:
    TTestKeyGrid() : TMultiGrid(nullptr) { resize(640, 400); }
    void Press(int x, int y, Qt::KeyboardModifiers m = Qt::NoModifier) { MouseDown(Qt::LeftButton, m, x, y); }
    void Move(int x, int y) { MouseMove(Qt::NoModifier, x, y); }
    void Release(int x, int y) { MouseUp(Qt::LeftButton, Qt::NoModifier, x, y); }
    void Drag(int x0, int y, int x1)
    {
        Press(x0, y);
        Move((x0 + x1) / 2, y);
        Move(x1, y);
        Release(x1, y);
    }
    void SetLengthQuantum(int32_t q) { LengthQuantum = q; }
};

class KeyGrid : public ::testing::TestWithParam<uint16_t> {
protected:
    KeyGrid() : B(GetParam(), 8)
    {
        MatchResolution(B, GetParam());
        B.Track(TrackNr).Part(2, 4);
        Grid.SetHost(&Host);
    }
    int32_t Q() const { return GetParam(); }
    TPart &Part() { return *B.Song().Track(TrackNr)->PartList->Items(0); }
    void Note(int32_t tick, int32_t length, uint8_t key = 60, uint8_t velocity = 100)
    {
        B.Note(Part().PartStart + tick, length, key, velocity);
    }
    // Sixteen pixels a quarter; key 60's row starts at line 296.
    void Load() { Grid.LoadPart(&B.Song(), TrackNr, 127, 30, TickerResolution().SixtyFourth, &Part()); }
    int X(int32_t tick) const { return int(tick * 16 / Q()); }
    int Y(int key) const { return Grid.RowTopOfKey(key) + 3; }
    TSpans NotesOfKey(int key)
    {
        TSpans out;
        TNoteCounterColl &n = *Part().Notes;
        for (int32_t t = -1;;) {
            int32_t on = 0, off = 0;
            TMidiMsg *m = nullptr;
            if (n.FindNextNote(t, key, on, &m, off, &m) != 1)
                break;
            out.emplace_back(on, off);
            t = on;
        }
        return out;
    }
    uint8_t VelocityAt(int32_t tick, int key)
    {
        int32_t on = 0, off = 0;
        TMidiMsg *m = nullptr, *o = nullptr;
        return Part().Notes->FindNoteAtTick(tick, key, on, &m, off, &o) == 1 ? m->Data2 : 0;
    }

    TSongBuilder B;
    TRecordingHost Host;
    TTestKeyGrid Grid;
};

TEST_P(KeyGrid, RowsAndKeys)
{
    Load();
    EXPECT_EQ(Grid.KeyOfY(0), 97);
    EXPECT_EQ(Grid.KeyOfY(7), 97);
    EXPECT_EQ(Grid.KeyOfY(8), 96);
    EXPECT_EQ(Grid.RowTopOfKey(60), 296);
    Grid.SetVertOffset(127);
    EXPECT_EQ(Grid.KeyOfY(0), 0);
}

TEST_P(KeyGrid, ClickTestHitsTheNoteOffTickAndCtrlClickUnmarks)
{
    Note(Q(), Q());
    Load();
    const int32_t start = Part().PartStart;
    int32_t tick = start + 2 * Q(); // the note-off's tick
    bool already = true;
    uint8_t velocity = 0;
    ASSERT_TRUE(Grid.HitNote(tick, 60, already, false, velocity));
    EXPECT_EQ(tick, start + Q());
    EXPECT_EQ(velocity, 100);
    EXPECT_FALSE(already);
    EXPECT_EQ(Grid.Marks().Count(), 1);
    tick = start + Q() + 1;
    EXPECT_TRUE(Grid.HitNote(tick, 60, already, false, velocity));
    EXPECT_TRUE(already);
    tick = start + Q() + 1;
    EXPECT_FALSE(Grid.HitNote(tick, 60, already, true, velocity)); // Ctrl: unmarked, no hit
    EXPECT_EQ(Grid.Marks().Count(), 0);
    tick = start + 3 * Q();
    EXPECT_FALSE(Grid.HitNote(tick, 60, already, false, velocity));
    EXPECT_FALSE(Grid.HitNote(tick = start + Q(), 61, already, false, velocity));
}

TEST_P(KeyGrid, DrawingRightInsertsAMarkedNote)
{
    Load();
    Grid.Drag(X(Q()), Y(64), X(3 * Q()));
    ASSERT_EQ(Host.Edits.size(), 1u);
    EXPECT_EQ(Host.Edits[0].What, "insert");
    EXPECT_EQ(Host.Edits[0].Kind, EditKindKeyGrid);
    EXPECT_EQ(Host.Edits[0].Added, (TSpans{{Q(), 3 * Q()}}));
    EXPECT_EQ(NotesOfKey(64), (TSpans{{Q(), 3 * Q()}}));
    EXPECT_EQ(Grid.FirstMarkedKey(), 64);
    EXPECT_EQ(VelocityAt(Q(), 64), Grid.GetInsertVelocity());
    EXPECT_EQ(Grid.GetCurrentKey(), -1);
    EXPECT_FALSE(Grid.GetDragMode());
}

// With the automatic quantise on, a drawn note starts on the nearest step of
// the start grid and keeps its drawn length; with it off it stays where it
// was drawn.
TEST_P(KeyGrid, ADrawnNoteSnapsToTheGridWithAutomaticQuantise)
{
    const struct {
        bool Auto;
        int32_t From, Snapped;
    } cases[] = {{false, Q() + Q() / 16, Q() + Q() / 16},
                 {true, Q() + Q() / 16, Q()},
                 {true, Q() + 3 * Q() / 16, Q() + Q() / 4},
                 {true, 2 * Q() - Q() / 16, 2 * Q()}};
    uint8_t key = 70;
    Load();
    Grid.SetQuantise(5, 0); // sixteenths, lengths stay
    for (const auto &c : cases) {
        Grid.SetAutoQuantise(c.Auto);
        Grid.Drag(X(c.From), Y(key), X(c.From + 2 * Q()));
        EXPECT_EQ(NotesOfKey(key), (TSpans{{c.Snapped, c.Snapped + 2 * Q()}})) << c.Auto << " from " << c.From;
        ++key;
    }
}

// Once the resolution tool has set the grid, a drawn note covers the grid
// steps the drag touched: its start on the line at or before the press, its
// end on the line at or after the release, one step at least, whatever the
// quantise tools hold and with the automatic quantise off.
TEST_P(KeyGrid, ADrawnNoteFollowsTheGridTheEditorShows)
{
    const TTickerResolution &r = TickerResolution();
    struct TCase {
        int Tool;
        int32_t Step;
    };
    uint8_t key = 60;
    Load();
    Grid.SetQuantise(1, 0);
    for (const TCase c : {TCase{3, r.Sixteenth}, TCase{5, r.ThirtySecond}, TCase{2, r.EighthTriplet}}) {
        Grid.SetResolution(c.Tool);
        ASSERT_EQ(Grid.GridStep(), c.Step);
        auto x = [&](int32_t tick) {
            return int((tick - (Grid.GetFirstTick() - Part().PartStart)) / Grid.GetTicksPerPixel());
        };
        struct TDrag {
            int32_t From, To, Start, End;
        };
        const int32_t s = c.Step;
        const TDrag drags[] = {{Q() + s / 3, Q() + 3 * s + s / 2, Q(), Q() + 4 * s},
                               {2 * Q(), 3 * Q(), 2 * Q(), 3 * Q()},
                               {4 * Q() + s / 8, 4 * Q() + 7 * s / 8, 4 * Q(), 4 * Q() + s}};
        for (const TDrag &d : drags) {
            Grid.Drag(x(d.From), Y(key), x(d.To));
            EXPECT_EQ(NotesOfKey(key), (TSpans{{d.Start, d.End}})) << "tool " << c.Tool << " from " << d.From;
            ++key;
        }
    }
}

TEST_P(KeyGrid, DrawingAcrossTwoNotesMergesThemWithTheFirstVelocity)
{
    Note(0, Q(), 60, 50);
    Note(2 * Q(), Q(), 60, 110);
    Note(4 * Q(), Q(), 60, 70);
    Load();
    Grid.Drag(X(Q() / 2), Y(60), X(5 * Q() - Q() / 2));
    ASSERT_EQ(Host.Edits.size(), 1u);
    EXPECT_EQ(Host.Edits[0].What, "replace");
    EXPECT_EQ(Host.Edits[0].Removed.size(), 3u);
    EXPECT_EQ(NotesOfKey(60), (TSpans{{0, 5 * Q()}}));
    EXPECT_EQ(VelocityAt(0, 60), 50);
}

TEST_P(KeyGrid, DrawingPastThePartEndStopsA128thBeforeIt)
{
    Load();
    const int32_t length = Part().PartEnd - Part().PartStart + 1;
    Grid.Drag(X(length - Q()), Y(60), X(length + 2 * Q()));
    EXPECT_EQ(NotesOfKey(60), (TSpans{{length - Q(), length - TickerResolution().HundredTwentyEighth}}));
}

TEST_P(KeyGrid, ErasingLeftCutsAndKeepsTheOuterParts)
{
    Note(0, 2 * Q());
    Note(2 * Q() + Q() / 2, Q() / 4); // wholly inside the range
    Note(3 * Q(), 2 * Q());
    Load();
    Grid.Drag(X(4 * Q()), Y(60), X(Q()));
    ASSERT_EQ(Host.Edits.size(), 1u);
    EXPECT_EQ(Host.Edits[0].What, "replace");
    EXPECT_EQ(Host.Edits[0].Removed.size(), 3u);
    EXPECT_EQ(NotesOfKey(60), (TSpans{{0, Q()}, {4 * Q(), 5 * Q()}}));
}

TEST_P(KeyGrid, ErasingOnlyWholeNotesDeletesThem)
{
    Note(Q(), Q() / 2);
    Note(5 * Q(), Q());
    Load();
    Grid.Drag(X(3 * Q()), Y(60), X(Q() / 2));
    ASSERT_EQ(Host.Edits.size(), 1u);
    EXPECT_EQ(Host.Edits[0].What, "delete");
    EXPECT_EQ(NotesOfKey(60), (TSpans{{5 * Q(), 6 * Q()}}));
}

TEST_P(KeyGrid, DraggingInsideOneNoteChangesNothingButMarksIt)
{
    Note(0, 4 * Q());
    Load();
    Grid.Drag(X(3 * Q()), Y(60), X(Q())); // leftwards
    Grid.Drag(X(Q()), Y(60), X(3 * Q())); // rightwards: swallowed
    EXPECT_TRUE(Host.Edits.empty());
    EXPECT_EQ(NotesOfKey(60), (TSpans{{0, 4 * Q()}}));
    EXPECT_EQ(Grid.Marks().Count(), 1);
}

TEST_P(KeyGrid, CtrlClickOnAMarkedNoteThenDrawsFromThere)
{
    Note(0, 2 * Q());
    Load();
    Grid.SelectNoteAt(Part().PartStart + Q(), 60);
    ASSERT_EQ(Grid.Marks().Count(), 1);
    Grid.Press(X(Q()), Y(60), Qt::ControlModifier);
    EXPECT_EQ(Grid.Marks().Count(), 0);
    EXPECT_EQ(Grid.GetDragMode(), 2);
    Grid.Move(X(3 * Q()), Y(60));
    Grid.Release(X(3 * Q()), Y(60));
    EXPECT_EQ(NotesOfKey(60), (TSpans{{0, 3 * Q()}}));
}

TEST_P(KeyGrid, RubberBandMarksTheNotesInside)
{
    Note(0, Q(), 60);
    Note(Q(), Q(), 62);
    Note(Q(), Q(), 70);
    Load();
    Grid.Press(X(Q() / 2), Y(63), Qt::ShiftModifier);
    EXPECT_EQ(Grid.GetDragMode(), 1);
    Grid.Move(X(3 * Q()), Y(59));
    Grid.Release(X(3 * Q()), Y(59));
    EXPECT_EQ(Grid.Marks().Count(), 1); // 60 starts before the band, 70 is above it
    EXPECT_EQ(Grid.FirstMarkedKey(), 62);
}

TEST_P(KeyGrid, TransposeAndShiftMoveTheMarkedNotes)
{
    Note(Q(), Q());
    Load();
    Grid.SelectNoteAt(Part().PartStart + Q(), 60);
    Grid.TransposeMarked(-2);
    EXPECT_TRUE(NotesOfKey(60).empty());
    EXPECT_EQ(NotesOfKey(62), (TSpans{{Q(), 2 * Q()}}));
    Grid.ShiftMarked(1); // no length quantum: nothing
    EXPECT_EQ(Host.Edits.size(), 1u);
    Grid.SetLengthQuantum(TickerResolution().Sixteenth);
    Grid.ShiftMarked(0);
    EXPECT_EQ(NotesOfKey(62), (TSpans{{Q() - Q() / 4, 2 * Q() - Q() / 4}}));
    EXPECT_EQ(Grid.FirstMarkedKey(), 62);
}

TEST_P(KeyGrid, QuantiseMovesMarkedNotesToTheGrid)
{
    Note(Q() + Q() / 8, Q() / 2);
    Note(3 * Q() - Q() / 8, Q() / 2, 64);
    Load();
    Grid.SetQuantise(5, 0); // sixteenths, lengths stay
    Grid.MarkAllNotes();
    Grid.QuantiseMarked(true);
    ASSERT_EQ(Host.Edits.size(), 1u);
    EXPECT_EQ(Host.Edits[0].What, "replace");
    ASSERT_EQ(NotesOfKey(60).size(), 1u);
    EXPECT_EQ(NotesOfKey(60)[0].first % (Q() / 4), 0);
    ASSERT_EQ(NotesOfKey(64).size(), 1u);
    EXPECT_EQ(NotesOfKey(64)[0].first, 3 * Q());
    EXPECT_EQ(Grid.Marks().Count(), 2); // marked again after the replace
}

TEST_P(KeyGrid, DeleteHandsTheMarkedNotesUp)
{
    Note(0, Q());
    Note(Q(), Q(), 62);
    Load();
    Grid.SelectNoteAt(Part().PartStart + Q(), 62);
    Grid.DeleteMarked();
    ASSERT_EQ(Host.Edits.size(), 1u);
    EXPECT_EQ(Host.Edits[0].What, "delete");
    EXPECT_EQ(Host.Edits[0].Removed, (TSpans{{Q(), 2 * Q()}}));
    EXPECT_TRUE(NotesOfKey(62).empty());
    EXPECT_EQ(NotesOfKey(60).size(), 1u);
    EXPECT_FALSE(Grid.Marks().HasMarks());
}

// After every edit the host is told the marks the grid holds now, so the
// event list and the side panel show the notes the user sees marked (after
// a drag they showed another note, whose edit then changed the wrong one).
TEST_P(KeyGrid, EveryEditReportsTheMarksItLeaves)
{
    struct Case {
        const char *Edit;
        std::function<void()> Run;
    };
    const std::vector<Case> cases = {
        {"drawn note", [this] { Grid.Drag(X(2 * Q()), Y(67), X(3 * Q())); }},
        {"move by drag",
         [this] {
             Grid.SelectNoteAt(Part().PartStart + Q(), 62);
             Grid.Press(X(Q()) + 2, Y(62));
             Grid.TimerMessage(TFirstWindow::HoldTimerId);
             Grid.Move(X(2 * Q()) + 2, Y(64));
             Grid.Release(X(2 * Q()) + 2, Y(64));
         }},
        {"transpose",
         [this] {
             Grid.SelectNoteAt(Part().PartStart, 60);
             Grid.TransposeMarked(-1);
         }},
        {"quantise",
         [this] {
             Grid.SetQuantise(3, 0);
             Grid.SelectNoteAt(Part().PartStart + 3 * Q() + Q() / 8, 65);
             Grid.QuantiseMarked(true);
         }},
        {"erase cutting a note",
         [this] { Grid.Drag(X(Q() + Q() / 2), Y(62), X(Q() / 2)); }},
        {"erase a whole note", [this] { Grid.Drag(X(4 * Q()), Y(65), X(3 * Q())); }},
        {"delete", [this] {
             Grid.SelectNoteAt(Part().PartStart + Q(), 62);
             Grid.DeleteMarked();
         }}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Edit);
        Grid.LoadPart(nullptr, -1, 127, 30, TickerResolution().SixtyFourth, nullptr);
        Part().Notes = std::make_unique<TNoteCounterColl>();
        Note(0, Q() / 2);
        Note(Q(), Q(), 62);
        Note(3 * Q() + Q() / 8, Q() / 2, 65);
        Load();
        const std::size_t editsBefore = Host.Edits.size();
        Host.Reported = {"nothing reported"};
        c.Run();
        EXPECT_GT(Host.Edits.size(), editsBefore) << "the case edits the part";
        EXPECT_EQ(Host.Reported, TRecordingHost::Shown(Grid.Marks()));
    }
}

TEST_P(KeyGrid, ResolutionKeepsEightPixelsAStep)
{
    Load();
    const TTickerResolution &r = TickerResolution();
    struct Case {
        int Tool;
        int32_t Step;
    };
    for (const Case c : {Case{1, r.Eighth}, Case{2, r.EighthTriplet}, Case{3, r.Sixteenth}, Case{4, r.SixteenthTriplet},
                         Case{5, r.ThirtySecond}}) {
        const double zoom = Grid.SetResolution(c.Tool);
        EXPECT_EQ(Grid.GetStartQuantum(), c.Step) << c.Tool;
        EXPECT_DOUBLE_EQ(c.Step / zoom, 8.0) << c.Tool;
        EXPECT_DOUBLE_EQ(Grid.GetTicksPerPixel(), zoom);
    }
}

TEST_P(KeyGrid, PaintShowsRowsNotesAndMarks)
{
    Note(0, Q(), 60);
    Note(2 * Q(), Q(), 62);
    Load();
    Grid.SetBlackKeyColour(4);
    Grid.SelectNoteAt(Part().PartStart + 2 * Q(), 62);
    QImage image(Grid.size(), QImage::Format_RGB32);
    Grid.render(&image);
    image.save(QString("/tmp/keygrid_%1.png").arg(Q()));
    auto at = [&](int32_t tick, int key) { return image.pixelColor(X(tick) + 4, Y(key)); };
    EXPECT_EQ(at(0, 60), QColor(Qt::black));
    EXPECT_EQ(at(2 * Q(), 62), QColor(Qt::red));
    EXPECT_EQ(at(4 * Q() + Q() / 2, 60), QColor(Qt::white));                            // white key, no note
    EXPECT_EQ(at(4 * Q() + Q() / 2, 61), TMultiGrid::BlackKeyRowColour(4));             // black key
    EXPECT_EQ(image.pixelColor(X(Q()), 10), QColor(Qt::black));                         // a beat line
    EXPECT_EQ(image.pixelColor(X(Q()) + 4, Grid.RowTopOfKey(80) + 7), QColor(7, 7, 7)); // row line
}

// Zoomed in on a long note, neither of its ends is in view: it still fills its row.
TEST_P(KeyGrid, PaintShowsANoteThatSpansTheWholeView)
{
    Note(0, 12 * Q(), 60);
    Note(0, Q(), 64);
    Load();
    Grid.SetZoom(Grid.GetTicksPerPixel() / 8);
    for (int32_t bar = 0; bar < 20 && Grid.TickOfX(0) <= Part().PartStart; ++bar)
        Grid.SetFirstBar(bar);
    QImage image(Grid.size(), QImage::Format_RGB32);
    Grid.render(&image);
    ASSERT_GT(Grid.TickOfX(0), Part().PartStart);
    ASSERT_LT(Grid.TickOfX(Grid.width()), Part().PartStart + 12 * Q());
    EXPECT_EQ(image.pixelColor(Grid.width() / 2, Y(60)), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(Grid.width() / 2, Y(64)), QColor(Qt::white)); // ended before the view
}

// The picture is kept between paints: whatever changes what it shows has
// to show in the next paint, and a paint with nothing changed shows the same.
TEST_P(KeyGrid, PaintFollowsEditsUndoMarksAndTheView)
{
    Note(Q(), Q(), 60);
    B.Track(TrackNr + 1).Part(2, 4);
    B.Song().Track(TrackNr + 1)->TrackType = 2;
    B.Note(Part().PartStart + 3 * Q(), Q(), 72);
    B.Song().Track(TrackNr + 1)->PartList->Items(0)->Selected = true;
    Part().Selected = true;
    TPart *current = nullptr;
    int track = -1;
    B.Song().CollectSelectedParts(current, track);
    Load();
    QImage image(Grid.size(), QImage::Format_RGB32);
    auto at = [&](int32_t tick, int key) {
        Grid.render(&image);
        return image.pixelColor(X(tick) + 4, Y(key));
    };
    const QColor black(Qt::black), red(Qt::red), white(Qt::white), silver(0xC0, 0xC0, 0xC0);
    ASSERT_EQ(at(Q(), 60), black);
    EXPECT_EQ(at(Q(), 60), black); // nothing changed, the same picture

    // Marks, through the grid and straight in the list.
    Grid.SelectNoteAt(Part().PartStart + Q(), 60);
    EXPECT_EQ(at(Q(), 60), red);
    Grid.Marks().UnmarkAll();
    EXPECT_EQ(at(Q(), 60), black);

    // Edits handed to the host: a transposed note and a drawn one.
    Grid.SelectNoteAt(Part().PartStart + Q(), 60);
    Grid.TransposeMarked(-2);
    EXPECT_EQ(at(Q(), 60), white);
    EXPECT_EQ(at(Q(), 62), red);
    Grid.Drag(X(5 * Q()), Y(64), X(7 * Q()));
    EXPECT_EQ(at(5 * Q(), 64), red);

    // Undo as the song window does it: the song changes back, then the
    // grid is told to repaint after an edit, keeping its marks.
    TakeNoteOut(*Part().Notes, Q(), 62);
    PutNoteIn(*Part().Notes, TNoteMsg(60, 0, nullptr, 0, Q(), Q(), 0, 100));
    Grid.ClearMarksAndRepaint(true);
    EXPECT_EQ(at(Q(), 60), black);
    EXPECT_EQ(at(Q(), 62), white);
    TakeNoteOut(*Part().Notes, 5 * Q(), 64);
    Grid.ClearMarksAndRepaint(true);
    EXPECT_EQ(at(5 * Q(), 64), white);

    // The other selected part, its colour, the key colours, scroll and zoom.
    EXPECT_EQ(at(3 * Q(), 72), white);
    Grid.SetShowOtherParts(true);
    EXPECT_EQ(at(3 * Q(), 72), silver);
    // A note of the other part moved as an undo moves it, the number of
    // notes the same: the grid repaints from the list, not from before.
    TPart &other = *B.Song().Track(TrackNr + 1)->PartList->Items(0);
    const int32_t otherOn = other.Notes->Items(0)->Tick;
    TakeNoteOut(*other.Notes, otherOn, 72);
    PutNoteIn(*other.Notes, TNoteMsg(72, 0, nullptr, 0, Q(), otherOn + 2 * Q(), 0, 100));
    Grid.ClearMarksAndRepaint(true);
    EXPECT_EQ(at(3 * Q(), 72), white);
    EXPECT_EQ(at(5 * Q(), 72), silver);
    Grid.SetBlackKeyColour(2);
    EXPECT_EQ(at(5 * Q(), 61), TMultiGrid::BlackKeyRowColour(2));
    Grid.SetBlackKeyColour(4);
    EXPECT_EQ(at(5 * Q(), 61), TMultiGrid::BlackKeyRowColour(4));
    const int oldRow = Y(60);
    Grid.SetVertOffset(Grid.GetVertOffset() + 1);
    EXPECT_NE(Y(60), oldRow);
    EXPECT_EQ(at(Q(), 60), black);
    Grid.SetZoom(Grid.GetTicksPerPixel() * 2);
    Grid.render(&image);
    EXPECT_EQ(image.pixelColor(X(Q()) / 2 + 3, Y(60)), black);
    EXPECT_EQ(image.pixelColor(X(Q()) + 12, Y(60)), white);
    image.save(QString("/tmp/keygrid_follows_%1.png").arg(Q()));
}

INSTANTIATE_TEST_SUITE_P(Resolutions, KeyGrid, ::testing::Values(uint16_t(96), uint16_t(480)));

} // namespace

} // namespace t_key_grid_test
