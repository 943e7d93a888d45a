// The event list's list box over many rows: the keys reach every row, a
// click hits the row under the mouse after scrolling, shift and control
// clicks select as a list box does, and a paint draws only the rows in
// sight.
#include "sequencer/TEventRowModel.h"
#include "sequencer/TEventRowView.h"

#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTest>

#include <gtest/gtest.h>

#include <set>

namespace event_row_view_test {

namespace {

constexpr int RowHeight = 13;
constexpr int Rows = 5000;

// Records the rows it is asked to draw, and where.
class TRecordingDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter*, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        Painted.push_back({index.row(), option.rect, bool(option.state & QStyle::State_Selected)});
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {300, RowHeight}; }
    struct TPaint {
        int Row;
        QRect Rect;
        bool Selected;
    };
    mutable std::vector<TPaint> Painted;
};

struct TViewRig {
    TEventRowModel Model;
    TEventRowView View{nullptr, RowHeight};
    TRecordingDelegate* Delegate = new TRecordingDelegate(&View);
    TViewRig()
    {
        View.setModel(&Model);
        View.setItemDelegate(Delegate);
        View.setSelectionMode(QAbstractItemView::ExtendedSelection);
        View.resize(400, 10 * RowHeight + 2 * View.frameWidth());
        Model.SetCount(Rows);
        View.doItemsLayout();
        View.show();
        View.setFocus();
        QCoreApplication::processEvents();
    }
    int Current() const { return View.currentIndex().row(); }
    // The current row lies wholly inside the viewport.
    bool CurrentInSight() const { return View.viewport()->rect().contains(View.visualRect(View.currentIndex())); }
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = {}) { QTest::keyClick(&View, key, mods); }
    void Click(int row, Qt::KeyboardModifiers mods = {})
    {
        QTest::mouseClick(View.viewport(), Qt::LeftButton, mods, View.visualRect(Model.index(row)).center());
    }
    std::set<int> Selected() const
    {
        std::set<int> rows;
        for (const QModelIndex& i : View.selectionModel()->selectedIndexes())
            rows.insert(i.row());
        return rows;
    }
};

} // namespace

// From the first row to the last and back by the keys, each move leaving
// the current row in sight; the scroll bar counts rows.
TEST(EventRowView, KeysReachEveryRow)
{
    TViewRig r;
    const int fit = r.View.VisibleRows();
    EXPECT_EQ(fit, 10);
    EXPECT_EQ(r.View.verticalScrollBar()->maximum(), Rows - fit);
    struct TStep {
        Qt::Key Key;
        int Row;
    };
    // The focus made the first row current.
    const std::vector<TStep> steps{
        {Qt::Key_Down, 1},      {Qt::Key_PageDown, 1 + fit - 1},        {Qt::Key_End, Rows - 1},
        {Qt::Key_Up, Rows - 2}, {Qt::Key_PageUp, Rows - 2 - (fit - 1)}, {Qt::Key_Home, 0},
        {Qt::Key_Up, 0},
    };
    for (const TStep& s : steps) {
        r.Key(s.Key);
        EXPECT_EQ(r.Current(), s.Row) << QTest::toString(s.Key);
        EXPECT_TRUE(r.CurrentInSight()) << QTest::toString(s.Key);
    }
    r.Key(Qt::Key_End);
    EXPECT_EQ(r.View.TopRow(), Rows - fit);
    // Down walks every row one by one.
    r.Key(Qt::Key_Home);
    for (int row = 1; row < Rows; ++row)
        r.Key(Qt::Key_Down);
    EXPECT_EQ(r.Current(), Rows - 1);
    EXPECT_EQ(r.Selected(), std::set<int>{Rows - 1});
}

// Clicks after scrolling hit the row drawn under the mouse; shift extends
// the selection from the anchor, control adds a row.
TEST(EventRowView, ClicksSelectTheRowsUnderTheMouse)
{
    TViewRig r;
    r.View.verticalScrollBar()->setValue(2000);
    r.Click(2003);
    EXPECT_EQ(r.Current(), 2003);
    r.Click(2007, Qt::ShiftModifier);
    EXPECT_EQ(r.Selected(), (std::set<int>{2003, 2004, 2005, 2006, 2007}));
    r.Click(2009, Qt::ControlModifier);
    EXPECT_EQ(r.Selected(), (std::set<int>{2003, 2004, 2005, 2006, 2007, 2009}));
    // Below the last row nothing is hit.
    r.Model.SetCount(3);
    r.View.doItemsLayout();
    EXPECT_EQ(r.View.TopRow(), 0);
    EXPECT_FALSE(r.View.indexAt(QPoint(5, 5 * RowHeight)).isValid());
    EXPECT_EQ(r.View.indexAt(QPoint(5, 2 * RowHeight + 1)).row(), 2);
}

// A paint draws the rows in sight and no others, each at its place, the
// selected ones as selected.
TEST(EventRowView, PaintsOnlyTheRowsInSight)
{
    TViewRig r;
    r.View.verticalScrollBar()->setValue(4000);
    r.Click(4002);
    r.Delegate->Painted.clear();
    r.View.viewport()->repaint();
    ASSERT_EQ(r.Delegate->Painted.size(), 10u);
    for (std::size_t i = 0; i < r.Delegate->Painted.size(); ++i) {
        const auto& p = r.Delegate->Painted[i];
        EXPECT_EQ(p.Row, 4000 + int(i));
        EXPECT_EQ(p.Rect.top(), int(i) * RowHeight);
        EXPECT_EQ(p.Rect.height(), RowHeight);
        EXPECT_GE(p.Rect.width(), 300);
        EXPECT_EQ(p.Selected, p.Row == 4002);
    }
}

} // namespace event_row_view_test
