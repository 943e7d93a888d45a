// The controller lane and its scale: the lines of every scale kind, the
// layout rows, strokes drawn and erased as a user does them (with the host
// recording what it was handed), and the picture of every kind of data.

#include "SequencerSongs.h"

#include "sequencer/TCtrlMetric.h"
#include "sequencer/TCtrlRoll.h"
#include "sequencer/TCtrlScale.h"
#include "base/CheckedMath.h"
#include "song/TGlobalCtrlColl.h"
#include "song/TTrackHeader.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>

namespace ctrl_roll_test {

namespace {

constexpr int TrackNr = 2;
constexpr int LaneWidth = 640;
// With this height the bottom line falls on row 195 and the middle on row 100. These are the two
// zero lines from which the expected heights below are measured.
constexpr int LaneHeight = 200;
const QColor Blue(0, 0, 0xFF);
const QColor Cyan(0x80, 0xFF, 0xFF);
const QColor Red(0xFF, 0, 0);

// Keeps the arguments of each call in order and changes nothing in the song, so a picture taken
// after a stroke still shows the old events.
class TRecordingRollHost : public TCtrlRollHost {
public:
    struct TCall {
        std::string What;
        // A copy, because the lane empties its own list when the stroke ends and the tests look at
        // the points after that.
        TMyPointList Points;
        int32_t FirstTick = 0;
        int A = 0, B = 0; // key filter, data kind, scale kind, controller, status as each call has them
        // PerValue is the number of pixels for one unit of data, so a point's height divided by it
        // gives the value. It is 0 for the two erase calls, which have no value to set.
        double PerValue = 0, TicksPerPixel = 0;
    };
    std::vector<TCall> Calls;

    void ApplyDrawnVelocities(const TMyPointList &p, int32_t first, int32_t keyFilter, double perValue,
                              double tpp) override
    {
        Calls.push_back({"velocities", p, first, keyFilter, 0, perValue, tpp});
    }
    void ApplyDrawnChannelValues(const TMyPointList &p, int32_t first, uint8_t kind, double perValue,
                                 double tpp) override
    {
        Calls.push_back({"channel", p, first, kind, 0, perValue, tpp});
    }
    void ApplyDrawnControllers(const TMyPointList &p, int32_t first, uint8_t scale, uint8_t controller, double perValue,
                               double tpp) override
    {
        Calls.push_back({"controllers", p, first, scale, controller, perValue, tpp});
    }
    void EraseControllerRange(const TMyPointList &p, int32_t first, uint8_t data1, uint8_t status, double tpp) override
    {
        Calls.push_back({"erase", p, first, data1, status, 0, tpp});
    }
    void ApplyDrawnTempo(const TMyPointList &p, int32_t first, double perValue, double tpp) override
    {
        Calls.push_back({"tempo", p, first, 0, 0, perValue, tpp});
    }
    void EraseTempoRange(const TMyPointList &p, int32_t first, double tpp) override
    {
        Calls.push_back({"erase tempo", p, first, 0, 0, 0, tpp});
    }
};

// Calls the lane's mouse handlers directly, so a stroke runs at once, without a shown window or an
// event loop. Coordinates are pixels of the lane.
class TTestLane : public TCtrlRoll {
public:
    TTestLane() : TCtrlRoll(nullptr)
    {
        // Qt holds back the resize event of a widget that is not shown, so the layout has to be
        // computed by hand after the new size is set.
        resize(LaneWidth, LaneHeight);
        RecalcLayout();
    }
    void Press(int x, int y, Qt::MouseButton b = Qt::LeftButton) { MouseDown(b, Qt::NoModifier, x, y); }
    void Move(int x, int y) { MouseMove(Qt::NoModifier, x, y); }
    void Release(int x, int y, Qt::MouseButton b = Qt::LeftButton) { MouseUp(b, Qt::NoModifier, x, y); }
    // Sends the double-click event alone. Qt delivers a press and a release before it, so a test
    // that plays a whole double-click must send those first and a Release afterwards.
    void DoublePress(int x, int y)
    {
        const QPointF p(x, y);
        QMouseEvent dbl(QEvent::MouseButtonDblClick, p, p, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        mouseDoubleClickEvent(&dbl);
    }
    // Presses at the first point, moves through the others and releases at the last. A path of one
    // point is a plain click without a move. The path must not be empty, since its first point is
    // read unchecked.
    void Stroke(std::initializer_list<QPoint> path)
    {
        auto it = path.begin();
        Press(it->x(), it->y());
        QPoint last = *it;
        for (++it; it != path.end(); ++it)
            Move(it->x(), it->y()), last = *it;
        Release(last.x(), last.y());
    }
    // Paints at the lane's present size, so image columns and rows are the lane's own x and y. Any
    // part of a stroke still in progress is painted too.
    QImage Picture()
    {
        QImage image(size(), QImage::Format_RGB32);
        render(&image);
        return image;
    }
};

class CtrlLane : public ::testing::Test {
protected:
    // The part starts at bar 2, which is tick 384 at 96 ticks a quarter in four-four time. Test
    // events are placed in it by ticks counted from that start.
    CtrlLane() : B(96, 8)
    {
        MatchResolution(B, 96);
        B.Track(TrackNr).Part(2, 4);
        Lane.SetRollHost(&Host);
    }
    // Looked up afresh on each call as the first part of the track. Once a test adds an earlier
    // part, this returns that one instead.
    TPart &Part() { return *B.Song().Track(TrackNr)->PartList->Items(0); }
    // Zoom 3 ticks a pixel from bar 1: the part starts at column 128.
    void Load()
    {
        Lane.LoadPart(&B.Song(), TrackNr, 0, 0, 3.0, &Part());
        Lane.SetFirstBar(1);
    }
    // Tempo belongs to the song, so the lane gets no track and no part. SetTempoMode then switches
    // both the data kind and the scale to tempo.
    void LoadTempo()
    {
        Lane.LoadPart(&B.Song(), -1, 0, 0, 3.0, nullptr);
        Lane.SetFirstBar(1);
        Lane.SetTempoMode();
    }
    void Ctrl(int32_t tick, uint8_t status, uint8_t d1, uint8_t d2) { Part().Ctrls->InsertEvent(tick, status, d1, d2); }
    // Takes -8192 to 8191 and sends it as 14 bits with the low seven first. For example, 4096
    // becomes 12288, which gives the data bytes 0 and 96. A value outside the range would not fit
    // the two seven-bit bytes.
    void PitchBend(int32_t tick, int32_t signedValue)
    {
        const int32_t v = signedValue + 8192;
        Ctrl(tick, 0xE0, uint8_t(v & 0x7F), uint8_t(v >> 7));
    }

    // Members are destroyed in reverse order, so the lane goes first, while the host and the song
    // it was given pointers to still exist. Keep them declared in this order.
    TSongBuilder B;
    TRecordingRollHost Host;
    TTestLane Lane;
};

using TPoints = TMyPointList;

// ---- scales

TEST(CtrlScale, StepLinesByHeight)
{
    // The heights 200, 201, 391 and 392 sit on both sides of the places where the step changes.
    // Kind 1 has steps of 40 at 200, of 20 at 201 and 391, and of 10 at 392. At 200 the first step
    // lies trunc(190 / 127 x 40) = 59 pixels above row 195. Kind 42 is not a known scale and is
    // expected to get the same step count and first step as kind 1.
    struct Case {
        uint8_t Kind;
        int32_t Height;
        int Steps; // step lines beside the top and bottom lines
        int32_t FirstStepY;
    };
    // Unipolar steps rise from height - 5 by trunc((height - 10) / range x
    // step); bipolar ones lie on both sides of the middle.
    const Case cases[] = {
        {1, 200, 2, 195 - 59},  {1, 201, 5, 196 - 30},   {1, 391, 5, 386 - 60},  {1, 392, 11, 387 - 30},
        {2, 200, 2, 195 - 57},  {2, 392, 10, 387 - 34},  {10, 200, 2, 195 - 63}, {10, 392, 11, 387 - 31},
        {11, 200, 2, 195 - 63}, {11, 392, 11, 387 - 31}, {5, 200, 2, 100 - 59},  {5, 392, 10, 196 - 30},
        {6, 200, 2, 100 - 46},  {6, 392, 10, 196 - 34},  {9, 200, 2, 100 - 47},  {9, 392, 8, 196 - 39},
        {4, 392, 0, 0},         {42, 200, 2, 195 - 59},
    };
    for (const Case &c : cases) {
        const TCtrlScale s = TCtrlScale::Of(c.Kind, c.Height);
        ASSERT_TRUE(s.HasBaseline) << int(c.Kind);
        // Lines begins with the fixed ones: top and bottom for a bipolar scale, top alone for a
        // unipolar one. The baseline is kept apart in BaselineY, so what follows are the steps.
        const int fixed = TCtrlScale::IsBipolar(c.Kind) ? 2 : 1;
        EXPECT_EQ(int(s.Lines.size()) - fixed, c.Steps) << int(c.Kind) << " at " << c.Height;
        // A scale without steps, as kind 4, has no element at index fixed, so it must not be read.
        if (c.Steps > 0) {
            EXPECT_EQ(s.Lines[fixed].Y, c.FirstStepY) << int(c.Kind) << " at " << c.Height;
        }
    }
    for (uint8_t none : {3, 7, 8})
        EXPECT_FALSE(TCtrlScale::Of(none, 392).HasBaseline);
}

TEST(CtrlScale, LinesAndLabelsOfABipolarAndAUnipolarScale)
{
    // Step 40 of a range of 127 over 190 pixels is 59 pixels, which puts its pair of lines on rows
    // 100 - 59 = 41 and 100 + 59 = 159. The next step, 80, would lie beyond +63 and -64, so four
    // lines are all there are.
    const TCtrlScale pitch = TCtrlScale::Of(TCtrlScale::Signed7, 200);
    EXPECT_EQ(pitch.BaselineY, 100);
    ASSERT_EQ(pitch.Lines.size(), 4u);
    EXPECT_EQ(pitch.Lines[0].Y, 5);
    EXPECT_EQ(pitch.Lines[0].Label, "+63");
    EXPECT_EQ(pitch.Lines[1].Y, 195);
    EXPECT_EQ(pitch.Lines[1].Label, "-64");
    EXPECT_EQ(pitch.Lines[2].Label, "+40");
    EXPECT_EQ(pitch.Lines[2].LabelY, 41);
    EXPECT_EQ(pitch.Lines[3].Y, 159);
    EXPECT_EQ(pitch.Lines[3].Label, "-40");
    EXPECT_EQ(pitch.Lines[3].LabelY, 159 - 12); // above its line
    EXPECT_EQ(pitch.LabelX, 0);

    // The fixed line comes first and the steps after it in rising order, so Lines[1] is 80 and
    // Lines[2] is 160, although 240 stands above both.
    const TCtrlScale tempo = TCtrlScale::Of(TCtrlScale::Tempo, 200);
    EXPECT_EQ(tempo.BaselineY, 195);
    EXPECT_EQ(tempo.Lines[0].Y, 10);
    EXPECT_EQ(tempo.Lines[0].Label, "240");
    EXPECT_EQ(tempo.Lines[1].Label, "80");
    EXPECT_EQ(tempo.Lines[2].Label, "160");
    EXPECT_EQ(tempo.LabelX, 3);
    EXPECT_EQ(TCtrlScale::Of(TCtrlScale::Unsigned14, 200).LabelX, 0);
    EXPECT_EQ(TCtrlScale::Of(TCtrlScale::OffOn, 200).Lines[0].Label, "On");
}

TEST(CtrlScale, MetricPaintsLinesAndLabels)
{
    QWidget parent;
    // The metric inherits its parent's palette, so giving the parent an odd background colour
    // makes unpainted pixels easy to tell from lines and labels.
    QPalette palette = parent.palette();
    palette.setColor(QPalette::Window, QColor(0xE0, 0xDE, 0xD8));
    parent.setPalette(palette);
    TCtrlMetric metric(&parent);
    metric.resize(38, LaneHeight);
    metric.SetScaleKind(TCtrlScale::Signed7);
    EXPECT_EQ(metric.GetScaleKind(), TCtrlScale::Signed7);
    QImage image(metric.size(), QImage::Format_RGB32);
    metric.render(&image);
    // The saved pictures are there to be looked at; no check reads them back.
    image.save("/tmp/ctrlmetric_5.png");
    EXPECT_EQ(image.pixelColor(19, 100), QColor(0xE0, 0xDE, 0xD8)); // left of the lines
    EXPECT_EQ(image.pixelColor(20, 100), Red);                      // baseline
    EXPECT_EQ(image.pixelColor(34, 5), QColor(Qt::black));          // top line
    EXPECT_EQ(image.pixelColor(35, 5), QColor(0xE0, 0xDE, 0xD8));   // lines end before x 35
    // The shape of the text depends on the font at hand, so any dark pixel in the label's area
    // counts. The search starts below the top line on row 5 and stays left of x 20, where the
    // lines begin.
    bool label = false;
    for (int x = 0; x < 20; ++x)
        for (int y = 6; y < 20; ++y)
            label = label || image.pixelColor(x, y).lightness() < 128;
    EXPECT_TRUE(label) << "the +63 label";
}

// ---- layout

TEST_F(CtrlLane, LayoutFollowsTheScaleKind)
{
    EXPECT_EQ(Lane.objectName(), "CtrlRoll");
    EXPECT_EQ(Lane.GetDragMode(), TCtrlRoll::DrawTool);
    EXPECT_DOUBLE_EQ(Lane.GetTicksPerPixel(), 3.0);
    // A unipolar scale has its zero on the bottom line and its top at 10, leaving 185 pixels for
    // the range. A bipolar one has its zero in the middle and its top at 5, which makes 190 pixels
    // from top to bottom. These are the 185 and 190 in the PerValue checks further down.
    struct Case {
        uint8_t Scale;
        int32_t Top, Zero;
    };
    for (const Case c : {Case{1, 10, 195}, Case{2, 10, 195}, Case{3, 10, 195}, Case{4, 5, 100}, Case{5, 5, 100},
                         Case{6, 5, 100}, Case{9, 5, 100}, Case{10, 10, 195}, Case{11, 10, 195}}) {
        Lane.SetDataKind(7, -1, c.Scale);
        EXPECT_EQ(Lane.GetTopY(), c.Top) << int(c.Scale);
        EXPECT_EQ(Lane.GetZeroY(), c.Zero) << int(c.Scale);
        EXPECT_EQ(Lane.GetBottomY(), 195) << int(c.Scale);
    }
    Lane.SetTempoMode();
    uint8_t kind = 0, scale = 0;
    int32_t filter = 0;
    Lane.GetDataKind(kind, filter, scale);
    EXPECT_EQ(kind, CtrlDataTempo);
    EXPECT_EQ(scale, TCtrlScale::Tempo);
    Lane.SetDataKind(CtrlDataPitchBend, -1, TCtrlScale::Signed14);
    // An odd height shows the rounding: half of 301 is cut to 150, and the bottom stays 5 pixels
    // above the edge at 296.
    Lane.resize(LaneWidth, 301);
    Lane.RecalcLayout();
    EXPECT_EQ(Lane.GetZeroY(), 150);
    EXPECT_EQ(Lane.GetBottomY(), 296);
}

// ---- strokes

TEST_F(CtrlLane, RedrawnColumnsReplaceTheirPointsAndTheHostGetsOnePerColumn)
{
    Load();
    Lane.SetDataKind(CtrlDataVelocity, 60, 1);
    // Points hold heights above the zero line, not rows: the press gives column 10 the height 195
    // - 100 = 95. The move to (14, 80) then gives 195 - 80 = 115 to columns 10 to 14, replacing
    // the 95, and the move back gives 195 - 60 = 135 to 12, 13 and 14.
    Lane.Press(10, 100);
    Lane.Move(14, 80);
    Lane.Move(12, 60); // back over 12..14
    EXPECT_EQ(Lane.GetPoints(), (TPoints{{10, 115}, {11, 115}, {12, 135}, {13, 135}, {14, 135}}));
    Lane.Move(12, 20); // the same column: nothing happens
    Lane.Release(12, 20);
    ASSERT_EQ(Host.Calls.size(), 1u);
    const auto &c = Host.Calls[0];
    EXPECT_EQ(c.What, "velocities");
    EXPECT_EQ(c.Points, (TPoints{{10, 115}, {11, 115}, {12, 135}, {13, 135}, {14, 135}}));
    EXPECT_EQ(c.A, 60);
    EXPECT_EQ(c.FirstTick, 0);
    EXPECT_DOUBLE_EQ(c.PerValue, 185.0 / 127);
    EXPECT_DOUBLE_EQ(c.TicksPerPixel, 3.0);
    EXPECT_TRUE(Lane.GetPoints().empty());
    EXPECT_EQ(Lane.GetDragMode(), TCtrlRoll::DrawTool);
}

TEST_F(CtrlLane, StrokeRightToLeftStaysSortedAndValuesAreClamped)
{
    Load();
    Lane.SetDataKind(CtrlDataPitchBend, -1, TCtrlScale::Signed14);
    // Above the top: ZeroY - TopY; below the bottom: ZeroY - BottomY.
    Lane.Stroke({{30, 2}, {28, 2}, {26, 198}});
    ASSERT_EQ(Host.Calls.size(), 1u);
    EXPECT_EQ(Host.Calls[0].What, "channel");
    EXPECT_EQ(Host.Calls[0].A, CtrlDataPitchBend);
    // The first move sets columns 28 to 30 to the upper limit of 100 - 5 = 95, where the pointer
    // itself would give 98. The second sets 26 to 28 to 100 - 195 = -95, so column 28 changes
    // sides. The points come out in rising order although the stroke ran to the left.
    EXPECT_EQ(Host.Calls[0].Points, (TPoints{{26, -95}, {27, -95}, {28, -95}, {29, 95}, {30, 95}}));
    EXPECT_DOUBLE_EQ(Host.Calls[0].PerValue, 190.0 / 16384);

    // Columns are kept within the lane when the pointer leaves it.
    Host.Calls.clear();
    Lane.Stroke({{LaneWidth - 3, 100}, {LaneWidth + 40, 100}});
    ASSERT_EQ(Host.Calls.size(), 1u);
    EXPECT_EQ(Host.Calls[0].Points.back().X, LaneWidth - 1);
    Host.Calls.clear();
    Lane.Stroke({{2, 100}, {-30, 100}});
    ASSERT_EQ(Host.Calls.size(), 1u);
    EXPECT_EQ(Host.Calls[0].Points.front().X, 0);
}

TEST_F(CtrlLane, WhatEachDataKindHandsTheHost)
{
    Load();
    // The kinds from 128 up are MIDI status bytes, such as 160 for key pressure and 224 for pitch
    // bend; the lower ones are controller numbers. For a channel call A is the kind and B stays 0;
    // for a controller call A is the scale and B the controller. PerValue is the pixel range, 185
    // or 190, divided by the range of the scale.
    struct Case {
        uint8_t Kind, Scale;
        const char *What;
        int A, B;
        double PerValue;
    };
    const Case cases[] = {
        {CtrlDataPolyPressure, 1, "channel", 160, 0, 185.0 / 127},
        {CtrlDataChannelPressure, 1, "channel", 208, 0, 185.0 / 127},
        {CtrlDataPitchBend, 6, "channel", 224, 0, 190.0 / 16384},
        {7, 1, "controllers", 1, 7, 185.0 / 127},
        {10, 5, "controllers", 5, 10, 190.0 / 127},
        {11, 9, "controllers", 9, 11, 190.0 / 48},
        {12, 10, "controllers", 10, 12, 185.0 / 24},
        {13, 11, "controllers", 11, 13, 185.0 / 240},
        {14, 2, "controllers", 2, 14, 185.0 / 127},
        {CtrlDataTempo, 1, "controllers", 1, 16, 185.0 / 127}, // with a part, 16 is a controller
    };
    for (const Case &c : cases) {
        Host.Calls.clear();
        Lane.SetDataKind(c.Kind, -1, c.Scale);
        Lane.Stroke({{40, 100}, {44, 100}});
        ASSERT_EQ(Host.Calls.size(), 1u) << int(c.Kind);
        EXPECT_EQ(Host.Calls[0].What, c.What) << int(c.Kind);
        EXPECT_EQ(Host.Calls[0].A, c.A) << int(c.Kind);
        EXPECT_EQ(Host.Calls[0].B, c.B) << int(c.Kind);
        EXPECT_DOUBLE_EQ(Host.Calls[0].PerValue, c.PerValue) << int(c.Kind);
        // Both ends of the stroke count, so columns 40 to 44 make five points.
        EXPECT_EQ(Host.Calls[0].Points.size(), 5u) << int(c.Kind);
    }
}

TEST_F(CtrlLane, OneColumnSendsNothingForPartDataButSetsATempo)
{
    Load();
    Lane.SetDataKind(7, -1, 1);
    Lane.Stroke({{50, 100}});
    Lane.Stroke({{50, 100}, {50, 20}}); // straight up: still one column
    EXPECT_TRUE(Host.Calls.empty());

    LoadTempo();
    Lane.Stroke({{50, 100}});
    ASSERT_EQ(Host.Calls.size(), 1u);
    EXPECT_EQ(Host.Calls[0].What, "tempo");
    EXPECT_EQ(Host.Calls[0].Points, (TPoints{{50, 95}}));
    EXPECT_DOUBLE_EQ(Host.Calls[0].PerValue, 185.0 / 240);
    // A height of 195 - 100 = 95 at 185 / 240 pixels a beat is 123.2, which gives a tempo of 123.
    // The tick is 50 columns x 3 ticks = 150, counted from first tick 0.
    EXPECT_EQ(PointValue(Host.Calls[0].Points[0], Host.Calls[0].PerValue), 123);
    EXPECT_EQ(PointTick(Host.Calls[0].Points[0], Host.Calls[0].FirstTick, 3.0), 150);
}

// Dragging up or down on one velocity stick sets it; a plain click still
// sends nothing, and so does a vertical drag on a controller lane.
TEST_F(CtrlLane, AVerticalDragOnTheVelocityLaneSendsItsColumn)
{
    Load();
    Lane.SetDataKind(144, -1, 1);
    Lane.Stroke({{50, 100}});
    EXPECT_TRUE(Host.Calls.empty()) << "a click";
    // While the stroke has a single column, the last height counts: 195 - 40 = 155. In a stroke
    // that already spans several columns, a move within the same column changes nothing, as the
    // redraw test above shows.
    Lane.Stroke({{50, 100}, {50, 60}, {50, 40}});
    ASSERT_EQ(Host.Calls.size(), 1u);
    EXPECT_EQ(Host.Calls[0].What, "velocities");
    EXPECT_EQ(Host.Calls[0].Points, (TPoints{{50, 155}}));
    Lane.SetDataKind(7, -1, 1);
    Lane.Stroke({{50, 100}, {50, 40}});
    // The count is still the 1 from the velocity stroke, because the list is not cleared in
    // between.
    EXPECT_EQ(Host.Calls.size(), 1u) << "a controller lane";
}

TEST_F(CtrlLane, NothingGoesUpWithoutASongOrWithoutAPart)
{
    // This has to come before LoadPart, since from then on the lane has a song.
    Lane.Stroke({{10, 100}, {20, 100}}); // no song at all
    Lane.LoadPart(&B.Song(), TrackNr, 0, 0, 3.0, nullptr);
    Lane.SetDataKind(CtrlDataPitchBend, -1, 6); // a part's kind without a part
    Lane.Stroke({{10, 100}, {20, 100}});
    Lane.SetEraseTool();
    Lane.Stroke({{10, 100}, {20, 100}});
    EXPECT_TRUE(Host.Calls.empty());
}

TEST_F(CtrlLane, ALaneLowerThanItsMarginsStillTakesStrokes)
{
    // Gives the pitch bend picture at the end a bar to paint in a lane too low for its margins.
    PitchBend(96, 4000);
    Load();
    Lane.SetDataKind(7, -1, 1);
    Lane.resize(0, 0);
    Lane.RecalcLayout();
    QImage none(1, 1, QImage::Format_RGB32);
    Lane.render(&none);
    Lane.resize(100, 12); // TopY 10 lies below BottomY 7
    Lane.RecalcLayout();
    Lane.Stroke({{10, 0}, {12, 11}});
    ASSERT_EQ(Host.Calls.size(), 1u);
    // The zero line is on row 12 - 5 = 7 and the top on row 10, so the two limits are crossed. The
    // upper one wins, and the move gives all three columns 7 - 10 = -3.
    EXPECT_EQ(Host.Calls[0].Points, (TPoints{{10, -3}, {11, -3}, {12, -3}}));
    Lane.SetDataKind(CtrlDataPitchBend, -1, 6);
    // Getting through the painting at this size is what is tested here; the colours are not looked
    // at.
    EXPECT_FALSE(Lane.Picture().isNull());
}

TEST_F(CtrlLane, ErasingSendsTheWidestRangeAndVelocitiesAreNotErased)
{
    Load();
    Lane.SetEraseTool();
    struct Case {
        uint8_t Kind;
        int Data1, Status;
    };
    for (const Case c : {Case{CtrlDataPolyPressure, 0, 160}, Case{CtrlDataChannelPressure, 0, 208},
                         Case{CtrlDataPitchBend, 0, 224}, Case{64, 64, 0xB0}}) {
        Host.Calls.clear();
        Lane.SetDataKind(c.Kind, -1, 1);
        // The stroke turns back twice, yet the range is its leftmost and rightmost column, 10 and
        // 30, and not its ends, 20 and 25. The height means nothing when erasing, so both points
        // have Y 0.
        Lane.Stroke({{20, 50}, {30, 60}, {10, 70}, {25, 80}});
        ASSERT_EQ(Host.Calls.size(), 1u) << int(c.Kind);
        EXPECT_EQ(Host.Calls[0].What, "erase");
        EXPECT_EQ(Host.Calls[0].Points, (TPoints{{10, 0}, {30, 0}}));
        EXPECT_EQ(Host.Calls[0].A, c.Data1);
        EXPECT_EQ(Host.Calls[0].B, c.Status);
        EXPECT_EQ(Lane.GetDragMode(), TCtrlRoll::EraseTool);
    }
    Host.Calls.clear();
    // Velocities belong to notes, so an erase stroke over them must neither reach the host nor
    // leave points behind in the lane.
    Lane.SetDataKind(CtrlDataVelocity, -1, 1);
    Lane.Stroke({{20, 50}, {30, 60}});
    EXPECT_TRUE(Host.Calls.empty());
    EXPECT_TRUE(Lane.GetPoints().empty());
    Lane.Stroke({{20, 50}}); // a click erases nothing either
    EXPECT_TRUE(Host.Calls.empty());

    LoadTempo();
    Lane.Stroke({{40, 50}, {60, 60}});
    ASSERT_EQ(Host.Calls.size(), 1u);
    EXPECT_EQ(Host.Calls[0].What, "erase tempo");
    EXPECT_EQ(Host.Calls[0].Points, (TPoints{{40, 0}, {60, 0}}));
}

TEST_F(CtrlLane, ADoubleClickEndsItsStrokeAndKeepsTheTool)
{
    Load();
    Lane.SetDataKind(7, -1, 1);
    Lane.SetEraseTool();
    Lane.Stroke({{20, 50}}); // the first click of the double-click
    Lane.DoublePress(20, 50);
    // The double-click starts a stroke just as a press does. Without that, the drag that follows
    // it would be lost.
    EXPECT_EQ(Lane.GetDragMode(), TCtrlRoll::Erasing);
    Lane.Move(35, 50);
    Lane.Release(35, 50);
    // A count of one also shows that the first click, a stroke of a single column, sent nothing.
    ASSERT_EQ(Host.Calls.size(), 1u);
    EXPECT_EQ(Host.Calls[0].What, "erase");
    EXPECT_EQ(Host.Calls[0].Points, (TPoints{{20, 0}, {35, 0}}));
    EXPECT_EQ(Lane.GetDragMode(), TCtrlRoll::EraseTool);
    EXPECT_TRUE(Lane.GetPoints().empty());
    // The next press erases again.
    Lane.Press(50, 50);
    EXPECT_EQ(Lane.GetDragMode(), TCtrlRoll::Erasing);
    Lane.Release(50, 50);

    Host.Calls.clear();
    Lane.SetDrawTool();
    Lane.Stroke({{20, 50}});
    Lane.DoublePress(20, 50);
    Lane.Move(23, 50);
    Lane.Release(23, 50);
    ASSERT_EQ(Host.Calls.size(), 1u);
    EXPECT_EQ(Host.Calls[0].What, "controllers");
    EXPECT_EQ(Host.Calls[0].Points.size(), 4u);
    EXPECT_EQ(Lane.GetDragMode(), TCtrlRoll::DrawTool);
}

TEST_F(CtrlLane, AnotherButtonNeitherDrawsNorLosesTheTool)
{
    Load();
    Lane.SetDataKind(7, -1, 1);
    Lane.SetEraseTool();
    // With a button other than the left one, the press must not start a stroke, and the release
    // must not end one or reset the tool.
    Lane.Press(20, 50, Qt::RightButton);
    Lane.Move(40, 50);
    Lane.Release(40, 50, Qt::RightButton);
    EXPECT_TRUE(Host.Calls.empty());
    EXPECT_EQ(Lane.GetDragMode(), TCtrlRoll::EraseTool);
    // A right click in the middle of a stroke leaves it going on.
    Lane.SetDrawTool();
    Lane.Press(20, 50);
    Lane.Press(22, 50, Qt::RightButton);
    Lane.Release(22, 50, Qt::RightButton);
    Lane.Move(24, 50);
    Lane.Release(24, 50);
    ASSERT_EQ(Host.Calls.size(), 1u);
    // Columns 20 to 24, so the right click at 22 neither split the stroke nor ended it.
    EXPECT_EQ(Host.Calls[0].Points.size(), 5u);
    EXPECT_EQ(Lane.GetDragMode(), TCtrlRoll::DrawTool);
}

// ---- columns and pictures

TEST_F(CtrlLane, PartEventsTakeOneTickMoreThanTempoEvents)
{
    Load();
    // Part start 384 at 3 ticks a pixel: part tick 1 lies at (384 + 1 + 1) / 3.
    EXPECT_EQ(Lane.PartEventColumn(1), 129);
    // 385 / 3 = 128.33 rounds to column 128. The same tick as a part event counts as 386, and 386
    // / 3 = 128.67 rounds to 129, so one extra tick can move a bar by a column.
    EXPECT_EQ(Lane.TempoColumn(385), 128);
    EXPECT_EQ(Lane.PartEventColumn(-1), 128);

    // Nearly the full upward bend, so the bar runs from the middle to close under the top line and
    // covers row 60, where the pixels are read.
    PitchBend(1, 8191);
    Lane.SetDataKind(CtrlDataPitchBend, -1, TCtrlScale::Signed14);
    QImage part = Lane.Picture();
    EXPECT_EQ(part.pixelColor(129, 60), Blue);
    EXPECT_NE(part.pixelColor(128, 60), Blue);

    B.Song().GlobalCtrlColl->InsertTempo(385, 200);
    LoadTempo();
    QImage tempo = Lane.Picture();
    // A tempo bar is two pixels wide from its own column.
    EXPECT_EQ(tempo.pixelColor(128, 190), Blue);
    EXPECT_EQ(tempo.pixelColor(129, 190), Blue);
    EXPECT_NE(tempo.pixelColor(130, 190), Blue);
}

TEST_F(CtrlLane, VelocityBarsOfAllKeysOrOne)
{
    // The builder takes ticks of the song while PartEventColumn takes ticks of the part. The note
    // at 384 + 96 is therefore looked up as 96.
    B.Note(384 + 96, 48, 60, 127).Note(384 + 192, 48, 62, 64);
    Load();
    Lane.SetDataKind(CtrlDataVelocity, -1, 1);
    const int32_t x60 = Lane.PartEventColumn(96), x62 = Lane.PartEventColumn(192);
    QImage all = Lane.Picture();
    all.save("/tmp/ctrllane_velocity.png");
    // 127 reaches height - 5 - (height - 15) = row 10.
    EXPECT_EQ(all.pixelColor(x60, 10), Blue);
    EXPECT_EQ(all.pixelColor(x60 + 1, 10), Blue);
    EXPECT_NE(all.pixelColor(x60, 9), Blue);
    EXPECT_NE(all.pixelColor(x60 + 2, 100), Blue);
    EXPECT_EQ(all.pixelColor(x62, 195 - Lane.VelocityHeight(64)), Blue);
    EXPECT_NE(all.pixelColor(x62, 195 - Lane.VelocityHeight(64) - 1), Blue);
    EXPECT_NE(all.pixelColor((x60 + x62) / 2, 190), Cyan); // velocities have no fill
    // The velocity 127 bar of key 60 must go, while the bar of key 62 stays.
    Lane.SetKeyFilter(62);
    QImage one = Lane.Picture();
    EXPECT_NE(one.pixelColor(x60, 100), Blue);
    EXPECT_EQ(one.pixelColor(x62, 190), Blue);
}

TEST_F(CtrlLane, ControllerValuesWithTheirFillAndTheValueBeforeThePart)
{
    Ctrl(96, 0xB0, 7, 50);
    Ctrl(192, 0xB0, 7, 0);
    Ctrl(150, 0xB0, 8, 127); // another controller
    // Taken before the earlier part is added, because Part() would return that one afterwards.
    TPart *shown = &Part();
    // An earlier part leaves controller 7 at 100.
    B.Track(TrackNr).Part(1, 1);
    B.Song().Track(TrackNr)->PartList->Items(0)->Ctrls->InsertEvent(10, 0xB0, 7, 100);
    Lane.LoadPart(&B.Song(), TrackNr, 0, 0, 3.0, shown);
    Lane.SetFirstBar(1);
    Lane.SetDataKind(7, -1, 1);
    // The columns are (384 + 96 + 1) / 3 = 160 and (384 + 192 + 1) / 3 = 192, each rounded.
    const int32_t a = Lane.PartEventColumn(96), b = Lane.PartEventColumn(192);
    QImage image = Lane.Picture();
    image.save("/tmp/ctrllane_controller.png");
    // From column 1 at the value before the part, up to the first bar.
    EXPECT_EQ(image.pixelColor(1, 195 - Lane.ControllerHeight(100)), Cyan);
    EXPECT_NE(image.pixelColor(0, 190), Cyan);
    EXPECT_EQ(image.pixelColor(a - 1, 195 - Lane.ControllerHeight(100)), Cyan);
    EXPECT_EQ(image.pixelColor(a, 195 - Lane.ControllerHeight(50)), Blue);
    EXPECT_NE(image.pixelColor(a, 195 - Lane.ControllerHeight(50) - 1), Blue);
    // The bar of a controller is one pixel wide; the next column already has the fill, which holds
    // the new value until the following event.
    EXPECT_EQ(image.pixelColor(a + 1, 195 - Lane.ControllerHeight(50)), Cyan);
    EXPECT_NE(image.pixelColor(a + 1, 195 - Lane.ControllerHeight(50) - 1), Cyan);
    // Value 0 at b: nothing after it; controller 8 is not shown.
    EXPECT_NE(image.pixelColor(b + 5, 190), Cyan);
    EXPECT_NE(image.pixelColor(Lane.PartEventColumn(150), 20), Blue);
    EXPECT_EQ(image.pixelColor(300, 195), Red); // baseline
}

TEST_F(CtrlLane, PitchBendAroundTheMiddleAndPressures)
{
    PitchBend(96, 4096);
    PitchBend(192, -8192);
    // Channel pressure has its value in the first data byte. Key pressure has the key there and
    // its value in the second, so here 90 and 40 are the values to be drawn.
    Ctrl(288, 0xD0, 90, 0);
    Ctrl(300, 0xA0, 60, 40);
    Load();
    Lane.SetDataKind(CtrlDataPitchBend, -1, TCtrlScale::Signed14);
    const int32_t a = Lane.PartEventColumn(96), b = Lane.PartEventColumn(192);
    QImage bend = Lane.Picture();
    bend.save("/tmp/ctrllane_pitchbend.png");
    EXPECT_EQ(Lane.PitchBendHeight(4096), 47); // trunc(190 / 16384 x 4096)
    EXPECT_EQ(bend.pixelColor(a, 100 - 47), Blue);
    EXPECT_NE(bend.pixelColor(a, 100 - 48), Blue);
    EXPECT_EQ(bend.pixelColor(a + 3, 100 - 20), Cyan);
    EXPECT_EQ(bend.pixelColor(b, 100 + 94), Blue); // down for negative values
    EXPECT_EQ(bend.pixelColor(b + 3, 150), Cyan);
    EXPECT_NE(bend.pixelColor(a - 3, 98), Cyan); // centre before: no fill

    Lane.SetDataKind(CtrlDataChannelPressure, -1, 1);
    QImage channel = Lane.Picture();
    channel.save("/tmp/ctrllane_channelpressure.png");
    const int32_t c = Lane.PartEventColumn(288);
    EXPECT_EQ(channel.pixelColor(c, 195 - Lane.VelocityHeight(90)), Blue);
    EXPECT_EQ(channel.pixelColor(c + 4, 190), Cyan);

    Lane.SetDataKind(CtrlDataPolyPressure, -1, 1);
    QImage poly = Lane.Picture();
    poly.save("/tmp/ctrllane_polypressure.png");
    const int32_t d = Lane.PartEventColumn(300);
    EXPECT_EQ(poly.pixelColor(d, 195 - Lane.VelocityHeight(40)), Blue);
    // The channel pressure at column c must not show up among the key pressures.
    EXPECT_NE(poly.pixelColor(c, 190), Blue);
}

TEST_F(CtrlLane, TempoLaneShowsTheTempoInForceAndItsBarLines)
{
    // The master tempo holds until the first tempo event, so the lane starts with 120. Its height
    // is 185 / 240 x 120 = 92.5, rounded half to even to 92, which puts it on row 103.
    B.Song().MasterTempo = 120;
    B.Song().GlobalCtrlColl->InsertTempo(384 * 2, 180);
    B.Song().GlobalCtrlColl->InsertTempo(384 * 3, 60);
    LoadTempo();
    QImage image = Lane.Picture();
    image.save("/tmp/ctrllane_tempo.png");
    const int32_t a = Lane.TempoColumn(768), b = Lane.TempoColumn(1152);
    EXPECT_EQ(image.pixelColor(10, 195 - Lane.TempoHeight(120)), Cyan);
    EXPECT_NE(image.pixelColor(10, 195 - Lane.TempoHeight(120) - 1), Cyan);
    EXPECT_EQ(image.pixelColor(a, 195 - Lane.TempoHeight(180)), Blue);
    EXPECT_EQ(image.pixelColor(a + 5, 195 - Lane.TempoHeight(180)), Cyan);
    EXPECT_EQ(image.pixelColor(b + 5, 195 - Lane.TempoHeight(60)), Cyan);
    EXPECT_EQ(image.pixelColor(LaneWidth - 1, 195 - Lane.TempoHeight(60)), Cyan);
    // Bars 1 and 5 have a line (bar 5 starts at tick 1536, column 512).
    const QColor shadow(0xA0, 0xA0, 0xA0);
    // Row 5 lies above row 10, the highest a tempo can reach, so a bar line is not covered there
    // by data.
    EXPECT_EQ(image.pixelColor(512, 5), shadow);
    EXPECT_NE(image.pixelColor(128, 5), shadow);
    EXPECT_EQ(image.pixelColor(300, 195), Red);
}

// A song faster than 240 beats per minute widens the tempo scale to the next
// multiple of 240 (its steps alike), so its tempo is drawn as it is and
// not as a full lane; the scale beside the lane says how far it reaches.
TEST(CtrlScale, TheTempoScaleReachesTheFastestTempo)
{
    // An exact multiple of 240 stays as it is and one beat more goes to the next: 240 gives 240,
    // and 241 gives 480.
    const std::pair<int32_t, int32_t> tops[] = {{120, 240}, {240, 240}, {241, 480}, {250, 480}, {480, 480},
                                                {500, 720}};
    for (const auto &[fastest, top] : tops)
        EXPECT_EQ(TCtrlScale::TempoTopFor(fastest), top) << fastest;
    const TCtrlScale wide = TCtrlScale::Of(TCtrlScale::Tempo, 200, 480);
    ASSERT_EQ(wide.Lines.size(), 3u);
    EXPECT_EQ(wide.Lines[0].Label, "480");
    EXPECT_EQ(wide.Lines[1].Label, "160");
    EXPECT_EQ(wide.Lines[2].Label, "320");
    EXPECT_EQ(wide.Lines[1].Y, TCtrlScale::Of(TCtrlScale::Tempo, 200).Lines[1].Y) << "steps widened alike";
}

TEST_F(CtrlLane, ATempoAbove240IsDrawnAsItIs)
{
    for (const int32_t tempo : {250, 500}) {
        SCOPED_TRACE(tempo);
        B.Song().MasterTempo = 120;
        // A fresh collection for each round. Otherwise the 250 of the first round would still be
        // in the song in the second.
        B.Song().GlobalCtrlColl = std::make_unique<TGlobalCtrlColl>();
        B.Song().GlobalCtrlColl->InsertTempo(384 * 2, tempo);
        LoadTempo();
        const int32_t top = TCtrlScale::TempoTopFor(tempo);
        EXPECT_EQ(Lane.TempoTop(), top);
        // For 250 the top is 480 and the height 185 / 480 x 250 = 96.4, drawn as 96. For 500 the
        // top is 720 and the height 128.5, just under the half, drawn as 128.
        EXPECT_EQ(Lane.TempoHeight(tempo), RoundHalfEven(185.0 / top * tempo));
        EXPECT_GE(195 - Lane.TempoHeight(tempo), 10) << "never drawn above the top line";
        const QImage image = Lane.Picture();
        const int32_t x = Lane.TempoColumn(768);
        EXPECT_EQ(image.pixelColor(x, 195 - Lane.TempoHeight(tempo)), Blue);
        EXPECT_NE(image.pixelColor(x, 195 - Lane.TempoHeight(tempo) - 2), Blue) << "not a full lane";
        EXPECT_EQ(image.pixelColor(10, 195 - Lane.TempoHeight(120)), Cyan);
    }
}

TEST_F(CtrlLane, TempoBarLinesAtEveryFourthBarAndWhereTheMeterChanges)
{
    // From bar 3 on a bar is 288 / 3 = 96 columns wide instead of 128, so bars 3 to 6 start at
    // columns 256, 352, 448 and 544. Every fourth bar is counted from bar 1, not from the change
    // of meter, which is why bar 5 has a line.
    B.Meter(3, 3, 4); // bars 3.. are 288 ticks long
    LoadTempo();
    const QColor shadow(0xA0, 0xA0, 0xA0);
    auto lineAt = [&](const QImage &image, int x) { return image.pixelColor(x, 5) == shadow; };
    QImage image = Lane.Picture();
    EXPECT_TRUE(lineAt(image, 0));    // bar 1
    EXPECT_FALSE(lineAt(image, 128)); // bar 2
    EXPECT_TRUE(lineAt(image, 256));  // bar 3, a new meter
    EXPECT_FALSE(lineAt(image, 352)); // bar 4
    EXPECT_TRUE(lineAt(image, 448));  // bar 5
    EXPECT_FALSE(lineAt(image, 544)); // bar 6
    // Scrolled to bar 2: what came before the window still counts.
    Lane.SetFirstBar(2);
    image = Lane.Picture();
    EXPECT_FALSE(lineAt(image, 0));
    EXPECT_TRUE(lineAt(image, 128));
    EXPECT_FALSE(lineAt(image, 224));
    EXPECT_TRUE(lineAt(image, 320));
}

TEST_F(CtrlLane, AStrokeHidesTheValuesUnderItUntilItEnds)
{
    B.Note(384 + 96, 48, 60, 127);
    Load();
    Lane.SetDataKind(CtrlDataVelocity, -1, 1);
    const int32_t x = Lane.PartEventColumn(96);
    // The note's bar is at column 160 and the stroke covers 158 to 164, so the bar lies under it.
    // On row 150 the stroke reaches 45 pixels up from the zero line.
    Lane.Press(x - 2, 150);
    Lane.Move(x + 4, 150);
    QImage during = Lane.Picture();
    during.save("/tmp/ctrllane_stroke.png");
    EXPECT_NE(during.pixelColor(x, 20), Blue);      // the old bar is gone
    EXPECT_EQ(during.pixelColor(x, 160), Blue);     // the stroke shows
    EXPECT_NE(during.pixelColor(x, 149), Blue);     // up to its value
    EXPECT_EQ(during.pixelColor(x + 20, 195), Red); // background intact
    Lane.Release(x + 4, 150);
    // The host only recorded the stroke, so the note still has velocity 127 and its bar returns as
    // it was.
    EXPECT_EQ(Lane.Picture().pixelColor(x, 20), Blue); // back once the stroke ends
}

TEST_F(CtrlLane, TheLaneDrawsTheStepLinesOfItsScaleWithoutLabels)
{
    Load();
    // The two heights give different numbers of steps, which shows that the lane picks its lines
    // by the same rule as the scale.
    for (const int h : {200, 392}) {
        Lane.resize(LaneWidth, h);
        Lane.SetDataKind(CtrlDataPitchBend, -1, TCtrlScale::Signed14);
        const QImage image = Lane.Picture();
        const TCtrlScale scale = TCtrlScale::Of(TCtrlScale::Signed14, h);
        int black = 0;
        // Column 50 lies before the part and holds no data, so each black pixel in it belongs to a
        // scale line. The baseline is red and is not counted.
        for (int y = 0; y < h; ++y)
            black += image.pixelColor(50, y) == QColor(Qt::black);
        EXPECT_EQ(black, int(scale.Lines.size())) << h; // no label pixels at x 50
        for (const TCtrlScaleLine &line : scale.Lines)
            EXPECT_EQ(image.pixelColor(50, line.Y), QColor(Qt::black)) << h << " " << line.Y;
        EXPECT_EQ(image.pixelColor(50, Lane.GetZeroY()), Red);
        // Where the scale beside the lane writes its labels, the lane has
        // only its lines.
        for (int x = 1; x < 20; ++x) // column 0 holds a beat line
            EXPECT_NE(image.pixelColor(x, scale.Lines[0].Y + 4), QColor(Qt::black)) << h << " " << x;
    }
}

TEST_F(CtrlLane, EveryKindPaints)
{
    // The song holds notes, two controllers and a pitch bend but no pressures, so kinds 160 and
    // 208 also show that a lane without events can be painted.
    B.Note(384 + 96, 48, 60, 100);
    Ctrl(96, 0xB0, 7, 100);
    Ctrl(96, 0xB0, 10, 20);
    PitchBend(96, 2000);
    Load();
    struct Case {
        uint8_t Kind, Scale;
    };
    for (const Case c : {Case{144, 1}, Case{160, 1}, Case{208, 1}, Case{224, 6}, Case{7, 1}, Case{10, 5}, Case{10, 4},
                         Case{10, 9}, Case{10, 10}, Case{7, 2}, Case{7, 3}}) {
        Lane.SetDataKind(c.Kind, -1, c.Scale);
        QImage image = Lane.Picture();
        image.save(QString("/tmp/ctrllane_%1_%2.png").arg(c.Kind).arg(c.Scale));
        EXPECT_EQ(image.pixelColor(LaneWidth - 1, 0).isValid(), true);
        const bool scale = TCtrlScale::HasScale(c.Scale);
        // Reads the baseline row at a column before the part: it must be red for a kind that has a
        // scale and any other colour for one that has none.
        EXPECT_EQ(image.pixelColor(50, Lane.GetZeroY()) == Red, scale) << int(c.Kind) << "/" << int(c.Scale);
    }
}

} // namespace

} // namespace ctrl_roll_test
