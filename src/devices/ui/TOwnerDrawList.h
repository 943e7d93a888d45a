#pragma once
// A list box whose rows are painted by their owner: the owner gives a
// routine that paints row n into its rectangle, selected or not.  Rows
// carry only their text; a click on a row reports it as the list's click.

#include <QListWidget>
#include <QStyledItemDelegate>
#include <functional>

class QPainter;

// Row painting: painter, row rectangle, selected, row index.
using TDrawRow = std::function<void(QPainter&, const QRect&, bool, int)>;

class TOwnerDrawList : public QListWidget {
    Q_OBJECT
public:
    explicit TOwnerDrawList(QWidget* parent = nullptr, int itemHeight = 30);

    void SetDrawRow(TDrawRow draw) { FDraw = std::move(draw); }
    const TDrawRow& DrawRow() const { return FDraw; }
    int ItemHeight() const { return FItemHeight; }
    // Gives every row the new height.
    void SetItemHeight(int height);
    // Rows side by side of the given width, scrolled sideways.
    void SetColumnLayout(int itemWidth);
    // Replaces the rows by these texts; nothing selected.
    void SetRows(const QStringList& texts);
    void SetItemIndex(int row);
    int ItemIndex() const { return currentRow(); }
    // The row under a point of the viewport, -1 when none.
    int RowAt(QPoint pos) const;
    // Selects the row as a user's click does and reports it.
    void ClickRow(int row);
    // The row as drawn: what the painting routine makes of it on a fresh
    // background.
    QImage RenderRow(int row, bool selected) const;
    // Dragging the selected row with the left button reports each step to
    // a neighbouring row; the owner exchanges its entries and selects the
    // new row, or leaves the selection where it was to refuse the step.
    void SetDragReorder(bool on) { FDragReorder = on; }
    // One drag step of the selected row towards the row under pos.
    void DragTo(QPoint pos);

signals:
    void OnClick();
    void OnItemMoved(int from, int to);
    void OnMouseUp();

protected:
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    TDrawRow FDraw;
    int FItemHeight;
    int FItemWidth = 0;
    bool FDragReorder = false;
};
