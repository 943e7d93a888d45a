// Marked notes of the score's page view moved with the arrow keys on the
// layouts fixture, and Edit > Undo taking the move back.  The notes are
// marked as a user marks them: a rubber band dragged with the mouse over
// the page's first line.
#include "GuiDriver.h"
#include "ScorePagePixels.h"

#include "FixtureNames.h"
#include "controls/C2_ToolBttns.h"
#include "scoreeditor/ui/TScoreEditor.h"
#include "scoreeditor/ui/TScoreEditorForm.h"
#include "scoreeditor/ui/TScoreLeftToolDlg.h"
#include "scoreeditor/ui/TScorePageView.h"
#include "scorelayout/TPageList.h"
#include "scorelayout/TScoreData.h"
#include "shell/TMV.h"
#include "shell/TSongForm.h"
#include "song/TMidiCounterColl.h"
#include "song/TPart.h"
#include "song/TTapeSong.h"

#include "base/CheckedMath.h"

#include <QTest>

#include <algorithm>

namespace score_nudge_gui_test {

namespace {

// Whether the part holds a note-on of the key at the part tick.
bool HasNoteOn(TPart &part, int32_t tick, uint8_t key)
{
    int32_t on = 0, off = 0;
    return part.Notes && part.Notes->FindNoteStartingAt(tick, key, on, nullptr, off, nullptr) == 1 && on == tick;
}

// Pixels of the pure blue the notation takes for marked objects.
int MarkColouredPixels(const QImage &image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += c.blue() > 200 && c.red() < 60 && c.green() < 60 ? 1 : 0;
        }
    return n;
}

} // namespace

TEST_F(TGuiTest, ArrowKeysMoveTheMarkedNotesOfThePageViewAndUndoTakesThemBack)
{
    TScorePageView *view = OpenInScoreView(QString::fromStdString(fixtures::FixturePath(fixtures::LayoutsTsn)));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(WaitFor([&] { return view->isVisible() && view->PrintPageCount() >= 1; }));

    ASSERT_TRUE(ChooseScoreSelectTool(view));

    const TPageObject &page = *view->Core()->ScoreData()->CurrentPage;
    ASSERT_TRUE(page.Lines && !page.Lines->Empty());
    const TPageLineObject &line = *page.Lines->First();
    const QPoint from = PixelInside(*view, {line.Left - 10, line.Top - 10});
    const QPoint to = PixelInside(*view, {line.Left + line.BarInfos->RightEdge(), line.Bottom});
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(view, (from + to) / 2);
    QTest::mouseMove(view, to);
    ASSERT_TRUE(view->FrameShown());
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("PageViewRubberBand")).isEmpty());
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, to);
    EXPECT_FALSE(view->FrameShown());
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("PageViewBandMarks")).isEmpty());
    // The notation shows the marked notes in the mark colour at once, not
    // only after the next edit.
    EXPECT_GT(MarkColouredPixels(view->grab().toImage()), 2000);
    const auto notes = view->MarkedObjects().CollectObjectsOfKind(mkNote);
    ASSERT_FALSE(notes.empty());
    const auto &mark = static_cast<const TMarkedNotenObj &>(*notes.back());
    TTapeSong &song = *SongWindow()->Song();
    TPart *part = song.GetPart(mark.Info.Track, mark.Info.PartIndex);
    ASSERT_NE(part, nullptr);
    const int32_t tick = mark.Info.Tick - part->PartStart;
    const uint8_t key = mark.Key;
    ASSERT_TRUE(HasNoteOn(*part, tick, key));

    // The quarter note tool: the right arrow moves by an eighth.
    view->SetNoteValue(8, true);
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Right);
    const int32_t eighth = view->NoteLength() / 2;
    EXPECT_TRUE(HasNoteOn(*part, tick + eighth, key));
    EXPECT_FALSE(HasNoteOn(*part, tick, key));
    EXPECT_TRUE(view->MarkedObjects().HasMarks());
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("PageViewNudgedNotes")).isEmpty());

    // Up a semitone, then both steps undone from the Edit menu.
    QTest::keyClick(view, Qt::Key_Up);
    EXPECT_TRUE(HasNoteOn(*part, tick + eighth, uint8_t(key + 1)));
    ASSERT_TRUE(Window().MenuItem(QStringLiteral("UndoMenu"))->isEnabled());
    Trigger(QStringLiteral("UndoMenu"));
    Trigger(QStringLiteral("UndoMenu"));
    EXPECT_TRUE(HasNoteOn(*part, tick, key));
    EXPECT_FALSE(HasNoteOn(*part, tick + eighth, key));
}

} // namespace score_nudge_gui_test
