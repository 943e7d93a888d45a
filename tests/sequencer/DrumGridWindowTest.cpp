// The grid editor window on a drum track: drum mode with the drum grid and
// the drum list, a click that inserts a note through the frame, the list
// handing its key on, the vertical range reaching the kit's last row, the
// remembered top row, and the picture.

#include "DrumGridRig.h"

#include "controls/Qor_Scroll.h"
#include "sequencer/TDrumGrid.h"
#include "sequencer/TDrumList.h"
#include "sequencer/TMultiGrid.h"
#include "sequencer/TMultiGridForm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>

#include <string>

namespace drum_grid_window_test {

namespace {

// Applies the edits to the part as the song window does.
class TDrumFrame : public TGridFrame {
public:
    std::vector<std::pair<std::string, int>> Edits; // kind, source pane
    std::vector<int> DrumKeys;

    bool HostIsStyleMaker() const override { return false; }
    int32_t EnginePosition() const override { return 0; }
    void EditEvents(int kind, int pane, TNoteMsgList notes, TPart *part, int32_t) override
    {
        Edits.emplace_back(kind == GridEditInsert ? "insert" : "delete", pane);
        for (const auto &n : notes) {
            if (kind == GridEditInsert)
                PutNoteIn(*part->Notes, *n);
            else
                TakeNoteOut(*part->Notes, n->Start, n->Key);
        }
    }
    void ReplaceEvents(int pane, int32_t, TNoteMsgList added, TNoteMsgList removed, TPart *part) override
    {
        Edits.emplace_back("replace", pane);
        for (const auto &n : removed)
            TakeNoteOut(*part->Notes, n->Start, n->Key);
        for (const auto &n : added)
            PutNoteIn(*part->Notes, *n);
    }
    // What the event list was last told to show.
    void SelectionChanged(TMarkedList &marks) override { Shown = std::to_string(marks.Count()) + " marked"; }
    void SelectionCleared() override { Shown = "none marked"; }
    std::string Shown;
    void SetSongPosition(int32_t, bool) override {}
    void SetLoopFromRuler(int32_t, int32_t) override {}
    void ContinueIfStopped() override {}
    void ActivateKeyEditor() override {}
    void DeselectPart(int32_t, TPart *) override {}
    void TrackCommand(int, int32_t) override {}
    void SetStepInput(bool) override {}
    void ShowGridMenu(int32_t, int32_t) override {}
    void RebindControllerPane() override {}
    void SetControllerZoom(double) override {}
    void SetPaneFirstBar(int32_t) override {}
    void OpenControllerPane() override {}
    void CloseControllerPane() override {}
    void TellDrumKey(int key) override { DrumKeys.push_back(key); }
};

class DrumWindow : public ::testing::Test, public TDrumSong {
protected:
    DrumWindow() : TDrumSong(96), Form(nullptr, &Frame) { Form.resize(900, 400); }
    void Load()
    {
        Part().Selected = true;
        TPart *current = nullptr;
        int track = -1;
        B.Song().CollectSelectedParts(current, track);
        double zoom = 3.0;
        Form.LoadSong(&B.Song(), TrackNr, 0, zoom, &Part());
    }
    // A kit of twenty sounds on keys 30..49 for the track.
    void UseBigKit()
    {
        TInstrFamily *kit = DeviceLibrary()->FindOutDevice("Drum Box")->AddFamily("Big Kit", 3, fkDrumSet);
        for (int key = 30; key < 50; ++key)
            kit->Members.Add(std::make_unique<TInstrument>("Sound " + std::to_string(key), 0, uint8_t(key), 0, 0));
        B.Song().Track(TrackNr)->Instrument = std::make_unique<TInstrDef>("Drum Box", "Big Kit", "Sound 30");
    }

    TDrumFrame Frame;
    TMultiGridForm Form;
};

TEST_F(DrumWindow, ADrumTrackOpensInDrumModeAndAClickInsertsANote)
{
    Load();
    ASSERT_TRUE(Form.DrumMode());
    EXPECT_EQ(Form.VisibleGrid(), Form.DrumGrid());
    EXPECT_TRUE(Form.KeyGrid()->isHidden());
    EXPECT_FALSE(Form.DrumGrid()->isHidden());
    EXPECT_FALSE(Form.DrumList()->isHidden());
    ASSERT_EQ(Form.DrumList()->count(), 5);
    EXPECT_EQ(Form.LastRow(), 4);

    TDrumGrid &grid = *Form.DrumGrid();
    const int y = grid.RowOfKey(Snare) * TDrumGrid::DrumRowHeight + 5;
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(20, y), grid.mapToGlobal(QPointF(20, y)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(20, y), grid.mapToGlobal(QPointF(20, y)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&grid, &press);
    QApplication::sendEvent(&grid, &release);
    ASSERT_EQ(Frame.Edits.size(), 1u);
    EXPECT_EQ(Frame.Edits[0], (std::pair<std::string, int>{"insert", EditKindDrumGrid}));
    EXPECT_EQ(NotesOfKey(Snare).size(), 1u);

    Form.DrumList()->DrumRollClick(2, Qt::NoModifier);
    EXPECT_EQ(Frame.DrumKeys, std::vector<int>{ClosedHat});
    Form.DrumList()->setCurrentRow(2);
    EXPECT_EQ(Form.CurrentDrumKey(), ClosedHat);

    QImage image(Form.size(), QImage::Format_RGB32);
    Form.render(&image);
    image.save("/tmp/drumgrid_window.png");
    // Below the kit's five rows the grid shows no pattern.
    const QPoint belowKit = grid.geometry().topLeft() + QPoint(3, 6 * TDrumGrid::DrumRowHeight + 3);
    EXPECT_EQ(image.pixelColor(belowKit), TDrumGrid::BelowKitColour);
}

// A click on an empty cell adds a hit, a click on the hit takes it out again;
// then nothing is marked, so the next Delete removes nothing (a hit of
// another sound bars away was marked and went with it).
TEST_F(DrumWindow, AHitClickedAwayLeavesNothingMarked)
{
    Note(4 * 4 * 96, OpenHat);
    Load();
    TDrumGrid &grid = *Form.DrumGrid();
    const QPointF cell(20, grid.RowOfKey(Snare) * TDrumGrid::DrumRowHeight + 5);
    auto click = [&] {
        QMouseEvent press(QEvent::MouseButtonPress, cell, grid.mapToGlobal(cell), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, cell, grid.mapToGlobal(cell), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(&grid, &press);
        QApplication::sendEvent(&grid, &release);
    };
    click();
    ASSERT_EQ(NotesOfKey(Snare).size(), 1u);
    EXPECT_EQ(Frame.Shown, "1 marked");
    click();
    EXPECT_TRUE(NotesOfKey(Snare).empty()) << "the second click takes the hit out";
    EXPECT_EQ(grid.Marks().Count(), 0);
    EXPECT_EQ(Frame.Shown, "none marked");
    Form.GridKeyDown(TFirstGridWindow::DeleteKeyCode);
    EXPECT_EQ(NotesOfKey(OpenHat).size(), 1u) << "the untouched hit stays";
}

TEST_F(DrumWindow, TheLastSoundCanBeScrolledIntoViewAndTheRememberedRowIsClamped)
{
    UseBigKit();
    Form.resize(900, TMultiGridForm::BottomSpace + 5 * TDrumGrid::DrumRowHeight);
    struct Case {
        int32_t Remembered; // key of the top row
        int Position;
    };
    // Keys 30..49 are rows 0..19; five rows show, so row 15 is the last top.
    for (const Case c : {Case{33, 3}, Case{48, 15}, Case{60, 0}}) {
        B.Song().Track(TrackNr)->SetScrollPosition(c.Remembered);
        Load();
        EXPECT_EQ(Form.VertBar()->Max(), 15) << c.Remembered;
        EXPECT_EQ(Form.VertBar()->Position(), c.Position) << c.Remembered;
        EXPECT_EQ(Form.DrumGrid()->GetVertOffset(), c.Position) << c.Remembered;
        EXPECT_EQ(Form.DrumList()->TopRow(), c.Position) << c.Remembered;
    }
    // Scrolling to the last position shows the kit's last sound and keeps
    // the top row's key.
    Form.VertBar()->SetPosition(15);
    EXPECT_EQ(Form.DrumGrid()->GetVertOffset(), 15);
    EXPECT_EQ(Form.DrumGrid()->KeyOfRow(15 + 4), 49);
    EXPECT_EQ(B.Song().Track(TrackNr)->GetScrollPosition(), 45);
}

} // namespace

} // namespace drum_grid_window_test
