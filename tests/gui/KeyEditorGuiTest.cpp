// The key editor as a user meets it: a fixture song shown through View >
// Sequencer, a note-track part opened by a double click in the arrangement,
// a note drawn and another dragged in the key grid with the mouse, the
// dragged note deleted with the Delete key, the song checked, and Edit > Undo
// taking the three edits back.  The event list, open
// beside, follows each of them.
#include "GuiDriver.h"
#include "TapeViewSteps.h"

#include "FixtureNames.h"
#include "controls/C2_ToolBttns.h"
#include "sequencer/TEditorForm.h"
#include "sequencer/TMultiGrid.h"
#include "sequencer/TMultiGridForm.h"
#include "sequencer/TPartRoll.h"
#include "sequencer/TSequenzerForm.h"
#include "shell/TSongForm.h"
#include "shell/TTapeForm.h"
#include "song/TNoteCounterColl.h"
#include "song/TTapeSong.h"
#include "song/TTickerResolution.h"

#include <QApplication>
#include <QSlider>
#include <QMouseEvent>
#include <QTest>

#include <algorithm>

namespace key_editor_gui_test {

namespace {

constexpr uint8_t NoteTrack = 2;
constexpr uint8_t NoteOn = 0x90;

struct TPlacedNote {
    int32_t On = 0;
    int Key = 0;
};

// "key@tick" of every note of the part, in list order.
std::vector<std::string> Notes(const TPart& part)
{
    std::vector<std::string> out;
    for (int i = 0; i < part.Notes->Count(); ++i)
        for (const TMidiMsg& m : part.Notes->Items(i)->Messages)
            if (m.EventKind() == NoteOn)
                out.push_back(std::to_string(m.Data1) + "@" + std::to_string(part.Notes->Items(i)->Tick));
    return out;
}

// "key@tick" of every note row of the event list, sorted; with Sorted(Notes)
// the same set when the list shows the part as it is.
std::vector<std::string> Sorted(std::vector<std::string> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

std::vector<std::string> NoteRows(const TEventForm& list)
{
    std::vector<std::string> out;
    for (const TEditObj& row : list.Rows())
        if (row.Kind == rkNote && row.Msg.Get())
            out.push_back(std::to_string(row.Msg.Get()->Data1) + "@" + std::to_string(row.ListTick()));
    return Sorted(out);
}

// "key@tick" of the note rows the event list has selected.
std::vector<std::string> SelectedNoteRows(const TEventForm& list)
{
    std::vector<std::string> out;
    for (int i : list.SelectedRows())
        if (const TEditObj& row = list.Rows()[std::size_t(i)]; row.Kind == rkNote && row.Msg.Get())
            out.push_back(std::to_string(row.Msg.Get()->Data1) + "@" + std::to_string(row.ListTick()));
    return Sorted(out);
}

// "key@tick" of the notes the grid has marked.
std::vector<std::string> MarkedNotes(TFirstGridWindow& grid)
{
    std::vector<std::string> out;
    for (int i = 0; i < grid.Marks().Count(); ++i)
        if (TMarkedNote n; grid.ResolveMark(*grid.Marks().Items(i), n))
            out.push_back(std::to_string(n.Key()) + "@" + std::to_string(n.On));
    return Sorted(out);
}

bool HasNote(const TPart& part, int key, int32_t from, int32_t to)
{
    for (int i = 0; i < part.Notes->Count(); ++i)
        for (const TMidiMsg& m : part.Notes->Items(i)->Messages)
            if (m.EventKind() == NoteOn && m.Data1 == key && part.Notes->Items(i)->Tick >= from &&
                part.Notes->Items(i)->Tick <= to)
                return true;
    return false;
}

TMultiGridForm* GridWindow(TSongForm* song)
{
    TTapeForm* tape = song ? song->TapeView() : nullptr;
    auto* frame = tape ? dynamic_cast<TEditorForm*>(tape->KeyEditor()) : nullptr;
    return frame ? frame->GridWindow() : nullptr;
}

void SendMove(QWidget* widget, QPoint to)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(to), widget->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

// A tool chosen on a single tool button: pressed, it opens its grid of
// tools; released over a tool, it takes that one.
void ChooseTool(TC2_SingleToolBttn& button, int tool)
{
    QTest::mousePress(&button, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    const int col = (tool - 1) % button.nColl(), row = (tool - 1) / button.nColl();
    QTest::mouseRelease(&button, Qt::LeftButton, Qt::NoModifier,
                        QPoint(col * button.CellW() + button.CellW() / 2, row * button.CellH() + button.CellH() / 2));
}

// The fixture song's first note track with a part, opened in the key
// editor by a double click in the arrangement, the event list open beside.
struct TOpenKeyEditor {
    TSongForm* Song = nullptr;
    TPart* Part = nullptr;
    TMultiGridForm* Window = nullptr;
    TMultiGrid* Grid = nullptr;
    TEventForm* List = nullptr;
};

} // namespace

// The program's test with the key editor opened as a user opens it.
class TKeyEditorGuiTest : public TGuiTest {
protected:
    void OpenKeyEditor(TOpenKeyEditor& open);
};

void TKeyEditorGuiTest::OpenKeyEditor(TOpenKeyEditor& open)
{
    OpenWithFileMenu(QString::fromStdString(fixtures::FixturePath(fixtures::LayoutsTsn)));
    TSongForm* song = WaitForWidget<TSongForm>();
    ASSERT_NE(song, nullptr);
    open.Song = song;
    Trigger(QStringLiteral("SequenzerMenu"));
    TTapeForm* tape = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (tape = song->TapeView()) && tape->Arrangement(); }));
    auto* arrangement = dynamic_cast<TSequenzerForm*>(tape->Arrangement());
    ASSERT_NE(arrangement, nullptr);
    TPartRoll* area = arrangement->PartArea();
    ASSERT_TRUE(WaitFor([&] { return area->isVisible() && area->height() > 4 * TPartRoll::RowPixels; }));

    // The first note track with a part: its row in the arrangement.
    TTapeSong& s = *song->Song();
    int trackNr = 0;
    for (int nr = 1; nr <= 4 && !trackNr; ++nr)
        if (s.Track(nr)->TrackType == NoteTrack && !s.Track(nr)->PartList->Empty())
            trackNr = nr;
    ASSERT_GT(trackNr, 0);
    TPart& part = *s.Track(trackNr)->PartList->Items(0);
    open.Part = &part;
    ASSERT_FALSE(Notes(part).empty());
    const QPoint onPart(area->XOfTick(part.PartStart) + 6, area->RowTop(trackNr) + 9);
    QTest::mouseDClick(area, Qt::LeftButton, Qt::NoModifier, onPart);

    TMultiGridForm* window = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (window = GridWindow(song)) && window->CurrentPart() == &part; }))
        << "track " << trackNr << " window " << (GridWindow(song) != nullptr) << " shows "
        << (GridWindow(song) ? GridWindow(song)->CurrentTrack() : -2);
    open.Window = window;
    TEventForm* list = OpenEventList(song);
    ASSERT_NE(list, nullptr);
    open.List = list;
    ASSERT_TRUE(WaitFor([&] { return list->isVisible() && NoteRows(*list) == Sorted(Notes(part)); }));
    TMultiGrid* grid = window->KeyGrid();
    ASSERT_TRUE(WaitFor([&] { return grid->isVisible() && grid->height() > 80 && grid->width() > 200; }));
    open.Grid = grid;
}

TEST_F(TKeyEditorGuiTest, KeyEditorDrawsAndMovesNotesAndUndoTakesThemBack)
{
    TOpenKeyEditor open;
    ASSERT_NO_FATAL_FAILURE(OpenKeyEditor(open));
    TPart& part = *open.Part;
    TEventForm* list = open.List;
    TMultiGrid* grid = open.Grid;
    const std::vector<std::string> before = Notes(part);
    const int32_t start = part.PartStart;

    // A note drawn on a free row in the first bar.
    int freeKey = grid->KeyOfY(grid->height() / 2);
    while (freeKey < 127 && HasNote(part, freeKey, 0, 4 * 480))
        ++freeKey;
    ASSERT_GE(grid->RowTopOfKey(freeKey), 0) << "a free row in view";
    const int y = grid->RowTopOfKey(freeKey) + 3;
    const int x0 = grid->XOfTick(start + 120), x1 = grid->XOfTick(start + 600);
    DragMouse(grid, QPoint(x0, y), QPoint(x1, y));
    EXPECT_TRUE(HasNote(part, freeKey, 100, 140)) << "the drawn note is in the part";
    EXPECT_EQ(Notes(part).size(), before.size() + 1);
    EXPECT_EQ(NoteRows(*list), Sorted(Notes(part))) << "the event list shows the drawn note";

    // A note of the part in view, dragged two rows up: a click marks it,
    // holding it still turns the press into a move.
    TPlacedNote target;
    bool found = false;
    for (int i = 0; i < part.Notes->Count() && !found; ++i)
        for (const TMidiMsg& m : part.Notes->Items(i)->Messages) {
            const int32_t on = part.Notes->Items(i)->Tick;
            const int rowTop = grid->RowTopOfKey(m.Data1);
            if (m.EventKind() == NoteOn && m.Data1 != freeKey && m.Data1 + 2 != freeKey && rowTop > 20 &&
                rowTop < grid->height() - 8 && grid->XOfTick(start + on) >= 0 &&
                grid->XOfTick(start + on) < grid->width() - 40 && !HasNote(part, m.Data1 + 2, on - 240, on + 240)) {
                target = {on, m.Data1};
                found = true;
                break;
            }
        }
    ASSERT_TRUE(found) << "a note to drag";
    const QPoint onNote(grid->XOfTick(start + target.On) + 2, grid->RowTopOfKey(target.Key) + 3);
    QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, onNote);
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mousePress(grid, Qt::LeftButton, Qt::NoModifier, onNote);
    QTest::qWait(TFirstGridWindow::HoldToDragMs + 150);
    const QPoint up(onNote.x(), onNote.y() - 2 * grid->GetRowHeight());
    SendMove(grid, QPoint(onNote.x(), onNote.y() - grid->GetRowHeight()));
    SendMove(grid, up);
    QTest::mouseRelease(grid, Qt::LeftButton, Qt::NoModifier, up);
    EXPECT_TRUE(HasNote(part, target.Key + 2, target.On, target.On)) << "moved two keys up";
    EXPECT_FALSE(HasNote(part, target.Key, target.On, target.On)) << "and gone from its key";
    EXPECT_EQ(NoteRows(*list), Sorted(Notes(part))) << "the event list shows the moved note";
    // The list and its detail fields show the note just moved, so what is
    // typed there changes that note and no other.
    const std::string moved = std::to_string(target.Key + 2) + "@" + std::to_string(target.On);
    EXPECT_EQ(MarkedNotes(*grid), std::vector<std::string>{moved});
    EXPECT_EQ(SelectedNoteRows(*list), std::vector<std::string>{moved});
    EXPECT_EQ(list->ScrollFunction[0]->value(), target.Key + 2) << "the detail pane's key";
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("KeyEditorEdited")).isEmpty());

    // The moved note stays marked; the Delete key takes it out.
    const size_t beforeDelete = Notes(part).size();
    // The key goes where the keyboard sends it: the focus widget, or the
    // main window when nothing holds the focus.
    QWidget* keyTarget = QApplication::focusWidget() ? QApplication::focusWidget() : grid->window();
    QTest::keyClick(keyTarget, Qt::Key_Delete);
    EXPECT_TRUE(WaitFor([&] { return Notes(part).size() + 1 == beforeDelete; })) << "Delete removes the marked note";
    EXPECT_FALSE(HasNote(part, target.Key + 2, target.On, target.On));
    EXPECT_EQ(NoteRows(*list), Sorted(Notes(part))) << "the event list follows the delete";
    EXPECT_EQ(SelectedNoteRows(*list), MarkedNotes(*grid)) << "the list shows the note the grid marks next";

    Trigger(QStringLiteral("UndoMenu"));
    Trigger(QStringLiteral("UndoMenu"));
    Trigger(QStringLiteral("UndoMenu"));
    EXPECT_TRUE(WaitFor([&] { return Notes(part) == before; }));
    EXPECT_EQ(NoteRows(*list), Sorted(before));
}

// With the resolution tool at 1/16 and at 1/8, a note drawn off the grid
// lines lands on the steps the drag touched: its start on the line at or
// before the press, its end on the line at or after the release.
TEST_F(TKeyEditorGuiTest, KeyEditorDrawsNotesOnTheGridItShows)
{
    TOpenKeyEditor open;
    ASSERT_NO_FATAL_FAILURE(OpenKeyEditor(open));
    TPart& part = *open.Part;
    TMultiGrid* grid = open.Grid;
    const int32_t quarter = TickerResolution().Quarter;
    struct TTool {
        int Button;
        int32_t Step;
    };
    int key = grid->KeyOfY(grid->height() / 2);
    for (const TTool tool : {TTool{3, quarter / 4}, TTool{1, quarter / 2}}) {
        ChooseTool(*open.Window->KeyGridZoomBttn, tool.Button);
        ASSERT_TRUE(WaitFor([&] { return grid->GridStep() == tool.Step; }));
        while (key < 127 && HasNote(part, key, 0, 8 * quarter))
            ++key;
        ASSERT_GE(grid->RowTopOfKey(key), 0) << "a free row in view";
        const int y = grid->RowTopOfKey(key) + 3;
        // From a third into the second step to half into the fifth.
        const int32_t from = part.PartStart + tool.Step + tool.Step / 3;
        const int32_t to = part.PartStart + 4 * tool.Step + tool.Step / 2;
        DragMouse(grid, QPoint(grid->XOfTick(from), y), QPoint(grid->XOfTick(to), y));
        const std::string drawn = std::to_string(key) + "@" + std::to_string(tool.Step);
        const std::vector<std::string> now = Notes(part);
        EXPECT_NE(std::find(now.begin(), now.end(), drawn), now.end()) << "tool " << tool.Button;
        int32_t on = 0, off = 0;
        TMidiMsg *m = nullptr, *o = nullptr;
        ASSERT_EQ(part.Notes->FindNoteAtTick(tool.Step, key, on, &m, off, &o), 1);
        EXPECT_EQ(off - on, 4 * tool.Step) << "tool " << tool.Button;
        ++key;
    }
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("KeyEditorGridNotes")).isEmpty());
}

} // namespace key_editor_gui_test
