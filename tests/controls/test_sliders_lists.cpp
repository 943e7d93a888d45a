// Slider with LED, test keyboard, drag list, caption bar, font combo and the
// level meters and faders.
#include "ControlsTestUtil.h"

#include "controls/C2_Canvas.h"
#include "controls/QOR_Meters.h"
#include "controls/QOR_WinCtrl.h"
#include "controls/qor_scl.h"

#include "base/ui/ProgramCursors.h"

#include <QFontDatabase>
#include <QPainter>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace test_sliders_lists_test {

namespace {

// ------------------------------------------------------------------ slider

struct Slider {
    // Declared before the pointer and holding the slider as its Qt child, so the slider is deleted
    // along with it at the end of a test.
    QWidget parent;
    TScrollComponent* s;
    explicit Slider(int w = 200, int h = 19)
    {
        s = new TScrollComponent(&parent);
        s->resize(w, h);
        parent.show();
    }
};

TEST(Slider, TrackLengths)
{
    Slider f;
    // TrackLen and TickCount are read only after CalcTrack, which is called again after each
    // change that affects the length.
    f.s->CalcTrack();
    EXPECT_EQ(f.s->TrackLen(), 200 - 11 - 27);
    EXPECT_EQ(f.s->TickCount(), 162 / 8);
    f.s->SetMaxValue(1000);
    EXPECT_EQ(f.s->Digits(), 5);
    f.s->CalcTrack();
    // Five digits make the LED take 41 pixels instead of 27. With the LED hidden only the 11 are
    // deducted, which leaves 189.
    EXPECT_EQ(f.s->TrackLen(), 200 - 11 - 41);
    f.s->SetLEDVisible(false);
    f.s->CalcTrack();
    EXPECT_EQ(f.s->TrackLen(), 189);
    f.s->SetScrollKind(gkHorizontalRound);
    // Choosing the round kind switches the LED off by itself, and asking for it afterwards has no
    // effect.
    EXPECT_FALSE(f.s->LEDVisible());
    f.s->SetLEDVisible(true);
    EXPECT_FALSE(f.s->LEDVisible()) << "never with an LED";
}

TEST(Slider, GrooveClicksAndDrags)
{
    Slider f;
    QSignalSpy msg(f.s, &TScrollComponent::OnMessage2000);
    // Starts away from 0 so that the click has to change the value.
    f.s->SetValue(64);
    ct::Click(f.s, {28, 10});
    EXPECT_EQ(f.s->GetValue(), 0) << "28 pixels from the left edge is MinValue";
    // A complete click produces one message, with the new value as its second argument.
    ASSERT_EQ(msg.count(), 1);
    EXPECT_EQ(msg.last().at(0).toInt(), 0);
    EXPECT_EQ(msg.last().at(1).toInt(), 0);
    ct::Press(f.s, {28 + 81, 10});
    // 81 is half of the 162 pixel track, and 81 * 127 / 162 = 63.5 is truncated to 63, not
    // rounded.
    EXPECT_EQ(f.s->GetValue(), int(std::trunc((0 + 81) * (127.0 / 162))));
    // Created after the press, so it counts only the drag that follows.
    QSignalSpy moves(f.s, &TScrollComponent::OnMouseMove);
    ct::Move(f.s, {500, 10}, Qt::LeftButton);
    // The mouse is far beyond the 200 pixel slider, so the value is limited to the maximum.
    EXPECT_EQ(f.s->GetValue(), 127);
    EXPECT_EQ(moves.count(), 1);
    ct::Release(f.s, {500, 10});
    EXPECT_EQ(msg.last().at(1).toInt(), 127);
}

TEST(Slider, LedCountsWithGrowingSteps)
{
    Slider f;
    f.s->SetValue(10);
    QSignalSpy changed(f.s, &TScrollComponent::LEDValueChanged);
    // The left button on the LED counts down. The first step comes with the press itself, before
    // any repeat.
    ct::Press(f.s, {5, 10}, Qt::LeftButton);
    EXPECT_EQ(f.s->GetValue(), 9);
    EXPECT_TRUE(f.s->LEDMode());
    // The repeats go from 9 to 8, then 5, then 0, with the last step limited at the minimum.
    // Waiting for exact values means that a different step sequence runs into the timeout.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.s->GetValue() == 8; }, 2000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.s->GetValue() == 5; }, 2000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.s->GetValue() == 0; }, 2000));
    // Leaves time for further ticks at the minimum, which must neither change the value nor fire
    // the signal.
    QTest::qWait(3 * TScrollComponent::RepeatMs);
    EXPECT_EQ(f.s->GetValue(), 0);
    EXPECT_EQ(changed.count(), 3) << "8, 5 and 0; not the first step, not the stays";
    ct::Release(f.s, {5, 10}, Qt::LeftButton);
    EXPECT_FALSE(f.s->Repeating());
    EXPECT_FALSE(f.s->LEDMode());
}

TEST(Slider, LedAtMaximumDoesNothing)
{
    Slider f;
    f.s->SetValue(126);
    // The right button counts up, here from 126 to the maximum.
    ct::Press(f.s, {5, 10}, Qt::RightButton);
    EXPECT_EQ(f.s->GetValue(), 127);
    ct::Release(f.s, {5, 10}, Qt::RightButton);
    ct::Press(f.s, {5, 10}, Qt::RightButton);
    EXPECT_EQ(f.s->GetValue(), 127);
    // With no room left to count, the second press must not start the repeat.
    EXPECT_FALSE(f.s->Repeating());
    ct::Release(f.s, {5, 10}, Qt::RightButton);
}

TEST(Slider, VerticalKindHasMaximumAtTop)
{
    Slider f(23, 150);
    f.s->SetScrollKind(gkVerticalBar);
    f.s->CalcTrack();
    // In this kind the LED takes 19 pixels of the height and not of the width.
    EXPECT_EQ(f.s->TrackLen(), 150 - 19 - 11);
    // The maximum has the smallest y. The full travel of 120 pixels leads down to 137 for value 0.
    EXPECT_EQ(f.s->KnobPos(127), QPoint(3, 17));
    EXPECT_EQ(f.s->KnobPos(0), QPoint(3, 17 + 120));
    QSignalSpy moves(f.s, &TScrollComponent::OnMouseMove);
    ct::Press(f.s, {10, 22});
    EXPECT_EQ(f.s->GetValue(), 127);
    ct::Move(f.s, {10, 22 + 60}, Qt::LeftButton);
    // The truncated amount is subtracted from the maximum: 127 / 120 * 60 = 63.5 becomes 63, which
    // gives 64. Half the way in the horizontal kind gives 63, because there the value itself is
    // truncated.
    EXPECT_EQ(f.s->GetValue(), 127 - int(127.0 / 120 * 60));
    EXPECT_EQ(moves.count(), 0) << "the vertical kind never fires it";
    ct::Release(f.s, {10, 82});
}

TEST(Slider, WritersAndDegenerateRanges)
{
    Slider f;
    f.s->SetValue(100);
    f.s->SetMaxValue(50);
    EXPECT_EQ(f.s->GetValue(), 50);
    // A minimum above the maximum is not refused but lowered to it, which leaves both ends at 50
    // and no range to divide by.
    f.s->SetMinValue(60);
    EXPECT_EQ(f.s->MinValue(), 50) << "lowered to MaxValue";
    EXPECT_EQ(f.s->GetValue(), 50);
    // no range: clicks keep the value, painting draws no knob
    ct::Click(f.s, {100, 10});
    EXPECT_EQ(f.s->GetValue(), 50);
    // No result is checked; the paint code has to cope with a range of zero, and further below
    // with a track of negative length.
    ct::Render(f.s);
    Slider tiny(10, 10);
    tiny.s->SetLEDVisible(false); // 10 - 11: no travel
    tiny.s->SetValue(5);
    ct::Click(tiny.s, {8, 5});
    EXPECT_EQ(tiny.s->GetValue(), 5);
    ct::Render(tiny.s);
}

TEST(Slider, RoundKindWithBitmapSizesItself)
{
    Slider f(30, 19);
    QPixmap knob(12, 16);
    knob.fill(Qt::red);
    f.s->SetScrollKind(gkHorizontalRound);
    f.s->SetBitmap(knob);
    // The bitmap sets the height to its own 16 pixels and leaves the width at 30.
    EXPECT_EQ(f.s->size(), QSize(30, 16));
    f.s->resize(100, 16);
    f.s->CalcTrack();
    // The bitmap's width replaces the usual deduction: 100 - 12 = 88, which is also where the knob
    // stands at the maximum.
    EXPECT_EQ(f.s->TrackLen(), 88);
    EXPECT_EQ(f.s->KnobPos(127), QPoint(88, 0));
}

// ------------------------------------------------------------------ test keyboard

TEST(TestPiano, NoteAtX)
{
    TTestPiano piano;
    EXPECT_EQ(piano.size(), QSize(161, 29));
    struct Case { int x, note; };
    // The expected notes fit 30 + x / (width / 80) in integers. At 161 pixels a note is 2 wide, so
    // 160 gives 30 + 80 = 110.
    for (Case c : {Case{0, 30}, Case{1, 30}, Case{2, 31}, Case{160, 110}})
        EXPECT_EQ(piano.NoteAtX(c.x), c.note) << c.x;
    piano.resize(120, 29);
    EXPECT_EQ(piano.NoteAtX(90), 120);
    // At 120 pixels a note is 1 wide. 30 + 100 would be 130, but the highest note returned is 126.
    EXPECT_EQ(piano.NoteAtX(100), 126);
    piano.resize(60, 29);
    EXPECT_EQ(piano.NoteAtX(10), -1) << "narrower than 80: no note";
    EXPECT_EQ(piano.NoteAtX(-1), -1);
}

TEST(TestPiano, SilverIsTransparent)
{
    QWidget parent;
    // The colour is set on the parent and is one the keyboard does not draw itself, so finding it
    // in the image proves that the background shows through.
    QPalette pal = parent.palette();
    pal.setColor(QPalette::Window, QColor(10, 200, 10));
    parent.setPalette(pal);
    auto* piano = new TTestPiano(&parent);
    QImage img = ct::Render(piano);
    EXPECT_EQ(img.pixelColor(80, 0), QColor(10, 200, 10));
    EXPECT_NE(img.pixelColor(80, 24), QColor(10, 200, 10));
}

// ------------------------------------------------------------------ drag list

struct List {
    // Owns the list as its Qt child, like the slider's parent above.
    QWidget parent;
    TQORScrollListBox* list;
    List()
    {
        list = new TQORScrollListBox(&parent);
        list->resize(120, 200);
        for (int i = 0; i < 8; ++i)
            list->addItem(QString("row %1").arg(i));
        parent.show();
    }
    // visualItemRect answers in viewport coordinates, so the tests send their mouse events to the
    // viewport and not to the list.
    QPoint RowPos(int row) const { return list->visualItemRect(list->item(row)).center(); }
};

TEST(DragList, ShortClickIsNoMove)
{
    List l;
    QWidget* vp = l.list->viewport();
    ct::Press(vp, l.RowPos(2));
    EXPECT_TRUE(l.list->GetIsMouseDown());
    EXPECT_EQ(l.list->GetFromItem(), 2);
    ct::Release(vp, l.RowPos(2));
    // Released before the drag was armed, so no move is reported and the remembered row goes back
    // to -1.
    EXPECT_FALSE(l.list->Moved());
    EXPECT_EQ(l.list->GetFromItem(), -1);
}

TEST(DragList, OwnerMovingOnEveryStepFollowsTheMouse)
{
    List l;
    QWidget* vp = l.list->viewport();
    int moves = 0;
    // The owner moves the row inside the signal, once for each new row under the mouse.
    QObject::connect(l.list, &TQORScrollListBox::OnItemMoved, [&](TQORScrollListBox* s) {
        ++moves;
        if (s->Moved())
            s->MoveItems();
    });
    ct::Press(vp, l.RowPos(2));
    // The drag becomes armed some time after the press, so the moves have to wait for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return l.list->DragArmed(); }, 2000));
    for (int r = 3; r <= 5; ++r)
        ct::Move(vp, l.RowPos(r), Qt::LeftButton);
    EXPECT_EQ(moves, 3);
    // Three single moves carry row 2 down to index 5, and the rows passed on the way shift up by
    // one.
    EXPECT_EQ(l.list->item(5)->text(), "row 2");
    EXPECT_EQ(l.list->item(2)->text(), "row 3");
    // Starts as true so that the check fails if OnMouseUp never fires.
    bool movedAtUp = true;
    QObject::connect(l.list, &TQORScrollListBox::OnMouseUp, [&] { movedAtUp = l.list->Moved(); });
    ct::Release(vp, l.RowPos(5));
    EXPECT_FALSE(movedAtUp) << "the row already sits under the mouse";
}

TEST(DragList, OwnerActingOnMouseUpSeesFromAndTo)
{
    // Has to run before the drag, which shows the cursors loaded here.
    LoadProgramCursors();
    List l;
    QWidget* vp = l.list->viewport();
    // -2 differs from -1, the list's own value for no row, so an unset result can be recognised.
    int from = -2, to = -2;
    bool moved = false;
    // The rows are read inside the signal because the list forgets them when the release is
    // finished.
    QObject::connect(l.list, &TQORScrollListBox::OnMouseUp, [&] {
        moved = l.list->Moved();
        from = l.list->GetFromItem();
        to = l.list->GetToItem();
    });
    ct::Press(vp, l.RowPos(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return l.list->DragArmed(); }, 2000));
    // the program's move cursor (its cross points with the centre), then copy
    EXPECT_EQ(l.list->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(l.list->cursor().hotSpot(), QPoint(16, 16));
    l.list->SetCopy(true);
    EXPECT_EQ(l.list->cursor().shape(), Qt::BitmapCursor);
    // The hot spot tells the two bitmap cursors apart: the centre for moving, close to the corner
    // for copying.
    EXPECT_EQ(l.list->cursor().hotSpot(), QPoint(1, 1));
    ct::Move(vp, l.RowPos(4), Qt::LeftButton);
    ct::Release(vp, l.RowPos(4));
    EXPECT_TRUE(moved);
    EXPECT_EQ(from, 1);
    EXPECT_EQ(to, 4);
    // Copy mode ends with the drag, and the next one starts as a plain move.
    EXPECT_FALSE(l.list->CopyMode());
    EXPECT_EQ(l.list->cursor().shape(), Qt::ArrowCursor);
}

TEST(DragList, SetCopyWithoutDragChangesNothing)
{
    List l;
    // Copy mode exists only during a drag, so without one the request is dropped.
    l.list->SetCopy(true);
    EXPECT_FALSE(l.list->CopyMode());
    TQORListBox plain;
    EXPECT_EQ(plain.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

// ------------------------------------------------------------------ caption bar

TEST(CaptionBar, GradientColumns)
{
    const QColor a(0, 100, 200), b(0, 200, 100);
    EXPECT_EQ(TQORFarbverlauf::GradientColumn(a, b, 100, 0), a);
    // Each channel is blended on its own: halfway, green is 100 + 100 * 50 / 100 = 150 and blue
    // 200 - 100 * 50 / 100 = 150.
    EXPECT_EQ(TQORFarbverlauf::GradientColumn(a, b, 100, 50), QColor(0, 150, 150));
    EXPECT_EQ(TQORFarbverlauf::GradientColumn(a, a, 100, 70), a);
}

TEST(CaptionBar, LooksAndActiveSwitch)
{
    QWidget parent;
    auto* bar = new TQORFarbverlauf(&parent);
    bar->resize(100, 20);
    bar->SetColor(QColor(154, 84, 95));
    bar->SetColor2(QColor(160, 157, 148));
    // With Grafic set the bar is one solid colour, Color while active and Color2 while not.
    bar->SetGrafic(true);
    EXPECT_EQ(ct::PixelAt(bar, 50, 10), QColor(154, 84, 95));
    bar->SetActive(false);
    EXPECT_EQ(ct::PixelAt(bar, 50, 10), QColor(160, 157, 148));
    // with ColorGradient, Active does not change the gradient
    bar->SetGrafic(false);
    bar->ColorGradient = true;
    bar->SetColor2(QColor(154, 84, 95));
    const QColor inactive = ct::PixelAt(bar, 50, 10);
    bar->SetActive(true);
    EXPECT_EQ(ct::PixelAt(bar, 50, 10), inactive);
    EXPECT_EQ(inactive, QColor(154, 84, 95)) << "equal colours give a uniform bar";
    bar->SetRoundet(true);
    // Rounding gives the outermost column back to the parent's colour.
    EXPECT_EQ(ct::PixelAt(bar, 99, 10), C2::ParentColor(bar));
    QSignalSpy click(bar, &TQORFarbverlauf::OnClick);
    ct::Click(bar, {10, 10});
    EXPECT_EQ(click.count(), 1);
}

// ------------------------------------------------------------------ font combo

TEST(FontCombo, ListsInstalledFontsSorted)
{
    TFontComboBox box;
    QStringList fams = QFontDatabase::families();
    // The combo lists a family once, so duplicates must go before the counts are compared.
    fams.removeDuplicates();
    ASSERT_GT(box.count(), 0);
    EXPECT_EQ(box.count(), fams.size());
    EXPECT_EQ(box.currentIndex(), 0);
    for (int i = 1; i < box.count(); ++i)
        EXPECT_LE(box.itemText(i - 1).compare(box.itemText(i), Qt::CaseInsensitive), 0);
    const int dejavu = box.findText("DejaVu Sans");
    // The test needs this font installed; without it the index would be -1 and the next check
    // meaningless.
    ASSERT_GE(dejavu, 0);
    EXPECT_TRUE(box.IsTrueTypeFont(dejavu));
    EXPECT_FALSE(box.IsTrueTypeFont(-1));
    QSignalSpy change(&box, &TFontComboBox::OnChange);
    box.setCurrentIndex(dejavu);
    EXPECT_EQ(change.count(), 0) << "setting the index fires nothing";
    // Goes back to the first entry so that the Down key has a next one to choose. With a single
    // family the key changes nothing and no signal is expected.
    box.setCurrentIndex(0);
    QTest::keyClick(&box, Qt::Key_Down);
    EXPECT_EQ(box.currentIndex(), box.count() > 1 ? 1 : 0);
    EXPECT_EQ(change.count(), box.count() > 1 ? 1 : 0) << "a choice by the user does";
}

TEST(FontCombo, TrueTypeSign)
{
    QImage sign = TFontComboBox::TrueTypeSign(Qt::white).toImage();
    EXPECT_EQ(sign.size(), QSize(12, 12));
    EXPECT_EQ(sign.pixelColor(0, 0), QColor(128, 128, 128));
    EXPECT_EQ(sign.pixelColor(4, 3), QColor(Qt::black));
    EXPECT_EQ(sign.pixelColor(7, 10), QColor(Qt::black)) << "stem of the black T";
    // This corner lies outside the letters and shows the background colour passed in.
    EXPECT_EQ(sign.pixelColor(11, 0), QColor(Qt::white));
}

// ------------------------------------------------------------------ meters and faders

QImage Black(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(Qt::black);
    return img;
}

TEST(Meters, HorizontalRaiseAndFall)
{
    QImage img = Black(40, 20);
    int prev = 0;
    {
        QPainter p(&img);
        // prev is read and written: it carries the last level from one call to the next, so the
        // same variable has to be passed to raise and fall.
        HorzMeterRaise(p, 0, 0, true, 127, prev);
    }
    EXPECT_EQ(prev, 127);
    EXPECT_EQ(img.pixelColor(3, 5), QColor(0, 255, 255));
    EXPECT_EQ(img.pixelColor(2 * 7 + 3, 5), QColor(255, 255, 0));
    EXPECT_EQ(img.pixelColor(2 * 9 + 3, 5), QColor(255, 0, 0));
    EXPECT_EQ(img.pixelColor(2 * 10 + 3, 5), QColor(255, 0, 0));
    // Segments are 2 pixels apart, and the full level lights numbers 0 to 10, with yellow at 7 and
    // red at 9 and 10.
    EXPECT_EQ(img.pixelColor(2 * 11 + 3, 5), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(3, 16), QColor(Qt::black)) << "ends exclusive";
    {
        QPainter p(&img);
        HorzMeterFall(p, 0, 0, 0, prev);
    }
    EXPECT_EQ(img.pixelColor(3, 5), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(2 * 10 + 3, 5), QColor(Qt::black));
    // small levels give target 0: nothing drawn; a lower raise still stores
    QImage quiet = Black(40, 20);
    prev = 0;
    {
        QPainter p(&quiet);
        HorzMeterRaise(p, 0, 0, true, 6, prev);
        EXPECT_EQ(prev, 6);
        prev = 100;
        // A raise to a level below prev draws nothing, yet prev still takes the new level.
        HorzMeterRaise(p, 0, 0, true, 50, prev);
        EXPECT_EQ(prev, 50);
    }
    EXPECT_EQ(quiet, Black(40, 20));
}

TEST(Meters, InactiveIsSilverAndVerticalFallClearsAll)
{
    QImage img = Black(20, 70);
    int prev = 0;
    {
        QPainter p(&img);
        VertMeterRaise(p, 0, 0, false, 127, prev);
    }
    EXPECT_EQ(img.pixelColor(3, 51), C2::Silver);
    // Segments go upwards 3 pixels apart from row 51, so number 17 ends at row 0.
    EXPECT_EQ(img.pixelColor(3, 51 - 3 * 17), C2::Silver);
    {
        QPainter p(&img);
        VertMeterFall(p, 0, 0, 0, prev);
    }
    // All 18 segments must be back in the shadow colour, checked one row below their upper edge.
    for (int i = 0; i <= 17; ++i)
        EXPECT_EQ(img.pixelColor(3, 51 - 3 * i + 1), C2::BtnShadow) << i;
}

TEST(Meters, FaderKnobPositions)
{
    EXPECT_EQ(HorzFaderKnobX(true, 0, 63), 26);
    // Half the value range moves the knob 13 pixels, from 26 to 39.
    EXPECT_EQ(HorzFaderKnobX(true, 64, 63), 39);
    // The sum gives 1: at the maximum the vertical knob stands at the top.
    EXPECT_EQ(VertFaderKnobY(false, 127, 53), 53 - 12 - 41 + 1);
    QImage img = Black(80, 60);
    {
        QPainter p(&img);
        DrawFader(p, 0, 0, QColor(208, 204, 195), false, true, 64, 19, 63);
        // Draws over the first fader, whose knob and LED box must survive, because a size of zero
        // draws nothing.
        DrawFader(p, 0, 0, QColor(208, 204, 195), true, false, 64, 0, 0); // nothing
    }
    EXPECT_EQ(img.pixelColor(39 + 5, 9), QColor(255, 0, 0)) << "the knob's red line";
    EXPECT_EQ(img.pixelColor(5, 2), QColor(Qt::black)) << "LED box";
}

} // namespace

} // namespace test_sliders_lists_test
