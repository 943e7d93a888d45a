/*
 * Shows a one-column model as rows of equal height, working out positions by arithmetic instead of
 * storing a layout. The vertical scroll bar's value is the number of the top row, and hit testing,
 * painting, selection and scrolling all start from it. Changes in the number of rows lead to
 * updateGeometries, which sets both scroll ranges again, followed by a repaint. Horizontal
 * scrolling counts pixels, so the two axes must not be mixed up.
 */
#include "sequencer/TEventRowView.h"

#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>

#include <algorithm>

namespace {

// Rounds toward minus infinity: rows above the viewport have negative numbers.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

} // namespace

TEventRowView::TEventRowView(QWidget* parent, int rowHeight) : QAbstractItemView(parent), FRowHeight(rowHeight)
{
    // Scrolling per item is what lets the bar's value serve as a row number in TopRow.
    setVerticalScrollMode(ScrollPerItem);
    setHorizontalScrollMode(ScrollPerPixel);
}

void TEventRowView::setModel(QAbstractItemModel* model)
{
    // The base connects its own handlers first, so they have run by the time the ones below work
    // out the scroll range.
    QAbstractItemView::setModel(model);
    if (!model)
        return;
    // Removed rows and a reset change the scroll range as inserted ones do.
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { RowsChanged(); });
    connect(model, &QAbstractItemModel::modelReset, this, [this] { RowsChanged(); });
}

int TEventRowView::RowCount() const { return model() ? model()->rowCount(rootIndex()) : 0; }

QModelIndex TEventRowView::Row(int row) const
{
    return row >= 0 && row < RowCount() ? model()->index(row, 0, rootIndex()) : QModelIndex();
}

int TEventRowView::TopRow() const { return verticalScrollBar()->value(); }

// Counts whole rows: 100 pixels at 13 per row give 7. The lower limit of 1 keeps the page step and
// the scroll arithmetic usable in a viewport lower than one row.
int TEventRowView::VisibleRows() const { return std::max(1, viewport()->height() / FRowHeight); }

int TEventRowView::RowWidth() const { return std::max(FItemWidth, viewport()->width()); }

// Without a first row or a delegate the width stays 0, and RowWidth falls back to the viewport's
// width.
void TEventRowView::MeasureItemWidth()
{
    // The rows are all as wide as the first one says.
    FItemWidth = 0;
    if (const QModelIndex first = Row(0); first.isValid() && itemDelegate()) {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        FItemWidth = itemDelegate()->sizeHint(option, first).width();
    }
}

// Floor division matters above the viewport: with rows of 13 pixels, y = -1 gives the row before
// the top row, where plain division would give the top row itself.
int TEventRowView::RowAtY(int y) const { return TopRow() + FloorDiv(y, FRowHeight); }

QRect TEventRowView::visualRect(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != model())
        return {};
    return {-horizontalOffset(), (index.row() - TopRow()) * FRowHeight, RowWidth(), FRowHeight};
}

QModelIndex TEventRowView::indexAt(const QPoint& point) const
{
    // A point above the viewport would otherwise find a row that is scrolled out of sight. Points
    // below the last row are turned away by Row, which gives an invalid index.
    if (point.y() < 0 || point.x() + horizontalOffset() >= RowWidth())
        return {};
    return Row(RowAtY(point.y()));
}

void TEventRowView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (!index.isValid())
        return;
    const int row = index.row();
    const int top = TopRow();
    const int fit = VisibleRows();
    int next = top;
    switch (hint) {
    case PositionAtTop: next = row; break;
    case PositionAtBottom: next = row - fit + 1; break;
    case PositionAtCenter: next = row - fit / 2; break;
    // Scrolls as little as possible. With top row 10 and 7 rows fitting, row 17 is just out of
    // sight and makes row 11 the top; a row already in sight leaves the bar alone.
    case EnsureVisible:
        if (row < top)
            next = row;
        else if (row >= top + fit)
            next = row - fit + 1;
        break;
    }
    // The target may lie outside the range, for instance a negative row near the start; the scroll
    // bar limits it.
    verticalScrollBar()->setValue(next);
}

QModelIndex TEventRowView::moveCursor(CursorAction action, Qt::KeyboardModifiers)
{
    const int count = RowCount();
    if (count == 0)
        return {};
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return Row(0);
    const int row = current.row();
    // A page is one row less than fits, so one row stays in sight as a landmark.
    const int page = std::max(1, VisibleRows() - 1);
    int next = row;
    switch (action) {
    case MoveUp:
    case MovePrevious: next = row - 1; break;
    case MoveDown:
    case MoveNext: next = row + 1; break;
    case MovePageUp: next = row - page; break;
    case MovePageDown: next = row + page; break;
    case MoveHome: next = 0; break;
    case MoveEnd: next = count - 1; break;
    case MoveLeft:
    case MoveRight: break;
    }
    // Steps past either end stop at the first or last row, so the cursor never becomes invalid
    // while there are rows.
    return Row(std::clamp(next, 0, count - 1));
}

int TEventRowView::horizontalOffset() const { return horizontalScrollBar()->value(); }

int TEventRowView::verticalOffset() const { return TopRow() * FRowHeight; }

void TEventRowView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command)
{
    const int count = RowCount();
    if (count == 0 || !selectionModel())
        return;
    // The rectangle is in viewport coordinates and may be dragged upwards, so it is normalized
    // before its edges become rows. Edges beyond the list are held to the first or last row.
    const QRect r = rect.normalized();
    const int first = std::clamp(RowAtY(r.top()), 0, count - 1);
    const int last = std::clamp(RowAtY(r.bottom()), 0, count - 1);
    selectionModel()->select(QItemSelection(Row(first), Row(last)), command);
}

QRegion TEventRowView::visualRegionForSelection(const QItemSelection& selection) const
{
    QRegion region;
    const int top = TopRow();
    // One row past the whole ones, so that a row cut off at the lower edge belongs to the region
    // too.
    const int bottom = top + VisibleRows();
    for (const QItemSelectionRange& range : selection) {
        if (!range.isValid() || range.model() != model())
            continue;
        const int first = std::max(range.top(), top);
        const int last = std::min(range.bottom(), bottom);
        if (first <= last)
            region +=
                QRect(-horizontalOffset(), (first - top) * FRowHeight, RowWidth(), (last - first + 1) * FRowHeight);
    }
    return region;
}

void TEventRowView::updateGeometries()
{
    const int count = RowCount();
    const int fit = VisibleRows();
    QScrollBar* v = verticalScrollBar();
    v->setSingleStep(1);
    v->setPageStep(fit);
    // The bar's highest value is the top row that shows the end of the list: 100 rows with 7
    // fitting give a range of 0 to 93, and a list that fits gives 0 to 0.
    v->setRange(0, std::max(0, count - fit));
    // Must come before RowWidth is read below, which uses the width measured here.
    MeasureItemWidth();
    QScrollBar* h = horizontalScrollBar();
    const int width = count > 0 ? RowWidth() : 0;
    h->setSingleStep(FRowHeight);
    h->setPageStep(viewport()->width());
    h->setRange(0, std::max(0, width - viewport()->width()));
    QAbstractItemView::updateGeometries();
}

void TEventRowView::doItemsLayout()
{
    // Nothing to lay out: the rows' places follow from their numbers.
    updateGeometries();
    viewport()->update();
}

void TEventRowView::RowsChanged()
{
    updateGeometries();
    viewport()->update();
}

void TEventRowView::rowsInserted(const QModelIndex& parent, int start, int end)
{
    QAbstractItemView::rowsInserted(parent, start, end);
    RowsChanged();
}

void TEventRowView::dataChanged(const QModelIndex&, const QModelIndex&, const QList<int>&)
{
    // Rows hold no data of their own: whatever changed, the rows in sight
    // are drawn again.
    viewport()->update();
}

void TEventRowView::scrollContentsBy(int dx, int dy)
{
    // The vertical bar counts rows.
    scrollDirtyRegion(dx, dy * FRowHeight);
    // Moves the pixels already drawn, so just the uncovered strip needs painting. The dirty region
    // was shifted by the same distance before, so that areas still waiting for a repaint are
    // painted where they end up.
    viewport()->scroll(dx, dy * FRowHeight);
}

void TEventRowView::paintEvent(QPaintEvent* event)
{
    const int count = RowCount();
    if (count == 0 || !itemDelegate())
        return;
    QPainter painter(viewport());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QRect area = event->rect();
    // The exposed area decides which rows are drawn. An area wholly below the last row makes first
    // greater than last, and the loop does not run.
    const int first = std::max(0, RowAtY(area.top()));
    const int last = std::min(count - 1, RowAtY(area.bottom()));
    const QModelIndex current = currentIndex();
    const bool focused = hasFocus();
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = Row(row);
        option.rect = visualRect(index);
        // The option is reused for all rows, so the state is set afresh here; otherwise a selected
        // row would pass its highlight on to the next.
        option.state = QStyle::State_Enabled;
        if (selectionModel() && selectionModel()->isSelected(index))
            option.state |= QStyle::State_Selected;
        if (focused && index == current)
            option.state |= QStyle::State_HasFocus;
        itemDelegate()->paint(&painter, option, index);
    }
}
