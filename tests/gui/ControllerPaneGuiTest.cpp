// The controller pane as a user meets it: a fixture song shown through
// View > Sequencer, a note-track part opened by a double click in the
// arrangement, the pane opened with the grid window's button, a velocity
// stroke drawn over the part's notes and taken back by one Edit > Undo, then
// controller 10 picked and a pan line drawn.
#include "GuiDriver.h"

#include "FixtureNames.h"
#include "controls/C2_PushButtons.h"
#include "controls/D_CtrlWahl.h"
#include "sequencer/TCtrlRoll.h"
#include "sequencer/TEditorForm.h"
#include "sequencer/TGraficCtrlForm.h"
#include "sequencer/TMultiGridForm.h"
#include "sequencer/TPartRoll.h"
#include "sequencer/TSequenzerForm.h"
#include "shell/TSongForm.h"
#include "shell/TTapeForm.h"
#include "song/TMidiCounterColl.h"
#include "song/TNoteCounterColl.h"
#include "song/TPart.h"
#include "song/TTapeSong.h"
#include "song/TTrackHeader.h"

#include <QApplication>
#include <QListWidget>
#include <QTest>

namespace controller_pane_gui_test {

namespace {

constexpr uint8_t NoteTrack = 2;
constexpr uint8_t NoteOn = 0x90;
constexpr uint8_t ControlChange = 0xB0;
constexpr int PanController = 10;

// Velocity of every note-on of the part, in list order.
std::vector<int> Velocities(const TPart &part)
{
    std::vector<int> out;
    for (int i = 0; i < part.Notes->Count(); ++i)
        for (const TMidiMsg &m : part.Notes->Items(i)->Messages)
            if (m.EventKind() == NoteOn)
                out.push_back(m.Data2);
    return out;
}

int PanEvents(const TPart &part)
{
    int n = 0;
    for (int i = 0; part.Ctrls && i < part.Ctrls->Count(); ++i)
        for (const TMidiMsg &m : part.Ctrls->Items(i)->Messages)
            if ((m.Status & 0xF0) == ControlChange && m.Data1 == PanController)
                ++n;
    return n;
}

TEditorForm *Frame(TSongForm *song)
{
    TTapeForm *tape = song ? song->TapeView() : nullptr;
    return tape ? dynamic_cast<TEditorForm *>(tape->KeyEditor()) : nullptr;
}

// The fixture song's first note-track part opened by a double click in
// the arrangement, and the grid window's controller pane opened.
struct TControllerPaneGuiTest : TGuiTest {
    bool OpenPartWithPane()
    {
        OpenWithFileMenu(QString::fromStdString(fixtures::FixturePath(fixtures::LayoutsTsn)));
        Song = WaitForWidget<TSongForm>();
        if (!Song)
            return false;
        Trigger(QStringLiteral("SequenzerMenu"));
        TTapeForm *tape = nullptr;
        if (!WaitFor([&] { return (tape = Song->TapeView()) && tape->Arrangement(); }))
            return false;
        Arrangement = dynamic_cast<TSequenzerForm *>(tape->Arrangement());
        TPartRoll *area = Arrangement ? Arrangement->PartArea() : nullptr;
        if (!area || !WaitFor([&] { return area->isVisible() && area->height() > 4 * TPartRoll::RowPixels; }))
            return false;
        TTapeSong &s = *Song->Song();
        int trackNr = 0;
        for (int nr = 1; nr <= 4 && !trackNr; ++nr)
            if (s.Track(nr)->TrackType == NoteTrack && !s.Track(nr)->PartList->Empty())
                trackNr = nr;
        if (trackNr == 0)
            return false;
        Part = s.Track(trackNr)->PartList->Items(0);
        QTest::mouseDClick(area, Qt::LeftButton, Qt::NoModifier,
                           QPoint(area->XOfTick(Part->PartStart) + 6, area->RowTop(trackNr) + 9));
        if (!WaitFor([&] {
                return (Editor = Frame(Song)) && Editor->GridWindow() && Editor->GridWindow()->CurrentPart() == Part;
            }))
            return false;
        auto *open = Editor->GridWindow()->findChild<QAbstractButton *>(QStringLiteral("OpenCtrlBtn"));
        if (!open)
            return false;
        ClickButton(open);
        return WaitFor([&] { return (Pane = Editor->ControllerPane()) && Pane->isVisible(); });
    }

    TSongForm *Song = nullptr;
    TSequenzerForm *Arrangement = nullptr;
    TPart *Part = nullptr;
    TEditorForm *Editor = nullptr;
    TGraficCtrlForm *Pane = nullptr;
};

} // namespace

TEST_F(TControllerPaneGuiTest, ControllerPaneDrawsVelocitiesAndAPanLine)
{
    ASSERT_TRUE(OpenPartWithPane());
    TPart &part = *Part;
    TGraficCtrlForm *pane = Pane;
    const std::vector<int> before = Velocities(part);
    ASSERT_FALSE(before.empty());
    ClickButton(pane->KeyVolBttn);
    TCtrlRoll *lane = pane->Lane();
    ASSERT_TRUE(WaitFor([&] { return lane->isVisible() && lane->width() > 100 && lane->height() > 40; }));

    // A level stroke across the lane over the part's first notes.
    const int x0 = std::max(lane->PartEventColumn(0) - 2, 0);
    const int x1 = std::min(x0 + 150, lane->width() - 2);
    const int y = lane->GetZeroY() - (lane->GetZeroY() - lane->GetTopY()) / 4;
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    DragMouse(lane, QPoint(x0, y), QPoint(x1, y));
    std::vector<int> after;
    ASSERT_TRUE(WaitFor([&] { return (after = Velocities(part)) != before; })) << "the stroke set velocities";
    // A level stroke gives every note under it the same velocity.
    std::vector<int> changed;
    for (size_t i = 0; i < after.size(); ++i)
        if (after[i] != before[i])
            changed.push_back(after[i]);
    ASSERT_FALSE(changed.empty());
    for (int v : changed)
        EXPECT_EQ(v, changed.front());
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("ControllerPaneVelocities")).isEmpty());
    Trigger(QStringLiteral("UndoMenu"));
    EXPECT_TRUE(WaitFor([&] { return Velocities(part) == before; })) << "one undo step takes the stroke back";

    // Controller 10 from the picker, then a pan line.
    ClickButton(pane->CtrlBttn);
    AnswerNextDialog([](QWidget *dialog) {
        auto *picker = qobject_cast<TControllerWahlDlg *>(dialog);
        ASSERT_NE(picker, nullptr);
        for (size_t i = 0; i < picker->Rows().size(); ++i)
            if (picker->Rows()[i].Number == PanController)
                picker->CtrlListBox->setCurrentRow(int(i));
        PressOk()(dialog);
    });
    ClickButton(pane->ChangeCtrlBttn);
    ASSERT_TRUE(WaitFor([&] { return lane->GetDataKind() == PanController; }));
    const int pansBefore = PanEvents(part);
    // The press must not join the dialog's last click into a double click.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    const int yTop = lane->GetTopY() + 4;
    DragMouse(lane, QPoint(x0, yTop), QPoint(x1, lane->GetZeroY() - 4));
    EXPECT_TRUE(WaitFor([&] { return PanEvents(part) > pansBefore; })) << "the pan line is in the part";
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("ControllerPanePanLine")).isEmpty());
}

// The lower panel switched to the mixer and back to the grid window brings
// the controller pane back with a lane to draw in, not a strip of nothing.
TEST_F(TControllerPaneGuiTest, ControllerPaneKeepsItsLaneAfterTheMixer)
{
    ASSERT_TRUE(OpenPartWithPane());
    TSongForm *song = Song;
    TSequenzerForm *arrangement = Arrangement;
    TEditorForm *frame = Editor;

    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        ClickButton(arrangement->ShowCtrlBttn);
        ASSERT_TRUE(WaitFor([&] { return !Frame(song); })) << "the mixer takes the lower panel";
        QTest::qWait(100);
        ClickButton(arrangement->ShowGridBttn);
        ASSERT_TRUE(WaitFor([&] { return (frame = Frame(song)) && frame->isVisible(); }));
        TGraficCtrlForm *pane = nullptr;
        ASSERT_TRUE(WaitFor([&] { return (pane = frame->ControllerPane()) && pane->isVisible(); }));
        TCtrlRoll *lane = pane->Lane();
        const bool drawn = WaitFor([&] { return lane->isVisible() && lane->width() > 100 && lane->height() > 40; });
        EXPECT_TRUE(drawn) << "lane " << lane->width() << "x" << lane->height() << ", pane " << pane->width() << "x"
                           << pane->height() << ", frame " << frame->width() << "x" << frame->height();
        if (!drawn)
            break;
        EXPECT_GT(lane->GetZeroY() - lane->GetTopY(), 20);
    }
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("ControllerPaneAfterTheMixer")).isEmpty());
}

} // namespace controller_pane_gui_test
