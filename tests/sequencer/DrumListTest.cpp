// The drum list beside the drum grid: its rows from the drum map, their
// colour groups, the audition and selection of a click, the double click,
// dragging a row onto another to move or copy its notes, the remembered top
// row, and the picture.

#include "DrumGridRig.h"

#include "sequencer/TDrumGrid.h"
#include "sequencer/TDrumList.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>

namespace drum_list_test {

namespace {

class DrumList : public ::testing::Test, public TDrumSong {
protected:
    DrumList() : TDrumSong(96), Grid(nullptr)
    {
        Grid.SetHost(&Host);
        Grid.resize(400, 5 * TDrumGrid::DrumRowHeight + 5);
        List.SetGrid(&Grid);
        List.resize(86, 5 * TDrumList::ItemHeight + 4);
    }
    void Load()
    {
        Grid.LoadPart(&B.Song(), TrackNr, 4, 0, TickerResolution().SixtyFourth, &Part());
        Grid.SetDrumResolution(1);
        List.Refill();
    }
    TInstrFamily &Kit() { return *DeviceLibrary()->FindOutDevice("Drum Box")->FindFamily("Kit", fkDrumSet); }
    QPoint RowPoint(int row) const { return QPoint(30, row * TDrumList::ItemHeight + 6); }
    void Send(QEvent::Type type, QPoint p, Qt::MouseButtons buttons, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QMouseEvent e(type, p, List.viewport()->mapToGlobal(p), Qt::LeftButton, buttons, m);
        QApplication::sendEvent(List.viewport(), &e);
    }
    // Presses on one row, holds past the arming time, drags to another and
    // lets go; with copy, Ctrl is pressed during the drag.
    void DragRow(int from, int to, bool copy)
    {
        Send(QEvent::MouseButtonPress, RowPoint(from), Qt::LeftButton);
        QTest::qWait(TQORScrollListBox::ArmMs + 100);
        Send(QEvent::MouseMove, RowPoint(to), Qt::LeftButton);
        if (copy) {
            QKeyEvent ctrl(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
            QApplication::sendEvent(&List, &ctrl);
        }
        Send(QEvent::MouseButtonRelease, RowPoint(to), Qt::NoButton);
    }

    TDrumGrid Grid;
    TDrumList List;
};

TEST_F(DrumList, RowsShowKeyAndNameOfEveryMember)
{
    Load();
    ASSERT_EQ(List.count(), 5);
    EXPECT_EQ(List.item(0)->text(), "36;Kick");
    EXPECT_EQ(List.item(4)->text(), "49;Crash");
    EXPECT_EQ(List.KeyOfItem(1), Snare);
    EXPECT_EQ(List.KeyOfItem(5), -1);
    EXPECT_EQ(List.CurrentDrumKey(), -1); // nothing selected
}

// However wide the key's digits, the name starts after them with a gap
// (a large font makes "36" wider than the name's usual indent).
TEST_F(DrumList, ANameNeverRunsIntoItsKey)
{
    QFont large = List.font();
    large.setPixelSize(16);
    List.setFont(large);
    Load();
    EXPECT_EQ(List.item(0)->toolTip(), QStringLiteral("36 Kick"));
    const QImage img = List.grab().toImage();
    const QRect row = List.visualItemRect(List.item(0));
    // Inked: any pixel of the column (above the row's bottom line) that is
    // not the row's background.
    const QPoint origin = List.viewport()->pos();
    const QRgb background = img.pixel(origin + row.topLeft());
    std::vector<bool> dark;
    for (int x = row.left(); x <= row.right(); ++x) {
        bool any = false;
        for (int y = row.top(); y < row.bottom(); ++y)
            any = any || img.pixel(origin + QPoint(x, y)) != background;
        dark.push_back(any);
    }
    // The columns just after the key's digits stay blank before the name.
    const int keyRight = TDrumList::KeyTextLeft + QFontMetrics(large).horizontalAdvance(QStringLiteral("36"));
    for (int x = keyRight + 1; x < keyRight + TDrumList::NameGap; ++x)
        EXPECT_FALSE(dark[std::size_t(x)]) << "column " << x;
    EXPECT_TRUE(std::find(dark.begin() + keyRight + TDrumList::NameGap, dark.end(), true) != dark.end())
        << "the name is drawn";
}

TEST_F(DrumList, AKitThatDoesNotResolveOrHasNoMembersGivesAnEmptyList)
{
    for (const char *family : {"Empty Kit", "Nowhere"}) {
        B.Song().Track(TrackNr)->Instrument = std::make_unique<TInstrDef>("Drum Box", family, "Kick");
        Load();
        EXPECT_EQ(List.count(), 0) << family;
        List.DrumRollClick(0, Qt::NoModifier);
        EXPECT_TRUE(Output.Calls.empty()) << family;
        EXPECT_EQ(List.CurrentDrumKey(), -1) << family;
    }
}

TEST_F(DrumList, RowColoursFollowTheMembersColourGroup)
{
    const int flags[] = {0, 1, 2, 3, 7};
    for (int i = 0; i < 5; ++i)
        Kit().Instrument(i)->Flag = uint8_t(flags[i]);
    Load();
    struct Case {
        int Row;
        bool Selected;
        QColor Background, Text;
    };
    for (const Case c :
         {Case{0, false, QColor(0xE0, 0xDE, 0xD8), Qt::black}, Case{1, false, QColor(0xB8, 0xB4, 0xAB), Qt::black},
          Case{2, false, QColor(0x73, 0x72, 0x6F), Qt::white}, Case{3, false, QColor(0x3D, 0x3C, 0x3A), Qt::white},
          Case{4, false, QColor(0xE0, 0xDE, 0xD8), Qt::black}, Case{2, true, QColor(0xB5, 0x76, 0x7A), Qt::white}}) {
        const TDrumList::TRowLook look = List.RowLook(c.Row, c.Selected);
        EXPECT_EQ(look.Background, c.Background) << c.Row;
        EXPECT_EQ(look.Text, c.Text) << c.Row;
    }
    // A melodic family resolves too, but has no colour groups.
    TInstrFamily *tunes = DeviceLibrary()->FindOutDevice("Drum Box")->AddFamily("Tunes", 1, fkInstruments);
    tunes->Members.Add(std::make_unique<TInstrument>("Organ", 0, 0, 0, 0));
    static_cast<TInstrument *>(tunes->GetItem(0))->Flag = 3;
    B.Song().Track(TrackNr)->Instrument = std::make_unique<TInstrDef>("Drum Box", "Tunes", "Organ");
    Load();
    EXPECT_EQ(List.RowLook(0, false).Background, QColor(0xE0, 0xDE, 0xD8));

    Kit().Instrument(1)->Flag = 2;
    B.Song().Track(TrackNr)->Instrument = std::make_unique<TInstrDef>("Drum Box", "Kit", "Kick");
    Load();
    List.setCurrentRow(3);
    QImage image(List.size(), QImage::Format_RGB32);
    List.render(&image);
    image.save("/tmp/drumlist.png");
    EXPECT_EQ(image.pixelColor(60, TDrumList::ItemHeight + 3), QColor(0x73, 0x72, 0x6F));
    EXPECT_EQ(image.pixelColor(60, 3 * TDrumList::ItemHeight + 3), QColor(0xB5, 0x76, 0x7A));
    EXPECT_EQ(image.pixelColor(60, TDrumList::ItemHeight - 1), QColor(0xA0, 0x9D, 0x94)); // the row's bottom line
}

TEST_F(DrumList, AClickAuditionsTheKeyWithATimedNoteAndDropsTheMarksUnlessCtrl)
{
    Note(0, Snare);
    Note(0, Kick);
    Load();
    int chosen = -1;
    QObject::connect(&List, &TDrumList::DrumKeyChosen, [&](int key) { chosen = key; });
    Grid.MarkKey(Kick);
    const int reported = Host.SelectionChanges;
    List.DrumRollClick(1, Qt::ControlModifier);
    EXPECT_EQ(chosen, Snare);
    EXPECT_EQ(Grid.Marks().Count(), 1); // Ctrl keeps them
    EXPECT_EQ(Host.SelectionChanges, reported + 1);
    List.DrumRollClick(1, Qt::NoModifier);
    EXPECT_FALSE(Grid.Marks().HasMarks());
    EXPECT_EQ(Host.SelectionChanges, reported + 2);
    EXPECT_EQ(Output.Calls, (std::vector<std::string>{"24:38,100,200", "24:38,100,200"}));

    // Through the mouse: a press on row 2 selects and auditions it.
    Send(QEvent::MouseButtonPress, RowPoint(2), Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, RowPoint(2), Qt::NoButton);
    EXPECT_EQ(chosen, ClosedHat);
    EXPECT_EQ(List.CurrentDrumKey(), ClosedHat);
    EXPECT_EQ(Output.Calls.back(), "24:42,100,200");
    EXPECT_TRUE(Host.Edits.empty());
}

TEST_F(DrumList, AClickAfterTheListScrolledItselfReportsTheNewTopRow)
{
    List.resize(86, 2 * TDrumList::ItemHeight);
    Load();
    List.show();
    QCoreApplication::processEvents();
    int top = -1;
    QObject::connect(&List, &TDrumList::TopRowChanged, [&](int row) { top = row; });
    List.DrumRollClick(0, Qt::NoModifier);
    EXPECT_EQ(top, -1); // unchanged
    List.verticalScrollBar()->setValue(2);
    ASSERT_EQ(List.TopRow(), 2);
    List.DrumRollClick(2, Qt::NoModifier);
    EXPECT_EQ(top, 2);
}

TEST_F(DrumList, DoubleClickMarksTheRowsNotes)
{
    Note(0, OpenHat);
    Note(96, OpenHat);
    Note(96, Kick);
    Load();
    List.DrumRollDblClick(3);
    EXPECT_EQ(Grid.Marks().Count(), 2);
    EXPECT_EQ(Host.SelectionChanges, 1);
}

TEST_F(DrumList, DraggingARowMovesItsNotesAndWithCtrlCopiesThem)
{
    Note(0, Kick);
    Note(96, Kick);
    Note(96, Crash, 24); // the crash sounds over the second kick
    Load();
    List.show();
    DragRow(0, 4, false);
    ASSERT_EQ(Host.Edits.size(), 1u);
    EXPECT_EQ(Host.Edits[0].What, "replace");
    EXPECT_EQ(Host.Edits[0].Kind, EditKindDrumGrid);
    EXPECT_EQ(NotesOfKey(Kick), (TSpans{{96, 96 + S64()}}));
    EXPECT_EQ(NotesOfKey(Crash), (TSpans{{0, S64()}, {96, 120}}));
    EXPECT_EQ(Grid.Marks().Count(), 2); // the target row's notes

    DragRow(0, 1, true);
    ASSERT_EQ(Host.Edits.size(), 2u);
    EXPECT_EQ(Host.Edits[1].What, "insert");
    EXPECT_EQ(NotesOfKey(Kick), (TSpans{{96, 96 + S64()}}));
    EXPECT_EQ(NotesOfKey(Snare), (TSpans{{96, 96 + S64()}}));
    EXPECT_FALSE(List.CopyDrag());

    // A quick press and release on another row is a click, not a drag.
    Send(QEvent::MouseButtonPress, RowPoint(2), Qt::LeftButton);
    Send(QEvent::MouseMove, RowPoint(3), Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, RowPoint(3), Qt::NoButton);
    EXPECT_EQ(Host.Edits.size(), 2u);
}

TEST_F(DrumList, TheRememberedTopRowIsTheTopRowsKey)
{
    TTrackHeader &track = *B.Song().Track(TrackNr);
    Note(0, OpenHat);
    Note(96, ClosedHat);
    Load();
    struct Case {
        int32_t Remembered;
        int32_t Row;
        int32_t Kept;
    };
    // Nothing remembered: the part's lowest key; a key gone from the kit: row 0.
    for (const Case c : {Case{-1, 2, ClosedHat}, Case{Snare, 1, Snare}, Case{40, 0, 40}, Case{Crash, 4, Crash}}) {
        track.SetScrollPosition(c.Remembered);
        EXPECT_EQ(Grid.RememberedTopRow(track), c.Row) << c.Remembered;
        EXPECT_EQ(track.GetScrollPosition(), c.Kept) << c.Remembered;
    }
    Part().Notes = std::make_unique<TNoteCounterColl>();
    track.SetScrollPosition(-1);
    EXPECT_EQ(Grid.RememberedTopRow(track), 0);
    EXPECT_EQ(track.GetScrollPosition(), 47);
    // Scrolling stores the key of the new top row.
    Grid.StoreScrollRow(TrackNr, 3);
    EXPECT_EQ(track.GetScrollPosition(), OpenHat);
}

} // namespace

} // namespace drum_list_test
