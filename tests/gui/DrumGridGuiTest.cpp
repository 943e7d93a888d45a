// The drum grid as a user meets it: a saved song shown through View >
// Sequencer, its drum part opened in the key editor by a double click in
// the arrangement, a click on an empty cell of a drum sound's row that
// inserts a note, a second click that takes it out again, the Delete key
// then removing nothing, and Edit > Undo taking the edits back.
#include "GuiDriver.h"
#include "TapeViewSteps.h"

#include "FixtureNames.h"
#include "sequencer/TDrumGrid.h"
#include "sequencer/TDrumList.h"
#include "sequencer/TMultiGridForm.h"
#include "sequencer/TPartRoll.h"
#include "sequencer/TSequenzerForm.h"
#include "shell/TSongForm.h"
#include "shell/TTapeForm.h"
#include "song/TNoteCounterColl.h"
#include "song/TTapeSong.h"

#include <QApplication>
#include <QTest>

namespace drum_grid_gui_test {

using namespace fixtures;

namespace {

constexpr int DrumsTrack = 5;
constexpr int HandClap = 39; // a sound of the kit the fixture's drums never play

int CountNotesOfKey(TPart& part, int key)
{
    int n = 0;
    for (TMidiCounter& e : *part.Notes)
        for (TMidiMsg& m : e.Messages)
            n += m.EventKind() == 0x90 && m.Data1 == key ? 1 : 0;
    return n;
}

} // namespace

TEST_F(TGuiTest, DrumGridClickInsertsADrumNoteAClickRemovesItAndUndoTakesThemBack)
{
    OpenWithFileMenu(QString::fromStdString(FixturePath(LayoutsTsn)));
    TSongForm* song = WaitForWidget<TSongForm>();
    ASSERT_NE(song, nullptr);
    Trigger(QStringLiteral("SequenzerMenu"));
    ASSERT_TRUE(WaitFor([&] { return Arrangement(song) != nullptr; }));
    TPartRoll* area = Arrangement(song)->PartArea();
    ASSERT_TRUE(WaitFor([&] { return area->isVisible() && area->height() > DrumsTrack * TPartRoll::RowPixels; }));
    TPart* drums = song->Song()->Track(DrumsTrack)->PartList->Items(0);
    ASSERT_NE(drums, nullptr);

    // The drums' row in the part area; a double click opens the part.
    const QPoint onDrums(4, (DrumsTrack - 1) * TPartRoll::RowPixels + 9);
    QTest::mouseDClick(area, Qt::LeftButton, Qt::NoModifier, onDrums);
    TMultiGridForm* window = WaitForWidget<TMultiGridForm>();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(WaitFor([&] { return window->CurrentPart() == drums; }));
    ASSERT_TRUE(window->DrumMode());
    TDrumGrid* grid = window->DrumGrid();
    ASSERT_TRUE(WaitFor([&] { return grid->isVisible() && window->DrumList()->count() > 0; }));
    ASSERT_NE(grid->GetDrumMap(), nullptr) << "the kit of the drum track resolves";

    // Scroll the hand clap's row into view if needed, then click its first
    // cell.
    const int row = grid->RowOfKey(HandClap);
    ASSERT_GE(row, 0);
    if (row < grid->GetVertOffset() || row >= grid->GetVertOffset() + window->VisibleRows())
        window->GridScrollToRow(row);
    const QPoint cell(12, (row - grid->GetVertOffset()) * TDrumGrid::DrumRowHeight + 7);
    ASSERT_EQ(CountNotesOfKey(*drums, HandClap), 0);
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, cell);
    EXPECT_TRUE(WaitFor([&] { return CountNotesOfKey(*drums, HandClap) == 1; }));
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("DrumGridInserted")).isEmpty());

    // A second click on the hit takes it out and leaves nothing marked: the
    // Delete key then removes none of the part's other hits.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, cell);
    EXPECT_TRUE(WaitFor([&] { return CountNotesOfKey(*drums, HandClap) == 0; }));
    EXPECT_EQ(grid->Marks().Count(), 0);
    const int hits = drums->Notes->Count();
    QWidget* keyTarget = QApplication::focusWidget() ? QApplication::focusWidget() : grid->window();
    QTest::keyClick(keyTarget, Qt::Key_Delete);
    QTest::qWait(100);
    EXPECT_EQ(drums->Notes->Count(), hits) << "Delete with nothing marked removes no hit";
    Trigger(QStringLiteral("UndoMenu"));
    EXPECT_TRUE(WaitFor([&] { return CountNotesOfKey(*drums, HandClap) == 1; }));

    Trigger(QStringLiteral("UndoMenu"));
    EXPECT_TRUE(WaitFor([&] { return CountNotesOfKey(*drums, HandClap) == 0; }));
}

} // namespace drum_grid_gui_test
