/*
 * Draws fixed-height rows through the owner's DrawRow and turns mouse input into signals by row
 * number. Painting uses RowRect and the mouse handlers use RowAt, its inverse, so both must share
 * RowHeight. A press stores its row in FPressRow, and the release compares that with its own row
 * to choose between click and drag.
 */
#include "shell/TMetaRowList.h"

#include <QMouseEvent>
#include <QPainter>

TMetaRowList::TMetaRowList(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
}

void TMetaRowList::SetCount(int count)
{
    FCount = std::max(0, count);
    if (FCurrent >= FCount) FCurrent = FCount - 1;
    update();
}

void TMetaRowList::SetCurrent(int row)
{
    FCurrent = row >= 0 && row < FCount ? row : -1;
    update();
}

int TMetaRowList::RowAt(QPoint pos) const
{
    const int row = pos.y() / RowHeight;
    // Division truncates towards zero, so y = -5 would give row 0; the sign test rejects it.
    return pos.y() >= 0 && row < FCount ? row : -1;
}

QRect TMetaRowList::RowRect(int row) const { return QRect(0, row * RowHeight, width(), RowHeight); }

void TMetaRowList::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    for (int row = 0; row < FCount; ++row)
        if (DrawRow) DrawRow(p, RowRect(row), row, row == FCurrent);
}

void TMetaRowList::mousePressEvent(QMouseEvent* e)
{
    FPressRow = e->button() == Qt::LeftButton ? RowAt(e->position().toPoint()) : -1;
}

void TMetaRowList::mouseReleaseEvent(QMouseEvent* e)
{
    const int from = FPressRow;
    // Cleared before any return, so the second release of a double click, which has no press
    // event, emits nothing.
    FPressRow = -1;
    if (e->button() != Qt::LeftButton || from < 0) return;
    const int to = RowAt(e->position().toPoint());
    if (to >= 0 && to != from) emit RowDragged(from, to);
    else if (to == from) emit RowClicked(from);
}

void TMetaRowList::mouseDoubleClickEvent(QMouseEvent* e)
{
    const int row = RowAt(e->position().toPoint());
    if (row >= 0) emit RowDoubleClicked(row);
}
