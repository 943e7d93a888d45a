#pragma once
// The row legend of the drum grid: one row per member of the drum map, the
// member's key and name on the colour of its group.  A click auditions the
// sound and hands its key on; a double click marks the row's notes in the
// grid; dragging a row onto another (held for the arming time) moves the
// row's notes there, with Ctrl pressed during the drag copies them.
//
// The list follows the grid's drum map, so list and grid always agree on
// which key a row stands for; an instrument that does not resolve, or a
// family without members, gives an empty list.  The window scrolls the
// list with the grid; the list never scrolls itself by the wheel.

#include "controls/QOR_WinCtrl.h"

#include <QStyledItemDelegate>

class TDrumGrid;

class TDrumList : public TQORListBox {
    Q_OBJECT
public:
    static constexpr int ItemHeight = 14;
    static constexpr int KeyTextLeft = 2;
    static constexpr int NameTextLeft = 18;
    static constexpr int NameGap = 4;
    static constexpr int BaselineAbove = 2;

    explicit TDrumList(QWidget *parent = nullptr);

    // The grid whose rows the list shows; not owned.
    void SetGrid(TDrumGrid *grid) { FGrid = grid; }
    TDrumGrid *Grid() const { return FGrid; }
    // Fills the list from the grid's drum map (empty without one).
    void Refill();
    // The key a row stands for, -1 outside the list.
    int KeyOfItem(int row) const;
    // The selected row's key; -1 without a selected row or a drum map.
    int CurrentDrumKey() const;

    // The first row shown; the window sets it with the grid's offset.
    int TopRow() const;
    void ScrollToRow(int row);

    // Background and text colour of a row.
    struct TRowLook {
        QColor Background, Text;
    };
    TRowLook RowLook(int row, bool selected) const;

    bool CopyDrag() const { return FCopyDrag; }

    // ---- the handlers, as the window's events reach them
    void DrumRollDrawItem(QPainter &painter, int row, const QRect &rect, bool selected) const;
    void DrumRollClick(int row, Qt::KeyboardModifiers modifiers);
    void DrumRollDblClick(int row);
    void DrumRollMouseDown();
    void DrumRollMouseUp();
    void DrumRollKeyDown(int key);
    void DrumRollKeyUp(int key);

signals:
    // The user scrolled the list itself (the window follows with the grid).
    void TopRowChanged(int row);
    // A row was auditioned: the controller pane shows that drum key.
    void DrumKeyChosen(int key);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    bool IsMember(int row) const;
    bool IsDrumSet() const;

    TDrumGrid *FGrid = nullptr;
    bool FCopyDrag = false;
    int FKnownTop = 0;
};

// Paints the rows through the list's own routine.
class TDrumListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit TDrumListDelegate(TDrumList *list) : QStyledItemDelegate(list), FList(list) {}
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    TDrumList *FList;
};
