#pragma once
// A row of a list widget held and dragged as a hand does it.

#include "controls/QOR_WinCtrl.h"

#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QTest>

// The middle of a row of the list, in its viewport.
inline QPoint RowCentre(QListWidget &list, int row) { return list.visualItemRect(list.item(row)).center(); }

// Presses on `from`, holds the button until the list takes it as a drag,
// moves to `to` with the small steps a hand makes and lets go there (which
// may lie outside the list: the list keeps the pointer while it is held).
inline void HoldAndDrag(QListWidget &list, QPoint from, QPoint to)
{
    QWidget *rows = list.viewport();
    QTest::mousePress(rows, Qt::LeftButton, {}, from);
    QTest::qWait(TQORScrollListBox::ArmMs + 50);
    constexpr int Steps = 8;
    for (int step = 1; step <= Steps; ++step) {
        // A move event of its own: QTest's mouseMove carries no button.
        const QPointF at = from + (to - from) * step / Steps;
        QMouseEvent move(QEvent::MouseMove, at, rows->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(rows, &move);
    }
    QTest::mouseRelease(rows, Qt::LeftButton, {}, to);
}
