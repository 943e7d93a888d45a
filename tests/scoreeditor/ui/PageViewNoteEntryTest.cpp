// Note and symbol entry in the page view: with the tools set as the
// palettes set them, a click on a staff places the note or symbol under the
// pointer in its part as one undo step and marks it; outside every staff
// nothing is placed.

#include "DrawnVoiceSlots.h"
#include "HitRig.h"

#include "SongSnapshot.h"
#include "actions/ActionCodes.h"
#include "actions/UndoAppliers.h"
#include "engraving/TLineVoices.h"
#include "scoreeditor/ui/TScoreEditor.h"
#include "scoreeditor/ui/ScoreStepTexts.h"
#include "base/CheckedMath.h"
#include "song/TGraficCollection.h"
#include "song/TMidiCounterColl.h"

#include <QTest>

#include <algorithm>
#include <functional>
#include <map>

namespace page_view_note_entry_test {

using namespace hitrig;

namespace {

bool HasNoteOn(TPart &part, int32_t tick, int key)
{
    int32_t on = 0, off = 0;
    return part.Notes && part.Notes->FindNoteStartingAt(tick, key, on, nullptr, off, nullptr) == 1 && on == tick;
}

constexpr int QuarterTool = 8;

// The note-ons of a part.
int NoteOns(const TPart &part)
{
    int n = 0;
    for (int i = 0; i < part.Notes->Count(); ++i)
        for (const auto &m : part.Notes->Items(i)->Messages)
            n += (m.Status & 0xF0) == 0x90 && m.Data2 > 0 ? 1 : 0;
    return n;
}

} // namespace

TEST(PageViewNoteEntry, AClickOnAStaffPlacesTheToolsNoteAtThePointersPitch)
{
    THitRig rig;
    TScorePageView &v = rig.View;
    v.ZoomIn();
    const double zoom = v.NoteSizeZoom();
    struct TCase {
        const char *What;
        int32_t StepsBelowTopLine; // staff steps of 10 position units
        int Key;
    } cases[] = {
        {"the top line: F", 0, 77},
        {"the middle line: B", 4, 71},
        {"the lowest space: F", 7, 65},
        {"the first ledger line below: C", 10, 60},
        {"above the staff: A", -2, 81},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        // The palette's note tool: insert mode, notes, a quarter.
        v.SetNoteValue(QuarterTool, false);
        ASSERT_EQ(v.ScreenWorkMode(), swm_InsertMode);
        ASSERT_EQ(v.ScreenSubInsertMode(), sum_Noten);
        // Beside the third note of the first staff's second bar, where the
        // new note joins it as a chord.
        const TSpot spot = Spot(rig, 0, 0, 1, ssm_Noten);
        const int32_t noteTick = v.EditRecord().Tick;
        TPart &part = *rig.Song().Track(spot.Staff->Track)->PartAtBar(spot.Bar->BarNumber);
        const int32_t y = spot.Staff->FirstLine + RoundHalfEven(c.StepsBelowTopLine * 10 * zoom);
        const std::size_t steps = rig.Host.Steps.size();
        QTest::mouseClick(&v, Qt::LeftButton, Qt::NoModifier, PixelOf(v, {spot.At.x(), y}));
        ASSERT_EQ(rig.Host.Steps.size(), steps + 1);
        EXPECT_TRUE(HasNoteOn(part, noteTick - part.PartStart, c.Key));
        EXPECT_EQ(v.PlayInfo().Key, 255) << "no note is being placed after the release";
        // The placed note is marked.
        const auto marks = v.MarkedObjects().CollectObjectsOfKind(mkNote);
        ASSERT_EQ(marks.size(), 1u);
        EXPECT_EQ(static_cast<const TMarkedNotenObj *>(marks.front())->Key, c.Key);
    }
    v.PageImage().save(QStringLiteral(MV_BINARY_DIR "/page_view_note_entry.png"));
}

TEST(PageViewNoteEntry, NothingIsPlacedOutsideTheStavesOrInSelectMode)
{
    THitRig rig;
    TScorePageView &v = rig.View;
    v.SetNoteValue(QuarterTool, false);
    // The page's top margin: no staff, bar or part.
    QTest::mouseClick(&v, Qt::LeftButton, Qt::NoModifier, v.PageRect().topLeft() + QPoint(3, 3));
    EXPECT_TRUE(rig.Host.Steps.empty());
    EXPECT_EQ(v.PlayInfo().Key, 255);
    // Select mode: the click marks, it places nothing.
    v.SetWorkMode(swm_SelectMode);
    const TSpot spot = Spot(rig, 0, 0, 1, ssm_Noten);
    QTest::mouseClick(&v, Qt::LeftButton, Qt::NoModifier, PixelOf(v, spot.At));
    EXPECT_TRUE(rig.Host.Steps.empty());
}

TEST(PageViewNoteEntry, ADragCarriesTheNoteAndOnlyTheReleasePlacesIt)
{
    THitRig rig;
    TScorePageView &v = rig.View;
    v.ZoomIn();
    v.SetNoteValue(QuarterTool, false);
    const double zoom = v.NoteSizeZoom();
    const TSpot spot = Spot(rig, 0, 0, 1, ssm_Noten);
    const int32_t noteTick = v.EditRecord().Tick;
    TPart &part = *rig.Song().Track(spot.Staff->Track)->PartAtBar(spot.Bar->BarNumber);
    const QPoint from = PixelOf(v, {spot.At.x(), spot.Staff->FirstLine});
    const QPoint to = PixelOf(v, {spot.At.x(), spot.Staff->FirstLine + RoundHalfEven(40 * zoom)});
    QTest::mousePress(&v, Qt::LeftButton, Qt::NoModifier, from);
    EXPECT_EQ(v.PlayInfo().Key, 77);
    // The press moved the pointer onto the note being placed (its tick on
    // the grid, not the pixel clicked) and framed the note's bar.
    const QPoint noteAt = PixelOf(v, {spot.Line->Left + TruncToInt(spot.Bar->TickToX(v.PlayInfo().Tick, false) * zoom),
                                      spot.Staff->FirstLine});
    EXPECT_NEAR(v.PointerJumpX(), noteAt.x(), 1);
    EXPECT_NEAR(v.BarCursor().left(), PixelOf(v, {spot.Line->Left + spot.Bar->BarRect.Left, 0}).x(), 1);
    QTest::mouseMove(&v, to);
    EXPECT_EQ(v.PlayInfo().Key, 71);
    EXPECT_TRUE(rig.Host.Steps.empty()) << "nothing enters the part before the release";
    QTest::mouseRelease(&v, Qt::LeftButton, Qt::NoModifier, to);
    EXPECT_EQ(rig.Host.Steps.size(), 1u);
    EXPECT_TRUE(HasNoteOn(part, noteTick - part.PartStart, 71));
    EXPECT_FALSE(HasNoteOn(part, noteTick - part.PartStart, 77));
}

// Placing a note lays its line out again with new bar records: the bar the
// view keeps as the current one is the new record of the same bar, so that
// the next press does not read the old one (it was freed).
TEST(PageViewNoteEntry, TheCurrentBarAfterAPlacedNoteIsOneOfItsLinesBars)
{
    THitRig rig;
    TScorePageView &v = rig.View;
    v.SetNoteValue(QuarterTool, false);
    const TSpot spot = Spot(rig, 0, 0, 1, ssm_Noten);
    const int32_t barNumber = spot.Bar->BarNumber;
    const QPoint at = PixelOf(v, {spot.At.x(), spot.Staff->FirstLine});
    QTest::mouseClick(&v, Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_EQ(rig.Host.Steps.size(), 1u);
    ASSERT_NE(v.CurBar(), nullptr);
    ASSERT_NE(v.CurLine(), nullptr);
    bool inLine = false;
    for (const auto &bar : *v.CurLine()->BarInfos)
        inLine = inLine || bar.get() == v.CurBar();
    EXPECT_TRUE(inLine);
    EXPECT_EQ(v.CurBar()->BarNumber, barNumber);
}

// With voice 2, 4 or 5 chosen in the voice palette, a note placed on a
// staff that shows one voice turns the staff's voices on in the same undo
// step and is laid out in that voice's own slot (voice 1 keeps the first);
// the undo shows one voice again.
TEST(PageViewNoteEntry, ANoteOfAnotherVoiceTurnsItsStaffsVoicesOnAndShowsInItsSlot)
{
    RegisterUndoAppliers(ProgramUndoAppliers());
    for (const TVoiceButtonSlot &c : VoiceButtonSlots) {
        SCOPED_TRACE(c.Button);
        THitRig rig;
        TScorePageView &v = rig.View;
        v.ZoomIn();
        v.SetNoteValue(QuarterTool, false);
        v.SelectVoiceTool(c.Button);
        const TSpot spot = Spot(rig, 0, 0, 1, ssm_Noten);
        TPrintTrackObject &staff = *spot.Staff->PrintTrack;
        ASSERT_EQ(staff.Voices, 0);
        const int32_t noteTick = v.EditRecord().Tick;
        TPart &part = *rig.Song().Track(spot.Staff->Track)->PartAtBar(spot.Bar->BarNumber);
        // In another voice the notes of voice 1 leave room for it: placed
        // on the top line, an F.
        constexpr uint8_t F = 77;
        QTest::mouseClick(&v, Qt::LeftButton, Qt::NoModifier, PixelOf(v, {spot.At.x(), spot.Staff->FirstLine}));
        ASSERT_EQ(rig.Host.Steps.size(), 1u);
        EXPECT_TRUE(HasNoteOn(part, noteTick - part.PartStart, F));
        EXPECT_EQ(staff.Voices, 1) << "the staff shows its voices";
        const TLineVoices *voices = v.Core()->Engine().LineVoices(rig.Line(0));
        ASSERT_NE(voices, nullptr);
        const auto drawn = std::find_if(voices->Staves.begin(), voices->Staves.end(),
                                        [&](const TLineStaff &s) { return s.PrintTrack == &staff; });
        ASSERT_NE(drawn, voices->Staves.end());
        EXPECT_EQ(SlotsHoldingKey(*drawn, F), std::vector<int>{c.Slot}) << "laid out in its voice";
        ASSERT_TRUE(UndoLast(rig.Song(), rig.Host.Steps));
        EXPECT_FALSE(HasNoteOn(part, noteTick - part.PartStart, F));
        EXPECT_EQ(staff.Voices, 0) << "one undo takes the note and the voices back";
    }
}

// A dynamic of the palette placed with a click: it enters the part of the
// staff under the pointer, one undo step that takes it out again, marked.
TEST(PageViewSymbolInsert, AClickPlacesThePalettesDynamicInOneUndoStep)
{
    RegisterUndoAppliers(ProgramUndoAppliers());
    THitRig rig;
    TScorePageView &v = rig.View;
    v.ZoomIn();
    constexpr int ForteIndex = 4;
    v.SelectDynamicsTool(ForteIndex);
    ASSERT_EQ(v.ScreenWorkMode(), swm_InsertMode);
    ASSERT_EQ(v.ScreenSubInsertMode(), sum_GraficSymbole);
    const uint8_t code = v.ScreenGraficSymbol();
    const TSpot spot = Spot(rig, 0, 0, 1, ssm_Noten);
    TPart &part = *rig.Song().Track(spot.Staff->Track)->PartAtBar(spot.Bar->BarNumber);
    auto count = [&] {
        int n = 0;
        for (const auto &g : *part.Grafics)
            n += g->Char == code ? 1 : 0;
        return n;
    };
    const QPoint below = PixelOf(v, {spot.At.x(), spot.Staff->StaffBottom - 10});
    const std::string cycle = CheckUndoRedoCycle(
        rig.Song(),
        [&](TTapeSong &) -> std::unique_ptr<TUndoBasisObject> {
            QTest::mousePress(&v, Qt::LeftButton, Qt::NoModifier, below);
            EXPECT_EQ(count(), 1) << "shown from the press on";
            QTest::mouseRelease(&v, Qt::LeftButton, Qt::NoModifier, below);
            EXPECT_EQ(count(), 1);
            EXPECT_EQ(v.MarkedObjects().Count(), 1);
            EXPECT_TRUE(v.MarkedObjects().HasKind(mkSymbol));
            v.PageImage().save(QStringLiteral(MV_BINARY_DIR "/page_view_symbol_placed.png"));
            return rig.Host.Steps.size() == 1 ? std::move(rig.Host.Steps.front()) : nullptr;
        },
        ProgramUndoAppliers());
    EXPECT_EQ(cycle, "");
    EXPECT_EQ(count(), 0) << "the cycle ends undone";
    v.RelayoutAfterEdit();
    // Outside every staff nothing is placed.
    rig.Host.Steps.clear();
    QTest::mouseClick(&v, Qt::LeftButton, Qt::NoModifier, v.PageRect().topLeft() + QPoint(3, 3));
    EXPECT_TRUE(rig.Host.Steps.empty());
}

// A marked note grabbed and dragged to the staff's top line takes its
// pitch there (F in C major), in one undo step; with Ctrl at the release
// the note stays and a copy takes the new pitch.
TEST(PageViewNoteEntry, AMarkedNoteDraggedUpOrDownChangesOnlyItsPitch)
{
    const struct {
        const char *What;
        Qt::KeyboardModifiers AtRelease;
        bool OldStays;
    } cases[] = {{"a move", Qt::NoModifier, false}, {"a copy with Ctrl", Qt::ControlModifier, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        THitRig rig;
        TScorePageView &v = rig.View;
        v.ZoomIn();
        const TSpot spot = Spot(rig, 0, 0, 1, ssm_Noten);
        const int32_t tick = v.EditRecord().Tick;
        const int key = v.EditRecord().Key;
        TPart &part = *rig.Song().Track(spot.Staff->Track)->PartAtBar(spot.Bar->BarNumber);
        ASSERT_TRUE(HasNoteOn(part, tick - part.PartStart, key));
        ASSERT_NE(key, 77);
        const QPoint on = PixelOn(rig, spot, ssm_Noten);
        QTest::mouseClick(&v, Qt::LeftButton, Qt::NoModifier, on);
        ASSERT_EQ(v.MarkedObjects().Count(), 1);
        QTest::mousePress(&v, Qt::LeftButton, Qt::NoModifier, on);
        ASSERT_EQ(v.ScreenWorkMode(), swm_MoveMode);
        const QPoint top = PixelOf(v, {spot.At.x(), spot.Staff->FirstLine});
        QTest::mouseMove(&v, (on + top) / 2, -1);
        QTest::mouseMove(&v, top, -1);
        EXPECT_TRUE(v.PitchDragging());
        EXPECT_EQ(v.PlayInfo().Key, 77) << "the pointer's pitch sounds";
        EXPECT_TRUE(rig.Host.Steps.empty()) << "nothing changes before the drop";
        QTest::mouseRelease(&v, Qt::LeftButton, c.AtRelease, top);
        ASSERT_EQ(rig.Host.Steps.size(), 1u);
        EXPECT_EQ(rig.Host.Steps.front()->DescriptionId, NotesChangedStepText) << "named after the notes changed";
        EXPECT_TRUE(HasNoteOn(part, tick - part.PartStart, 77));
        EXPECT_EQ(HasNoteOn(part, tick - part.PartStart, key), c.OldStays);
        EXPECT_EQ(v.ScreenWorkMode(), swm_SelectMode);
        EXPECT_EQ(v.PlayInfo().Key, 255);
    }
}

// While a pitch drag runs the marked note is shown at the pointer's pitch:
// a copy stands in its part and is drawn, the note itself drawn faint.  The
// copy leaves the part at every change and at the drop, so the part holds
// the moved note alone afterwards, or, back at the old pitch, nothing new.
TEST(PageViewNoteEntry, APitchDragShowsTheMarkedNoteAtItsNewPitchWhileTheButtonIsHeld)
{
    const struct {
        const char *What;
        bool BackToStart;
    } cases[] = {{"dropped on the top line", false}, {"dropped where it started", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        THitRig rig;
        TScorePageView &v = rig.View;
        v.ZoomIn();
        const TSpot spot = Spot(rig, 0, 0, 1, ssm_Noten);
        const int32_t tick = v.EditRecord().Tick;
        const int key = v.EditRecord().Key;
        TPart &part = *rig.Song().Track(spot.Staff->Track)->PartAtBar(spot.Bar->BarNumber);
        const int32_t t = tick - part.PartStart;
        const int notes = NoteOns(part);
        const QPoint on = PixelOn(rig, spot, ssm_Noten);
        QTest::mouseClick(&v, Qt::LeftButton, Qt::NoModifier, on);
        QTest::mousePress(&v, Qt::LeftButton, Qt::NoModifier, on);
        const QPoint top = PixelOf(v, {spot.At.x(), spot.Staff->FirstLine});
        QTest::mouseMove(&v, (on + top) / 2, -1);
        QTest::mouseMove(&v, top, -1);
        ASSERT_TRUE(v.PitchDragging());
        EXPECT_TRUE(HasNoteOn(part, t, 77)) << "the copy at the pointer's pitch";
        EXPECT_TRUE(HasNoteOn(part, t, key)) << "the note itself stays until the drop";
        EXPECT_EQ(NoteOns(part), notes + 1);
        const auto marks = v.MarkedObjects().CollectObjectsOfKind(mkNote);
        ASSERT_EQ(marks.size(), 1u);
        const TNoteItem *drawn = static_cast<const TMarkedNotenObj *>(marks.front())->Info.Note.Get();
        ASSERT_NE(drawn, nullptr);
        EXPECT_EQ(drawn->Dragged, 1) << "the marked note is drawn faint";
        v.PageImage().save(QStringLiteral(MV_BINARY_DIR "/page_view_pitch_drag.png"));
        QPoint end = top;
        if (c.BackToStart) {
            // The note's own line or space, in staff steps below the top line (F).
            const std::map<int, int> stepsBelowTop{{77, 0}, {76, 1}, {74, 2}, {72, 3}, {71, 4}, {69, 5},
                                                   {67, 6}, {65, 7}, {64, 8}, {62, 9}, {60, 10}};
            ASSERT_TRUE(stepsBelowTop.count(key)) << key;
            end = PixelOf(
                v, {spot.At.x(), spot.Staff->FirstLine + RoundHalfEven(stepsBelowTop.at(key) * 10 * v.NoteSizeZoom())});
            QTest::mouseMove(&v, end, -1);
            EXPECT_EQ(v.PlayInfo().Key, key);
            EXPECT_FALSE(HasNoteOn(part, t, 77)) << "the copy went with the change";
            EXPECT_EQ(NoteOns(part), notes);
        }
        QTest::mouseRelease(&v, Qt::LeftButton, Qt::NoModifier, end);
        EXPECT_EQ(rig.Host.Steps.size(), c.BackToStart ? 0u : 1u);
        EXPECT_EQ(NoteOns(part), notes) << "no copy is left in the part";
        EXPECT_EQ(HasNoteOn(part, t, 77), !c.BackToStart);
        EXPECT_EQ(HasNoteOn(part, t, key), c.BackToStart);
        // Painted after the drop: the line holds no item of a copy.
        v.PageImage();
    }
}

// Moved onto another staff the pointer leaves the pitch as it was.
TEST(PageViewNoteEntry, APitchDragStaysOnTheGrabbedStaff)
{
    THitRig rig;
    TScorePageView &v = rig.View;
    v.ZoomIn();
    const TSpot spot = Spot(rig, 0, 0, 1, ssm_Noten);
    const int key = v.EditRecord().Key;
    const TSpot other = Spot(rig, 0, 1, 1, ssm_Noten);
    const QPoint on = PixelOn(rig, spot, ssm_Noten);
    QTest::mouseClick(&v, Qt::LeftButton, Qt::NoModifier, on);
    QTest::mousePress(&v, Qt::LeftButton, Qt::NoModifier, on);
    QTest::mouseMove(&v, PixelOf(v, {other.At.x(), other.Staff->FirstLine}), -1);
    EXPECT_EQ(v.PlayInfo().Key, key);
    QTest::mouseRelease(&v, Qt::LeftButton, Qt::NoModifier, PixelOf(v, {other.At.x(), other.Staff->FirstLine}));
    EXPECT_TRUE(rig.Host.Steps.empty());
}

// With a tool chosen the ghost follows the pointer before any press, and
// goes when the pointer leaves the view; in select mode there is none.
TEST(PageViewNoteEntry, TheToolsGhostFollowsThePointer)
{
    THitRig rig;
    TScorePageView &v = rig.View;
    const QPoint at = v.Viewport().center();
    v.MouseMove(Qt::NoButton, Qt::NoModifier, at);
    EXPECT_FALSE(v.GhostShown());
    v.SetNoteValue(QuarterTool, false);
    v.MouseMove(Qt::NoButton, Qt::NoModifier, at);
    EXPECT_TRUE(v.GhostShown());
    EXPECT_EQ(v.GhostPos(), at);
    v.grab().save(QStringLiteral(MV_BINARY_DIR "/page_view_note_ghost.png"));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&v, &leave);
    EXPECT_FALSE(v.GhostShown());
}

// Releasing Shift while the button holds a note raises it a semitone,
// releasing Ctrl lowers it; the release of the button places what sounds.
TEST(PageViewNoteEntry, ShiftAndCtrlReleasedWhilePlacingMoveTheNoteBySemitones)
{
    THitRig rig;
    TScorePageView &v = rig.View;
    v.ZoomIn();
    v.SetNoteValue(QuarterTool, false);
    const TSpot spot = Spot(rig, 0, 0, 1, ssm_Noten);
    const int32_t noteTick = v.EditRecord().Tick;
    TPart &part = *rig.Song().Track(spot.Staff->Track)->PartAtBar(spot.Bar->BarNumber);
    const QPoint at = PixelOf(v, {spot.At.x(), spot.Staff->FirstLine});
    QTest::mousePress(&v, Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_EQ(v.PlayInfo().Key, 77);
    QTest::keyRelease(&v, Qt::Key_Shift);
    EXPECT_EQ(v.PlayInfo().Key, 78);
    QTest::keyRelease(&v, Qt::Key_Control);
    QTest::keyRelease(&v, Qt::Key_Control);
    EXPECT_EQ(v.PlayInfo().Key, 76);
    QTest::mouseRelease(&v, Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_TRUE(HasNoteOn(part, noteTick - part.PartStart, 76));
    // With no note being placed the keys change nothing.
    QTest::keyRelease(&v, Qt::Key_Shift);
    EXPECT_EQ(v.PlayInfo().Key, 255);
}

// While the button is held the note being placed stands in its part, so
// the notation draws it where it will go; it moves with the pointer, and
// the release puts in the one note of the undo step, Escape none, however
// the pointer moves before the release.
TEST(PageViewNoteEntry, TheNoteBeingPlacedIsShownInItsPartUntilReleaseOrEscape)
{
    RegisterUndoAppliers(ProgramUndoAppliers());
    const struct {
        const char *What;
        bool Escape;
    } cases[] = {{"the release places it", false}, {"Escape takes it away", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        THitRig rig;
        TScorePageView &v = rig.View;
        v.ZoomIn();
        v.SetNoteValue(QuarterTool, false);
        const double zoom = v.NoteSizeZoom();
        const TSpot spot = Spot(rig, 0, 0, 1, ssm_Noten);
        const int32_t noteTick = v.EditRecord().Tick;
        TPart &part = *rig.Song().Track(spot.Staff->Track)->PartAtBar(spot.Bar->BarNumber);
        const int32_t tick = noteTick - part.PartStart;
        const QPoint from = PixelOf(v, {spot.At.x(), spot.Staff->FirstLine});
        const QPoint to = PixelOf(v, {spot.At.x(), spot.Staff->FirstLine + RoundHalfEven(40 * zoom)});
        auto gesture = [&] {
            QTest::mousePress(&v, Qt::LeftButton, Qt::NoModifier, from);
            EXPECT_TRUE(HasNoteOn(part, tick, 77)) << "shown at the press";
            QTest::mouseMove(&v, to);
            EXPECT_TRUE(HasNoteOn(part, tick, 71)) << "shown where the pointer went";
            EXPECT_FALSE(HasNoteOn(part, tick, 77)) << "and no longer where it was";
            v.PageImage().save(QStringLiteral(MV_BINARY_DIR "/page_view_note_preview.png"));
            QPoint release = to;
            if (c.Escape) {
                QTest::keyPress(&v, Qt::Key_Escape);
                EXPECT_FALSE(HasNoteOn(part, tick, 71));
                release = from + QPoint(3, 0);
                QTest::mouseMove(&v, release);
                EXPECT_FALSE(HasNoteOn(part, tick, 77)) << "the pointer shows nothing anew";
            }
            QTest::mouseRelease(&v, Qt::LeftButton, Qt::NoModifier, release);
            EXPECT_EQ(HasNoteOn(part, tick, 71), !c.Escape);
            EXPECT_FALSE(c.Escape && HasNoteOn(part, tick, 77));
            EXPECT_EQ(v.PlayInfo().Key, 255);
        };
        if (c.Escape) {
            gesture();
            EXPECT_TRUE(rig.Host.Steps.empty());
            continue;
        }
        // Undone, the step leaves no shown note behind.
        const std::string cycle = CheckUndoRedoCycle(
            rig.Song(),
            [&](TTapeSong &) -> std::unique_ptr<TUndoBasisObject> {
                gesture();
                return rig.Host.Steps.size() == 1 ? std::move(rig.Host.Steps.front()) : nullptr;
            },
            ProgramUndoAppliers());
        EXPECT_EQ(cycle, "");
        EXPECT_FALSE(HasNoteOn(part, tick, 71));
    }
}

// A staff whose track has no part in the clicked bar gets one for what the
// note or symbol tool places there: a new part up to the part after it,
// or the part before it lengthened, in the same undo step as the note or
// symbol, so that one undo takes both out and the song is as before.  A
// press that places nothing leaves the part as a step of its own, and a
// click in select mode makes nothing.
TEST(PageViewNoteEntry, APlacementOnAStaffWithoutAPartMakesThePartInTheSameStep)
{
    RegisterUndoAppliers(ProgramUndoAppliers());
    constexpr int Track = 4;
    const struct {
        const char *What;
        int32_t FirstBar, Bars; // the track's one part (song bars)
        int ClickedBar;         // layout bar index in the first line
        bool Symbol;            // the dynamic tool instead of the note tool
        uint8_t KeyType;        // 11: a staff without note positions
        int Parts;              // the track's parts after the step
    } cases[] = {
        {"a note before the track's only part: a new part", 6, 3, 1, false, 0, 2},
        {"a note after it: the part lengthened", 1, 1, 2, false, 0, 1},
        {"a dynamic before it: a new part", 6, 3, 1, true, 0, 2},
        {"no note positions: the part alone", 6, 3, 1, false, 11, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        THitRig rig([&](TSongBuilder &b) {
            b.Track(Track, "Sparse").Part(c.FirstBar, c.Bars).Note(b.BarTick(c.FirstBar), b.Quarter(), 72);
            if (c.KeyType)
                b.StaffType(c.KeyType);
        });
        TScorePageView &v = rig.View;
        v.ZoomIn();
        TPageLineObject &line = rig.Line(0);
        TPageLineTrackObject &staff = *line.Staves[2];
        ASSERT_EQ(staff.Track, Track);
        TBarInfoObject &bar = *line.BarInfos->Items(c.ClickedBar);
        const int32_t songBar = bar.BarNumber;
        ASSERT_EQ(rig.Song().Track(Track)->PartAtBar(songBar), nullptr);
        const double zoom = v.NoteSizeZoom();
        const QPoint at = PixelOf(v, {line.Left + int32_t((bar.BarRect.Left + bar.BarRect.Right) / 2 * zoom),
                                      staff.FirstLine + RoundHalfEven(20 * zoom)});
        // Select mode marks or selects; it makes no part.
        v.SetWorkMode(swm_SelectMode);
        QTest::mouseClick(&v, Qt::LeftButton, Qt::NoModifier, at);
        EXPECT_EQ(rig.Song().Track(Track)->PartAtBar(songBar), nullptr);
        EXPECT_TRUE(rig.Host.Steps.empty());
        if (c.Symbol)
            v.SelectDynamicsTool(4);
        else
            v.SetNoteValue(QuarterTool, false);
        const std::string cycle = CheckUndoRedoCycle(
            rig.Song(),
            [&](TTapeSong &song) -> std::unique_ptr<TUndoBasisObject> {
                QTest::mouseClick(&v, Qt::LeftButton, Qt::NoModifier, at);
                TPart *part = song.Track(Track)->PartAtBar(songBar);
                EXPECT_NE(part, nullptr);
                EXPECT_EQ(song.Track(Track)->PartList->Count(), c.Parts);
                if (part && !c.KeyType) {
                    const bool placed =
                        c.Symbol ? part->Grafics && part->Grafics->Count() > 0 : part->Notes && !part->Notes->Empty();
                    EXPECT_TRUE(placed);
                }
                EXPECT_FALSE(v.HoldsMadePart());
                return rig.Host.Steps.size() == 1 ? std::move(rig.Host.Steps.front()) : nullptr;
            },
            ProgramUndoAppliers());
        EXPECT_EQ(cycle, "");
        EXPECT_EQ(rig.Song().Track(Track)->PartAtBar(songBar), nullptr) << "undone, the part is gone";
    }
}

// The page after a note placed where its track had no part is drawn as a
// layout of the whole song anew draws it, the new part's name at its first
// bar: the bars the made part covers beside the note's are not laid out
// again, as they hold nothing of it.
TEST(PageViewNoteEntry, APagePlacedIntoAMadePartDrawsAsAFreshLayoutDoes)
{
    RegisterUndoAppliers(ProgramUndoAppliers());
    constexpr int Track = 4;
    const struct {
        const char *What;
        int32_t FirstBar, Bars; // the track's one part (song bars), none without bars
        int Line, ClickedBar;   // the bar's index in the page's line
    } cases[] = {
        {"a part up to the track's only part", 6, 3, 0, 2},
        {"a part over the whole layout on an empty track", 0, 0, 0, 2},
        {"the same, the note on the next line", 0, 0, 1, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        THitRig rig(
            [&](TSongBuilder &b) {
                b.Track(Track, "Sparse");
                if (c.Bars)
                    b.Part(c.FirstBar, c.Bars).Note(b.BarTick(c.FirstBar), b.Quarter(), 72);
            },
            24);
        TScorePageView &v = rig.View;
        v.ZoomIn();
        ASSERT_GT(rig.Page().Lines->Count(), c.Line);
        TPageLineObject &line = rig.Line(c.Line);
        ASSERT_GT(line.Staves.Count(), 2);
        TPageLineTrackObject &staff = *line.Staves[2];
        ASSERT_EQ(staff.Track, Track);
        TBarInfoObject &bar = *line.BarInfos->Items(c.ClickedBar);
        // The line's records may be built anew by the placement.
        const int32_t songBar = bar.BarNumber;
        ASSERT_EQ(rig.Song().Track(Track)->PartAtBar(songBar), nullptr);
        v.SetScroll(0, staff.StaffTop);
        const double zoom = v.NoteSizeZoom();
        const QPoint at = PixelOf(v, {line.Left + int32_t((bar.BarRect.Left + bar.BarRect.Right) / 2 * zoom),
                                      staff.FirstLine + RoundHalfEven(20 * zoom)});
        ASSERT_TRUE(v.Viewport().contains(at));
        auto drawn = [&] {
            TRecordingCanvas canvas(skPrinter);
            v.Core()->DrawPage(canvas, 0);
            return canvas.Log();
        };
        auto labels = [](const std::vector<std::string> &log, const std::string &name) {
            const auto texts = DrawnTexts(log);
            return std::count_if(texts.begin(), texts.end(), [&](const TDrawnText &t) { return t.Text == name; });
        };
        const std::vector<std::string> before = drawn();
        v.SetNoteValue(QuarterTool, false);
        QTest::mouseClick(&v, Qt::LeftButton, Qt::NoModifier, at);
        const TPart *made = rig.Song().Track(Track)->PartAtBar(songBar);
        ASSERT_NE(made, nullptr);
        ASSERT_FALSE(made->Notes->Empty());
        ASSERT_EQ(rig.Host.Steps.size(), 1u);
        const std::vector<std::string> placed = drawn();
        v.RelayoutAfterEdit();
        EXPECT_EQ(placed, drawn());
        EXPECT_EQ(labels(placed, made->PartName), labels(before, made->PartName) + 1) << made->PartName;
    }
}

// What a placement marks stays marked until the next insert-mode press,
// which takes every mark away before it places anything, on a staff or on
// the page's margin; the release marks what it placed.
TEST(PageViewNoteEntry, AnInsertPressTakesTheLastPlacementsMarkAway)
{
    constexpr int ForteIndex = 4;
    const struct {
        const char *What;
        std::function<void(TScorePageView &)> Tool;
        bool OnStaff;
    } cases[] = {
        {"a note on a staff", [](TScorePageView &v) { v.SetNoteValue(QuarterTool, false); }, true},
        {"a dynamic on a staff", [](TScorePageView &v) { v.SelectDynamicsTool(ForteIndex); }, true},
        {"a note on the margin", [](TScorePageView &v) { v.SetNoteValue(QuarterTool, false); }, false},
        {"a dynamic on the margin", [](TScorePageView &v) { v.SelectDynamicsTool(ForteIndex); }, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        THitRig rig;
        TScorePageView &v = rig.View;
        c.Tool(v);
        const TSpot first = Spot(rig, 0, 0, 1, ssm_Noten);
        const TSpot second = Spot(rig, 0, 0, 3, ssm_Noten);
        const QPoint placed = PixelOf(v, {first.At.x(), first.Staff->StaffBottom - 10});
        QTest::mouseClick(&v, Qt::LeftButton, Qt::NoModifier, placed);
        ASSERT_EQ(v.MarkedObjects().Count(), 1) << "the placement is marked";
        const QPoint next = c.OnStaff ? PixelOf(v, {second.At.x(), second.Staff->StaffBottom - 10})
                                      : v.PageRect().topLeft() + QPoint(3, 3);
        QTest::mousePress(&v, Qt::LeftButton, Qt::NoModifier, next);
        EXPECT_FALSE(v.MarkedObjects().HasMarks()) << "the next press unmarks before it places";
        QTest::mouseRelease(&v, Qt::LeftButton, Qt::NoModifier, next);
        if (c.OnStaff) {
            EXPECT_EQ(v.MarkedObjects().Count(), 1) << "the release marks what it placed";
        }
    }
}

// The Edit menu names a placed note's step an insertion, also when the
// note took the place of one of its key it overlapped.
TEST(PageViewNoteEntry, APlacedNotesStepIsNamedAnInsertion)
{
    const struct {
        const char *What;
        int32_t StepsBelowTopLine; // 0: on the note found, at its pitch
        bool OnTheNote;
    } cases[] = {{"a new pitch", 10, false}, {"over a note of its key", 0, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        THitRig rig;
        TScorePageView &v = rig.View;
        v.ZoomIn();
        v.SetNoteValue(QuarterTool, false);
        const TSpot spot = Spot(rig, 0, 0, 1, ssm_Noten);
        const int32_t y =
            c.OnTheNote ? spot.At.y() : spot.Staff->FirstLine + RoundHalfEven(c.StepsBelowTopLine * 10 * v.NoteSizeZoom());
        QTest::mouseClick(&v, Qt::LeftButton, Qt::NoModifier, PixelOf(v, {spot.At.x(), y}));
        ASSERT_EQ(rig.Host.Steps.size(), 1u);
        EXPECT_EQ(rig.Host.Steps.front()->DescriptionId, acNotesInsert);
    }
}

} // namespace page_view_note_entry_test
