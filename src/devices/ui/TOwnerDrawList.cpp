/*
 * Provides a list widget whose rows are painted by a callback instead of by Qt. TRowDelegate
 * passes each row's rectangle and selected state to that callback and takes the row height from
 * the list. SetColumnLayout turns the list into a left-to-right strip of fixed-width items; while
 * FItemWidth is 0, rows take the viewport's width. Clicks, drag steps and button releases leave as
 * signals, and moving an item is left to whoever handles them.
 */
#include "devices/ui/TOwnerDrawList.h"

#include <QMouseEvent>

#include <QImage>
#include <QPainter>

namespace {

class TRowDelegate : public QStyledItemDelegate {
public:
    // The list is also the QObject parent, so it deletes the delegate and FList stays valid while
    // the delegate is in use.
    explicit TRowDelegate(TOwnerDrawList* list) : QStyledItemDelegate(list), FList(list) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (!FList->DrawRow())
            return;
        // Saving and restoring keeps the callback's pen, font and clip from leaking into the next
        // row; the clip stops it from painting over its neighbours.
        p->save();
        p->setClipRect(option.rect);
        FList->DrawRow()(*p, option.rect, (option.state & QStyle::State_Selected) != 0, index.row());
        p->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return {option.rect.width(), FList->ItemHeight()};
    }

private:
    TOwnerDrawList* FList;
};

} // namespace

TOwnerDrawList::TOwnerDrawList(QWidget* parent, int itemHeight) : QListWidget(parent), FItemHeight(itemHeight)
{
    setItemDelegate(new TRowDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Lets Qt measure one item for all of them, which holds because every row has the height
    // FItemHeight.
    setUniformItemSizes(true);
    setFrameShape(QFrame::Box);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, QColor(224, 222, 216));
    setPalette(pal);
    connect(this, &QListWidget::itemClicked, this, [this] { emit OnClick(); });
}

void TOwnerDrawList::SetColumnLayout(int itemWidth)
{
    FItemWidth = itemWidth;
    setFlow(QListView::LeftToRight);
    setWrapping(false);
    setGridSize(QSize(itemWidth, FItemHeight));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void TOwnerDrawList::SetItemHeight(int height)
{
    if (height == FItemHeight)
        return;
    FItemHeight = height;
    for (int i = 0; i < count(); ++i)
        item(i)->setSizeHint(QSize(FItemWidth ? FItemWidth : viewport()->width(), FItemHeight));
    // In the strip the grid sets the cell size, so new item hints alone would not change it.
    if (FItemWidth)
        setGridSize(QSize(FItemWidth, FItemHeight));
    doItemsLayout();
}

void TOwnerDrawList::SetRows(const QStringList& texts)
{
    clear();
    for (const QString& t : texts) {
        auto* item = new QListWidgetItem(t, this);
        item->setSizeHint(QSize(FItemWidth ? FItemWidth : viewport()->width(), FItemHeight));
    }
    setCurrentRow(-1);
}

// Emits no OnClick, so code can set the row without running the click handler; ClickRow does both.
// A row outside the list clears the selection.
void TOwnerDrawList::SetItemIndex(int row)
{
    if (row >= 0 && row < count()) {
        setCurrentRow(row);
        scrollToItem(item(row));
    } else {
        setCurrentRow(-1);
        clearSelection();
    }
}

int TOwnerDrawList::RowAt(QPoint pos) const
{
    const QModelIndex i = indexAt(pos);
    return i.isValid() ? i.row() : -1;
}

void TOwnerDrawList::ClickRow(int row)
{
    SetItemIndex(row);
    emit OnClick();
}

QImage TOwnerDrawList::RenderRow(int row, bool selected) const
{
    // Paints without the view, so a row can be drawn in either state whatever is selected. White
    // remains wherever the callback paints nothing.
    const int w = FItemWidth ? FItemWidth : viewport()->width();
    QImage img(w, FItemHeight, QImage::Format_ARGB32);
    img.fill(Qt::white);
    if (FDraw) {
        QPainter p(&img);
        FDraw(p, QRect(0, 0, w, FItemHeight), selected, row);
    }
    return img;
}

void TOwnerDrawList::DragTo(QPoint pos)
{
    const int target = RowAt(pos);
    // Each pass asks for a move of one row and expects the handler to take the current row along:
    // from row 2 to target 5 it emits (2, 3), (3, 4) and (4, 5). If the current row has not
    // changed after a signal, the break ends a loop that would otherwise run forever. Off the
    // rows, target is -1 and nothing moves.
    while (target >= 0 && currentRow() >= 0 && currentRow() != target) {
        const int from = currentRow();
        emit OnItemMoved(from, from + (target > from ? 1 : -1));
        if (currentRow() == from)
            break;
    }
}

void TOwnerDrawList::mouseMoveEvent(QMouseEvent* e)
{
    if (FDragReorder && (e->buttons() & Qt::LeftButton)) {
        DragTo(e->position().toPoint());
        // The base class is left out here, as its own drag handling would move the selection with
        // the mouse.
        return;
    }
    QListWidget::mouseMoveEvent(e);
}

void TOwnerDrawList::mouseReleaseEvent(QMouseEvent* e)
{
    // The base handler emits itemClicked, so OnClick comes before OnMouseUp.
    QListWidget::mouseReleaseEvent(e);
    emit OnMouseUp();
}
