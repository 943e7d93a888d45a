// Spin edit (values, typing, stepping and repeat) and combo box.
#include "ControlsTestUtil.h"

#include "controls/C2_ComboBox.h"
#include "controls/C2_SpinEdit.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace test_spin_combo_test {

namespace {

// Drives a spin edit and a combo box through the ct mouse helpers and QTest key events, then reads
// the outcome from getters and signal spies. The spin tests that need a widget take it from
// SpinFixture, whose 80 by 21 control is the size the two points below rely on. The combo tests
// build their own widget: items and index are set, a press fills the menu, a triggered action
// picks an entry, and a render comes before each look at the caption. Setting a bound can change
// the current value, so the order of the setters matters.
const QPoint kUp{9, 4};    // inside the upper arrow of a 21-high spin edit
const QPoint kDown{9, 14}; // inside the lower arrow

struct SpinFixture {
    QWidget parent;
    // Owned by parent, which deletes it, so the fixture needs no destructor.
    TC2_SpinEdit* spin;
    SpinFixture()
    {
        spin = new TC2_SpinEdit(&parent);
        // kUp and kDown fit a height of 21, and EditSitsAwayFromTheArrows derives its positions
        // from the width of 80.
        spin->resize(80, 21);
        parent.show();
    }
};

TEST(SpinEdit, SetValueClampsAndRounds)
{
    SpinFixture f;
    f.spin->SetMaxValue(127);
    f.spin->SetMinValue(1);
    f.spin->SetValue(200);
    EXPECT_EQ(f.spin->Value(), 127);
    EXPECT_EQ(f.spin->Edit()->text(), "127");
    f.spin->SetValue(-3);
    EXPECT_EQ(f.spin->Value(), 1);
    // A tie goes to the even neighbour, so 2.5 gives 2 while 3.5 gives 4; adding 0.5 and
    // truncating would give 3 here.
    f.spin->SetValue(2.5);
    EXPECT_EQ(f.spin->Value(), 2) << "halves to even";
    f.spin->SetValue(3.5);
    EXPECT_EQ(f.spin->Value(), 4);
    f.spin->SetFloatValue(true);
    f.spin->SetValue(2.25);
    EXPECT_EQ(f.spin->Edit()->text(), "2.25");
}

TEST(SpinEdit, IncrementRoundingInWholeNumberMode)
{
    SpinFixture f;
    // 0.4 would round to 0 and leave the arrows without effect, so a whole-number step is at least
    // 1.
    f.spin->SetIncrement(0.4);
    EXPECT_EQ(f.spin->Increment(), 1);
    f.spin->SetIncrement(0.6);
    EXPECT_EQ(f.spin->Increment(), 1);
    f.spin->SetIncrement(2.5);
    EXPECT_EQ(f.spin->Increment(), 2);
    f.spin->SetFloatValue(true);
    f.spin->SetIncrement(0.1);
    EXPECT_DOUBLE_EQ(f.spin->Increment(), 0.1);
}

TEST(SpinEdit, ArrowsStepButNeverCrossBounds)
{
    SpinFixture f;
    f.spin->SetMaxValue(127);
    f.spin->SetMinValue(1);
    f.spin->SetValue(127);
    QSignalSpy change(f.spin, &TC2_BasicControl::OnChange);
    ct::Move(f.spin, kUp);
    EXPECT_TRUE(f.spin->HotUp());
    // The value already stands at the maximum and cannot step, yet the release still signals, so
    // OnChange alone does not prove a new value.
    ct::Click(f.spin, kUp);
    EXPECT_EQ(f.spin->Value(), 127);
    EXPECT_EQ(change.count(), 1) << "every release fires OnChange";
    ct::Click(f.spin, kDown);
    EXPECT_EQ(f.spin->Value(), 126);
    EXPECT_TRUE(f.spin->HotDown());

    f.spin->SetFloatValue(true);
    f.spin->SetMaxValue(10);
    // The increment is still 1, so a step would reach 10.5, above the maximum of 10. The step is
    // dropped, not shortened to end at 10.
    f.spin->SetValue(9.5);
    ct::Click(f.spin, kUp);
    EXPECT_DOUBLE_EQ(f.spin->Value(), 9.5) << "a step that would cross does nothing";
}

TEST(SpinEdit, TypingCleansAndClamps)
{
    SpinFixture f;
    f.spin->SetMaxValue(127);
    f.spin->SetMinValue(1);
    f.spin->Edit()->setFocus();
    f.spin->Edit()->clear();
    // Created after clear(), so that only the typed keys are counted.
    QSignalSpy change(f.spin, &TC2_BasicControl::OnChange);
    // Each key is evaluated on its own: 2 and 20 fit the range, 200 is cut to 127 and the text
    // rewritten. That makes three signals.
    QTest::keyClicks(f.spin->Edit(), "200");
    EXPECT_EQ(f.spin->Value(), 127);
    EXPECT_EQ(f.spin->Edit()->text(), "127");
    EXPECT_EQ(change.count(), 3);
    f.spin->Edit()->clear();
    QTest::keyClicks(f.spin->Edit(), "4x");
    EXPECT_EQ(f.spin->Value(), 4);
    EXPECT_EQ(f.spin->Edit()->text(), "4");
}

TEST(SpinEdit, DecimalTypingAndLeaving)
{
    SpinFixture f;
    // Declared after f and therefore destroyed first, which takes it off the parent's child list.
    // In the reverse order the parent would try to delete a stack object.
    QLineEdit other(&f.parent);
    f.spin->SetFloatValue(true);
    f.spin->SetMinValue(0.1);
    f.spin->SetMaxValue(4);
    f.spin->SetValue(1);
    f.spin->Edit()->setFocus();
    f.spin->Edit()->clear();
    QTest::keyClicks(f.spin->Edit(), "1,5");
    EXPECT_DOUBLE_EQ(f.spin->Value(), 1.5);
    EXPECT_EQ(f.spin->Edit()->text(), "1.5");
    other.setFocus();
    EXPECT_DOUBLE_EQ(f.spin->Value(), 1.5);
    // a lone separator is not a number: the value stays
    f.spin->Edit()->setFocus();
    // An empty field must leave the value alone too, or the last check could not find 1.5.
    f.spin->Edit()->clear();
    QTest::keyClicks(f.spin->Edit(), ".");
    EXPECT_DOUBLE_EQ(f.spin->Value(), 1.5);
}

TEST(SpinEdit, BoundsLowerTheValueButNotTheText)
{
    SpinFixture f;
    f.spin->SetValue(8);
    // Only the value follows a new bound, so value and text can differ until the text is written
    // again.
    f.spin->SetMaxValue(5);
    EXPECT_EQ(f.spin->Value(), 5);
    EXPECT_EQ(f.spin->Edit()->text(), "8");
    // The new minimum lies above the maximum just set, and the value follows the bound set last.
    f.spin->SetMinValue(6);
    EXPECT_EQ(f.spin->Value(), 6);
}

TEST(SpinEdit, RepeatIntervals)
{
    EXPECT_EQ(TC2_SpinEdit::RepeatMsFor(10), 120);
    EXPECT_EQ(TC2_SpinEdit::RepeatMsFor(19), 120);
    // A larger argument gives a shorter interval; 20 is the first value that leaves the 120 ms
    // step.
    EXPECT_EQ(TC2_SpinEdit::RepeatMsFor(20), 80);
    EXPECT_EQ(TC2_SpinEdit::RepeatMsFor(69), 80);
    EXPECT_EQ(TC2_SpinEdit::RepeatMsFor(127), 60);

    SpinFixture f;
    f.spin->SetMaxValue(127);
    ct::Move(f.spin, kUp);
    ct::Press(f.spin, kUp);
    EXPECT_EQ(f.spin->Value(), 1) << "one step at once";
    EXPECT_TRUE(f.spin->Spinning());
    // The first wait is longer, so a short click makes one step; once the timer has fired, the
    // interval drops to the repeat rate.
    EXPECT_EQ(f.spin->TimerInterval(), 200);
    (void)QTest::qWaitFor([&] { return f.spin->Value() >= 2; }, 2000);
    EXPECT_EQ(f.spin->TimerInterval(), 60);
    (void)QTest::qWaitFor([&] { return f.spin->Value() >= 5; }, 3000);
    // A lower limit only, because the timer may step again before the value is read.
    EXPECT_GE(f.spin->Value(), 5);
    ct::Release(f.spin, kUp);
    EXPECT_FALSE(f.spin->Spinning());
    EXPECT_EQ(f.spin->TimerInterval(), -1);
    const double v = f.spin->Value();
    // Longer than two 60 ms intervals, so a timer still running would change the value.
    QTest::qWait(150);
    EXPECT_EQ(f.spin->Value(), v);

    f.spin->SetMaxValue(10);
    f.spin->SetValue(0);
    ct::Press(f.spin, kUp);
    (void)QTest::qWaitFor([&] { return f.spin->Value() >= 2; }, 2000);
    EXPECT_EQ(f.spin->TimerInterval(), 120);
    ct::Release(f.spin, kUp);
}

TEST(SpinEdit, EditSitsAwayFromTheArrows)
{
    SpinFixture f;
    EXPECT_EQ(f.spin->Edit()->x(), 19);
    EXPECT_EQ(f.spin->ArrowColumnX(), 1);
    f.spin->SetAlignment(taRightJustify);
    EXPECT_EQ(f.spin->Edit()->x(), 3);
    EXPECT_EQ(f.spin->ArrowColumnX(), 80 - 18);
    // The edit starts at 3 and is 59 wide, so it ends at 62, exactly where the arrow column
    // begins.
    EXPECT_EQ(f.spin->Edit()->width(), 80 - 21);
    ct::Click(f.spin, {80 - 18 + 8, 4});
    EXPECT_EQ(f.spin->Value(), 1);
}

TEST(SpinEdit, RepeatDoesNotStartWhenDisabled)
{
    SpinFixture f;
    f.spin->setEnabled(false);
    ct::Press(f.spin, kUp);
    EXPECT_FALSE(f.spin->Spinning());
    // The immediate first step must be suppressed as well, not just the timer.
    EXPECT_EQ(f.spin->Value(), 0);
}

// ------------------------------------------------------------------ combo box

TEST(ComboBox, MenuChoiceSetsIndexAndFiresChange)
{
    QWidget parent;
    auto* cb = new TC2_ComboBox(&parent);
    cb->resize(120, 21);
    cb->SetItems({"Channel 1", "Channel 2", "Channel 3"});
    cb->SetItemIndex(1);
    parent.show();
    QSignalSpy change(cb, &TC2_BasicControl::OnChange);
    ct::Press(cb, {50, 10});
    ASSERT_EQ(cb->Menu()->actions().size(), 3);
    EXPECT_TRUE(cb->Menu()->actions()[1]->isChecked());
    EXPECT_FALSE(cb->Menu()->actions()[0]->isChecked());
    // Triggering the action stands in for the user's choice and needs no mouse event on the popup.
    cb->Menu()->actions()[2]->trigger();
    EXPECT_EQ(cb->ItemIndex(), 2);
    EXPECT_EQ(change.count(), 1);
    ct::Render(cb);
    EXPECT_EQ(cb->Caption(), "Channel 3");
}

TEST(ComboBox, IndexOutsideItemsKeepsLastCaption)
{
    QWidget parent;
    auto* cb = new TC2_ComboBox(&parent);
    cb->resize(120, 21);
    cb->SetItems({"a", "b"});
    cb->SetItemIndex(0);
    ct::Render(cb);
    cb->SetItemIndex(5);
    ct::Render(cb);
    EXPECT_EQ(cb->Caption(), "a");
    cb->SetItemIndex(-1);
    ct::Render(cb);
    EXPECT_EQ(cb->Caption(), "a");
}

TEST(ComboBox, EmptyItemsKeepOldMenuAndChoosingChangesNothing)
{
    QWidget parent;
    auto* cb = new TC2_ComboBox(&parent);
    cb->resize(120, 21);
    parent.show();
    ct::Press(cb, {50, 10});
    EXPECT_TRUE(cb->Menu()->actions().isEmpty());
    cb->Menu()->hide();
    cb->SetItems({"x", "y"});
    ct::Press(cb, {50, 10});
    cb->Menu()->hide();
    cb->SetItems({});
    ct::Press(cb, {50, 10});
    EXPECT_EQ(cb->Menu()->actions().size(), 2) << "not rebuilt";
    QSignalSpy change(cb, &TC2_BasicControl::OnChange);
    // The stale second entry has no matching item any more, so choosing it must neither set an
    // index nor signal.
    cb->Menu()->actions()[1]->trigger();
    EXPECT_EQ(cb->ItemIndex(), -1);
    EXPECT_EQ(change.count(), 0);
}

TEST(ComboBox, LongEntryIsCutButCaptionKeepsIt)
{
    QWidget parent;
    auto* cb = new TC2_ComboBox(&parent);
    cb->resize(60, 21);
    const QString longText = "A very long entry for a narrow combo box";
    cb->SetItems({longText});
    cb->SetItemIndex(0);
    ct::Render(cb);
    EXPECT_EQ(cb->Caption(), longText);
    EXPECT_LT(QFontMetrics(cb->font()).horizontalAdvance(CutTextToWidth(cb->font(), longText, 38)), 38);
}

} // namespace

} // namespace test_spin_combo_test
