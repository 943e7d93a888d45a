// Group box, panel, list box header and the bitmap state buttons.
#include "ControlsTestUtil.h"

#include "controls/C2_BitmapBttn.h"
#include "controls/C2_Containers.h"

#include <QLabel>
#include <QPainter>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace test_containers_test {

namespace {

// The test uses isHidden rather than isVisible because it reads a widget's own flag. The nested
// label can't be seen once its parent is hidden, but it comes back by itself when the parent is
// shown again.
TEST(GroupBox, HideAllControlsHidesDirectChildrenOnly)
{
    TC2_QORGroupBox box;
    auto* a = new QLabel("a", &box);
    auto* inner = new QWidget(&box);
    auto* nested = new QLabel("n", inner);
    box.show();
    box.HideAllControls();
    EXPECT_TRUE(a->isHidden());
    EXPECT_TRUE(inner->isHidden());
    EXPECT_FALSE(nested->isHidden()) << "nested controls keep their own flag";
}

// The group box draws its top line at y 6, with or without a caption, while the panel draws its
// line at y 0 and ignores its title.
TEST(GroupBox, FrameAndCaptionGap)
{
    QWidget parent;
    TC2_QORGroupBox box(&parent);
    box.resize(120, 60);
    box.SetBorderColor(QColor(160, 157, 148));
    QImage img = ct::Render(&box);
    EXPECT_EQ(img.pixelColor(60, 6), QColor(160, 157, 148)) << "top line without caption";
    EXPECT_EQ(img.pixelColor(0, 30), QColor(160, 157, 148));
    box.setTitle("Title");
    img = ct::Render(&box);
    EXPECT_NE(img.pixelColor(8, 6), QColor(160, 157, 148)) << "caption interrupts the top line";

    TC2_QORPanel panel(&parent);
    panel.resize(80, 40);
    panel.setTitle("never drawn");
    panel.SetBorderColor(QColor(160, 157, 148));
    img = ct::Render(&panel);
    EXPECT_EQ(img.pixelColor(40, 0), QColor(160, 157, 148));
    // The pixel where a caption would stand still has the plain background colour.
    EXPECT_EQ(img.pixelColor(8, 6), panel.palette().color(QPalette::Window));
}

// A border belongs to the column on its right: 179 is still column 1 and 180 is column 2. Columns
// count from 1, while CaptionX counts from 0.
TEST(ListBoxHeader, ColumnAtAndCaptionLayout)
{
    TC2_ListBoxHeader h;
    h.resize(700, 16);
    EXPECT_EQ(h.ColumnAt(0), 1);
    EXPECT_EQ(h.ColumnAt(179), 1);
    EXPECT_EQ(h.ColumnAt(180), 2);
    EXPECT_EQ(h.ColumnAt(549), 4);
    EXPECT_EQ(h.ColumnAt(550), 5);
    h.LayoutCaptions();
    QFontMetrics fm(h.font());
    EXPECT_EQ(h.CaptionX[0], 90 - fm.horizontalAdvance("_Name") / 2);
    // Captions are centred in their column. The second starts at 180 and is 70 wide, so its middle
    // is 180 + 35; the last one starts 20 pixels after its border at 550.
    EXPECT_EQ(h.CaptionX[1], 180 + 35 - fm.horizontalAdvance("_Size") / 2);
    EXPECT_EQ(h.CaptionX[4], 570);
}

// The first click hits the column already sorted by and the second a different one. The direction
// flips both times, so choosing a new column does not reset it.
TEST(ListBoxHeader, ClickTogglesDirectionWhateverTheColumn)
{
    TC2_ListBoxHeader h;
    h.resize(700, 16);
    h.SortColumn = 3;
    h.SortDown = false;
    QSignalSpy up(&h, &TC2_ListBoxHeader::OnMouseUp);
    ct::Move(&h, {300, 8});
    ct::Click(&h, {300, 8});
    EXPECT_EQ(h.SortColumn, 3);
    EXPECT_TRUE(h.SortDown);
    ct::Move(&h, {200, 8});
    ct::Click(&h, {200, 8});
    EXPECT_EQ(h.SortColumn, 2);
    EXPECT_FALSE(h.SortDown);
    EXPECT_EQ(up.count(), 2);
}

// DragBorder holds the number of the column to the right of the border, so 2 means
// ColumnBorders[0]. One pixel beside the border is close enough to grab it.
TEST(ListBoxHeader, DraggingBorders)
{
    TC2_ListBoxHeader h;
    h.resize(700, 16);
    ct::Move(&h, {181, 8});
    EXPECT_EQ(h.DragBorder, 2);
    ct::Press(&h, {181, 8});
    ct::Move(&h, {60, 8}, Qt::LeftButton);
    EXPECT_EQ(h.ColumnBorders[0], 180) << "refused below 71";
    ct::Move(&h, {100, 8}, Qt::LeftButton);
    EXPECT_EQ(h.ColumnBorders[0], 100);
    // The borders to the right move along by the same distance: 180 to 100 is -80, so the fourth
    // goes from 550 to 470.
    EXPECT_EQ(h.ColumnBorders[3], 470);
    EXPECT_EQ(h.LastDragX, 100);
    const int sortBefore = h.SortColumn;
    const bool dirBefore = h.SortDown;
    ct::Release(&h, {100, 8});
    EXPECT_EQ(h.SortColumn, sortBefore) << "a drag does not sort";
    EXPECT_EQ(h.SortDown, dirBefore);
    // -1 means no border is being dragged.
    EXPECT_EQ(h.DragBorder, -1);
    // border 1 moving all four would bring border 4 within 40 of the edge
    ct::Move(&h, {101, 8});
    ct::Press(&h, {101, 8});
    // Moving from 100 to 300 would shift the fourth border to 470 + 200 = 670, past the limit of
    // 700 - 40 = 660, so the whole move is refused.
    ct::Move(&h, {300, 8}, Qt::LeftButton);
    EXPECT_EQ(h.ColumnBorders[0], 100);
    ct::Release(&h, {300, 8});
}

// ------------------------------------------------------------------ bitmap state buttons

QPixmap FourFrameStrip()
{
    // Four frames of 64 x 64 side by side, each in its own colour, so a single pixel tells which
    // frame was drawn.
    QImage img(256, 64, QImage::Format_RGB32);
    const QColor frames[4] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
    QPainter p(&img);
    for (int i = 0; i < 4; ++i)
        p.fillRect(i * 64, 0, 64, 64, frames[i]);
    return QPixmap::fromImage(img);
}

// The frame order is 0 up, 1 disabled, 2 down, 3 under the mouse. The button takes the size of one
// frame, 256 / 4 = 64, when the strip is set.
TEST(BitmapBttn, FramesByState)
{
    QWidget parent;
    TC2_BitmapBttn b(&parent);
    b.SetBitmap(FourFrameStrip());
    EXPECT_EQ(b.size(), QSize(64, 64));
    parent.show();
    EXPECT_EQ(ct::PixelAt(&b, 30, 30), QColor(Qt::red));
    ct::Enter(&b);
    EXPECT_EQ(ct::PixelAt(&b, 30, 30), QColor(Qt::yellow));
    ct::Press(&b, {30, 30});
    EXPECT_EQ(ct::PixelAt(&b, 30, 30), QColor(Qt::blue));
    ct::Release(&b, {30, 30});
    ct::Leave(&b);
    EXPECT_EQ(ct::PixelAt(&b, 30, 30), QColor(Qt::red)) << "without CheckedKind every click ends up";
    b.setEnabled(false);
    b.update();
    EXPECT_EQ(ct::PixelAt(&b, 30, 30), QColor(Qt::green));
}

TEST(BitmapBttn, CheckedKindTogglesAndDragOffDoesNot)
{
    QWidget parent;
    TC2_BitmapBttn b(&parent);
    b.SetBitmap(FourFrameStrip());
    b.SetCheckedKind(true);
    parent.show();
    QSignalSpy click(&b, &TC2_BttnComponent::OnClick);
    ct::Click(&b, {10, 10});
    EXPECT_EQ(b.GetState(), bkCheckedBtn);
    // The mouse has to leave first, because hovering shows frame 3 as well and would hide what the
    // checked state draws.
    ct::Leave(&b);
    EXPECT_EQ(ct::PixelAt(&b, 30, 30), QColor(Qt::yellow)) << "checked shows frame 3 at rest";
    ct::Press(&b, {10, 10});
    ct::Move(&b, {200, 10}, Qt::LeftButton);
    ct::Release(&b, {200, 10});
    EXPECT_EQ(b.GetState(), bkCheckedBtn);
    // Releasing outside neither toggles nor fires OnClick, so the count is still that of the first
    // click.
    EXPECT_EQ(click.count(), 1);
    ct::Click(&b, {10, 10});
    EXPECT_EQ(b.GetState(), bkUpBtn);
}

// A state with no frame of its own falls back to the last one, index 3. The high bit is masked off
// before the lookup, so 0x80 combined with the down state still gives frame 2.
TEST(BitmapBttn, StateBeyondStripUsesLastFrame)
{
    TC2_BitmapBttn b;
    b.SetBitmap(FourFrameStrip());
    EXPECT_EQ(b.FrameIndex(bkFlatBtn), 3);
    b.SetBitBtnKind(bkFlatBtn);
    EXPECT_EQ(ct::PixelAt(&b, 30, 30), QColor(Qt::yellow));
    EXPECT_EQ(b.FrameIndex(TBitBtnKind(0x80 | bkDownBtn)), 2) << "only the low seven bits count";
}

TEST(BitmapBttn, EmptyStripDrawsNothing)
{
    TC2_BitmapBttn b;
    b.resize(20, 20);
    // The index is worked out from the state even without a strip, so it is the drawing that has
    // to cope with the missing picture.
    EXPECT_EQ(b.FrameIndex(bkOverBtn), 3);
    // Without a picture strip the button leaves its background as it is.
    const QImage img = ct::Render(&b);
    const QRgb background = QColor(224, 222, 216).rgb(); // what ct::Render lays under a widget
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            ASSERT_EQ(img.pixel(x, y), background) << x << "," << y;
}

// ShownState follows the mouse during a press, while GetState changes only on release. Leaving and
// coming back before the release still toggles, because the release position decides.
TEST(BttnComponent, TogglesUpAndChecked)
{
    QWidget parent;
    TC2_BttnComponent c(&parent);
    ct::Press(&c, {5, 5});
    EXPECT_EQ(c.ShownState(), bkDownBtn);
    ct::Move(&c, {100, 5}, Qt::LeftButton);
    EXPECT_EQ(c.ShownState(), bkUpBtn);
    ct::Release(&c, {5, 5});
    EXPECT_EQ(c.GetState(), bkCheckedBtn);
    ct::Click(&c, {5, 5});
    EXPECT_EQ(c.GetState(), bkUpBtn);
    // After a finished click the component no longer tracks the mouse.
    EXPECT_FALSE(c.Tracking());
}

} // namespace

} // namespace test_containers_test
