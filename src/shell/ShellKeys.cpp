#include "shell/ShellKeys.h"

#include "shell/TMV.h"

#include <QKeyEvent>
#include <QWidget>

namespace {

bool IsCtrlTab(const QKeyEvent* k)
{
    return (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) && (k->modifiers() & Qt::ControlModifier);
}

} // namespace

TShellKeyFilter::TShellKeyFilter(TMV* window) : QObject(window), FWindow(window) {}

bool TShellKeyFilter::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease)
        return QObject::eventFilter(watched, e);
    auto* key = static_cast<QKeyEvent*>(e);
    auto* target = qobject_cast<QWidget*>(watched);
    if (!IsCtrlTab(key) || !target || target->window() != FWindow) return QObject::eventFilter(watched, e);
    if (e->type() == QEvent::KeyRelease && !key->isAutoRepeat()) FWindow->ShowNextSong();
    return true;
}
