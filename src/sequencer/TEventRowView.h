#pragma once
// The event list's list box: rows of one fixed height, one column, the
// rows scrolled one at a time.  A row's place follows from its number, so
// the view keeps nothing per row: a list of a hundred thousand rows is
// shown at once, and only the rows in sight are drawn.  Selection, the
// current row, mouse and keyboard are the item view's own.

#include <QAbstractItemView>

class TEventRowView : public QAbstractItemView {
public:
    TEventRowView(QWidget* parent, int rowHeight);

    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;
    void setModel(QAbstractItemModel* model) override;
    void doItemsLayout() override;

    // The first row in sight and how many rows fit, the last one cut or not.
    int TopRow() const;
    int VisibleRows() const;

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex&) const override { return false; }
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void updateGeometries() override;
    void paintEvent(QPaintEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;

private:
    int RowCount() const;
    // At least the viewport's width.
    int RowWidth() const;
    void MeasureItemWidth();
    // The row at a height of the viewport, counted from the top row; may
    // lie outside the rows.
    int RowAtY(int y) const;
    QModelIndex Row(int row) const;
    void RowsChanged();

    int FRowHeight;
    int FItemWidth = 0;
};
