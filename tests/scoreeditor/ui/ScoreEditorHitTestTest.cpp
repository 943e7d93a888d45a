// Hit testing and the grab of the score editing base on the page view: the
// object search, Ctrl marking, the grab with its offsets and thresholds,
// the rubber band, the cursor table and the copy switch of Ctrl.

#include "HitRig.h"

#include "actions/UndoAppliers.h"
#include "actions/UndoCycle.h"
#include "scoreeditor/NoteCommands.h"
#include "scoreeditor/ui/ScoreStepTexts.h"
#include "scorelayout/TNoteItem.h"
#include "song/TAttributeList.h"
#include "song/TGraficCollection.h"
#include "song/TMainAttribut.h"
#include "song/TUndoContainer.h"

#include <cmath>

namespace score_editor_hit_test_test {

using namespace hitrig;

// Checks the whole edit record after one plain click: what the search found, where it lies in the
// song, and the mark it leaves on the drawn item. The order matters, because LocateStaffAt settles
// the staff under the pointer before SelectAt searches from there.
TEST(ScoreEditorHitTest, ClickOnANoteMarksItWithItsTrackPartAndNoteOn)
{
    THitRig rig;
    const TSpot spot = Spot(rig, 0, 0, 1, ssm_Noten);
    ASSERT_TRUE(spot.Line);
    // The mouse path: the staff under the pointer first, then the search.
    ASSERT_EQ(rig.View.LocateStaffAt(spot.At.x(), spot.At.y(), true, false, 0, nullptr), 1);
    EXPECT_EQ(rig.View.SelectAt(spot.At.x(), spot.At.y(), Qt::NoModifier, ssm_None), ssm_Noten);
    const TSymbolMsgInfos &r = rig.View.EditRecord();
    EXPECT_EQ(r.Track, 2);
    EXPECT_EQ(r.PartIndex, 0);
    EXPECT_EQ(r.PageLine, 0);
    ASSERT_NE(r.EventList, nullptr);
    // Compares addresses, not contents: the record has to point at the note list the part itself
    // owns, so that a later command edits the song and not a copy.
    EXPECT_EQ(r.EventList, rig.Song().Track(2)->PartAtBar(2)->Notes.get());
    // Quarter notes on the beats: the note-on is where the note is drawn.
    EXPECT_EQ(r.Tick, r.ItemTick);
    // A quarter is 96 ticks here, so a note on a beat has a note-on divisible by 96.
    EXPECT_EQ(r.Tick % 96, 0);
    EXPECT_EQ(r.Length, 96);
    EXPECT_EQ(r.Velocity, 100);
    ASSERT_EQ(rig.View.MarkedObjects().Count(), 1);
    EXPECT_EQ(rig.View.MarkedObjects().Items(0)->Kind, mkNote);
    ASSERT_TRUE(r.Note.Get());
    EXPECT_EQ(r.Note.Get()->Marked, 1);
    EXPECT_EQ(rig.View.ScreenWorkMode(), swm_SelectMode);
}

// The note a click marked is found again by its note-on where the view drew
// it; the layout's staves hold no drawn bars of their own in a view.
TEST(ScoreEditorHitTest, TheDrawnNoteIsFoundByItsNoteOnInWhatTheViewDrew)
{
    THitRig rig;
    const TSpot spot = Spot(rig, 0, 0, 1, ssm_Noten);
    ASSERT_TRUE(spot.Line);
    ASSERT_EQ(rig.View.LocateStaffAt(spot.At.x(), spot.At.y(), true, false, 0, nullptr), 1);
    ASSERT_EQ(rig.View.SelectAt(spot.At.x(), spot.At.y(), Qt::NoModifier, ssm_None), ssm_Noten);
    const TSymbolMsgInfos &r = rig.View.EditRecord();
    TNoteItem *item = r.Note.Get();
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->Event, nullptr);
    const TMidiMsg &on = *item->Event;
    // The search must return the very item the click marked, which needs the key, the note-on and
    // the drawn tick to agree. The next two checks spoil one of these at a time.
    EXPECT_EQ(rig.View.FindDrawnObjectAtTick(r.Track, -1, on, r.Tick, r.ItemTick), item);
    // One tick beside the drawn position already finds nothing: the drawn tick is matched exactly,
    // with no tolerance.
    EXPECT_EQ(rig.View.FindDrawnObjectAtTick(r.Track, -1, on, r.Tick, r.ItemTick + 1), nullptr);
    // The same message one semitone higher, so that the key is the sole difference from the search
    // that succeeded.
    const TMidiMsg other(on.Status, uint8_t(on.Data1 + 1), on.Data2);
    EXPECT_EQ(rig.View.FindDrawnObjectAtTick(r.Track, -1, other, r.Tick, r.ItemTick), nullptr);
    EXPECT_EQ(rig.View.Core()->ScoreData()->FindDrawnObjectAtTick(r.Track, -1, on, r.Tick, r.ItemTick), nullptr)
        << "the staves' own voices are empty in a view";
}

// A note played a 64th after the half beat is drawn at the half beat: the
// click on its head marks the note itself, with its own note-on and length,
// so that the palettes' commands find it, one after the other.
TEST(ScoreEditorHitTest, ALateNoteDrawnBeforeItsNoteOnIsMarkedWithItsOwnNoteOn)
{
    constexpr uint8_t LateKey = 72;
    constexpr int32_t LateLength = 30;
    // Filled by the callback below while the song is built, so its value is usable once the rig
    // exists. With 96 ticks a quarter the note begins 48 + 6 = 54 ticks into bar 3.
    int32_t late = 0;
    THitRig rig([&](TSongBuilder &b) {
        late = b.BarTick(3) + b.Quarter() / 2 + b.Quarter() / 16;
        b.Note(late, LateLength, LateKey);
    });
    TPageLineObject &line = rig.Line(0);
    // Scans bar 3 of each staff in steps of two units, 100 units beyond the staff at top and
    // bottom, because a head may lie outside the staff lines. A hit fills the edit record, so the
    // key is read right after the hit test reports a note; the first match ends all three loops.
    std::optional<TSpot> spot;
    for (int s = 0; s < line.Staves.Count() && !spot; ++s) {
        TPageLineTrackObject &staff = *line.Staves[s];
        // Bar index 2 is the third bar of the line. Its rectangle counts x from the line's start,
        // hence line.Left is added in the scan.
        TBarInfoObject &bar = *line.BarInfos->Items(2);
        TPart *part = rig.Song().Track(staff.Track)->PartAtBar(bar.BarNumber);
        for (int32_t y = staff.StaffTop - 100; y < staff.StaffBottom + 100 && !spot; y += 2)
            for (int32_t x = line.Left + bar.BarRect.Left; x < line.Left + bar.BarRect.Right && !spot; x += 2)
                if (rig.View.HitTestStaffAt(line, 0, bar, staff, part, x, y) == ssm_Noten &&
                    rig.View.EditRecord().Key == LateKey)
                    spot = TSpot{&line, &staff, &bar, {x, y}};
    }
    ASSERT_TRUE(spot.has_value()) << "the late note's head is not drawn";
    ASSERT_EQ(ClickAt(rig, *spot), ssm_Noten);
    const TSymbolMsgInfos &r = rig.View.EditRecord();
    const TNoteItem *item = r.Note.Get();
    ASSERT_NE(item, nullptr);
    // Guards the premise: if the notation drew the note at its own note-on, the checks below could
    // not tell the two ticks apart.
    ASSERT_LT(item->Tick, late) << "drawn before it sounds";
    // The record carries both positions: Tick is the note-on in the song, ItemTick the place where
    // the notation draws it. Commands need the first, the search among drawn items the second.
    EXPECT_EQ(r.Tick, late);
    EXPECT_EQ(r.ItemTick, item->Tick);
    EXPECT_EQ(r.Length, LateLength);
    EXPECT_EQ(r.Velocity, 100);

    TPart &part = *rig.Song().Track(r.Track)->PartAtBar(3);
    rig.View.ApplyNoteCommand(ncArticulation, 5);
    int32_t on = 0, off = 0;
    TMidiMsg *note = nullptr;
    // Notes are stored relative to their part, so the song tick is reduced by PartStart before the
    // lookup. The return value 1 means that the note was found.
    ASSERT_EQ(part.Notes->FindNoteStartingAt(late - part.PartStart, LateKey, on, &note, off, nullptr), 1);
    // A note without attributes has a null list, so this is tested before the articulation is
    // looked up.
    const auto *artik = note->Attributes ? note->Attributes->FindArticulationAttribute(0) : nullptr;
    ASSERT_NE(artik, nullptr) << "the palette's command reached the note";
    EXPECT_EQ(artik->Artik, 5);
    // The relaid notation's item is found again for the mark, so that the
    // next command reaches the note too.
    const auto marks = rig.View.MarkedObjects().CollectObjectsOfKind(mkNote);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_NE(marks.front()->GetInfo()->Note.Get(), nullptr);
    rig.View.ApplyNoteCommand(ncArticulation, 2);
    // Looks the note up afresh instead of using the earlier pointer, so the check does not depend
    // on the event staying at the same address through the second command.
    ASSERT_EQ(part.Notes->FindNoteStartingAt(late - part.PartStart, LateKey, on, &note, off, nullptr), 1);
    EXPECT_EQ(note->Attributes->FindArticulationAttribute(0)->Artik, 2);
}

// Runs one sequence of clicks in which each step builds on the marks left before: mark, add with
// Ctrl, remove with Ctrl, grab, then mark another. The same plain click marks an unmarked note but
// grabs a marked one.
TEST(ScoreEditorHitTest, CtrlTogglesMarksAndAPlainClickGrabsAMarkedObject)
{
    THitRig rig;
    const TSpot first = Spot(rig, 0, 0, 1, ssm_Noten);
    const TSpot second = Spot(rig, 0, 1, 2, ssm_Noten);
    TMarkedList &marks = rig.View.MarkedObjects();

    ClickAt(rig, first);
    ClickAt(rig, second, Qt::ControlModifier);
    EXPECT_EQ(marks.Count(), 2);
    ClickAt(rig, second, Qt::ControlModifier);
    EXPECT_EQ(marks.Count(), 1) << "Ctrl on a marked object takes its mark away";

    // A plain click on the marked note grabs it for a move.
    EXPECT_EQ(ClickAt(rig, first), ssm_Noten);
    // The first note is still marked from the start of the test, so this click goes into move
    // mode. Drag kind 29 stands for a move; a copy has 30.
    EXPECT_EQ(rig.View.ScreenWorkMode(), swm_MoveMode);
    EXPECT_EQ(rig.View.DragKind(), 29);
    EXPECT_TRUE(rig.View.DragPending());
    EXPECT_TRUE(rig.View.DropValid());
    EXPECT_EQ(marks.Count(), 1);
    // Ends the drag without moving anything, so that the next click is again an ordinary
    // selection.
    rig.View.EndDrag();
    EXPECT_EQ(rig.View.ScreenWorkMode(), swm_SelectMode);

    // A plain click on another object marks that one alone.
    ClickAt(rig, second);
    ASSERT_EQ(marks.Count(), 1);
    // The second spot lies on staff index 1, which shows track 3, so this tells the new mark from
    // the old one on track 2.
    EXPECT_EQ(marks.Items(0)->GetInfo()->Track, 3);
}

// A click that hits no object falls back to selecting bars. StaffMode decides whether that means
// the bars of one staff or of the whole system, and Ctrl decides whether existing marks survive.
TEST(ScoreEditorHitTest, EmptyPaperUnmarksAndStartsABarSelectionOfTheKindUsedLast)
{
    THitRig rig;
    const TSpot note = Spot(rig, 0, 0, 1, ssm_Noten);
    // Keeps the line, staff and bar of the note and moves just the point: two units inside the
    // bar's left edge and two above the staff's bottom, away from the note heads.
    TSpot empty = note;
    empty.At = {note.Line->Left + note.Bar->BarRect.Left + 2, note.Staff->StaffBottom - 2};
    struct TCase {
        uint8_t StaffMode;
        Qt::KeyboardModifiers Mods;
        TSubSelectMode Result;
        int MarksLeft;
    } cases[] = {
        {TSelectedBarList::StaffModeOn, Qt::NoModifier, ssm_Bars, 0},
        {TSelectedBarList::SystemMode, Qt::NoModifier, ssm_SystemBars, 0},
        {TSelectedBarList::StaffModeOn, Qt::ControlModifier, ssm_Bars, 1},
    };
    for (const TCase &c : cases) {
        ClickAt(rig, note);
        ASSERT_EQ(rig.View.MarkedObjects().Count(), 1);
        // Has to be set before the click on empty paper, whose result depends on it.
        rig.View.SelectedBars().StaffMode = c.StaffMode;
        EXPECT_EQ(ClickAt(rig, empty, c.Mods), c.Result);
        EXPECT_EQ(rig.View.MarkedObjects().Count(), c.MarksLeft);
        // The Ctrl case leaves its mark standing. It is cleared here so that the zero count at the
        // end shows that the call there marked nothing.
        rig.View.UnmarkAll(false);
    }
    // The double-click toggle of the bar selection kind skips the search.
    rig.View.SetCurrent(note.Line, note.Staff, note.Bar);
    // The point lies on a note, yet asking for a given mode returns that mode and marks nothing.
    // With ssm_None the same point would be searched and the note marked.
    EXPECT_EQ(rig.View.SelectAt(note.At.x(), note.At.y(), Qt::NoModifier, ssm_SystemBars), ssm_SystemBars);
    EXPECT_EQ(rig.View.MarkedObjects().Count(), 0);
}

// Sets the current line, staff and bar away from the object on purpose, so a hit proves that the
// search went beyond its starting place, within the line as well as to the line before and after.
TEST(ScoreEditorHitTest, TheSearchGoesOnToOtherBarsAndNeighbouringLines)
{
    THitRig rig({}, 24);
    ASSERT_GE(rig.Page().Lines->Count(), 2);
    const TSpot laterBar = Spot(rig, 0, 0, 2, ssm_Noten);
    const TSpot nextLine = Spot(rig, 1, 1, 0, ssm_Noten);
    struct TCase {
        const char *Name;
        TSpot Object;
        int CurrentLine, CurrentStaff, CurrentBar;
        int Track, PageLine;
    } cases[] = {
        {"a later bar of the staff", laterBar, 0, 0, 0, 2, 0},
        {"the line after", nextLine, 0, 0, 0, 3, 1},
        {"the line before", laterBar, 1, 1, 0, 2, 0},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TPageLineObject &line = rig.Line(c.CurrentLine);
        rig.View.SetCurrent(&line, line.Staves[c.CurrentStaff], line.BarInfos->Items(c.CurrentBar));
        EXPECT_EQ(rig.View.SelectAt(c.Object.At.x(), c.Object.At.y(), Qt::NoModifier, ssm_None), ssm_Noten);
        EXPECT_EQ(rig.View.EditRecord().Track, c.Track);
        EXPECT_EQ(rig.View.EditRecord().PageLine, c.PageLine);
        // The third case uses the same note as the first. Left marked, it would be grabbed by the
        // plain click instead of being marked anew.
        rig.View.UnmarkAll(false);
    }
}

// Part symbols and global symbols run through the same steps but end in different sub modes and
// mark kinds. A bar is selected first to show that marking a symbol gives up the bar selection.
TEST(ScoreEditorHitTest, SymbolsAreMarkedByKindAndTellTheirCode)
{
    constexpr uint8_t Forte = 142, Segno = 130;
    THitRig rig([](TSongBuilder &b) {
        // Half a quarter after the start of bar 2, so the symbol stands between two beats.
        b.PartSymbol(b.BarTick(2) + 48, Forte, 120);
        b.GlobalSymbol(b.BarTick(3), Segno);
    });
    struct TCase {
        int Bar;
        TSubSelectMode Mode;
        uint8_t Kind, Code;
        bool ClearsBars;
    } cases[] = {
        {1, ssm_Symbol, mkSymbol, Forte, true},
        {2, ssm_GlobalSymbol, mkGlobalSymbol, Segno, true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(int(c.Mode));
        // The part symbol lies on the last staff (the builder's current track).
        const TSpot spot = Spot(rig, 0, c.Mode == ssm_Symbol ? 1 : 0, c.Bar, c.Mode);
        rig.View.SetCurrent(spot.Line, spot.Staff, spot.Bar);
        rig.View.SelectBarAtCursor();
        rig.View.DrawSelectedBars();
        // Makes sure there is a selection to lose; otherwise the check for cleared bars would pass
        // without proving anything.
        ASSERT_EQ(rig.View.SelectedBars().GetCount(), 1);
        EXPECT_EQ(ClickAt(rig, spot), c.Mode);
        EXPECT_EQ(rig.View.ScreenGraficSymbol(), c.Code);
        ASSERT_EQ(rig.View.MarkedObjects().Count(), 1);
        EXPECT_EQ(rig.View.MarkedObjects().Items(0)->Kind, c.Kind);
        EXPECT_EQ(rig.View.SelectedBars().GetCount() == 0, c.ClearsBars);
        // Ctrl on it again takes the mark away.
        ClickAt(rig, spot, Qt::ControlModifier);
        EXPECT_EQ(rig.View.MarkedObjects().Count(), 0);
    }
}

// The first click marks the symbol and the second grabs it. The box is read in between, since it
// comes from the marked object and must be the one valid at the press.
TEST(ScoreEditorHitTest, GrabbedSymbolKeepsItsOffsetFromThePress)
{
    THitRig rig([](TSongBuilder &b) { b.PartSymbol(b.BarTick(2) + 48, 142, 120); });
    const TSpot spot = Spot(rig, 0, 1, 1, ssm_Symbol);
    ClickAt(rig, spot);
    TMarkEdges box;
    ASSERT_TRUE(rig.View.MarkedObjects().Items(0)->GetBounds(box));
    ClickAt(rig, spot);
    EXPECT_EQ(rig.View.ScreenWorkMode(), swm_MoveMode);
    // The offset runs from the press to the lower left corner of the box. A press 10 units right
    // of the left edge and 4 above the bottom gives (-10, 4), which keeps the symbol from jumping
    // to the pointer.
    EXPECT_EQ(rig.View.GrabOffset(), QPoint(box.Left - spot.At.x(), box.Bottom - spot.At.y()));
}

// A drag begins once the pointer is 16 units from the press along one axis, in either direction.
// The axes are judged separately: 15 by 15 does not start one, although its diagonal is about 21
// units.
TEST(ScoreEditorHitTest, DragsStartPastTheirThresholds)
{
    THitRig rig;
    const TSpot note = Spot(rig, 0, 0, 1, ssm_Noten);
    struct TCase {
        uint8_t CopyKeys; // 0 move, 1 with Ctrl held
        int Dx, Dy;
        bool Started;
    } cases[] = {
        {0, 15, 0, false}, {0, 16, 0, true},   {0, 0, -15, false},
        {0, 0, -16, true}, {1, 15, 15, false}, {1, -16, 3, true},
    };
    for (const TCase &c : cases) {
        ClickAt(rig, note);
        ClickAt(rig, note); // grabs the marked note
        ASSERT_EQ(rig.View.DragKind(), 29);
        // Pressed after the grab, Ctrl turns the move into a copy, so the same distances are tried
        // for both kinds of drag.
        if (c.CopyKeys)
            rig.View.KeyDownInView(Qt::Key_Control, Qt::ControlModifier);
        EXPECT_EQ(rig.View.DragThresholdPassed(note.At.x() + c.Dx, note.At.y() + c.Dy), c.Started)
            << c.Dx << "," << c.Dy;
        rig.View.EndDrag();
        // Without this the note would stay marked, and the first click of the next round would
        // already grab it.
        rig.View.UnmarkAll(false);
    }
}

// Follows the drag kind and the cursor together through key events: 29 with cursor 1 is a move, 30
// with cursor 2 a copy. The two clicks mark the note and then grab it.
TEST(ScoreEditorHitTest, CtrlSwitchesAMoveToACopyAndBack)
{
    THitRig rig;
    const TSpot note = Spot(rig, 0, 0, 1, ssm_Noten);
    ClickAt(rig, note);
    ClickAt(rig, note);
    TScorePageView &v = rig.View;
    v.KeyDownInView(Qt::Key_Control, Qt::ControlModifier);
    EXPECT_EQ(v.DragKind(), 30);
    EXPECT_EQ(v.CursorId(), 2);
    v.KeyDownInView(Qt::Key_Control, Qt::ControlModifier);
    EXPECT_EQ(v.DragKind(), 30) << "a copy stays a copy";
    // The key released is Shift while the modifiers still hold Ctrl, so the copy must go on.
    v.KeyUpInView(Qt::Key_Shift, Qt::ControlModifier);
    EXPECT_EQ(v.DragKind(), 30) << "Ctrl still held";
    v.KeyUpInView(Qt::Key_Control, Qt::NoModifier);
    EXPECT_EQ(v.DragKind(), 29);
    EXPECT_EQ(v.CursorId(), 1);
    v.EndDrag();
    // Outside a drag Ctrl changes nothing.
    v.KeyDownInView(Qt::Key_Control, Qt::ControlModifier);
    // EndDrag has set the kind to 0, and Ctrl must not turn that into a copy.
    EXPECT_EQ(v.DragKind(), 0);
}

// Walks through one band from press to release. A distance of 3 on both axes is still a click; 4
// on one axis starts the band.
TEST(ScoreEditorHitTest, RubberBandStartsPastThreeUnitsAndGivesTheModeBack)
{
    THitRig rig;
    TScorePageView &v = rig.View;
    v.SetPressPoint(1000, 2000);
    EXPECT_FALSE(v.CheckFrameStart(false, 1010, 2000)) << "button up";
    EXPECT_FALSE(v.CheckFrameStart(true, 1003, 1997));
    EXPECT_TRUE(v.CheckFrameStart(true, 1000, 2004));
    EXPECT_EQ(v.ScreenWorkMode(), swm_FrameMode);
    // The view is already in frame mode, so even a distance of 100 does not start a second band.
    EXPECT_FALSE(v.CheckFrameStart(true, 1100, 2100)) << "one band at a time";
    v.DragFrame(900, 2300);
    EXPECT_EQ(v.CursorId(), 11);
    EXPECT_FALSE(v.XorBoxRect().isNull());
    // The pointer went left and down from the press at (1000, 2000) to (900, 2300). The result is
    // put in order, left before right and top before bottom, whichever way the mouse went.
    EXPECT_EQ(v.EndFrame(), QRect(QPoint(900, 2000), QPoint(1000, 2300)));
    EXPECT_EQ(v.ScreenWorkMode(), swm_SelectMode);
    EXPECT_TRUE(v.XorBoxRect().isNull()) << "the band is taken away";
}

// The rows run on one view and build on each other: the select rows rely on the mode set by the
// first, and the last expects the 7 left by the delete row, because margin mode leaves the cursor
// alone. Moving a row changes what it tests.
TEST(ScoreEditorHitTest, CursorFollowsTheState)
{
    THitRig rig;
    TScorePageView &v = rig.View;
    struct TCase {
        const char *Name;
        std::function<void()> Set;
        bool ButtonDown;
        int Cursor;
    } cases[] = {
        {"select, top-left handle",
         [&] {
             v.SetWorkMode(swm_SelectMode);
             v.SetSubSelectMode(ssm_GHotSpot_lt);
         },
         false, -8},
        {"select, bottom-right handle", [&] { v.SetSubSelectMode(ssm_GHotSpot_lb); }, false, -8},
        {"select, top-right handle", [&] { v.SetSubSelectMode(ssm_GHotSpot_rt); }, false, -6},
        {"select, left middle", [&] { v.SetSubSelectMode(ssm_GHotSpot_lm); }, false, -9},
        {"select, bottom middle", [&] { v.SetSubSelectMode(ssm_GHotSpot_bm); }, false, -7},
        {"select, slur point", [&] { v.SetSubSelectMode(ssm_Bow2HotSpot1); }, false, -22},
        {"select, note", [&] { v.SetSubSelectMode(ssm_Noten); }, false, -2},
        {"insert, notes", [&] { v.SetNoteValue(8, false); }, false, -3},
        {"insert, symbol", [&] { v.SelectDynamicsTool(3); }, true, -3},
        {"step", [&] { v.SetWorkMode(swm_StepMode); }, false, 8},
        {"delete", [&] { v.SetWorkMode(swm_DeleteMode); }, false, 7},
        {"margins keep theirs", [&] { v.SetMarginMode(smm_GlobalMargin, true); }, false, 7},
    };
    for (const TCase &c : cases) {
        c.Set();
        EXPECT_EQ(v.UpdateCursor(c.ButtonDown), c.Cursor) << c.Name;
    }
}

// The tolerance is fixed in screen pixels and so grows in page units as the zoom shrinks: 6 /
// zoom, rounded, plus 1. At zoom 1 that is 7 units, at zoom 0.5 it is 13.
TEST(ScoreEditorHitTest, HandlesAreHitWithinSixPixelsOfTheZoom)
{
    THitRig rig;
    TScorePageView &v = rig.View;
    for (int index = 0; index <= std::min(3, v.MaxZoomIndex()); ++index) {
        // One of the two loops does nothing, depending on which side of the wanted step the zoom
        // stands.
        while (v.ZoomStep() > index)
            v.ZoomOut();
        while (v.ZoomStep() < index)
            v.ZoomIn();
        EXPECT_EQ(v.HandleTolerance(), int(std::nearbyint(6 / v.Zoom())) + 1) << "zoom index " << index;
    }
    // A marked symbol's frame offers its handle: a press there grabs it.
    THitRig symbols([](TSongBuilder &b) { b.PartSymbol(b.BarTick(2), 161, 120, 192); });
    const TSpot wedge = Spot(symbols, 0, 1, 1, ssm_Symbol);
    ClickAt(symbols, wedge);
    TMarkedList &marks = symbols.View.MarkedObjects();
    // The frame's edges are used below, so the frame has to be active first.
    ASSERT_TRUE(marks.BoundsActive);
    const int32_t midY = (marks.BoundsTop + marks.BoundsBottom) / 2;
    // One unit outside the right edge at half the height is within the tolerance of the right
    // middle handle. The drag kind then takes the value of that handle's mode.
    EXPECT_EQ(symbols.View.GrabHandleAt(marks.BoundsRight + 1, midY), ssm_GHotSpot_rm);
    EXPECT_EQ(symbols.View.ScreenWorkMode(), swm_MoveMode);
    EXPECT_EQ(symbols.View.DragKind(), ssm_GHotSpot_rm);
    EXPECT_EQ(symbols.View.UpdateCursor(true), -9);
}

// Marks a note from its part, key and tick, with no pointer involved. The tick passed in is
// relative to the part, while the record of the mark holds the tick in the song.
TEST(ScoreEditorHitTest, MarkNoteAtMarksTheNoteJustInserted)
{
    THitRig rig;
    TPart &part = *rig.Song().Track(3)->PartAtBar(3);
    const int32_t tick = rig.Rig.Build.BarTick(3) + 96 - part.PartStart;
    // Bar 3 has no key 40 on that beat, so the call fails and, as the count below shows, leaves no
    // mark behind.
    EXPECT_FALSE(rig.View.MarkNoteAt(3, part, 40, 96, tick)) << "no such note";
    // The second beat of the staff of track 3 holds key 63.
    ASSERT_TRUE(rig.View.MarkNoteAt(3, part, 63, 96, tick));
    ASSERT_EQ(rig.View.MarkedObjects().Count(), 1);
    const TSymbolMsgInfos *info = rig.View.MarkedObjects().Items(0)->GetInfo();
    EXPECT_EQ(info->Tick, rig.Rig.Build.BarTick(3) + 96);
    EXPECT_EQ(info->Velocity, 100);
    ASSERT_TRUE(info->Note.Get());
    EXPECT_EQ(info->Note.Get()->Marked, 1);
}

// The answer follows the sub mode alone while the current bar stays put: one staff for ssm_Bars,
// both staves of the system for ssm_SystemBars, none for notes. An index past the count yields -1
// instead of a track.
TEST(ScoreEditorHitTest, BarSelectionQueriesForTheWindow)
{
    THitRig rig;
    TScorePageView &v = rig.View;
    TPageLineObject &line = rig.Line(0);
    v.SetCurrent(&line, line.Staves[1], line.BarInfos->Items(1));
    v.SetSubSelectMode(ssm_Bars);
    EXPECT_EQ(v.SelectedStaffCount(), 1);
    EXPECT_EQ(v.SelectedStaffTrack(0), 3);
    EXPECT_EQ(v.SelectedStaffTrack(1), -1);
    v.SetSubSelectMode(ssm_SystemBars);
    EXPECT_EQ(v.SelectedStaffCount(), 2);
    EXPECT_EQ(v.SelectedStaffTrack(0), 2);
    EXPECT_EQ(v.SelectedStaffTrack(1), 3);
    v.SetSubSelectMode(ssm_Noten);
    EXPECT_EQ(v.SelectedStaffCount(), 0);
    EXPECT_EQ(v.SelectedStaffTrack(0), -1);
    // Being current does not make a bar selected, so the range is empty and its first bar is -1.
    EXPECT_EQ(v.GetSelectedBarRange().First, -1);
}

// The three values passed in are those from before the change. For an existing symbol they go into
// the record; for a new one the record keeps zeros and the symbol joins the global list.
TEST(ScoreEditorHitTest, BarOptionUndoRecordsTheSymbolsTickAndValues)
{
    THitRig rig;
    TScorePageView &v = rig.View;
    auto symbol = TGraficCharCounter::Create(rig.Rig.Build.BarTick(2), 0, 0, 138, 0, 0, 0);
    EXPECT_EQ(v.MakeBarOptionUndo(*symbol, true, 1, 2, 3), nullptr) << "no bar under the mouse";
    TPageLineObject &line = rig.Line(0);
    v.SetCurrent(&line, line.Staves[0], line.BarInfos->Items(1));
    TGraficCollection &globals = *v.Core()->ScoreData()->GlobalGraficList;
    const int before = globals.Count();
    struct TCase {
        bool IsNew;
        int32_t A, B, C;
        int Added;
    } cases[] = {{true, 1, 2, 3, 1}, {false, 4, 5, 6, 0}};
    for (const TCase &c : cases) {
        // Taken anew for each case, since the first adds a symbol and the second must not.
        const int count = globals.Count();
        auto step = v.MakeBarOptionUndo(*symbol, c.IsNew, c.A, c.B, c.C);
        ASSERT_NE(step, nullptr);
        EXPECT_EQ(step->DescriptionId, 13306);
        ASSERT_EQ(step->Count(), 1);
        auto *r = dynamic_cast<TUndoMarginObject *>(step->RecordAt(0));
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->Action, 2);
        EXPECT_EQ(r->Kind, 11);
        EXPECT_EQ(r->MarginType, 17);
        EXPECT_EQ(r->LayoutIndex, 0);
        // This record keeps a tick in StaffIndex, so for this kind of record the field must not be
        // read as the number of a staff.
        EXPECT_EQ(r->StaffIndex, rig.Rig.Build.BarTick(2)) << "the symbol's tick";
        // A new symbol records no values: it had none before.
        EXPECT_EQ(r->SavedValue, c.IsNew ? 0 : c.A);
        EXPECT_EQ(r->Value1, c.IsNew ? 0 : c.B);
        EXPECT_EQ(r->Value2, c.IsNew ? 0 : c.C);
        EXPECT_EQ(globals.Count(), count + c.Added);
    }
    EXPECT_EQ(globals.Count(), before + 1);
}

// Follows the drag from the grip on screen to the anchor stored in the slur, then into an undo
// record and back. The note must be marked and the page drawn first, because the grip's position
// comes from the drawing.
TEST(ScoreEditorHitTest, SlurPointDragIsOneUndoStepThatPutsThePointBack)
{
    THitRig rig(AddSlur);
    TScorePageView &v = rig.View;
    TPart &part = *rig.Song().Track(3)->PartAtBar(2);
    const int32_t endTick = rig.Rig.Build.BarTick(2) + 2 * 96;
    ASSERT_TRUE(v.MarkNoteAt(3, part, 64, 96, endTick - part.PartStart));
    // Drawing the marked note's slur hands its control points to the mark.
    v.PageImage();
    const TSymbolMsgInfos *info = v.MarkedObjects().Items(0)->GetInfo();
    // A copy, so the place of the press stays the same while the drag moves the slur.
    const TSlurPoint grip = info->Bow1[1];
    ASSERT_NE(grip, TSlurPoint{}) << "no slur polygon was registered";
    ASSERT_EQ(v.GrabHandleAt(grip.X, grip.Y), ssm_BowHotSpot1);
    EXPECT_EQ(v.UpdateCursor(true), -22);

    int32_t onTick = 0, offTick = 0;
    TMidiMsg *on = nullptr, *off = nullptr;
    // Finds the note-on itself, because the end of the slur hangs on it as an attribute.
    ASSERT_EQ(part.Notes->FindNoteStartingAt(endTick - part.PartStart, 64, onTick, &on, offTick, &off), 1);
    auto *slur = dynamic_cast<TBogenAttribut *>(on->Attributes->FindForPart(0, atSlurEnd));
    ASSERT_NE(slur, nullptr);
    const int32_t x0 = slur->AnkerP1X, y0 = slur->AnkerP1Y;
    // The first call, with true, begins the drag at the grip; the second, with false, carries it
    // 40 right and 20 up.
    v.DragSlurHandle(true, grip.X, grip.Y, true);
    v.DragSlurHandle(false, grip.X + 40, grip.Y - 20, true);
    const double size = v.NoteSizeZoom();
    // Distances on the page are divided by the note size before they reach the anchor. At a size
    // of 2, 40 and -20 become 20 and -10.
    EXPECT_EQ(slur->AnkerP1X, x0 + int(std::nearbyint(40 / size)));
    EXPECT_EQ(slur->AnkerP1Y, y0 + int(std::nearbyint(-20 / size)));

    ASSERT_TRUE(v.CommitSlurHandleDrag(true));
    ASSERT_EQ(rig.Host.Steps.size(), 1u);
    TUndoBasisObject &step = *rig.Host.Steps.back();
    EXPECT_EQ(step.DescriptionId, 13303);
    ASSERT_EQ(step.Count(), 1);
    auto *record = dynamic_cast<TUndoNotenObject *>(step.RecordAt(0));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->Action, 19);
    EXPECT_EQ(record->Kind, 4);
    EXPECT_EQ(record->TrackNr, 3);
    EXPECT_TRUE(rig.Song().Modified);
    // Undo swaps the recorded slur in: the point is back where it was.
    auto *link = record->Items[0].SavedAs<TUndoBogenAttribut>();
    ASSERT_NE(link, nullptr);
    ASSERT_EQ(part.Notes->SwapSlurAttribute(*link), 1);
    // Looked up again after the swap, because the earlier pointer need not be the slur that now
    // hangs on the note.
    slur = dynamic_cast<TBogenAttribut *>(on->Attributes->FindForPart(0, atSlurEnd));
    EXPECT_EQ(slur->AnkerP1X, x0);
    EXPECT_EQ(slur->AnkerP1Y, y0);
    EXPECT_FALSE(v.CommitSlurHandleDrag(true)) << "nothing more to commit";
}

// Plays the part of the insert tool by hand: it puts the symbol into the part, fills the edit
// record and commits. Then it runs the step through the undo machinery, once for a plain symbol
// and once for one that forces bars to be laid out again.
TEST(ScoreEditorHitTest, AnInsertedSymbolIsOneUndoStepThatTakesItOutAgain)
{
    // The undo run below looks up its appliers in this registry, so they are registered before a
    // step is run.
    RegisterUndoAppliers(ProgramUndoAppliers());
    THitRig rig;
    TScorePageView &v = rig.View;
    TPart &part = *rig.Song().Track(3)->PartAtBar(2);
    struct TCase {
        uint8_t Code;
        const char *What;
    } cases[] = {{142, "a dynamic"}, {157, "a clef change, whose bars are laid out again"}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        // The previous round moved its step out of the host and left an empty pointer there, and
        // it set Modified. Both are reset so that the checks speak for this round.
        rig.Host.Steps.clear();
        rig.Song().Modified = false;
        // The insert puts the symbol into its part; the commit records it.
        TGraficCharCounter *symbol =
            part.Grafics->InsertSorted(rig.Rig.Build.BarTick(2) - part.PartStart + 96, 40, 0, c.Code, 0, 0, 0);
        // Counted after the insert, so a successful undo has to arrive at one less.
        const int count = part.Grafics->Count();
        TSymbolMsgInfos &r = v.EditRecord();
        // The commit takes the symbol from the edit record, along with the track and the index of
        // the part, so these three are set before the call.
        r.Obj.Symbol = TEventRef<TGraficCharCounter>(symbol);
        r.Track = 3;
        r.PartIndex = rig.Song().Track(3)->PartList->IndexOf(&part);
        v.CommitSymbolInsert();
        ASSERT_EQ(rig.Host.Steps.size(), 1u);
        EXPECT_EQ(rig.Host.Steps[0]->DescriptionId, SymbolPlacedStepText) << "named after the symbol placed";
        EXPECT_TRUE(rig.Song().Modified);
        TUndoContainer undo{10};
        // The step changes owner here and must not be reached through the host afterwards.
        PushUndoStep(undo, std::move(rig.Host.Steps[0]));
        ASSERT_TRUE(RunUndoRedo(rig.Song(), undo, true, ProgramUndoAppliers(), false).Ran);
        EXPECT_EQ(part.Grafics->Count(), count - 1) << "undo takes the symbol out";
    }
    // Without a symbol in the record nothing is handed up.
    rig.Host.Steps.clear();
    v.ResetEditRecord();
    v.CommitSymbolInsert();
    EXPECT_TRUE(rig.Host.Steps.empty());
}

} // namespace score_editor_hit_test_test
