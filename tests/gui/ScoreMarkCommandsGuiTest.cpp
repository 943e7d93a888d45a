// A note of the layouts fixture marked with the mouse in the score's page
// view, deleted with the Delete key, and given back by Edit > Undo.
#include "GuiDriver.h"
#include "ScorePagePixels.h"

#include "FixtureNames.h"
#include "base/CheckedMath.h"
#include "scoreeditor/ui/TScoreEditor.h"
#include "scoreeditor/ui/TScorePageView.h"
#include "scorelayout/TBarInfoObject.h"
#include "scorelayout/TPageList.h"
#include "scorelayout/TScoreData.h"
#include "shell/TMV.h"
#include "shell/TSongForm.h"
#include "song/TMidiCounterColl.h"
#include "song/TPart.h"
#include "song/TTapeSong.h"
#include "song/TTrackHeader.h"

#include <QTest>

#include <optional>

namespace score_mark_commands_gui_test {

namespace {

// True only if the lookup reports 1 and the tick it writes back equals the one asked for, so a
// note found at another tick does not count. The tick is counted from the part's start, not the
// song's. A part without a note list gives false.
bool HasNoteOn(TPart &part, int32_t tick, uint8_t key)
{
    int32_t on = 0, off = 0;
    return part.Notes && part.Notes->FindNoteStartingAt(tick, key, on, nullptr, off, nullptr) == 1 && on == tick;
}

} // namespace

TEST_F(TGuiTest, ANoteMarkedWithTheMouseIsDeletedWithTheDeleteKeyAndUndoGivesItBack)
{
    TScorePageView *view = OpenInScoreView(QString::fromStdString(fixtures::FixturePath(fixtures::LayoutsTsn)));
    ASSERT_NE(view, nullptr);
    // The page count is waited for because the lookups below read the laid-out page.
    ASSERT_TRUE(WaitFor([&] { return view->isVisible() && view->PrintPageCount() >= 1; }));
    ASSERT_TRUE(ChooseScoreSelectTool(view));
    TTapeSong &song = *SongWindow()->Song();
    const std::optional<QPoint> pixel = PixelOver(*view, song, ssm_Noten, 60);
    ASSERT_TRUE(pixel.has_value()) << "no note under any pixel of the first bars";

    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, *pixel);
    const auto notes = view->MarkedObjects().CollectObjectsOfKind(mkNote);
    ASSERT_EQ(notes.size(), 1u);
    // The cast holds because the list was collected for mkNote alone.
    const auto &mark = static_cast<const TMarkedNotenObj &>(*notes.front());
    // Track, tick and key are copied out before the delete, since afterwards the mark stands on
    // another note and could no longer tell which one went.
    const int track = mark.Info.Track;
    TPart *part = song.GetPart(track, mark.Info.PartIndex);
    ASSERT_NE(part, nullptr);
    // Marks carry song ticks, the part's list its own: a mark at 2400 in a part starting at 1920
    // is looked up at 480.
    const int32_t tick = mark.Info.Tick - part->PartStart;
    const uint8_t key = mark.Key;
    ASSERT_TRUE(HasNoteOn(*part, tick, key));
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("PageViewNoteMarked")).isEmpty());

    view->setFocus();
    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_FALSE(HasNoteOn(*part, tick, key));
    // The mark went on to the track's next note.
    const auto next = view->MarkedObjects().CollectObjectsOfKind(mkNote);
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next.front()->GetInfo()->Track, track);
    // The bound is one tick below the deleted note's song tick, so another note of the same chord
    // passes too. With part tick 480 and part start 1920 the bound is 2399, and 2400 is accepted.
    EXPECT_GT(next.front()->GetInfo()->Tick, tick + part->PartStart - 1);
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("PageViewNoteDeleted")).isEmpty());

    ASSERT_TRUE(Window().MenuItem(QStringLiteral("UndoMenu"))->isEnabled());
    Trigger(QStringLiteral("UndoMenu"));
    // The same part pointer is read as before the delete, so the undo has to restore the note
    // within that part.
    EXPECT_TRUE(HasNoteOn(*part, tick, key));
}

// The note palette's quarter note, set on the view as the palette sets it,
// and a click above the melody staff: the note enters the song, marked, and
// Edit > Undo takes it out again.
TEST_F(TGuiTest, TheNoteToolPlacesANoteWhereThePageViewIsClickedAndUndoTakesItOut)
{
    TScorePageView *view = OpenInScoreView(QString::fromStdString(fixtures::FixturePath(fixtures::LayoutsTsn)));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(WaitFor([&] { return view->isVisible() && view->PrintPageCount() >= 1; }));
    TTapeSong &song = *SongWindow()->Song();
    constexpr int QuarterTool = 8;
    // Setting a note value also puts the view into insert mode, as the next check confirms, so no
    // tool is chosen first as in the test above.
    view->SetNoteValue(QuarterTool, false);
    ASSERT_EQ(view->ScreenWorkMode(), swm_InsertMode);

    TPageLineObject &line = *view->Core()->ScoreData()->CurrentPage->Lines->First();
    TPageLineTrackObject &staff = *line.Staves.First();
    // Index 1 is the second bar entry of the line, counted from 0.
    const TBarInfoObject &bar = *line.BarInfos->Items(1);
    // The distance above the staff grows with the note size: at zoom 1 it is 20 units, at 0.5 it
    // is 10.
    const double zoom = view->NoteSizeZoom();
    // Two steps above the top line of a treble staff: A.
    const QPoint pixel = PixelOf(*view, {line.Left + (bar.BarRect.Left + bar.BarRect.Right) / 2,
                                         staff.FirstLine - RoundHalfEven(20 * zoom)});
    // A click outside the viewport would miss the page, so a changed layout fails here rather than
    // at the mark count.
    ASSERT_TRUE(view->Viewport().contains(pixel));
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, pixel);

    const auto marks = view->MarkedObjects().CollectObjectsOfKind(mkNote);
    ASSERT_EQ(marks.size(), 1u) << "the placed note is marked";
    const auto &mark = static_cast<const TMarkedNotenObj &>(*marks.front());
    // The top line of a treble staff is F, key 77; two steps up, over G at 79, give A at 81.
    EXPECT_EQ(mark.Key, 81);
    TPart *part = song.GetPart(mark.Info.Track, mark.Info.PartIndex);
    ASSERT_NE(part, nullptr);
    const int32_t tick = mark.Info.Tick - part->PartStart;
    EXPECT_TRUE(HasNoteOn(*part, tick, 81));
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("PageViewNotePlaced")).isEmpty());

    ASSERT_TRUE(Window().MenuItem(QStringLiteral("UndoMenu"))->isEnabled());
    Trigger(QStringLiteral("UndoMenu"));
    EXPECT_FALSE(HasNoteOn(*part, tick, 81));
}

} // namespace score_mark_commands_gui_test
