// Tool boxes, the tool-window base, tool buttons and the tab control.
#include "ControlsTestUtil.h"

#include "controls/C2_TabControl.h"
#include "controls/C2_ToolBttns.h"
#include "controls/D_ToolFormBase.h"
#include "controls/QOR_WinCtrl.h"

#include <QPainter>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace test_toolwindows_test {

namespace {

// Tests tool boxes, the dialog that stacks them, tool buttons and the tab control by sending mouse
// events through the ct helpers and checking geometry, state and signals. Box builds a tool box 93
// wide, and ToolWin puts two of them into a dialog's LeftPanel, where a box's OnItemMoved leads to
// MenuMoved and a new stacking. Cells and Backgrounds paint the bitmaps from which the tool
// buttons take their cells. Mouse positions are local to the widget, so after a widget has moved
// the same numbers mean another place on the screen. Tool cells and tabs count from 1.
TQORMenuToolBox* Box(QWidget* parent, int y, int h, TPanelType t = ptTopMoveHeader)
{
    auto* b = new TQORMenuToolBox(parent);
    b->SetPanelType(t);
    b->setGeometry(0, y, 93, h);
    // Stores the size a closed box returns to, so it must follow setGeometry. The panel type
    // decides which side is stored: the height under a top header, the width beside a left one.
    b->TakeOpenSize();
    b->ClosedSize = 20;
    b->BorderColor = QColor(168, 163, 157);
    b->HeaderColor = QColor(154, 84, 95);
    return b;
}

TEST(MenuToolBox, ToggleOnArrowMarkEvenWhenReleasedElsewhere)
{
    QWidget panel;
    panel.resize(200, 300);
    auto* b = Box(&panel, 10, 80);
    QSignalSpy moved(b, &TQORMenuToolBox::OnItemMoved);
    EXPECT_TRUE(b->InToggleArea({93 - 7, 15}));
    EXPECT_FALSE(b->InToggleArea({93 - 7, 16}));
    EXPECT_FALSE(b->InToggleArea({93 - 17, 8}));
    // The press alone decides on the toggle; dragging away before the release neither cancels it
    // nor turns it into a move.
    ct::Press(b, {93 - 10, 8});
    ct::Move(b, {40, 60}, Qt::LeftButton);
    ct::Release(b, {40, 60});
    EXPECT_FALSE(b->IsToolOpen());
    EXPECT_EQ(b->height(), 20);
    EXPECT_EQ(b->pos(), QPoint(0, 10)) << "a toggle does not move the box";
    // A toggle signals OnItemMoved although the position stays, because the boxes below have to be
    // stacked again.
    EXPECT_EQ(moved.count(), 1);
    ct::Click(b, {93 - 10, 8});
    EXPECT_TRUE(b->IsToolOpen());
    EXPECT_EQ(b->height(), 80);
}

TEST(MenuToolBox, LeftHeaderToggleArea)
{
    QWidget panel;
    auto* b = Box(&panel, 0, 40, ptLeftMoveHeader);
    b->resize(200, 40);
    // Box() had stored the width of 93, so the size is taken again after the resize.
    b->TakeOpenSize();
    EXPECT_EQ(b->OpendSize, 200);
    EXPECT_TRUE(b->InToggleArea({4, 6}));
    // The area reaches to x = 16 here; 17 is the first column outside.
    EXPECT_TRUE(b->InToggleArea({16, 15}));
    EXPECT_FALSE(b->InToggleArea({17, 10}));
    ct::Click(b, {10, 10});
    EXPECT_EQ(b->width(), 20);
}

TEST(MenuToolBox, DragStaysInsideParentWithMargins)
{
    QWidget panel;
    panel.resize(200, 300);
    auto* b = Box(&panel, 10, 50, ptTopMoveLine);
    b->MarginLeftRight = 1;
    b->MarginTopBottom = 1;
    ct::Press(b, {20, 20});
    ct::Move(b, {20 + 500, 20 + 500}, Qt::LeftButton);
    // The grip at (20, 20) would put the box at x = 500, but 200 - 93 - 1 = 106 is the limit.
    EXPECT_EQ(b->x(), 200 - 93 - 1);
    EXPECT_EQ(b->y(), 300 - 50 - 1 - 1) << "the vertical limit keeps one more pixel";
    ct::Move(b, {-500, -500}, Qt::LeftButton);
    EXPECT_EQ(b->pos(), QPoint(1, 1));
    // Created after the two moves, so the single signal counted below comes from the release.
    QSignalSpy moved(b, &TQORMenuToolBox::OnItemMoved);
    // The release moves the box once more by its distance from the grip: 1 + 30 - 20 = 11 on both
    // axes.
    ct::Release(b, {30, 30});
    EXPECT_EQ(b->pos(), QPoint(11, 11));
    EXPECT_EQ(moved.count(), 1);
}

TEST(MenuToolBox, ArrangeStacksByTopAndSkipsHidden)
{
    QWidget panel;
    panel.resize(93, 10);
    auto* a = Box(&panel, 50, 30);
    auto* b = Box(&panel, 10, 40);
    // Equal tops need a stable order, otherwise b and c could swap places from one call to the
    // next.
    auto* c = Box(&panel, 10, 20); // same top as b, later child: after it
    auto* d = Box(&panel, 5, 25);
    // The panel is never shown in this test, so no child is visible on screen. Only an explicit
    // hide() takes a box out of the stack.
    d->hide();
    ArrangeMenuToolBoxes(&panel, 1);
    EXPECT_EQ(b->y(), 0);
    // Each box is followed by a gap of 1: 0 + 40 + 1 = 41, then 41 + 20 + 1 = 62, and the panel
    // ends at 62 + 30 + 1 = 93.
    EXPECT_EQ(c->y(), 41);
    EXPECT_EQ(a->y(), 62);
    EXPECT_EQ(panel.height(), 93);
    for (auto* x : {a, b, c})
        x->hide();
    ArrangeMenuToolBoxes(&panel, 1);
    EXPECT_EQ(panel.height(), 0);
}

TEST(MenuToolBox, ToggleMarkShapes)
{
    QImage img(20, 20, QImage::Format_ARGB32);
    img.fill(Qt::black);
    {
        QPainter p(&img);
        DrawToggleMark(p, Qt::white, 10, 2, true, false);
    }
    // closed, pointing down: middle column (x-3) 8 long, outer columns 2
    EXPECT_EQ(img.pixelColor(7, 9), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(7, 10), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(10, 3), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(10, 4), QColor(Qt::black));
}

// ------------------------------------------------------------------ tool window

struct ToolWin {
    QWidget host;
    TToolFormBaseDlg* dlg;
    TQORMenuToolBox *a, *b;
    ToolWin()
    {
        host.resize(600, 500);
        dlg = new TToolFormBaseDlg(&host);
        a = Box(dlg->LeftPanel, 0, 100);
        b = Box(dlg->LeftPanel, 200, 60);
        // Comes after both boxes are in LeftPanel, because it stacks them and derives the dialog's
        // size from the result.
        dlg->FormCreate();
        dlg->move(300, 200);
        dlg->show();
    }
};

TEST(ToolFormBase, CreationSizesAndStack)
{
    ToolWin w;
    EXPECT_EQ(w.dlg->width(), 95);
    // The panel height is 100 + 1 + 60 + 1 = 162; one pixel on each side of its 93 makes the
    // dialog 95 wide.
    EXPECT_EQ(w.dlg->LeftPanel->geometry(), QRect(1, 20, 93, 162));
    EXPECT_EQ(w.b->y(), 101);
    EXPECT_EQ(w.dlg->windowTitle(), "ScoreTool");
    EXPECT_TRUE(w.dlg->FCanMove);
    EXPECT_TRUE(w.dlg->FCloseByEvent);
    // The dialog learns of a toggle through this signal; MenuMoved then closes the space the
    // collapsed box leaves.
    QObject::connect(w.a, &TQORMenuToolBox::OnItemMoved, w.dlg, &TToolFormBaseDlg::MenuMoved);
    ct::Click(w.a, {93 - 10, 8}); // collapse the first box
    EXPECT_EQ(w.b->y(), 21);
    // 20 above the panel, 20 + 1 + 60 + 1 = 82 for the panel and 1 below it make 103.
    EXPECT_EQ(w.dlg->height(), 20 + 1 + 60 + 1 + 21);
}

TEST(ToolFormBase, DragMovesTheWindow)
{
    ToolWin w;
    const QPoint start = w.dlg->pos();
    QSignalSpy focus(w.dlg, &TToolFormBaseDlg::OnDeleteFocus);
    ct::Press(w.dlg, {40, 10});
    EXPECT_TRUE(w.dlg->FDragging);
    ct::Move(w.dlg, {50, 15}, Qt::LeftButton);
    EXPECT_EQ(w.dlg->pos(), start + QPoint(10, 5));
    // The window has followed the cursor by (10, 5), so the cursor is at the local grip point
    // again and the release adds no movement.
    ct::Release(w.dlg, {40, 10}); // cursor stayed over the grip point
    EXPECT_EQ(w.dlg->pos(), start + QPoint(10, 5));
    EXPECT_FALSE(w.dlg->FDragging);
    EXPECT_EQ(focus.count(), 1);
}

TEST(ToolFormBase, CloseBoxFiresCloseAfterDeleteFocus)
{
    ToolWin w;
    const QPoint start = w.dlg->pos();
    const int W = w.dlg->width();
    EXPECT_TRUE(w.dlg->InCloseBox({W - 7, 4}));
    // The box ends above y = 16, and x = W - 18 is already left of it.
    EXPECT_FALSE(w.dlg->InCloseBox({W - 7, 16}));
    EXPECT_FALSE(w.dlg->InCloseBox({W - 18, 8}));
    QStringList order;
    QObject::connect(w.dlg, &TToolFormBaseDlg::OnDeleteFocus, [&] { order << "focus"; });
    QObject::connect(w.dlg, &TToolFormBaseDlg::OnCloseToolDlg, [&] { order << "close"; });
    // As with the toggle mark, the press arms the action, and a release elsewhere still closes.
    ct::Press(w.dlg, {W - 10, 8});
    ct::Move(w.dlg, {W - 30, 30}, Qt::LeftButton);
    ct::Release(w.dlg, {W - 30, 30});
    EXPECT_EQ(w.dlg->pos(), start) << "a close-box press never moves the window";
    // Listeners of OnDeleteFocus run first, so they can still act before the dialog is told to
    // close.
    EXPECT_EQ(order, QStringList({"focus", "close"}));
}

TEST(ToolFormBase, CloseBoxWithoutEventEndsModalWithOk)
{
    ToolWin w;
    // With the flag off no close signal is sent; the dialog ends itself with Accepted instead.
    w.dlg->FCloseByEvent = false;
    QSignalSpy close(w.dlg, &TToolFormBaseDlg::OnCloseToolDlg);
    const int W = w.dlg->width();
    ct::Click(w.dlg, {W - 10, 8});
    EXPECT_EQ(close.count(), 0);
    EXPECT_EQ(w.dlg->result(), QDialog::Accepted);
}

TEST(ToolFormBase, RightPressNeitherDragsNorArmsClose)
{
    ToolWin w;
    QSignalSpy focus(w.dlg, &TToolFormBaseDlg::OnDeleteFocus), close(w.dlg, &TToolFormBaseDlg::OnCloseToolDlg);
    const int W = w.dlg->width();
    ct::Press(w.dlg, {W - 10, 8}, Qt::RightButton);
    EXPECT_FALSE(w.dlg->FDragging);
    EXPECT_FALSE(w.dlg->FCloseHit);
    ct::Release(w.dlg, {W - 10, 8}, Qt::RightButton);
    // Giving up the focus does not depend on the button: a right click signals it too.
    EXPECT_EQ(focus.count(), 1);
    EXPECT_EQ(close.count(), 0);
}

// ------------------------------------------------------------------ tool buttons

QPixmap Cells(int cols, int rows, int w, int h)
{
    QImage img(cols * w, rows * h, QImage::Format_RGB32);
    img.fill(QColor(192, 192, 192));
    QPainter p(&img);
    // Red grows by 15 per column and green by 60 per row, so each cell has its own colour. With 13
    // columns red reaches 40 + 15 * 12 = 220; beyond 15 columns it would pass 255.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            p.fillRect(c * w + 6, r * h + 6, w - 12, h - 12, QColor(40 + 15 * c, 60 + 60 * r, 120));
    return QPixmap::fromImage(img);
}

QPixmap Backgrounds(int w, int h)
{
    QImage img(w, 3 * h, QImage::Format_RGB32);
    const QColor cs[3] = {QColor(241, 240, 236), QColor(248, 243, 241), QColor(211, 206, 199)};
    QPainter p(&img);
    for (int i = 0; i < 3; ++i) {
        p.fillRect(0, i * h, w, h, cs[i]);
        p.setPen(QColor(160, 157, 148));
        // A one-pixel outline covers one pixel more than the given width and height, so w - 1 and
        // h - 1 keep it inside its cell.
        p.drawRect(0, i * h, w - 1, h - 1);
    }
    return QPixmap::fromImage(img);
}

TEST(MultiToolBttn, GridGeometryAndCellChoice)
{
    QWidget parent;
    auto* m = new TC2_MultiToolBttn(&parent);
    m->SetBttnBitmap(Backgrounds(26, 25));
    m->SetBitmap(Cells(13, 1, 26, 25));
    // Set before the columns, because SetnColl limits its argument to the current number of
    // buttons.
    m->SetnBttn(13);
    m->SetnColl(7);
    m->Loaded();
    // 13 buttons in 7 columns need a second, partly filled row; 7 * 26 by 2 * 25 gives the size of
    // 182 by 50.
    EXPECT_EQ(m->Rows(), 2);
    EXPECT_EQ(m->size(), QSize(182, 50));
    QSignalSpy checked(m, &TC2_MultiToolBttn::OnBttnChecked);
    // Column 160 / 26 = 6 and row 30 / 25 = 1 give cell 7 + 6 + 1 = 14, one past the last button.
    ct::Click(m, {160, 30});
    EXPECT_EQ(checked.count(), 0) << "cell 14 does not exist";
    ct::Click(m, {140, 30});
    ASSERT_EQ(checked.count(), 1);
    EXPECT_EQ(checked.last().at(1).toInt(), 13);
    EXPECT_EQ(m->GetCheckedBttn(), 13);
    EXPECT_EQ(m->CellState(13), 0) << "push kind ends normal";
}

TEST(MultiToolBttn, CheckKindStartsWithFirstCellAndFollowsPointer)
{
    QWidget parent;
    auto* m = new TC2_MultiToolBttn(&parent);
    m->SetToolBttnKind(bkCheckBttn);
    // With no cell allowed to stay up all the time, one has to be checked from the start, and that
    // is cell 1.
    m->SetAllowAllUp(false);
    m->SetBitmap(Cells(4, 2, 24, 24));
    m->SetnBttn(4);
    m->SetnColl(4);
    m->Loaded();
    EXPECT_EQ(m->GetCheckedBttn(), 1);
    EXPECT_EQ(m->ToolRows(), 2);
    EXPECT_EQ(m->CellState(1), 2);
    ct::Press(m, {30, 5});
    EXPECT_EQ(m->GetCheckedBttn(), 2);
    // The check follows the pressed pointer: 80 / 24 = 3 is the fourth cell, and cell 2 goes back
    // to normal.
    ct::Move(m, {80, 5}, Qt::LeftButton);
    EXPECT_EQ(m->GetCheckedBttn(), 4);
    EXPECT_EQ(m->CellState(2), 0);
    ct::Release(m, {80, 5});
    EXPECT_EQ(m->CellState(4), 2);
    // A number past the tool rows is ignored and the old one stays; it is not cut to 2.
    m->SetActualToolNr(3);
    EXPECT_EQ(m->ActualToolNr(), 1) << "only two tool rows";
    m->SetActualToolNr(2);
    EXPECT_EQ(m->ActualToolNr(), 2);
    // hover
    ct::Move(m, {5, 5});
    EXPECT_EQ(m->Hot(), 1);
    EXPECT_EQ(m->CellState(1), 1);
    ct::Leave(m);
    EXPECT_EQ(m->Hot(), -1);
    EXPECT_EQ(m->CellState(1), 0);
}

TEST(MultiToolBttn, ColumnsLimitedToButtons)
{
    TC2_MultiToolBttn m;
    m.SetnBttn(8);
    m.SetnColl(10);
    EXPECT_EQ(m.nColl(), 8);
    // At least one button always remains, so zero is raised to 1.
    m.SetnBttn(0);
    EXPECT_EQ(m.nBttn(), 1);
}

TEST(MultiToolBttn, HintsPerCell)
{
    QWidget parent;
    auto* m = new TC2_MultiToolBttn(&parent);
    m->SetBitmap(Cells(3, 1, 24, 24));
    m->SetnBttn(3);
    m->SetnColl(3);
    m->SetShowHint(true);
    // The list may be shorter than the grid; the third cell has no entry and gets an empty tip.
    m->SetHintList({"Whole", "Half"});
    ct::Move(m, {30, 5});
    EXPECT_EQ(m->toolTip(), "Half");
    ct::Move(m, {60, 5});
    EXPECT_EQ(m->toolTip(), "");
}

// A cell of the grid's last row past its last button is no button: it
// shows no hint, not the hint of the button hovered before it.
TEST(MultiToolBttn, AnEmptyCellShowsNoHint)
{
    QWidget parent;
    auto* m = new TC2_MultiToolBttn(&parent);
    m->SetBitmap(Cells(5, 1, 24, 24));
    m->SetnBttn(5);
    m->SetnColl(3);
    m->Loaded();
    m->SetShowHint(true);
    m->SetHintList({"One", "Two", "Three", "Four", "Five"});
    ct::Move(m, {30, 30});
    EXPECT_EQ(m->toolTip(), "Five");
    // Column 2 in the second row is cell 3 + 2 + 1 = 6, but there are only five buttons.
    ct::Move(m, {60, 30});
    EXPECT_EQ(m->toolTip(), "") << "the empty sixth cell";
}

TEST(SingleToolBttn, OpensGridAndChoosesOnRelease)
{
    QWidget parent;
    parent.resize(300, 300);
    auto* s = new TC2_SingleToolBttn(&parent);
    s->SetToolBttnKind(bkCheckBttn);
    s->SetBitmap(Cells(8, 1, 24, 24));
    s->SetnBttn(8);
    s->SetnColl(2);
    s->Loaded();
    s->SetCheckedBttn(6);
    EXPECT_EQ(s->size(), QSize(24, 24));
    // Cell 6 in two columns has the zero-based index 5: column 5 % 2 = 1 and row 5 / 2 = 2, times
    // 24 pixels.
    EXPECT_EQ(s->PointerShiftForChecked(), QPoint(24, 48)) << "one cell right, two down";
    QSignalSpy click(s, &TC2_ToolBttnBase::OnClick);
    ct::Press(s, {5, 5});
    EXPECT_TRUE(s->Expanded());
    // Eight buttons in two columns make four rows, so the open grid is 48 by 96.
    EXPECT_EQ(s->size(), QSize(48, 96));
    // Row 30 / 24 = 1 and column 0 give cell 3; the choice already follows the pointer, and the
    // release closes the grid.
    ct::Move(s, {5, 30}, Qt::LeftButton);
    EXPECT_EQ(s->GetCheckedBttn(), 3);
    ct::Release(s, {5, 30});
    EXPECT_FALSE(s->Expanded());
    EXPECT_EQ(s->GetCheckedBttn(), 3);
    EXPECT_EQ(s->size(), QSize(24, 24));
    EXPECT_EQ(click.count(), 1);
    EXPECT_EQ(s->CollapsedState(), 2);
}

TEST(ToolBttns, TinyCellsDrawNothing)
{
    TC2_MultiToolBttn m;
    m.SetBttnBitmap(Backgrounds(4, 4));
    m.SetBitmap(Cells(2, 1, 4, 4));
    m.SetnBttn(2);
    m.SetnColl(2);
    QImage img = ct::Render(&m);
    // This colour occurs in neither bitmap, so nothing from them was painted at this point.
    EXPECT_EQ(img.pixelColor(1, 1), QColor(224, 222, 216));
}

// ------------------------------------------------------------------ tab control

TEST(TabControl, SharedWidthAndLimits)
{
    TC2_QORTabControl t;
    t.resize(745, 24);
    t.SetTabs({"One", "Two", "Three"});
    // A size of -1 asks NormalizeSizes to work it out: 745 / 3 gives 248 with one pixel left over,
    // and the height is that of the control.
    t.TabWidth = -1;
    t.TabHeight = -1;
    t.NormalizeSizes();
    EXPECT_EQ(t.TabWidth, 248);
    EXPECT_EQ(t.TabHeight, 24);
    // A width above the equal share is cut back to it, so three tabs still fit.
    t.TabWidth = 300;
    t.NormalizeSizes();
    EXPECT_EQ(t.TabWidth, 248);
    EXPECT_EQ(t.objectName(), "QORTabControl");
}

TEST(TabControl, ClicksChangeTheActiveTab)
{
    QWidget parent;
    auto* t = new TC2_QORTabControl(&parent);
    t->resize(300, 20);
    t->SetTabs({"A", "B", "C"});
    t->TabWidth = 80;
    QSignalSpy changed(t, &TC2_QORTabControl::OnTabChanged);
    // The tabs start after a shift of 10, so 95 lies 5 pixels into the second one.
    ct::Click(t, {10 + 80 + 5, 5});
    EXPECT_EQ(t->ActivTab(), 2);
    EXPECT_EQ(changed.count(), 1);
    ct::Click(t, {10 + 80 + 5, 5});
    EXPECT_EQ(changed.count(), 1) << "already active";
    ct::Click(t, {10, 5});
    EXPECT_EQ(t->ActivTab(), 2) << "left of FirstShift + 1";
    ct::Click(t, {10 + 3 * 80 + 5, 5});
    EXPECT_EQ(t->ActivTab(), 2) << "beyond the last tab";
    ct::Click(t, {15, 25});
    EXPECT_EQ(t->ActivTab(), 2) << "below the tabs";
    t->SetActivTab(0);
    // Valid numbers run from 1 to 3; 0 and 4 leave the active tab as it was.
    t->SetActivTab(4);
    EXPECT_EQ(t->ActivTab(), 2);
    t->SetActivTab(3);
    EXPECT_EQ(t->ActivTab(), 3);
    EXPECT_EQ(changed.count(), 1) << "SetActivTab fires nothing";
}

TEST(TabControl, HoverAndSideTabs)
{
    QWidget parent;
    auto* t = new TC2_QORTabControl(&parent);
    t->resize(300, 20);
    t->SetTabs({"A", "B"});
    t->TabWidth = 80;
    ct::Enter(t);
    ct::Move(t, {15, 5});
    EXPECT_EQ(t->HotTab(), 1);
    QImage img = ct::Render(t);
    EXPECT_EQ(img.pixelColor(30, 10), t->OverColor) << "the hovered active tab in hover colours";
    ct::Leave(t);
    // No hot tab is 0 here, whereas TC2_MultiToolBttn reports -1.
    EXPECT_EQ(t->HotTab(), 0);
    // Set before NormalizeSizes, since side tabs share the height instead of the width: 20 / 2 =
    // 10 each.
    t->TabPosition = tpLeft;
    t->TabHeight = -1;
    t->TabWidth = -1;
    t->NormalizeSizes();
    EXPECT_EQ(t->TabHeight, 10);
    EXPECT_EQ(t->TabAt(5, 0), -1);
    EXPECT_EQ(t->TabAt(5, 12), 2);
}

TEST(TabControl, GradientBands)
{
    const QColor base(190, 163, 161);
    EXPECT_EQ(TC2_QORTabControl::GradientAt(base, 0, 20, 19), base);
    // The first row is 28 lighter in each channel, as in 190 + 28 = 218; row 10 adds 14 and the
    // last row nothing.
    EXPECT_EQ(TC2_QORTabControl::GradientAt(base, 0, 20, 0), QColor(218, 191, 189));
    EXPECT_EQ(TC2_QORTabControl::GradientAt(base, 0, 20, 10), QColor(204, 177, 175));
    // 250 + 28 would be 278, so each channel stops at 255.
    EXPECT_EQ(TC2_QORTabControl::GradientAt(QColor(250, 250, 250), 0, 20, 0), QColor(255, 255, 255));
}

TEST(TabControl, NoTabsDrawsBackgroundOnly)
{
    TC2_QORTabControl t;
    t.resize(50, 20);
    QImage img = ct::Render(&t);
    EXPECT_EQ(img.pixelColor(25, 10), t.BackgroundColor);
    // With no tabs there is no share to divide out, and the width is 0.
    EXPECT_EQ(t.TabWidth, 0);
}

} // namespace

} // namespace test_toolwindows_test
