#pragma once
// An owner-drawn list of rows for the meta-event editor: the owner paints
// each row, the list reports clicks, double clicks and drags of one row
// onto another (press on one row, release on another).

#include <QWidget>

#include <functional>

class TMetaRowList : public QWidget {
    Q_OBJECT
public:
    static constexpr int RowHeight = 18;

    explicit TMetaRowList(QWidget* parent = nullptr);

    void SetCount(int count);
    int Count() const { return FCount; }
    void SetCurrent(int row);
    int Current() const { return FCurrent; }
    int RowAt(QPoint pos) const;
    QRect RowRect(int row) const;

    std::function<void(QPainter&, const QRect&, int row, bool selected)> DrawRow;

signals:
    void RowClicked(int row);
    void RowDoubleClicked(int row);
    void RowDragged(int from, int to);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;

private:
    int FCount = 0;
    int FCurrent = -1;
    int FPressRow = -1;
};
