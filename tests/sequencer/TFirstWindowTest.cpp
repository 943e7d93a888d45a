// The drag machine of the window base as one transition table, plus its
// timers, the tick and pixel conversions and the play cursor.

#include "HookLog.h"
#include "SongBuilder.h"

#include "song/TTickerResolution.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace t_first_window_test {

namespace {

using TLoggedWindow = THookLogger<TFirstWindow>;
using TLoggedPlayWindow = THookLogger<TFirstPlayWindow>;
using Hooks = std::vector<std::string>;

// Both coordinates of the press in the table test, so a move to 52 is 2 pixels away and one to 53
// is 3. In the 200 by 100 window used there it also lies well away from each edge.
constexpr int PressAt = 50;

enum class TStep { Move, Release, RightRelease, CtrlDown, CtrlDownBare, CtrlUp, OtherKeyUpWithCtrl, Hover };

// The coordinates default to the press point, so a row can write {TStep::Release} for a release
// without movement. The key steps ignore them.
struct TInput {
    TStep Step;
    int X = PressAt;
    int Y = PressAt;
};

// One row of the table. Expected is compared with the whole hook log, in order, so a hook too many
// fails a row just as a missing one does. The press shows in no Expected list, only what the
// inputs set off.
struct TTransition {
    const char *Name;
    uint8_t Mode; // set after the press
    std::vector<TInput> Inputs;
    Hooks Expected;
    // Read after the last input. In this table a release leads back to 0, whichever mode it
    // started from.
    uint8_t EndMode;
};

// Turns one table step into a call on the logging window. The key steps differ in the modifier
// they carry, because Ctrl has to be recognised by its key code and not by the modifier alone.
void Apply(TLoggedWindow &w, const TInput &in)
{
    switch (in.Step) {
    case TStep::Move: w.Move(in.X, in.Y); break;
    case TStep::Release: w.Release(in.X, in.Y); break;
    case TStep::RightRelease: w.Release(in.X, in.Y, Qt::RightButton); break;
    case TStep::CtrlDown: w.KeyPress(Qt::Key_Control, Qt::ControlModifier); break;
    // The press of Ctrl itself may come without the modifier.
    case TStep::CtrlDownBare: w.KeyPress(Qt::Key_Control, Qt::NoModifier); break;
    // Its release may still carry it.
    case TStep::CtrlUp: w.KeyRelease(Qt::Key_Control, Qt::ControlModifier); break;
    // A key other than Ctrl goes up while Ctrl is held. The row for mode 9 expects no hook and no
    // mode change, so a copy must not fall back to a move here.
    case TStep::OtherKeyUpWithCtrl: w.KeyRelease(Qt::Key_A, Qt::ControlModifier); break;
    case TStep::Hover: w.Move(in.X, in.Y); break;
    }
}

// Puts the machine straight into a mode and feeds it inputs, so each mode is tested without the
// clicks that would normally lead to it.
TEST(TFirstWindow, DragMachineTransitions)
{
    // The mode before an input picks the hook. From mode 2, the move to 53 logs Move2 and leaves
    // mode 3, and only the next move logs Move3. Below the threshold, modes 2 and 4 still call
    // their hook while 6 and 8 stay silent. The axes are measured separately: (52, 52) is about
    // 2.8 pixels off diagonally, yet mode 6 stays.
    const std::vector<TTransition> table = {
        // Threshold: more than 2 pixels in either direction.
        {"mode 2, 2 px right", 2, {{TStep::Move, 52, 50}}, {"Move2"}, 2},
        {"mode 2, 2 px up", 2, {{TStep::Move, 50, 48}}, {"Move2"}, 2},
        {"mode 2, 3 px right", 2, {{TStep::Move, 53, 50}}, {"Move2"}, 3},
        {"mode 2, 3 px down", 2, {{TStep::Move, 50, 53}}, {"Move2"}, 3},
        {"mode 2 then 3", 2, {{TStep::Move, 53, 50}, {TStep::Move, 60, 50}}, {"Move2", "Move3"}, 3},
        {"mode 4, 2 px", 4, {{TStep::Move, 48, 50}}, {"Move4"}, 4},
        {"mode 4, 3 px", 4, {{TStep::Move, 47, 50}}, {"Move4"}, 5},
        {"mode 4 then 5", 4, {{TStep::Move, 47, 50}, {TStep::Move, 40, 50}}, {"Move4", "Move5"}, 5},
        {"mode 6, 2 px: no hook", 6, {{TStep::Move, 52, 52}}, {}, 6},
        {"mode 6, 3 px", 6, {{TStep::Move, 53, 50}}, {"Move6"}, 7},
        {"mode 6 then 7", 6, {{TStep::Move, 53, 50}, {TStep::Move, 54, 50}}, {"Move6", "Move7"}, 7},
        {"mode 8, 2 px: no hook", 8, {{TStep::Move, 50, 52}}, {}, 8},
        {"mode 8, 3 px", 8, {{TStep::Move, 50, 53}}, {"Move8"}, 9},
        {"mode 0 inside", 0, {{TStep::Move, 60, 60}}, {"Move0"}, 0},
        {"mode 1", 1, {{TStep::Move, 60, 60}}, {"Move1"}, 1},
        {"mode 10", 10, {{TStep::Move, 60, 60}}, {"Move10"}, 10},
        {"mode 11: nothing", 11, {{TStep::Move, 60, 60}}, {}, 11},
        {"mode 12: nothing", 12, {{TStep::Move, 60, 60}}, {}, 12},
        {"mode 13", 13, {{TStep::Move, 60, 60}}, {"Move13"}, 13},
        {"mode 14 steps", 14, {{TStep::Move, 60, 60}}, {"HoldTimer"}, 14},
        {"mode 15 steps", 15, {{TStep::Move, 51, 50}}, {"HoldTimer"}, 15},
        // Outside: nothing at rest, the outside hook otherwise.
        {"mode 0 outside", 0, {{TStep::Move, -5, 50}}, {}, 0},
        {"mode 7 outside", 7, {{TStep::Move, -5, 50}}, {"DragOutside"}, 7},
        {"mode 3 below", 3, {{TStep::Move, 50, 500}}, {"DragOutside"}, 3},
        // Releases: the hook of the mode, none for 4, 8, 11, 12.
        {"release 0", 0, {{TStep::Release}}, {"UpPlain"}, 0},
        {"release 1", 1, {{TStep::Release}}, {"Up1"}, 0},
        {"release 2", 2, {{TStep::Release}}, {"Up2"}, 0},
        {"release 3", 3, {{TStep::Release}}, {"Up3"}, 0},
        {"release 4", 4, {{TStep::Release}}, {}, 0},
        {"release 5", 5, {{TStep::Release}}, {"Up5"}, 0},
        {"release 6", 6, {{TStep::Release}}, {"UpPlain"}, 0},
        {"release 7", 7, {{TStep::Release}}, {"Up7"}, 0},
        {"release 8", 8, {{TStep::Release}}, {}, 0},
        {"release 9", 9, {{TStep::Release}}, {"Up9"}, 0},
        {"release 10", 10, {{TStep::Release}}, {"Up10"}, 0},
        {"release 11", 11, {{TStep::Release}}, {}, 0},
        {"release 12", 12, {{TStep::Release}}, {}, 0},
        {"release 13", 13, {{TStep::Release}}, {"Up13"}, 0},
        {"release 14", 14, {{TStep::Release}}, {"UpPlain"}, 0},
        {"release 15", 15, {{TStep::Release}}, {"UpPlain"}, 0},
        {"right release in 7", 7, {{TStep::RightRelease}}, {"CallMouseRUp"}, 0},
        {"right release in 3", 3, {{TStep::RightRelease}}, {"CallMouseRUp"}, 0},
        // Ctrl switches a move into a copy and back.
        {"Ctrl in 6", 6, {{TStep::CtrlDown}}, {"Move9"}, 9},
        {"Ctrl in 7", 7, {{TStep::CtrlDown}}, {"Move9"}, 9},
        {"bare Ctrl in 7", 7, {{TStep::CtrlDownBare}}, {"Move9"}, 9},
        {"Ctrl in 3: nothing", 3, {{TStep::CtrlDown}}, {}, 3},
        {"Ctrl up in 9", 9, {{TStep::CtrlUp}}, {"Move7"}, 7},
        {"Ctrl up in 8", 8, {{TStep::CtrlUp}}, {"Move7"}, 7},
        {"other key up, Ctrl held", 9, {{TStep::OtherKeyUpWithCtrl}}, {}, 9},
        {"copy and back, release",
         7,
         {{TStep::CtrlDown}, {TStep::CtrlUp}, {TStep::Release}},
         {"Move9", "Move7", "Up7"},
         0},
    };
    for (const TTransition &t : table) {
        // A new window for each row, so no mode, timer or logged hook carries over from the row
        // before.
        TLoggedWindow w(nullptr, 8);
        w.resize(200, 100);
        w.Press(PressAt, PressAt);
        // This has to follow the press, so that the row starts from its own mode whatever the
        // press left behind.
        w.SetMode(t.Mode);
        for (const TInput &in : t.Inputs)
            Apply(w, in);
        // EXPECT and not ASSERT, so one failing row does not hide the rest. The row's name tells
        // which one it was.
        EXPECT_EQ(w.Hooks, t.Expected) << t.Name;
        EXPECT_EQ(w.GetDragMode(), t.EndMode) << t.Name;
    }
}

// A release has to undo what the drag set up: the button flag, both timers and the mode. The mode
// it ended stays readable as the last drag mode.
TEST(TFirstWindow, ReleaseKeepsTheModeForTheHooksAndResets)
{
    TLoggedWindow w(nullptr, 8);
    w.resize(200, 100);
    w.Press(10, 10);
    EXPECT_TRUE(w.ButtonDown);
    // The mode must not be 0 here, since a move outside at rest is ignored and would not start the
    // scroll timer.
    w.SetMode(7);
    w.StartHoldTimer(300);
    w.Move(-20, 10);
    EXPECT_TRUE(w.IsScrollTimerOn());
    w.Release(30, 40);
    EXPECT_EQ(w.GetLastDragMode(), 7);
    EXPECT_EQ(w.GetDragMode(), 0);
    EXPECT_FALSE(w.ButtonDown);
    EXPECT_FALSE(w.IsHoldTimerOn());
    EXPECT_FALSE(w.IsScrollTimerOn());
}

TEST(TFirstWindow, MovesRememberTheLastPointOnlyInside)
{
    TLoggedWindow w(nullptr, 8);
    w.resize(200, 100);
    w.Press(10, 10);
    w.Move(20, 30);
    EXPECT_EQ(w.LastX, 20);
    EXPECT_EQ(w.LastY, 30);
    // At rest a move outside changes nothing at all.
    w.Move(-1, 30);
    EXPECT_EQ(w.LastX, 20);
    // With a drag mode set, the same kind of move is no longer ignored: x = 250 goes to OutsideX,
    // while LastX keeps the 20 from inside.
    w.SetMode(3);
    w.Move(250, 30);
    EXPECT_EQ(w.LastX, 20);
    EXPECT_EQ(w.OutsideX, 250);
    // The window's own edge still counts as inside.
    w.Move(200, 100);
    // The range includes the width itself, 200, although the last pixel column is 199.
    EXPECT_EQ(w.LastX, 200);
    EXPECT_FALSE(w.IsScrollTimerOn());
}

// Without a press, mode 0 reports a hover, but mode 13 gets its own move hook just as it does with
// the button down.
TEST(TFirstWindow, HoverAndToolModeWithoutButton)
{
    TLoggedWindow w(nullptr, 8);
    w.resize(200, 100);
    w.Move(5, 5);
    w.SetMode(13);
    w.Move(6, 6);
    EXPECT_EQ(w.Hooks, (Hooks{"HoverMove", "Move13"}));
    EXPECT_EQ(w.LastX, 6);
    // Qt delivers moves without a pressed button only to widgets with mouse tracking on, so
    // hovering depends on this.
    EXPECT_TRUE(w.hasMouseTracking());
}

// Sends real Qt events in the order of a double click: press, release, double click, release. The
// flag set by the third event diverts the fourth.
TEST(TFirstWindow, DoubleClickReleaseRunsOnlyItsHook)
{
    TLoggedWindow w(nullptr, 8);
    w.resize(200, 100);
    const QPointF p(40, 40);
    QMouseEvent press(QEvent::MouseButtonPress, p, p, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &press);
    EXPECT_FALSE(w.DoubleClicked);
    // Qt's buttons argument is the state after the event, hence NoButton here, although the left
    // button is the one released.
    QMouseEvent release(QEvent::MouseButtonRelease, p, p, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &release);
    // Qt sends a double-click event in place of the second press.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, p, p, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &dbl);
    EXPECT_TRUE(w.DoubleClicked);
    // An ordinary release in mode 3 would log Up3. The log below holds DoubleClickUp alone, so the
    // mode's own hook was passed over.
    w.SetMode(3);
    w.Hooks.clear();
    QApplication::sendEvent(&w, &release);
    EXPECT_EQ(w.Hooks, (Hooks{"DoubleClickUp"}));
    EXPECT_FALSE(w.DoubleClicked);
}

// The hold timer has no tolerance, unlike the 2 pixels of the drag threshold. A move to the press
// point itself keeps it running, and one pixel stops it.
TEST(TFirstWindow, HoldTimerStopsAtAnyMoveAwayFromThePressPoint)
{
    TLoggedWindow w(nullptr, 8);
    w.resize(200, 100);
    w.Press(30, 30);
    w.SetMode(2);
    w.StartHoldTimer(300);
    w.Move(30, 30);
    EXPECT_TRUE(w.IsHoldTimerOn());
    w.Move(31, 30);
    EXPECT_FALSE(w.IsHoldTimerOn());
    // The timer message runs the hooks by id; other ids are ignored.
    w.Hooks.clear();
    w.TimerMessage(TFirstWindow::HoldTimerId);
    w.TimerMessage(TFirstWindow::ScrollTimerId);
    w.TimerMessage(123);
    EXPECT_EQ(w.Hooks, (Hooks{"HoldTimer", "ScrollTimer"}));
}

// Uses the real timer: qWait runs the event loop, so the timer can fire while the test waits.
TEST(TFirstWindow, ScrollHookRepeatsWhileOutside)
{
    TLoggedWindow w(nullptr, 8);
    w.resize(200, 100);
    w.SetScrollInterval(10);
    w.Press(30, 30);
    w.SetMode(1);
    w.Move(30, -10);
    QTest::qWait(80);
    const auto count = std::count(w.Hooks.begin(), w.Hooks.end(), "ScrollTimer");
    // At 10 ms an 80 ms wait has room for about eight calls. Only two are asked for, so a slow
    // machine still passes.
    EXPECT_GE(count, 2);
    w.Move(30, 20);
    EXPECT_FALSE(w.IsScrollTimerOn());
    const auto after = std::count(w.Hooks.begin(), w.Hooks.end(), "ScrollTimer");
    QTest::qWait(40);
    // Four intervals later the count must be the same, which shows that the timer has really
    // stopped and not just reports so.
    EXPECT_EQ(std::count(w.Hooks.begin(), w.Hooks.end(), "ScrollTimer"), after);
}

TEST(TFirstWindow, TickPixelConversionRoundsHalfToEvenAndTruncatesTowardZero)
{
    // Declared before the window, so the song outlives the window that is given its address.
    TSongBuilder b(96, 8);
    TLoggedPlayWindow w(nullptr, 8);
    w.resize(400, 50);
    w.SetSong(&b.Song());
    // Bars count from 1 and one has 4 * 96 = 384 ticks, so bar 2 starts at tick 384.
    w.SetFirstBar(2); // tick 384
    w.SetZoom(1.5);
    EXPECT_EQ(w.TickOfX(1), 384 + 2);  // 1.5 to the even 2
    // This is the case that tells the rounding apart: rounding halves up would give 5.
    EXPECT_EQ(w.TickOfX(3), 384 + 4);  // 4.5 to the even 4
    EXPECT_EQ(w.TickOfX(5), 384 + 8);  // 7.5 to 8
    EXPECT_EQ(w.XOfTick(384 + 7), 4);  // 4.67 truncated
    // Rounding down would give -5, so a tick left of the window must not go through floor.
    EXPECT_EQ(w.XOfTick(384 - 7), -4); // -4.67 toward zero
}

TEST(TFirstWindow, SnapToBarsAndBeats)
{
    TSongBuilder b(96, 8);
    TLoggedPlayWindow w(nullptr, 8);
    w.resize(400, 50);
    EXPECT_EQ(w.SnapX(77), 77); // no song: unchanged
    w.SetSong(&b.Song());
    w.SetZoom(6); // 64 px a bar
    w.SetSnap(1, 0);
    EXPECT_EQ(w.GetSnapStep(), 96);
    // The bar lines are at 0 and 64 and the middle at 32, so 40 goes up to 64 and 20 goes back to
    // 0.
    EXPECT_EQ(w.SnapX(40), 64);
    EXPECT_EQ(w.SnapX(20), 0);
    w.SetSnap(2, 0);
    // A beat is 96 / 6 = 16 pixels, and 20 is nearer to 16 than to 32.
    EXPECT_EQ(w.SnapX(20), 16);
    w.SetSnap(0, 0);
    EXPECT_EQ(w.SnapX(21), 21);
}

TEST(TFirstWindow, ScrollingAndZoomRequests)
{
    TSongBuilder b(96, 8);
    TLoggedPlayWindow w(nullptr, 8);
    w.SetSong(&b.Song());
    w.Repaints.clear();
    w.SetVertOffset(0);
    // Setting the offset it already has asks for no repaint. SetFirstBar differs: the two equal
    // calls below add one each, which makes three.
    EXPECT_TRUE(w.Repaints.empty());
    w.SetVertOffset(3);
    EXPECT_EQ(w.Repaints.size(), 1u);
    w.SetFirstBar(1);
    w.SetFirstBar(1);
    EXPECT_EQ(w.Repaints.size(), 3u);
    w.SetFirstBar(-4);
    // Bars below 1 are held at 1, whose first tick is 0.
    EXPECT_EQ(w.GetFirstBar(), 1);
    EXPECT_EQ(w.GetFirstTick(), 0);
    // A zoom of 0, below 0 or not finite takes the default.
    w.SetZoom(12);
    // NaN needs its own case because it compares false with any number, so a test for "0 or less"
    // alone lets it through.
    for (double bad : {0.0, -3.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        // Set again in each round, so the default read below comes from this bad value and not
        // from the round before.
        w.SetZoom(12);
        w.SetZoom(bad);
        EXPECT_EQ(w.GetTicksPerPixel(), TickerResolution().SixtyFourth);
    }
}

// A moving cursor asks for its old column first and then the new one, each one pixel wide and as
// high as the window. A column outside the window gets no request.
TEST(TFirstPlayWindow, PlayCursorRepaintsTwoStripsOnly)
{
    TSongBuilder b(96, 8);
    TLoggedPlayWindow w(nullptr, 8);
    w.resize(300, 40);
    w.SetSong(&b.Song());
    w.SetZoom(6);
    w.Repaints.clear();
    w.MovePlayCursor(60); // column 10 + 1
    // 60 ticks at 6 a pixel give column 10, and the cursor stands one to the right of it.
    EXPECT_EQ(w.GetCursorX(), 11);
    // ASSERT, because the next line indexes the list and must not run when it is empty.
    ASSERT_EQ(w.Repaints.size(), 1u);
    EXPECT_EQ(w.Repaints[0], QRect(11, 0, 1, 40));
    w.MovePlayCursor(60);
    EXPECT_EQ(w.Repaints.size(), 1u); // same tick and column: nothing
    w.MovePlayCursor(120);
    ASSERT_EQ(w.Repaints.size(), 3u);
    EXPECT_EQ(w.Repaints[1], QRect(11, 0, 1, 40));
    EXPECT_EQ(w.Repaints[2], QRect(21, 0, 1, 40));
    // Beyond the window: remembered, nothing new drawn.
    w.MovePlayCursor(96 * 100);
    EXPECT_EQ(w.GetCursorTick(), 96 * 100);
    // 9600 / 6 + 1 = 1601 is far beyond the width of 300, so the one new request is for the old
    // column 21.
    EXPECT_EQ(w.Repaints.size(), 4u);
    w.MovePlayCursor(0);
    // The cursor was out of view, so there is no old strip to restore and only column 1 is
    // requested.
    EXPECT_EQ(w.Repaints.size(), 5u);
    EXPECT_EQ(w.Repaints[4], QRect(1, 0, 1, 40));
}

TEST(TFirstPlayWindow, PlayCursorIsInvertedOverThePicture)
{
    TSongBuilder b(96, 8);
    TFirstPlayWindow w(nullptr, 8);
    w.resize(100, 20);
    w.SetSong(&b.Song());
    w.SetZoom(6);
    w.MovePlayCursor(60);
    // grab() renders the widget into a pixmap, so the window need not be shown.
    const QImage img = w.grab().toImage();
    EXPECT_EQ(img.pixelColor(11, 5), QColor(Qt::black));
    // The neighbouring column keeps the white ground, which shows that the inverted strip is a
    // single pixel wide.
    EXPECT_EQ(img.pixelColor(12, 5), QColor(Qt::white));
}

} // namespace

} // namespace t_first_window_test
