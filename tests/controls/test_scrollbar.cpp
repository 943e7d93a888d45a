// The owner-drawn scroll bar: layout, writers, stepping, repeat and drag.
#include "ControlsTestUtil.h"

#include "controls/Qor_Scroll.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace test_scrollbar_test {

namespace {

// Fixture that puts one bar inside a shown parent widget. The parent is a member while the bar is
// a raw pointer, because Qt deletes a child together with its parent; a test must not delete the
// bar itself.
struct Bar {
    QWidget parent;
    TALScrollBar* bar;
    Bar(int w = 150, int h = 18)
    {
        bar = new TALScrollBar(&parent);
        bar->resize(w, h);
        parent.show();
    }
};

TEST(ScrollBar, LayoutAtCreation)
{
    // At 150 pixels the two 18 pixel buttons leave a track of 114. The scroller takes 15 of it at
    // position 0, so the lower track is empty and the upper one gets 114 - 15 = 99.
    Bar b;
    EXPECT_EQ(b.bar->AreaRect(saBtnArrowDown), QRect(0, 0, 18, 18));
    EXPECT_EQ(b.bar->AreaRect(saBtnArrowUp), QRect(132, 0, 18, 18));
    EXPECT_EQ(b.bar->AreaRect(saScroller), QRect(18, 0, 15, 18));
    EXPECT_EQ(b.bar->AreaRect(saTrackDown).width(), 0);
    EXPECT_EQ(b.bar->AreaRect(saTrackUp), QRect(33, 0, 99, 18));
    EXPECT_EQ(b.bar->HitTest({5, 5}), saBtnArrowDown);
    EXPECT_EQ(b.bar->HitTest({20, 5}), saScroller);
    EXPECT_EQ(b.bar->HitTest({100, 5}), saTrackUp);
    EXPECT_EQ(b.bar->HitTest({149, 17}), saBtnArrowUp);
    // The far edge is exclusive: column 149 is the last one of a 150 pixel bar.
    EXPECT_EQ(b.bar->HitTest({150, 5}), saNone);
}

TEST(ScrollBar, ShortBarSharesItsLengthBetweenButtons)
{
    // Two full buttons would need 36 pixels but only 30 exist, so each gets half and no track
    // remains between them.
    Bar b(30, 18);
    EXPECT_EQ(b.bar->AreaRect(saBtnArrowDown).width(), 15);
    EXPECT_EQ(b.bar->AreaRect(saBtnArrowUp).x(), 15);
    EXPECT_EQ(b.bar->AreaRect(saScroller).width(), 0);
    EXPECT_EQ(b.bar->ScrollerWidth(), 0) << "the scroller shrinks to the empty track";
    // Nothing is compared here; the call makes the paint code run with an empty scroller and an
    // empty track.
    ct::Render(b.bar);
}

TEST(ScrollBar, ScrollerFollowsPositionOverMax)
{
    Bar b;
    b.bar->SetScrollerWidth(30); // free track 114 - 30 = 84
    b.bar->SetPosition(50);
    // The offset is position over Max times the free track: 50 / 100 * 84 = 42, counted from the
    // end of the 18 pixel button.
    EXPECT_EQ(b.bar->AreaRect(saScroller).x(), 18 + 42);
    b.bar->SetPosition(100);
    EXPECT_EQ(b.bar->AreaRect(saScroller).x(), 18 + 84);
    // Min 1, Max 64: the scroller stands at 1/64 of the free track at 1
    Bar c;
    c.bar->SetMax(64);
    c.bar->SetMin(1);
    c.bar->SetScrollerWidth(20);
    c.bar->SetPosition(1);
    // Min is not subtracted before the division. 94 / 64 rounds to 1, so the scroller stands at 19
    // and not at 18 even though the position is at its minimum.
    EXPECT_EQ(c.bar->AreaRect(saScroller).x(), 18 + qRound(94.0 / 64));
}

TEST(ScrollBar, WritersAndTheirRefusals)
{
    Bar b;
    b.bar->SetScrollerWidth(5);
    EXPECT_EQ(b.bar->ScrollerWidth(), 20);
    b.bar->SetPosition(80);
    // Attached after SetPosition(80), so the counts below hold only what SetMax causes.
    QSignalSpy change(b.bar, &TAlCustomScrollBar::OnChange);
    int scrolls = 0;
    QObject::connect(b.bar, &TAlCustomScrollBar::OnScroll, [&](TAlCustomScrollBar*, int code, int& pos) {
        EXPECT_EQ(code, scPosition);
        ++scrolls;
        (void)pos;
    });
    // Besides pulling the position down, this recomputes the scroller width and so replaces the 20
    // set above.
    b.bar->SetMax(50);
    EXPECT_EQ(b.bar->Position(), 50) << "Max below the position pulls it down";
    EXPECT_EQ(change.count(), 1);
    EXPECT_EQ(scrolls, 1);
    // derived scroller length: (150 - 36) / 50 = 2.28 -> 2, raised to the button width
    EXPECT_EQ(b.bar->ScrollerWidth(), 18);
    b.bar->SetMax(-1);
    EXPECT_EQ(b.bar->Max(), 50);
    b.bar->SetMin(10);
    b.bar->SetMax(5);
    EXPECT_EQ(b.bar->Max(), 50) << "below Min is refused";
    b.bar->SetMin(60);
    EXPECT_EQ(b.bar->Min(), 10);
    // small and large change
    b.bar->SetSmallChange(5);
    // The two writers treat equality differently: SmallChange has to stay strictly below
    // LargeChange, which is 5 here, while LargeChange may come down as far as SmallChange.
    EXPECT_EQ(b.bar->SmallChange(), 1) << "equal to LargeChange is refused";
    b.bar->SetLargeChange(1);
    EXPECT_EQ(b.bar->LargeChange(), 1) << "equal to SmallChange is accepted";
    b.bar->SetLargeChange(0);
    EXPECT_EQ(b.bar->LargeChange(), 1);
    b.bar->SetButtonWidth(200);
    // Half the bar's length, 150 / 2, is the upper limit, so the two buttons cannot overlap; a
    // negative width becomes 0.
    EXPECT_EQ(b.bar->ButtonWidth(), 75);
    b.bar->SetButtonWidth(-4);
    EXPECT_EQ(b.bar->ButtonWidth(), 0);
}

TEST(ScrollBar, HandlerMayChangeThePosition)
{
    Bar b;
    // The handler receives the pending position by reference, and the bar keeps what it finds
    // there afterwards. No range check follows, so 1000 survives although Max is 100.
    QObject::connect(b.bar, &TAlCustomScrollBar::OnScroll,
                     [](TAlCustomScrollBar*, int, int& pos) { pos = 1000; });
    b.bar->SetPosition(10);
    EXPECT_EQ(b.bar->Position(), 1000) << "kept unclamped as the handler left it";
}

TEST(ScrollBar, DisabledBarIgnoresPositionAndGoesToMinFirst)
{
    Bar b;
    b.bar->SetMin(5);
    b.bar->SetPosition(40);
    // The reset to Min has to happen before the bar starts refusing positions, otherwise its own
    // reset would be ignored as the 30 below is.
    b.bar->SetEnabled(false);
    EXPECT_EQ(b.bar->Position(), 5);
    b.bar->SetPosition(30);
    EXPECT_EQ(b.bar->Position(), 5);
    ct::Render(b.bar);
    b.bar->SetEnabled(true);
    b.bar->SetPosition(30);
    EXPECT_EQ(b.bar->Position(), 30);
    // The Qt method is a separate entry point, and a bar disabled through it must fall back to Min
    // as well.
    b.bar->setEnabled(false);
    EXPECT_EQ(b.bar->Position(), 5) << "the ordinary setEnabled does the same";
}

TEST(ScrollBar, ArrowsStepAndRepeat)
{
    Bar b;
    QSignalSpy change(b.bar, &TAlCustomScrollBar::OnChange);
    // Column 140 lies in the upper button, 132 to 149. The press steps before any timer tick and
    // then starts the long first delay; the first tick shortens the interval to 35.
    ct::Press(b.bar, {140, 9});
    EXPECT_EQ(b.bar->Position(), 1) << "one step at once";
    EXPECT_EQ(b.bar->MouseDownAt(), saBtnArrowUp);
    EXPECT_EQ(b.bar->TimerInterval(), 440);
    ASSERT_TRUE(QTest::qWaitFor([&] { return b.bar->Position() >= 2; }, 3000));
    EXPECT_EQ(b.bar->TimerInterval(), 35);
    ASSERT_TRUE(QTest::qWaitFor([&] { return b.bar->Position() >= 5; }, 3000));
    ct::Release(b.bar, {140, 9});
    EXPECT_EQ(b.bar->TimerInterval(), -1);
    EXPECT_FALSE(b.bar->MouseIsDown());
    // Read only after the release, since more ticks may arrive between the end of the wait and the
    // release. Counting up from 0 in single steps, the position also equals the number of OnChange
    // signals.
    const int p = b.bar->Position();
    QTest::qWait(100);
    EXPECT_EQ(b.bar->Position(), p);
    EXPECT_EQ(change.count(), p);
    ct::Click(b.bar, {5, 9});
    EXPECT_EQ(b.bar->Position(), p - 1);
}

TEST(ScrollBar, PagingStopsWhenScrollerReachesTheMouse)
{
    Bar b(300, 18);
    b.bar->SetScrollerWidth(20);
    // mouse in the upper track near x 100: free track 244, scroller at 18 + pos * 2.44
    ct::Move(b.bar, {100, 9});
    ct::Press(b.bar, {100, 9});
    EXPECT_EQ(b.bar->Position(), 5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return b.bar->TimerInterval() == -1; }, 5000));
    const QRect s = b.bar->AreaRect(saScroller);
    EXPECT_LE(s.x(), 100 + 20);
    // One page is 5 positions, or 5 * 2.44 = 12.2 pixels, so 13 allows for a stop just short of
    // the mouse. At position 25, for instance, the scroller covers 79 to 98.
    EXPECT_GT(s.x() + s.width(), 100 - 13) << "stopped once the scroller passed the mouse";
    const int pos = b.bar->Position();
    QTest::qWait(100);
    EXPECT_EQ(b.bar->Position(), pos);
    ct::Release(b.bar, {100, 9});
}

TEST(ScrollBar, DraggingTheScroller)
{
    Bar b;
    b.bar->SetScrollerWidth(20);
    ct::Press(b.bar, {25, 9}); // grip offset 7
    EXPECT_EQ(b.bar->MouseDownAt(), saScroller);
    // range = 150 - 36 - 20 = 94; offset = x - 18 - 7
    ct::Move(b.bar, {25 + 47, 9}, Qt::LeftButton);
    // 72 - 18 - 7 = 47, half of the 94 pixel range, gives half of Max.
    EXPECT_EQ(b.bar->Position(), 50);
    ct::Move(b.bar, {25 + 94, 9}, Qt::LeftButton);
    EXPECT_EQ(b.bar->Position(), 100);
    // The offset becomes 0 - 18 - 7 = -25 and is limited to the start of the range.
    ct::Move(b.bar, {0, 9}, Qt::LeftButton);
    EXPECT_EQ(b.bar->Position(), 0);
    ct::Release(b.bar, {0, 9});
    EXPECT_EQ(b.bar->MouseDownAt(), saNone);
}

TEST(ScrollBar, HotAreaAndLeave)
{
    Bar b;
    QSignalSpy in(b.bar, &TAlCustomScrollBar::OnMouseIn), out(b.bar, &TAlCustomScrollBar::OnMouseOut);
    QSignalSpy moves(b.bar, &TAlCustomScrollBar::OnMouseMove);
    ct::Enter(b.bar);
    EXPECT_TRUE(b.bar->mouseInControl());
    ct::Move(b.bar, {5, 5});
    EXPECT_EQ(b.bar->HotArea(), saBtnArrowDown);
    ct::Move(b.bar, {100, 5});
    EXPECT_EQ(b.bar->HotArea(), saTrackUp);
    ct::Leave(b.bar);
    EXPECT_EQ(b.bar->HotArea(), saNone);
    EXPECT_FALSE(b.bar->mouseInControl());
    EXPECT_EQ(in.count(), 1);
    EXPECT_EQ(out.count(), 1);
    // Leaving sends one last move with a point outside the bar, which tells a listener that no
    // area is hot any more.
    EXPECT_EQ(moves.last().at(0).toPoint(), QPoint(-1, -1));
}

TEST(ScrollBar, VerticalKind)
{
    Bar b(18, 150);
    b.bar->SetKind(sbVertical);
    EXPECT_EQ(b.bar->AreaRect(saBtnArrowDown), QRect(0, 0, 18, 18));
    EXPECT_EQ(b.bar->AreaRect(saBtnArrowUp), QRect(0, 132, 18, 18));
    ct::Click(b.bar, {9, 140});
    EXPECT_EQ(b.bar->Position(), 1);
    ct::Click(b.bar, {9, 100});
    // Row 100 is in the upper track, so the click adds LargeChange: 1 + 5.
    EXPECT_EQ(b.bar->Position(), 6);
}

TEST(ScrollBar, SetScrollRange)
{
    Bar b(18, 300);
    b.bar->SetKind(sbVertical);
    b.bar->SetScrollRange(0, 63, 20); // 15 visible
    // 300 / 20 = 15 rows fit, and the items 0 to 63 are 64 rows, so the last useful top row is 64
    // - 15 = 49.
    EXPECT_EQ(b.bar->Max(), 49);
    EXPECT_EQ(b.bar->Min(), 0);
    // The inner division is in integers and comes first: 264 / 63 = 4, times 15 = 60.
    EXPECT_EQ(b.bar->ScrollerWidth(), ((300 - 36) / 63) * 15);
    b.bar->SetScrollRange(0, 0, 20); // refused: no items
    EXPECT_EQ(b.bar->Max(), 49);
}

TEST(ScrollBar, OnPaintCanSkipAreas)
{
    Bar b;
    int asked = 0;
    bool skipScroller = false;
    QObject::connect(b.bar, &TAlCustomScrollBar::OnPaint, [&](TAlCustomScrollBar*, bool& cont, TALScrollbarArea a) {
        ++asked;
        cont = !(skipScroller && a == saScroller);
    });
    const QImage whole = ct::Render(b.bar);
    // Five questions are expected although the lower track has no width at position 0.
    EXPECT_EQ(asked, 5);
    skipScroller = true;
    const QImage skipped = ct::Render(b.bar);
    // Only the scroller's area changes when the handler skips it; the arrow
    // buttons stay as drawn.
    const QRect scroller = b.bar->AreaRect(saScroller);
    ASSERT_FALSE(scroller.isEmpty());
    int changedInside = 0, changedOutside = 0;
    for (int y = 0; y < whole.height(); ++y)
        for (int x = 0; x < whole.width(); ++x)
            if (whole.pixel(x, y) != skipped.pixel(x, y))
                ++(scroller.contains(x, y) ? changedInside : changedOutside);
    EXPECT_GT(changedInside, 0);
    EXPECT_EQ(changedOutside, 0);
}

} // namespace

} // namespace test_scrollbar_test
