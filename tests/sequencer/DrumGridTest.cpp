// The drum grid at 96 and 480 ticks per quarter against a host that applies
// each edit to the part as the song window does and records what it was
// handed: clicks that insert and delete, painting by drag, the click test's
// window, moving a row's notes, quantising, the resolution tools, the
// picture, and previews that the engine ends.

#include "DrumGridRig.h"

#include "../engine/EngineTestRig.h"
#include "sequencer/TDrumGrid.h"
#include "song/TEngineTrackOutput.h"

#include <gtest/gtest.h>

#include <QImage>

namespace drum_grid_test {

namespace {

// Drives a drum grid by calling its mouse and timer handlers directly, then checks the notes left
// in the part, the edits the host recorded and the preview calls the output recorded. Each case
// places its notes first, then loads the part, then clicks, drags or calls an editing method,
// since rows and pixel positions depend on the loaded drum map and the chosen step. The host
// applies edits to the same part, so a second gesture meets the result of the first. The picture
// cases render the widget into an image and compare single pixels or a cell. Every case runs at
// both tick resolutions, so positions are worked out from the quarter length.
class TTestDrumGrid : public TDrumGrid {
public:
    TTestDrumGrid() : TDrumGrid(nullptr) { resize(640, 5 * DrumRowHeight + 5); }
    void Press(int x, int y, Qt::KeyboardModifiers m = Qt::NoModifier) { MouseDown(Qt::LeftButton, m, x, y); }
    void Move(int x, int y) { MouseMove(Qt::NoModifier, x, y); }
    void Release(int x, int y) { MouseUp(Qt::LeftButton, Qt::NoModifier, x, y); }
    void Hold() { TimerMessage(HoldTimerId); }
    void Click(int x, int y)
    {
        Press(x, y);
        Release(x, y);
    }
};

// The song base is built before the grid member and destroyed after it, so the host pointer given
// to the grid outlives the grid.
class DrumGrid : public ::testing::TestWithParam<uint16_t>, public TDrumSong {
protected:
    DrumGrid() : TDrumSong(GetParam()) { Grid.SetHost(&Host); }
    int32_t Q() const { return GetParam(); }
    // Eighth steps, sixteen pixels a quarter.
    void Load()
    {
        // LoadPart comes before the resolution tool, whose step of an eighth over eight pixels
        // gives the sixteen pixels a quarter that X() counts on. A test that picks another tool
        // can't use X() afterwards.
        Grid.LoadPart(&B.Song(), TrackNr, 4, 0, TickerResolution().SixtyFourth, &Part());
        Grid.SetDrumResolution(1);
    }
    // Whole pixels, rounded down: at 96 a quarter one pixel is 6 ticks, so tick 108 is pixel 18
    // and tick 3 is pixel 0.
    int X(int32_t tick) const { return int(tick * 16 / Q()); }
    // Five pixels below the row's top. A key outside the kit has row -1 and would give a point
    // above the widget, so pass kit keys only.
    int Y(int key) const { return Grid.RowOfKey(key) * TDrumGrid::DrumRowHeight + 5; }

    TTestDrumGrid Grid;
};

TEST_P(DrumGrid, RowsFollowTheDrumMap)
{
    Load();
    ASSERT_NE(Grid.GetDrumMap(), nullptr);
    EXPECT_EQ(Grid.KeyOfRow(0), Kick);
    EXPECT_EQ(Grid.KeyOfRow(4), Crash);
    EXPECT_EQ(Grid.KeyOfRow(7), 7); // beyond the map: the row number
    EXPECT_EQ(Grid.RowOfKey(Snare), 1);
    EXPECT_EQ(Grid.RowOfKey(40), -1);
    EXPECT_EQ(Grid.GridStep(), Q() / 2);
    // Snapping rounds down and does not go to the nearest column: at 96 a quarter tick 49 gives
    // 48, but 47 gives 0.
    EXPECT_EQ(Grid.SnapToGridColumn(Q() / 2 + 1), Q() / 2);
    EXPECT_EQ(Grid.SnapToGridColumn(Q() / 2 - 1), 0);
}

TEST_P(DrumGrid, ClickInsertsA64thAtTheCellStartAndASecondClickDeletesIt)
{
    Load();
    const int x = X(Q() + Q() / 4); // inside the cell of the second eighth of beat 2
    Grid.Click(x, Y(Snare));
    ASSERT_EQ(Host.Edits.size(), 1u);
    EXPECT_EQ(Host.Edits[0].What, "insert");
    EXPECT_EQ(Host.Edits[0].Kind, EditKindDrumGrid);
    EXPECT_EQ(Host.Edits[0].AddedKeys, std::vector<int>{Snare});
    // Pixel 20 is tick 120 at 96 a quarter. Its cell starts at 96, so the note runs 96..102 and
    // not from the clicked tick.
    EXPECT_EQ(NotesOfKey(Snare), (TSpans{{Q(), Q() + S64()}}));
    EXPECT_EQ(Grid.Marks().Count(), 1);
    EXPECT_EQ(Grid.GetHitTick(), -1); // a press on empty space deletes nothing

    // The same pixel now lies past the end of the short note (tick 120 against 102) and still hits
    // it, because the click test works by cell and not by the note's span.
    Grid.Click(x, Y(Snare));
    ASSERT_EQ(Host.Edits.size(), 2u);
    EXPECT_EQ(Host.Edits[1].What, "delete");
    EXPECT_EQ(Host.Edits[1].Kind, EditKindDrumGrid);
    EXPECT_EQ(Host.Edits[1].Removed, (TSpans{{Q(), Q() + S64()}}));
    EXPECT_TRUE(NotesOfKey(Snare).empty());
    EXPECT_FALSE(Grid.Marks().HasMarks());
    EXPECT_EQ(Grid.GetDragMode(), 0);

    // Every preview is a timed note the engine ends; nothing is left held.
    ASSERT_EQ(Output.Calls.size(), 2u);
    // Both clicks are heard, the deleting one too: key 38 is the snare and the last number is the
    // length in milliseconds.
    EXPECT_EQ(Output.Calls[0], "24:38," + std::to_string(Grid.GetInsertVelocity()) + ",200");
    EXPECT_EQ(Output.Calls[1], "24:38," + std::to_string(Grid.GetInsertVelocity()) + ",200");
}

TEST_P(DrumGrid, RowsBelowTheKitTakeNoNotes)
{
    // Eight rows high, so that rows 5 to 7 below the five-row kit are really on the widget.
    Grid.resize(640, 8 * TDrumGrid::DrumRowHeight);
    Load();
    const int belowKit = 6 * TDrumGrid::DrumRowHeight + 5;
    Grid.Click(X(Q()) + 2, belowKit);
    Grid.Press(X(0) + 2, Y(Crash));
    // Goes down and right together, from y 61 to 89 and x 2 to 30, so the pointer enters new
    // columns while it is already below the last row.
    for (int y = Y(Crash); y <= belowKit; y += 4)
        Grid.Move(X(0) + 2 + (y - Y(Crash)), y);
    Grid.Release(X(0) + 2, belowKit);
    for (int key = 0; key < 128; ++key) {
        // The crash is left out because the drag starts on its row and may paint there. Keys 5 and
        // 6 matter most: KeyOfRow gives the bare row number beyond the map, so a stray note would
        // land on them.
        if (key != Crash) {
            EXPECT_TRUE(NotesOfKey(key).empty()) << key;
        }
    }
}

TEST_P(DrumGrid, CtrlClickTogglesTheMarkWithoutEditing)
{
    Note(Q(), Snare);
    Note(2 * Q(), Kick);
    Load();
    Grid.Press(X(Q()) + 1, Y(Snare), Qt::ControlModifier);
    EXPECT_EQ(Grid.GetDragMode(), 12);
    Grid.Release(X(Q()) + 1, Y(Snare));
    Grid.Press(X(2 * Q()) + 1, Y(Kick), Qt::ControlModifier);
    Grid.Release(X(2 * Q()) + 1, Y(Kick));
    // The second Ctrl click adds to the marks and does not replace the first.
    EXPECT_EQ(Grid.Marks().Count(), 2);
    Grid.Press(X(Q()) + 1, Y(Snare), Qt::ControlModifier); // unmarks: no hit, no insert
    Grid.Release(X(Q()) + 1, Y(Snare));
    EXPECT_EQ(Grid.Marks().Count(), 1);
    EXPECT_TRUE(Host.Edits.empty());
}

TEST_P(DrumGrid, TheClickTestTakesNotesWithinAGridStepOfTheColumn)
{
    const int32_t s = Q() / 2; // the grid step
    struct Case {
        int32_t NoteAt, ClickAt;
        bool Hit;
    };
    // The distance counts from the click's column and must be less than a step. At 96 a quarter
    // the step is 48 and a click at 97 has column 96: a note at 53 is 43 away and is hit, one at
    // 48 is a full step away and is not. A click at 47 has column 0, so the note at 48 is missed
    // though it is one tick off.
    for (const Case c : {Case{s, s, true}, Case{s + 5, s + 10, true}, Case{s + 5, 2 * s + 1, true},
                         Case{s, 2 * s + 1, false}, Case{s, s - 1, false}, Case{s + 5, 3 * s, false}}) {
        // Clears the note-on and note-off ticks of the case before. A case with a new NoteAt needs
        // its ticks added here, or its note stays for the next ones.
        Part().Notes->DeleteTick(s);
        Part().Notes->DeleteTick(s + 5);
        Part().Notes->DeleteTick(s + S64());
        Part().Notes->DeleteTick(s + 5 + S64());
        Note(c.NoteAt, Crash);
        Load();
        // The tick goes in as a song position and comes back as the start of the note that was
        // hit, without the part start.
        int32_t tick = Part().PartStart + c.ClickAt;
        bool already = false;
        uint8_t velocity = 0;
        EXPECT_EQ(Grid.HitDrumNote(tick, Crash, false, already, velocity), c.Hit) << c.NoteAt << " " << c.ClickAt;
        if (c.Hit) {
            EXPECT_EQ(tick, c.NoteAt);
            EXPECT_TRUE(already); // a press on any note arms the hold timer
            EXPECT_EQ(velocity, 100);
        }
    }
}

TEST_P(DrumGrid, DraggingPaintsANoteIntoEveryCellPassed)
{
    Load();
    const int y = Y(ClosedHat);
    Grid.Press(X(0) + 2, y);
    // Moves of four pixels over cells of eight, so no cell is skipped and most are visited twice.
    // The second visit must neither add a note nor take the first one out.
    for (int x = X(0) + 6; x <= X(2 * Q()) + 2; x += 4)
        Grid.Move(x, y);
    Grid.Release(X(2 * Q()) + 2, y);
    const int32_t s = Q() / 2;
    EXPECT_EQ(
        NotesOfKey(ClosedHat),
        (TSpans{{0, S64()}, {s, s + S64()}, {2 * s, 2 * s + S64()}, {3 * s, 3 * s + S64()}, {4 * s, 4 * s + S64()}}));
    EXPECT_EQ(Host.Edits.size(), 5u);
    for (const auto &e : Host.Edits)
        EXPECT_EQ(e.Kind, EditKindDrumGrid);
    EXPECT_EQ(Grid.Marks().Count(), 1); // the last one painted
}

TEST_P(DrumGrid, HoldingANoteStillArmsAMoveToAnotherRowButNotOutOfTheMap)
{
    Note(Q(), Snare);
    Note(0, Kick);
    Load();
    Grid.Press(X(Q()) + 1, Y(Snare));
    // Fires the hold timer by hand, so the test does not wait. Without it the drag would not be in
    // the moving mode checked next.
    Grid.Hold();
    EXPECT_EQ(Grid.GetDragMode(), 7);
    QImage before(Grid.size(), QImage::Format_RGB32);
    Grid.render(&before);
    Grid.Move(X(2 * Q()) + 1, Y(ClosedHat));
    EXPECT_TRUE(Grid.MovedOutlineShown());
    QImage dragged(Grid.size(), QImage::Format_RGB32);
    Grid.render(&dragged);
    // Written for looking at; no check reads it back. The resolution in the name keeps the two
    // runs from overwriting each other.
    dragged.save(QString("/tmp/drumgrid_drag_%1.png").arg(Q()));
    // The outline shows in the target cell.
    const QRect cell(X(2 * Q()), Grid.RowOfKey(ClosedHat) * 14, 12, 14);
    EXPECT_NE(dragged.copy(cell), before.copy(cell));
    Grid.Release(X(2 * Q()) + 1, Y(ClosedHat));
    EXPECT_FALSE(Grid.MovedOutlineShown());
    ASSERT_EQ(Host.Edits.size(), 1u);
    EXPECT_EQ(Host.Edits[0].What, "replace");
    EXPECT_EQ(Host.Edits[0].Kind, EditKindDrumGrid);
    EXPECT_TRUE(NotesOfKey(Snare).empty());
    // Dropped at pixel 33, which is tick 198 at 96 a quarter, the note starts on the column at
    // 192.
    EXPECT_EQ(NotesOfKey(ClosedHat), (TSpans{{2 * Q(), 2 * Q() + S64()}}));
    EXPECT_EQ(Output.Calls.back(), "24:42,100,200"); // the drop is heard, as a timed note

    // Above the first member the kick stays where it is.
    Grid.Press(X(0) + 1, Y(Kick));
    Grid.Hold();
    Grid.Move(X(0) + 1, Y(Kick) - 3);
    // Lets go at y -12, above row 0. The refused move must not reach the host even as an empty
    // edit, so the count stays at one.
    Grid.Release(X(0) + 1, Y(Kick) - TDrumGrid::DrumRowHeight - 3);
    EXPECT_EQ(Host.Edits.size(), 1u);
    EXPECT_EQ(NotesOfKey(Kick), (TSpans{{0, S64()}}));
}

TEST_P(DrumGrid, TargetKeyFreeDecidesByTheKeysEventsAroundTheSpan)
{
    // Snare notes at Q..Q+10 and 3Q..3Q+10.
    Note(Q(), Snare, 10);
    Note(3 * Q(), Snare, 10);
    TNoteCounterColl &n = *Part().Notes;
    // Both ends of the span count. At 96 a quarter the notes are 96..106 and 288..298: a span from
    // 106 still touches the first note's end and is refused, one from 107 is free, and one ending
    // on 288 is refused because the second note starts there.
    struct Case {
        int32_t Start, End;
        bool Free;
    };
    // Nothing before the span, but a note inside it: not free either.
    for (const Case c : {Case{0, 5, true}, Case{0, Q(), false}, Case{0, 4 * Q(), false}, Case{Q(), Q() + 5, false},
                         Case{Q() + 2, Q() + 5, false}, Case{Q() + 10, Q() + 20, false}, Case{Q() + 11, 2 * Q(), true},
                         Case{Q() + 11, 3 * Q(), false}, Case{4 * Q(), 5 * Q(), true}})
        EXPECT_EQ(TDrumGrid::TargetKeyFree(n, c.Start, Snare, c.End), c.Free) << c.Start << ".." << c.End;
}

TEST_P(DrumGrid, MovingARowLeavesNotesWhoseTargetSoundsAlready)
{
    Note(0, Kick);
    Note(Q(), Kick);
    Note(2 * Q(), Kick);
    Note(Q(), Snare, Q() / 4); // the snare sounds over the second kick
    Load();
    // The last argument chooses between moving (false) and copying (true). The kick at Q stays
    // behind because the snare sounds there from Q to Q + Q/4.
    Grid.MoveKeyNotes(Grid.RowOfKey(Kick), Grid.RowOfKey(Snare), false);
    ASSERT_EQ(Host.Edits.size(), 1u);
    EXPECT_EQ(Host.Edits[0].What, "replace");
    EXPECT_EQ(Host.Edits[0].Kind, EditKindDrumGrid);
    EXPECT_EQ(Host.Edits[0].Added, (TSpans{{0, S64()}, {2 * Q(), 2 * Q() + S64()}}));
    EXPECT_EQ(Host.Edits[0].AddedKeys, (std::vector<int>{Snare, Snare}));
    EXPECT_EQ(NotesOfKey(Kick), (TSpans{{Q(), Q() + S64()}}));
    EXPECT_EQ(NotesOfKey(Snare), (TSpans{{0, S64()}, {Q(), Q() + Q() / 4}, {2 * Q(), 2 * Q() + S64()}}));

    // A copy adds where free and removes nothing; nothing free: no edit.
    Grid.MoveKeyNotes(Grid.RowOfKey(Kick), Grid.RowOfKey(Crash), true);
    ASSERT_EQ(Host.Edits.size(), 2u);
    EXPECT_EQ(Host.Edits[1].What, "insert");
    EXPECT_EQ(NotesOfKey(Kick), (TSpans{{Q(), Q() + S64()}}));
    EXPECT_EQ(NotesOfKey(Crash), (TSpans{{Q(), Q() + S64()}}));
    // The one kick left is at Q, where the copy just made now sounds on the crash, so nothing is
    // free and no edit is sent.
    Grid.MoveKeyNotes(Grid.RowOfKey(Kick), Grid.RowOfKey(Crash), true);
    EXPECT_EQ(Host.Edits.size(), 2u);
}

TEST_P(DrumGrid, MarkKeyTogglesTheRowsNotesAndReportsThem)
{
    Note(0, OpenHat);
    Note(Q(), OpenHat);
    Note(Q(), Kick);
    Load();
    Grid.MarkKey(OpenHat);
    // Marking goes by key: the kick on the same tick as the second open hat is not counted.
    EXPECT_EQ(Grid.Marks().Count(), 2);
    EXPECT_EQ(Host.SelectionChanges, 1);
    Grid.MarkKey(OpenHat);
    EXPECT_EQ(Grid.Marks().Count(), 0);
    // Takes a song position, hence the part start, while Note() places notes relative to the part.
    // The open hat on the same tick stays unmarked.
    Grid.SelectDrumNoteAt(Part().PartStart + Q(), Kick);
    EXPECT_EQ(Grid.Marks().Count(), 1);
    Grid.ClearMarks();
    EXPECT_FALSE(Grid.Marks().HasMarks());
}

TEST_P(DrumGrid, QuantiseMovesMarkedNotesToTheGridWithA64thLength)
{
    const int32_t s = Q() / 2;
    Note(s + 3, Snare, Q() / 4);
    Note(3 * s - 2, Snare);
    Note(2 * Q() + 1, Kick);
    Load();
    Grid.MarkAllNotes();
    Grid.QuantiseDrumMarked(true);
    ASSERT_EQ(Host.Edits.size(), 1u);
    EXPECT_EQ(Host.Edits[0].What, "replace");
    EXPECT_EQ(Host.Edits[0].Kind, EditKindDrumGrid);
    // Quantising goes to the nearest column, unlike SnapToGridColumn. At 96 a quarter 51 becomes
    // 48 and 142 becomes 144, and the first note's length shrinks from 24 ticks to 6.
    EXPECT_EQ(NotesOfKey(Snare), (TSpans{{s, s + S64()}, {3 * s, 3 * s + S64()}}));
    EXPECT_EQ(NotesOfKey(Kick), (TSpans{{2 * Q(), 2 * Q() + S64()}}));
    EXPECT_EQ(Grid.Marks().Count(), 3); // marked again after the replace

    // Swing snaps to eighth triplets.
    Grid.QuantiseDrumMarked(false);
    // At 96 a quarter the snare at 48 lies halfway between the triplet steps 32 and 64, so the
    // check accepts either and asks only for a multiple.
    for (const auto &[on, off] : NotesOfKey(Snare))
        EXPECT_EQ(on % TickerResolution().EighthTriplet, 0) << on;
}

TEST_P(DrumGrid, QuantisingTwoNotesOntoOneCellKeepsTheSecondInPlace)
{
    const int32_t s = Q() / 2;
    // At 96 a quarter the notes are 49..55 and 56..62, and 48 is the nearest column for both. The
    // first takes 48..54, and the second keeps its old place and length instead of being stacked
    // on it or lost.
    Note(s + 1, Snare);
    Note(s + 2 + S64(), Snare);
    Load();
    Grid.MarkAllNotes();
    Grid.QuantiseDrumMarked(true);
    EXPECT_EQ(NotesOfKey(Snare), (TSpans{{s, s + S64()}, {s + 2 + S64(), s + 2 + 2 * S64()}}));
}

TEST_P(DrumGrid, ResolutionToolsKeepEightPixelsAStep)
{
    Load();
    const TTickerResolution &r = TickerResolution();
    struct Case {
        int Tool;
        int32_t Step;
    };
    // Tool 9 stands for a number outside the known tools, which falls back to eighths. The zoom is
    // ticks per pixel and need not be whole: a thirty-second at 96 a quarter is 12 ticks, so 1.5.
    for (const Case c : {Case{1, r.Eighth}, Case{2, r.EighthTriplet}, Case{3, r.Sixteenth}, Case{4, r.SixteenthTriplet},
                         Case{5, r.ThirtySecond}, Case{6, r.ThirtySecondTriplet}, Case{9, r.Eighth}}) {
        const double zoom = Grid.SetDrumResolution(c.Tool);
        EXPECT_EQ(Grid.GetStartQuantum(), c.Step) << c.Tool;
        EXPECT_EQ(Grid.GetLengthQuantum(), r.SixtyFourth) << c.Tool;
        EXPECT_DOUBLE_EQ(c.Step / zoom, 8.0) << c.Tool;
        EXPECT_EQ(Grid.GridStep(), c.Step) << c.Tool;
    }
}

TEST_P(DrumGrid, PaintShowsOnGridBlackOffGridGreenMarkedRedOthersSilver)
{
    Note(0, Kick);
    Note(Q() + Q() / 8, Snare); // between grid columns
    Note(2 * Q(), ClosedHat);
    Note(3 * Q(), Crash, 0, OtherTrackNr);
    B.Song().SelectedParts->Add(std::make_unique<TSelListObject>(TrackNr, &Part()));
    B.Song().SelectedParts->Add(std::make_unique<TSelListObject>(OtherTrackNr, &Part(OtherTrackNr)));
    Load();
    Grid.SetShowOtherParts(true);
    Grid.SetBlackKeyColour(4);
    // This note is also on the grid, so its red below shows that a mark wins over the on-grid
    // black.
    Grid.SelectDrumNoteAt(Part().PartStart + 2 * Q(), ClosedHat);
    QImage image(Grid.size(), QImage::Format_RGB32);
    Grid.render(&image);
    image.save(QString("/tmp/drumgrid_%1.png").arg(Q()));
    // The inside of a symbol: one pixel left of its centre, row top + 3 + 4.
    auto inside = [&](int32_t tick, int key) {
        // Reads the image by reference, so after the second render the same call sees the new
        // picture.
        return image.pixelColor(X(tick) + TDrumGrid::SymbolDx - 1, Grid.RowOfKey(key) * 14 + TDrumGrid::SymbolDy + 4);
    };
    EXPECT_EQ(inside(0, Kick), TDrumGrid::OnGridColour);
    EXPECT_EQ(inside(Q() + Q() / 8, Snare), TDrumGrid::OffGridColour);
    EXPECT_EQ(inside(2 * Q(), ClosedHat), TDrumGrid::MarkColour);
    EXPECT_EQ(inside(3 * Q(), Crash), TDrumGrid::OtherPartColour);
    // Row lines along each row's top; beat lines black over the height.
    EXPECT_EQ(image.pixelColor(X(Q() / 2) + 3, 14), TDrumGrid::RowLineColour);
    // The remaining samples keep clear of the symbols: y 20 is inside row 1, and three pixels past
    // a column avoids its vertical line.
    EXPECT_EQ(image.pixelColor(X(Q()), 20), QColor(Qt::black));
    // Odd rows white, even rows the chosen colour (blue's ground here).
    EXPECT_EQ(image.pixelColor(X(4 * Q()) + 3, 14 + 7), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(X(4 * Q()) + 3, 7), TDrumGrid::RowColour(4));

    Grid.SetShowOtherParts(false);
    Grid.render(&image);
    EXPECT_NE(inside(3 * Q(), Crash), TDrumGrid::OtherPartColour);
}

TEST_P(DrumGrid, WithoutAResolvableKitTheRowsAreKeysAndNothingIsShownOrHeard)
{
    Note(Q(), 2);
    for (const char *family : {"Nowhere", "Empty Kit"}) {
        // Set before Load(), because the kit is looked up from the track's instrument when the
        // part is loaded.
        B.Song().Track(TrackNr)->Instrument = std::make_unique<TInstrDef>("Drum Box", family, "Kick");
        Load();
        EXPECT_EQ(Grid.KeyOfRow(2), 2) << family;
        // Without a map the two lookups are not inverse: row 2 gives key 2, but key 2 gives no
        // row. Y() is therefore no use here and the pixel rows are written out.
        EXPECT_EQ(Grid.RowOfKey(2), -1) << family;
        QImage image(Grid.size(), QImage::Format_RGB32);
        Grid.render(&image);
        EXPECT_NE(image.pixelColor(X(Q()) + TDrumGrid::SymbolDx - 1, 2 * 14 + 7), TDrumGrid::OnGridColour) << family;
    }
    B.Song().Track(TrackNr)->Instrument = std::make_unique<TInstrDef>("No Such Box", "Kit", "Kick");
    Load();
    EXPECT_EQ(Grid.GetOutDevice(), nullptr);
    Grid.Click(X(2 * Q()) + 2, 2 * 14 + 5); // row 2 stands for key 2
    // The note from the start plus the clicked one. With no kit at all a row does take notes,
    // unlike the rows below a kit that was found.
    EXPECT_EQ(NotesOfKey(2).size(), 2u);
    EXPECT_TRUE(Output.Calls.empty());
}

// The preview through the engine: the note-on is followed by its note-off
// 200 ms later, so no drum sound is left hanging.
TEST_P(DrumGrid, ThePreviewEndsItselfThroughTheEngine)
{
    // The rig is declared before the output that refers to its engine, so the output is destroyed
    // first.
    TEngineRig rig(1, 0);
    TEngineTrackOutput engineOutput(*rig.Engine, *DeviceLibrary());
    SetTrackOutput(&engineOutput);
    Load();
    Grid.Click(X(Q()) + 2, Y(Snare));
    // The preview lasts 200 ms, so the stops at 150 and 250 lie on either side of its end: the
    // note-on belongs to the first batch and the note-off to the second.
    rig.RunTo(150 * Ms);
    rig.Sync();
    auto sent = rig.Ports->TakeSent();
    auto noteOn = std::find_if(sent.begin(), sent.end(), [](const TLoopbackSent &s) {
        // The mask drops the channel from the status byte. The velocity must be above zero, since
        // a MIDI note-on with velocity 0 means note-off, which the second search accepts as an
        // ending.
        return s.Bytes.size() == 3 && (s.Bytes[0] & 0xF0) == 0x90 && s.Bytes[1] == Snare && s.Bytes[2] > 0;
    });
    EXPECT_NE(noteOn, sent.end());
    rig.RunTo(250 * Ms);
    rig.Sync();
    sent = rig.Ports->TakeSent();
    const bool ended = std::any_of(sent.begin(), sent.end(), [](const TLoopbackSent &s) {
        return s.Bytes.size() == 3 && s.Bytes[1] == Snare &&
               ((s.Bytes[0] & 0xF0) == 0x80 || ((s.Bytes[0] & 0xF0) == 0x90 && s.Bytes[2] == 0));
    });
    EXPECT_TRUE(ended);
    // Puts the recording output back before the local one goes out of scope, or the global pointer
    // would dangle. The checks above are EXPECTs for that reason as well: an ASSERT that fails
    // returns at once and would skip this line.
    SetTrackOutput(&Output);
}

// At both resolutions every step used here, down to the thirty-second triplet (8 and 40 ticks), is
// a whole number of ticks.
INSTANTIATE_TEST_SUITE_P(Resolutions, DrumGrid, ::testing::Values(uint16_t(96), uint16_t(480)));

} // namespace

} // namespace drum_grid_test
