#pragma once
// A menu item or toolbar button whose command has no handler yet stays
// disabled, whatever code enables it: the item is marked ready or not once,
// and every later change of its enabled state is held to that mark.  The
// window's enabling rules (play state, view, song) then only switch items
// that are ready.

class QAction;
class QObject;
class QWidget;

void SetCommandReady(QAction* item, bool ready);
void SetCommandReady(QWidget* button, bool ready);
// Items never marked count as ready.
bool CommandReady(const QObject* item);
