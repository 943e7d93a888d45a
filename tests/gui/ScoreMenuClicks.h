#pragma once
// Popup menus of the score window as the user works them: a right click
// that opens one, an entry chosen from it.

#include "GuiDriver.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QWidget>

#include <gtest/gtest.h>

inline void RightClick(QWidget *widget, QPoint at)
{
    QContextMenuEvent e(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &e);
}

// The entry of a shown popup menu, the menu closed first.
inline void ChooseFrom(QMenu &menu, const char *entry)
{
    ASSERT_TRUE(WaitFor([&] { return menu.isVisible(); })) << menu.objectName().toStdString();
    QAction *action = menu.findChild<QAction *>(QLatin1String(entry));
    ASSERT_NE(action, nullptr) << entry;
    ASSERT_TRUE(action->isEnabled()) << entry;
    menu.hide();
    action->trigger();
}
