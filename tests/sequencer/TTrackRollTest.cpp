// The track list: its columns, the fader's scale, the buttons' commands,
// selection with MIDI thru for every track up to 64, meters that repaint
// only their cells, and a track dragged onto another slot.

#include "SequencerSongs.h"

#include "devices/TInstrLib.h"
#include "engine/TrackConditions.h"
#include "sequencer/TTrackRoll.h"
#include "shell/TTapeForm.h"
#include "song/TTapeSong.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace t_track_roll_test {

namespace {

// Keeps the calls in one list as short text lines, so a test can check their order across
// different kinds of call, such as a volume change followed by a command. The overrides with empty
// bodies leave no entry, so an exact comparison of the list says nothing about them.
class TRecordingHost : public TTrackRollHost {
public:
    void TrackSelected(int nr) override { Calls.push_back("selected " + std::to_string(nr)); }
    void ShowTrackInViews(int) override {}
    void TrackCommand(int command, int nr) override
    {
        Calls.push_back("command " + std::to_string(command) + " " + std::to_string(nr));
    }
    void SetTrackVolume(int nr, int volume) override
    {
        Calls.push_back("volume " + std::to_string(nr) + " " + std::to_string(volume));
    }
    void RecordTrackForUndo(int) override {}
    void ShowTrackMenu(int nr, QPoint) override { Calls.push_back("palette " + std::to_string(nr)); }
    void UpdateTrackToolIfShown(bool, int) override {}
    void EditTrackProperties(int, bool) override {}
    void MoveCopyTrack(int source, int target, bool copy) override
    {
        // The leading word tells the two outcomes apart and is what the drag test filters on, so a
        // change to it must be made there too.
        Calls.push_back(std::string(copy ? "copy " : "move ") + std::to_string(source) + " " + std::to_string(target));
    }
    void SetFirstRow(int) override {}
    void ActivateIfInactive() override {}
    int32_t PlayPosition() const override { return 0; }
    std::vector<std::string> Calls;
};

// Drives the mouse handlers directly with list coordinates. No event loop takes part, so whatever
// the list normally does on a timer has to be triggered by the test itself.
class TTestTrackRoll : public TTrackRoll {
public:
    using TTrackRoll::TTrackRoll;
    // Press and release fall on the same point with no move between them, so this is never a drag.
    void Click(int x, int y, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        MouseDown(b, m, x, y);
        MouseUp(b, m, x, y);
    }
    void Press(int x, int y) { MouseDown(Qt::LeftButton, Qt::NoModifier, x, y); }
    void Move(int x, int y, Qt::KeyboardModifiers m = Qt::NoModifier) { MouseMove(m, x, y); }
    void Release(int x, int y, Qt::KeyboardModifiers m = Qt::NoModifier) { MouseUp(Qt::LeftButton, m, x, y); }
    std::vector<QRect> Repainted;
    QImage Render()
    {
        QImage image(size(), QImage::Format_RGB32);
        // A new QImage holds undefined pixels. Black gives anything the list leaves unpainted a
        // known colour.
        image.fill(Qt::black);
        render(&image);
        return image;
    }

protected:
    // Notes the rectangle, then hands it to the base class, so the list still repaints as usual
    // while the test watches.
    void RepaintRect(const QRect& rect) override
    {
        Repainted.push_back(rect);
        TTrackRoll::RepaintRect(rect);
    }
};

constexpr int Row = TTrackRoll::RowPixels;

// Song, host and list are declared in this order because the list is given pointers to the other
// two: members are destroyed in reverse, so the list goes first. It is ten rows high, which shows
// slots 1 to 10 until a test scrolls it. Slots 6 to 10 stay unused, and tracks 63 and 64 have to
// be scrolled to.
class TTrackRollTest : public ::testing::Test {
protected:
    TTrackRollTest() : B(96, 16)
    {
        MatchResolution(B, 96);
        B.Track(2, "Melody").Part(1, 4).Note(B.BarTick(1), 96, 60);
        B.Track(3, "Bass").Part(1, 4).Note(B.BarTick(1), 96, 40);
        B.Track(4, "Drums").Part(1, 2).Note(B.BarTick(1), 96, 36);
        // This type is what makes the channel text of track 4 read "D" in the column test.
        B.Song().Track(4)->TrackType = 1;
        B.Track(63, "Pad").Part(1, 2);
        B.Track(64, "Choir").Part(1, 2);
        List.SetHost(&Host);
        List.resize(252, 10 * Row);
        List.SetSong(&B.Song());
    }
    // A point 9 pixels below the top of the track's row. It holds only while the list starts at
    // track 1; a scrolled list needs its first row taken off instead.
    static int Y(int track) { return (track - 1) * Row + 9; }
    TSongBuilder B;
    TRecordingHost Host;
    TTestTrackRoll List{nullptr};
};

TEST_F(TTrackRollTest, ColumnsAndTheFaderScale)
{
    struct TCase {
        int X;
        int Column;
    };
    // The pairs 98/99 pin the exact border between columns 2 and 3. At 130, over the meter, no
    // column is reported.
    for (const TCase& c : std::vector<TCase>{{0, 0},
                                             {30, 1},
                                             {83, 2},
                                             {98, 2},
                                             {99, 3},
                                             {100, 3},
                                             {130, -1},
                                             {150, 4},
                                             {180, 5},
                                             {215, 6},
                                             {230, 7},
                                             {245, 8}})
        EXPECT_EQ(List.ColumnAt(c.X, 2), c.Column) << c.X;
    EXPECT_EQ(List.ColumnAt(30, 9), TTrackRoll::colNone) << "an unused slot has no columns";
    // The scale runs over 26 pixels, from 178 for 0 to 204 for 127. Positions outside it, such as
    // 100 and 240, are held at the nearer end.
    EXPECT_EQ(TTrackRoll::VolumeFromX(178), 0);
    EXPECT_EQ(TTrackRoll::VolumeFromX(204), 127);
    EXPECT_EQ(TTrackRoll::VolumeFromX(100), 0);
    EXPECT_EQ(TTrackRoll::VolumeFromX(240), 127);
    EXPECT_EQ(List.ChannelText(4), QStringLiteral("D")) << "a drum track";
}

TEST_F(TTrackRollTest, ButtonsSendTheirCommandsForThePressedTrack)
{
    List.Click(TTrackRoll::MuteLeft + 5, Y(2));
    List.Click(TTrackRoll::SoloLeft + 5, Y(3));
    List.Click(TTrackRoll::BoostLeft + 5, Y(2));
    List.Click(5, Y(3));
    // Pressed on "m" of track 2 and released over track 3: still track 2.
    List.Press(TTrackRoll::MuteLeft + 5, Y(2));
    List.Release(TTrackRoll::MuteLeft + 5, Y(3));
    // A click on the fader gives two entries, the volume and then command 10. The volume follows
    // from the scale: (190 - 178) * 127 / 26 is 58.6, cut to 58.
    List.Click(190, Y(2));
    EXPECT_EQ(Host.Calls, (std::vector<std::string>{"command 2 2", "command 4 3", "command 6 2", "command 0 3",
                                                    "command 2 2", "volume 2 58", "command 10 2"}));
}

TEST_F(TTrackRollTest, SelectionReachesTracks63And64AndTheRecordTrackMirrorsIt)
{
    // Read before the click, since selecting a track writes to track 1 and the old value is needed
    // for the comparison below.
    const uint8_t recordCondition = B.Song().Track(1)->Condition;
    // With 55 at the top, track 63 is in row 8 and track 64 in row 9, the last of the ten visible
    // rows.
    List.SetFirstRow(55);
    List.Click(30, (63 - 55) * Row + 9);
    EXPECT_TRUE(B.Song().Track(63)->Selected);
    EXPECT_EQ(List.GetLastSelected(), 63);
    // The channel is taken over from track 63, but its name "Pad" is not.
    EXPECT_EQ(B.Song().Track(1)->TrackName, "RECORD");
    EXPECT_EQ(B.Song().Track(1)->MidiChannel, B.Song().Track(63)->MidiChannel);
    EXPECT_EQ(B.Song().Track(1)->Condition, recordCondition) << "the record track keeps its playing state";
    List.Click(30, (64 - 55) * Row + 9);
    EXPECT_FALSE(B.Song().Track(63)->Selected);
    EXPECT_TRUE(B.Song().Track(64)->Selected);
    List.DeselectTrack(64);
    EXPECT_FALSE(B.Song().Track(64)->Selected);
    EXPECT_EQ(List.GetLastSelected(), -1);
}

// A plain click on the meter, name or instrument column selects
// the track alone and shows it in the views, without the arrangement's
// track-selected call that would unselect every part.
TEST_F(TTrackRollTest, APlainClickSelectsWithoutNotifying)
{
    // Track 3 is clicked first so that the click on track 2 has a selection to take away. From the
    // second position on, track 2 is still selected from the round before, and the first click
    // moves the selection off it.
    for (const int x : {130, 30, 110}) {
        Host.Calls.clear();
        List.Click(x, Y(3));
        List.Click(x, Y(2));
        EXPECT_TRUE(B.Song().Track(2)->Selected) << x;
        EXPECT_FALSE(B.Song().Track(3)->Selected) << x;
        // With start position 0, rfind can match only at the beginning, so this is a prefix test.
        // Other host calls are allowed here.
        EXPECT_EQ(std::count_if(Host.Calls.begin(), Host.Calls.end(),
                                [](const std::string& c) { return c.rfind("selected", 0) == 0; }),
                  0)
            << x;
    }
}

TEST_F(TTrackRollTest, MetersRepaintOnlyTheirCells)
{
    // Drops the rectangles noted while the fixture set up the list, which may cover more than
    // meters.
    List.Repainted.clear();
    List.RaiseMeter(2, 100);
    List.RaiseMeter(3, 60);
    List.MetersFall();
    for (const QRect& r : List.Repainted)
        EXPECT_EQ(r.left(), TTrackRoll::MeterLeft) << "only meter cells";
    // One fall takes 10 off each meter: 100 becomes 90 and 60 becomes 50.
    EXPECT_EQ(List.Level(2), 90);
    EXPECT_EQ(List.Level(3), 50);
    List.RaiseMeter(2, 10);
    EXPECT_EQ(List.Level(2), 90) << "a lower level does not lower the meter";
    const QImage image = List.Render();
    image.save(QStringLiteral(MV_BINARY_DIR "/track_list.png"));
    // The meter of track 2 shows segments; the unused slot 9's meter is dark.
    EXPECT_NE(image.pixelColor(TTrackRoll::MeterLeft + 5, Y(2)), image.pixelColor(TTrackRoll::MeterLeft + 5, Y(9)));
    List.ClearMeters();
    EXPECT_EQ(List.Level(2), 0);
}

TEST_F(TTrackRollTest, DraggingANameMovesOrWithCtrlCopiesTheTrack)
{
    List.Press(30, Y(3));
    List.Move(30, Y(6));
    // Stands in for the hold timer running out while the button is down. The move after it is then
    // part of a track drag, seen as drag mode 7.
    List.TimerMessage(TFirstWindow::HoldTimerId);
    List.Move(30, Y(7));
    EXPECT_EQ(List.GetDragMode(), 7);
    List.Release(30, Y(7));
    List.Press(30, Y(2));
    List.Move(30, Y(6), Qt::ControlModifier);
    List.TimerMessage(TFirstWindow::HoldTimerId);
    List.Move(30, Y(8), Qt::ControlModifier);
    List.Release(30, Y(8), Qt::ControlModifier);
    // Onto its own row: nothing.
    List.Press(30, Y(4));
    List.Move(30, Y(6));
    List.TimerMessage(TFirstWindow::HoldTimerId);
    // Two pixels lower than the press but still in row 4, after a detour to row 6: the row at
    // release counts, not the way there.
    List.Move(30, Y(4) + 2);
    List.Release(30, Y(4) + 2);
    std::vector<std::string> moves;
    // Presses may log other calls as well, so only moves and copies are kept. A third entry would
    // mean the drop on its own row had done something.
    for (const std::string& c : Host.Calls)
        if (c.rfind("move", 0) == 0 || c.rfind("copy", 0) == 0)
            moves.push_back(c);
    EXPECT_EQ(moves, (std::vector<std::string>{"move 3 7", "copy 2 8"}));
}

// A track whose instrument the library knows carries its family's symbol on
// the instrument button; one whose instrument the library does not know shows
// the bare face, and an unused slot no button at all.
TEST_F(TTrackRollTest, TheInstrumentButtonShowsTheFamilySymbol)
{
    auto library = std::make_unique<TInstrLib>("Test", 1);
    std::unique_ptr<TDevice> d = std::make_unique<TOutDevice>("Synth", false, dtFreeMidi, 0);
    TInstrFamily* keys = static_cast<TOutDevice*>(d.get())->AddFamily("Keys", 3, fkInstruments);
    keys->Members.Add(std::make_unique<TInstrument>("Piano", 0, 0, 0, 0));
    library->AddDevice(d);
    // The library is shared by the whole program. The previous one comes back from this call and
    // is put back right after rendering, so other tests are not affected; the checks below need
    // only the image.
    std::unique_ptr<TInstrLib> old = SetDeviceLibrary(std::move(library));
    B.Song().Track(2)->Instrument = std::make_unique<TInstrDef>("Synth", "Keys", "Piano");
    B.Track(5, "Lost").Part(1, 2);
    // Family and instrument are the same as for track 2. Only the device name is unknown to the
    // library.
    B.Song().Track(5)->Instrument = std::make_unique<TInstrDef>("Elsewhere", "Keys", "Piano");
    const QImage image = List.Render();
    SetDeviceLibrary(std::move(old));

    const auto button = [&](int track) {
        return image.copy(TTrackRoll::InstrumentLeft, (track - 1) * Row, TTrackRoll::InstrumentWidth, Row);
    };
    const QImage symbol = button(2);
    // Track 3 was given no instrument here, so its button serves as the reference for a face
    // without a symbol.
    const QImage bare = button(3);
    EXPECT_EQ(button(5), bare) << "an instrument the library does not know";
    // The symbol sits in the middle of the face and leaves its edges alone.
    const int size = TTrackRoll::InstrumentSymbolPixels;
    // In the coordinates of the cut-out button, not of the whole list.
    const QRect glyph(TTrackRoll::InstrumentWidth / 2 - size / 2, Row / 2 - size / 2, size, size);
    int changed = 0;
    for (int y = 0; y < Row; ++y)
        for (int x = 0; x < TTrackRoll::InstrumentWidth; ++x) {
            const bool differs = symbol.pixel(x, y) != bare.pixel(x, y);
            if (glyph.contains(x, y))
                changed += differs ? 1 : 0;
            else
                EXPECT_FALSE(differs) << x << "," << y;
        }
    // More than half of the symbol's square must differ, so a few stray pixels are not enough.
    EXPECT_GT(changed, size * size / 2);
    // The symbol's tile is coloured; the bare face has no such pixel.
    const QColor centre = symbol.pixelColor(glyph.left() + 2, glyph.center().y());
    // Greys have saturation 0, so this tells a coloured tile from a grey face.
    EXPECT_GT(centre.saturation(), 60) << centre.name().toStdString();
    // The comparison leaves out the row's top pixel line. The copy is then filled with white to
    // give an expected image of the same size and format.
    QImage unused = button(9).copy(0, 1, TTrackRoll::InstrumentWidth, Row - 1);
    unused.fill(Qt::white);
    EXPECT_EQ(button(9).copy(0, 1, TTrackRoll::InstrumentWidth, Row - 1), unused) << "an unused slot";
}

} // namespace

} // namespace t_track_roll_test
