// The page view's mouse in select mode, through real mouse events on the
// widget: clicks mark and unmark, the rubber band marks what it holds, a
// slur control point follows a drag, and pixels map to page units as the
// view paints them, zoomed and scrolled.

#include "HitRig.h"
#include "SongSnapshot.h"

#include "base/CheckedMath.h"
#include "scoreeditor/ui/TScoreEditor.h"
#include "scorelayout/TPrintTrackObject.h"
#include "scorelayout/TScoreData.h"
#include "song/TMainAttribut.h"
#include "song/TStrCounterColl.h"

#include <QTest>
#include <QTimer>

#include <functional>

#include <set>

namespace page_view_mouse_test {

using namespace hitrig;

namespace {

// Paper beside the page's first line: no staff lies there.
QPoint EmptyPaper(const TScorePageView &v) { return v.PageRect().topLeft() + QPoint(4, 4); }

int NotesMarked(TScorePageView &v) { return int(v.MarkedObjects().CollectObjectsOfKind(mkNote).size()); }

struct TMouseRig : THitRig {
    TMouseRig()
    {
        View.ZoomIn();
        // A scrolled view: the mapping must undo the paint's shift.
        View.SetScroll(40, 60);
    }
};

} // namespace

TEST(PageViewMouse, AClickMarksTheNoteCtrlClickTakesItAwayAndEmptyPaperUnmarksAll)
{
    TMouseRig rig;
    TScorePageView &v = rig.View;
    ASSERT_EQ(v.ScrollUnits(), QPoint(40, 60));
    const QPoint first = PixelOn(rig, Spot(rig, 0, 0, 1, ssm_Noten), ssm_Noten);
    const QPoint second = PixelOn(rig, Spot(rig, 0, 1, 2, ssm_Noten), ssm_Noten);

    QTest::mouseClick(&v, Qt::LeftButton, Qt::NoModifier, first);
    EXPECT_EQ(NotesMarked(v), 1);
    EXPECT_EQ(v.ScreenWorkMode(), swm_SelectMode);
    // Ctrl adds the second note, then takes the first away again.
    QTest::mouseClick(&v, Qt::LeftButton, Qt::ControlModifier, second);
    EXPECT_EQ(NotesMarked(v), 2);
    QTest::mouseClick(&v, Qt::LeftButton, Qt::ControlModifier, first);
    EXPECT_EQ(NotesMarked(v), 1);
    v.grab().save(QStringLiteral(MV_BINARY_DIR "/page_view_mouse_marked.png"));

    // A plain click on a marked note grabs it; released in place, nothing
    // moves and the mark stays.
    const size_t steps = rig.Host.Steps.size();
    QTest::mouseClick(&v, Qt::LeftButton, Qt::NoModifier, second);
    EXPECT_EQ(NotesMarked(v), 1);
    EXPECT_EQ(v.ScreenWorkMode(), swm_SelectMode);
    EXPECT_EQ(rig.Host.Steps.size(), steps);

    QTest::mouseClick(&v, Qt::LeftButton, Qt::NoModifier, EmptyPaper(v));
    EXPECT_FALSE(v.MarkedObjects().HasMarks());
    EXPECT_EQ(v.ScreenSubSelectMode(), ssm_None);
}

// A click on a bar in select mode selects it and takes the song position to
// the pointer's tick on the snap grid; Shift, which extends the selection,
// leaves the position.  A press that grabs a marked note runs the press
// timer, which keeps the drag's cursor, until the release.
TEST(PageViewMouse, ABarClickMovesTheSongPositionAndAGrabRunsThePressTimer)
{
    TMouseRig rig;
    TScorePageView &v = rig.View;
    const std::optional<QPoint> empty = EmptyStaffPixel(rig, 0, 0, 2);
    ASSERT_TRUE(empty.has_value());
    const QPoint px = *empty;
    const TBarInfoObject &clicked = *rig.Line(0).BarInfos->Items(2);
    QTest::mouseClick(&v, Qt::LeftButton, Qt::NoModifier, px);
    ASSERT_EQ(v.ScreenSubSelectMode(), ssm_Bars);
    ASSERT_NE(v.CurBar(), nullptr);
    const QPoint at = v.PagePoint(px);
    const int32_t tick =
        v.CurBar()->XToTick(RoundHalfEven((at.x() - v.CurLine()->Left) / v.NoteSizeZoom()), v.SnapTicks());
    EXPECT_EQ(rig.Host.Sought, tick);
    EXPECT_GE(tick, clicked.StartTick);
    EXPECT_LT(tick, clicked.StartTick + clicked.Length);
    rig.Host.Sought = -1;
    const std::optional<QPoint> later = EmptyStaffPixel(rig, 0, 0, 3);
    ASSERT_TRUE(later.has_value());
    QTest::mouseClick(&v, Qt::LeftButton, Qt::ShiftModifier, *later);
    EXPECT_EQ(rig.Host.Sought, -1) << "Shift extends the selection only";

    auto *timer = v.findChild<QTimer *>(QStringLiteral("PressTimer"));
    ASSERT_NE(timer, nullptr);
    const QPoint note = PixelOn(rig, Spot(rig, 0, 0, 1, ssm_Noten), ssm_Noten);
    QTest::mouseClick(&v, Qt::LeftButton, Qt::NoModifier, note);
    EXPECT_FALSE(timer->isActive()) << "marking grabs nothing";
    QTest::mousePress(&v, Qt::LeftButton, Qt::NoModifier, note);
    ASSERT_TRUE(v.DragPending());
    EXPECT_TRUE(timer->isActive());
    QTest::qWait(350);
    EXPECT_EQ(v.CursorId(), 1) << "the move cursor while the press waits";
    QTest::mouseRelease(&v, Qt::LeftButton, Qt::NoModifier, note);
    EXPECT_FALSE(timer->isActive());
}

TEST(PageViewMouse, TheRubberBandIsDrawnWhileDraggingAndMarksTheNotesInside)
{
    TMouseRig rig;
    TScorePageView &v = rig.View;
    v.SetScroll(0, 0);
    const TPageLineObject &line = rig.Line(0);
    // The first staff's first two bars.
    const TPageLineTrackObject &staff = *line.Staves[0];
    const int32_t right = line.Left + int32_t(line.BarInfos->Items(1)->BarRect.Right * v.NoteSizeZoom());
    const QPoint from = PixelOf(v, {line.Left - 10, staff.StaffTop - 60});
    const QPoint to = PixelOf(v, {right, staff.StaffBottom + 20});

    QTest::mousePress(&v, Qt::LeftButton, Qt::NoModifier, from);
    // Within three units of the press the band waits (a pixel is more
    // than that here).
    ASSERT_LT(v.Zoom(), 1.0 / 3);
    QTest::mouseMove(&v, from);
    EXPECT_FALSE(v.FrameShown());
    EXPECT_EQ(v.ScreenWorkMode(), swm_SelectMode);
    QTest::mouseMove(&v, (from + to) / 2);
    QTest::mouseMove(&v, to);
    EXPECT_TRUE(v.FrameShown());
    EXPECT_EQ(v.ScreenWorkMode(), swm_FrameMode);
    EXPECT_EQ(v.XorBoxRect().normalized(), QRect(from, to).normalized());
    v.grab().save(QStringLiteral(MV_BINARY_DIR "/page_view_mouse_band.png"));

    QTest::mouseRelease(&v, Qt::LeftButton, Qt::NoModifier, to);
    EXPECT_FALSE(v.FrameShown());
    EXPECT_TRUE(v.XorBoxRect().isNull());
    EXPECT_EQ(v.ScreenWorkMode(), swm_SelectMode);
    v.grab().save(QStringLiteral(MV_BINARY_DIR "/page_view_mouse_band_marked.png"));
    // Two bars of quarter notes on one staff.
    const auto notes = v.MarkedObjects().CollectObjectsOfKind(mkNote);
    EXPECT_EQ(notes.size(), 8u);
    for (const TMarkedObjBase *mark : notes)
        EXPECT_EQ(static_cast<const TMarkedNotenObj *>(mark)->Info.Track, staff.Track);
}

TEST(PageViewMouse, MovesAndReleasesBeforeAPressAndTheThumbnailAreIgnored)
{
    TMouseRig rig;
    TScorePageView &v = rig.View;
    const QPoint note = PixelOn(rig, Spot(rig, 0, 0, 1, ssm_Noten), ssm_Noten);
    // A button held down elsewhere and released over the view.
    v.MouseMove(Qt::LeftButton, Qt::NoModifier, EmptyPaper(v));
    v.MouseMove(Qt::LeftButton, Qt::NoModifier, note);
    v.MouseUp(Qt::LeftButton, Qt::NoModifier, note);
    EXPECT_FALSE(v.FrameShown());
    EXPECT_EQ(v.ScreenWorkMode(), swm_SelectMode);

    TScorePageView thumbnail(nullptr, rig.Host, true);
    thumbnail.resize(800, 600);
    thumbnail.SetSongAndRestoreTools(&rig.Song(), 0, true);
    ASSERT_EQ(thumbnail.ZoomStep(), 0);
    for (int y = 0; y < 600; y += 3)
        QTest::mouseClick(&thumbnail, Qt::LeftButton, Qt::NoModifier, QPoint(400, y));
    QTest::mousePress(&thumbnail, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTest::mouseMove(&thumbnail, QPoint(700, 500));
    EXPECT_FALSE(thumbnail.FrameShown());
    QTest::mouseRelease(&thumbnail, Qt::LeftButton, Qt::NoModifier, QPoint(700, 500));
    EXPECT_FALSE(thumbnail.MarkedObjects().HasMarks());
}

TEST(PageViewMouse, ADraggedSlurPointIsOneUndoStepAndAClickOnItChangesNothing)
{
    THitRig rig(AddSlur);
    TScorePageView &v = rig.View;
    TPart &part = *rig.Song().Track(3)->PartAtBar(2);
    const int32_t endTick = rig.Rig.Build.BarTick(2) + 2 * rig.Rig.Build.Quarter();
    ASSERT_TRUE(v.MarkNoteAt(3, part, 64, rig.Rig.Build.Quarter(), endTick - part.PartStart));
    // Drawing the marked note's slur hands its control points to the mark.
    v.PageImage();
    const TSlurPoint grip = v.MarkedObjects().Items(0)->GetInfo()->Bow1[1];
    ASSERT_NE(grip, TSlurPoint{}) << "no slur polygon was registered";
    int32_t onTick = 0, offTick = 0;
    TMidiMsg *on = nullptr, *off = nullptr;
    ASSERT_EQ(part.Notes->FindNoteStartingAt(endTick - part.PartStart, 64, onTick, &on, offTick, &off), 1);
    auto slurPoint = [&] {
        const auto *slur = dynamic_cast<TBogenAttribut *>(on->Attributes->FindForPart(0, atSlurEnd));
        return slur ? QPoint(slur->AnkerP1X, slur->AnkerP1Y) : QPoint(-1, -1);
    };
    const QPoint before = slurPoint();
    const QPoint px = PixelOf(v, {grip.X, grip.Y});

    // Grabbed and let go in place: no step, the note stays marked.
    QTest::mouseClick(&v, Qt::LeftButton, Qt::NoModifier, px);
    EXPECT_TRUE(rig.Host.Steps.empty());
    EXPECT_EQ(slurPoint(), before);
    EXPECT_EQ(NotesMarked(v), 1);

    QTest::mousePress(&v, Qt::LeftButton, Qt::NoModifier, px);
    EXPECT_EQ(v.ScreenWorkMode(), swm_MoveMode);
    EXPECT_EQ(v.DragKind(), ssm_BowHotSpot1);
    QTest::mouseMove(&v, px + QPoint(15, 0));
    QTest::mouseMove(&v, px + QPoint(30, -10));
    EXPECT_NE(slurPoint(), before) << "the point follows the drag";
    QTest::mouseRelease(&v, Qt::LeftButton, Qt::NoModifier, px + QPoint(30, -10));
    EXPECT_EQ(rig.Host.Steps.size(), 1u);
    EXPECT_EQ(v.ScreenWorkMode(), swm_SelectMode);
    EXPECT_GT(slurPoint().x(), before.x());
    EXPECT_LT(slurPoint().y(), before.y());
}

// Escape with the button held takes back a marked note's pitch drag, a
// slur point's drag and a crescendo being stretched as it is placed: the
// pointer moving on and the release change nothing, and no step is handed
// up; the next press works as ever.
TEST(PageViewMouse, EscapeTakesADragBackWhateverThePointerDoesUntilTheRelease)
{
    constexpr int CrescendoButton = 10;
    const struct {
        const char *What;
        std::function<QPoint(THitRig &)> Grab; // sets up, gives the press pixel
    } cases[] = {
        {"a marked note's pitch",
         [](THitRig &rig) {
             const QPoint note = PixelOn(rig, Spot(rig, 0, 0, 1, ssm_Noten), ssm_Noten);
             QTest::mouseClick(&rig.View, Qt::LeftButton, Qt::NoModifier, note);
             return note;
         }},
        {"a slur point",
         [](THitRig &rig) {
             TPart &part = *rig.Song().Track(3)->PartAtBar(2);
             const int32_t endTick = rig.Rig.Build.BarTick(2) + 2 * rig.Rig.Build.Quarter();
             EXPECT_TRUE(rig.View.MarkNoteAt(3, part, 64, rig.Rig.Build.Quarter(), endTick - part.PartStart));
             rig.View.PageImage();
             const TSlurPoint grip = rig.View.MarkedObjects().Items(0)->GetInfo()->Bow1[1];
             return PixelOf(rig.View, {grip.X, grip.Y});
         }},
        {"a crescendo placed",
         [](THitRig &rig) {
             rig.View.SelectDynamicsTool(CrescendoButton);
             const TSpot spot = Spot(rig, 0, 0, 1, ssm_Noten);
             return PixelOf(rig.View, {spot.At.x(), spot.Staff->StaffBottom - 10});
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        THitRig rig(AddSlur);
        TScorePageView &v = rig.View;
        v.ZoomIn();
        const QPoint from = c.Grab(rig);
        rig.Host.Steps.clear();
        const TSongSnapshot before = SnapshotSong(rig.Song());
        QTest::mousePress(&v, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(&v, from + QPoint(15, -10));
        QTest::mouseMove(&v, from + QPoint(40, -30));
        EXPECT_NE(SnapshotDifference(before, SnapshotSong(rig.Song())), "") << "the drag shows in the song";
        QTest::keyClick(&v, Qt::Key_Escape);
        EXPECT_EQ(SnapshotDifference(before, SnapshotSong(rig.Song())), "") << "taken back at once";
        for (const QPoint to : {from + QPoint(44, -30), from + QPoint(-20, 30), from + QPoint(3, 0)})
            QTest::mouseMove(&v, to);
        QTest::mouseRelease(&v, Qt::LeftButton, Qt::NoModifier, from + QPoint(3, 0));
        EXPECT_TRUE(rig.Host.Steps.empty());
        EXPECT_EQ(SnapshotDifference(before, SnapshotSong(rig.Song())), "");
        EXPECT_NE(v.ScreenWorkMode(), swm_MoveMode);
        QTest::mousePress(&v, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(&v, from + QPoint(15, -10));
        QTest::mouseMove(&v, from + QPoint(40, -30));
        QTest::mouseRelease(&v, Qt::LeftButton, Qt::NoModifier, from + QPoint(40, -30));
        EXPECT_EQ(rig.Host.Steps.size(), 1u) << "the next drag";
    }
}

// Select-mode clicks that move nothing, over a bar holding notes, a
// dynamic, a chord symbol, a karaoke syllable, a verse and a staff text: every point of the bar's two
// staves and the rows above and below them clicked twice (the second click grabs
// what the first marked and lets go in place), and a press held past the
// grab's timer on a marked note: no undo step, the song unmodified.
TEST(PageViewMouse, ClicksThatMoveNothingMakeNoStepAndLeaveTheSongUnmodified)
{
    constexpr uint8_t Forte = 142;
    constexpr int Bar = 2, Step = 6, Reach = 120;
    THitRig rig([](TSongBuilder &b) {
        b.PartSymbol(b.BarTick(3) + b.Quarter(), Forte, 120);
        b.ChordSymbol(b.BarTick(3), "Am");
        b.Lyric(b.BarTick(3) + 2 * b.Quarter(), "la");
        b.Verse(b.BarTick(3), 1, "Halleluja");
    });
    TScorePageView &v = rig.View;
    for (const auto &staff : *v.Core()->ScoreData()->PrintSection->PrintTrackList) {
        staff->Strophen = true;
        staff->FreeTrackTextList->Add(TStrCounter::Create(rig.Rig.Build.BarTick(3), false, 0, -30, "dolce"));
    }
    v.RelayoutScore();
    v.ZoomIn();
    v.SetWorkMode(swm_SelectMode);
    ASSERT_FALSE(rig.Song().Modified);
    const TPageLineObject &line = rig.Line(0);
    const TBarInfoObject &bar = *line.BarInfos->Items(Bar);
    const double zoom = v.NoteSizeZoom();
    std::set<int> kinds;
    for (int32_t y = line.Staves[0]->FirstLine - Reach; y < line.Staves[1]->StaffBottom + Reach; y += Step)
        for (int32_t x = line.Left + int32_t(bar.BarRect.Left * zoom) + Step;
             x < line.Left + int32_t(bar.BarRect.Right * zoom); x += Step) {
            const QPoint px = PixelOf(v, {x, y});
            QTest::mouseClick(&v, Qt::LeftButton, Qt::NoModifier, px);
            kinds.insert(v.ScreenSubSelectMode());
            QTest::mouseClick(&v, Qt::LeftButton, Qt::NoModifier, px);
            ASSERT_TRUE(rig.Host.Steps.empty()) << "at " << x << "," << y << " kind " << v.ScreenSubSelectMode();
        }
    for (int kind : {ssm_Noten, ssm_Symbol, ssm_Chord, ssm_Karaoke, ssm_Lyric, ssm_TrackText, ssm_Bars})
        EXPECT_TRUE(kinds.count(kind)) << "the sweep met no object of kind " << kind;

    const QPoint note = PixelOn(rig, Spot(rig, 0, 0, Bar, ssm_Noten), ssm_Noten);
    QTest::mouseClick(&v, Qt::LeftButton, Qt::NoModifier, note);
    QTest::mousePress(&v, Qt::LeftButton, Qt::NoModifier, note);
    QTest::qWait(400); // past the grab's press timer
    QTest::mouseRelease(&v, Qt::LeftButton, Qt::NoModifier, note);
    EXPECT_TRUE(rig.Host.Steps.empty());
    EXPECT_EQ(NotesMarked(v), 1);
    EXPECT_FALSE(rig.Song().Modified);
}

} // namespace page_view_mouse_test

namespace page_view_mouse_test {

// A forte placed lower and lower under the first line's last staff: in
// the room between the staves, where no staff is located, and further
// down, where the click locates the second line.  Wherever it is drawn a
// click on it marks it; a click beside it marks nothing.
TEST(PageViewMouse, ASymbolDrawnUnderAStaffIsPressedWhereItIsDrawn)
{
    constexpr uint8_t Forte = 142;
    std::set<bool> locatedBelow;
    for (int32_t yPos : {140, 180, 220, 260}) {
        SCOPED_TRACE(yPos);
        THitRig rig([yPos](TSongBuilder &b) { b.PartSymbol(b.BarTick(2) + b.Quarter(), Forte, yPos); }, 24);
        TScorePageView &v = rig.View;
        v.SetWorkMode(swm_SelectMode);
        ASSERT_GE(rig.Page().Lines->Count(), 2);
        TPageLineObject &line = rig.Line(0);
        TPageLineTrackObject &staff = *line.Staves[1];
        TBarInfoObject &bar = *line.BarInfos->Items(1);
        TPart *part = rig.Song().Track(staff.Track)->PartAtBar(bar.BarNumber);
        const double zoom = v.NoteSizeZoom();
        const int32_t left = line.Left + int32_t(bar.BarRect.Left * zoom);
        const int32_t right = line.Left + int32_t(bar.BarRect.Right * zoom);
        std::optional<QPoint> drawn;
        for (int32_t y = staff.StaffBottom; y < rig.Line(1).Top + 400 && !drawn; y += 2)
            for (int32_t x = left; x < right && !drawn; x += 2)
                if (v.HitTestStaffAt(line, 0, bar, staff, part, x, y) == ssm_Symbol)
                    drawn = QPoint(x, y);
        ASSERT_TRUE(drawn);
        locatedBelow.insert(v.LocateStaffAt(drawn->x(), drawn->y(), true, false, 0, nullptr) == 1);
        const QPoint px = PixelOn(rig, TSpot{&line, &staff, &bar, *drawn}, ssm_Symbol);
        QTest::mouseClick(&v, Qt::LeftButton, Qt::NoModifier, px);
        EXPECT_EQ(v.ScreenSubSelectMode(), ssm_Symbol);
        EXPECT_EQ(v.MarkedObjects().CollectObjectsOfKind(mkSymbol).size(), 1u);
        // Beside it, in the last bar of the line at the same height.
        const TBarInfoObject &last = *line.BarInfos->Last();
        const QPoint beside = PixelOf(v, {line.Left + int32_t((last.BarRect.Left + last.BarRect.Right) / 2 * zoom),
                                         drawn->y()});
        QTest::mouseClick(&v, Qt::LeftButton, Qt::NoModifier, beside);
        EXPECT_FALSE(v.MarkedObjects().HasMarks());
    }
    EXPECT_EQ(locatedBelow.size(), 2u) << "both rooms met: between the staves and the next line's";
}

} // namespace page_view_mouse_test
