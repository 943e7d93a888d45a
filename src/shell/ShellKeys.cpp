#include "shell/ShellKeys.h"

#include "shell/TMV.h"
#include "shell/TSongForm.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace {

bool IsCtrlTab(const QKeyEvent* k)
{
    return (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) && (k->modifiers() & Qt::ControlModifier);
}

bool TakesText(const QWidget* w)
{
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
        qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w))
        return true;
    const auto* combo = qobject_cast<const QComboBox*>(w);
    return combo && combo->isEditable();
}

} // namespace

TShellKeyFilter::TShellKeyFilter(TMV* window) : QObject(window), FWindow(window) {}

bool TShellKeyFilter::eventFilter(QObject* watched, QEvent* e)
{
    const bool shortcut = e->type() == QEvent::ShortcutOverride;
    if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease && !shortcut)
        return QObject::eventFilter(watched, e);
    auto* key = static_cast<QKeyEvent*>(e);
    auto* target = qobject_cast<QWidget*>(watched);
    if (!target || target->window() != FWindow)
        return QObject::eventFilter(watched, e);
    // A key event travels up from the focus widget; it is taken once, where
    // it starts.
    QWidget* focus = QApplication::focusWidget();
    if (focus ? target != focus : target != FWindow)
        return QObject::eventFilter(watched, e);
    TSongForm* song = FWindow->SongWindow();
    // A menu shortcut (Ctrl+Z) takes the press, and the song window sees
    // only the release, without Ctrl when Ctrl went up first: the key is
    // noted here, so that its release is not taken for the letter's own
    // command.  The shortcut itself goes on.
    if (shortcut) {
        if (song && !TakesText(target))
            song->NoteMenuModifierKey(key->key(), key->modifiers());
        return false;
    }
    if (IsCtrlTab(key)) {
        if (e->type() == QEvent::KeyRelease && !key->isAutoRepeat())
            FWindow->ShowNextSong();
        return true;
    }
    if (!song || TakesText(target))
        return QObject::eventFilter(watched, e);
    if (e->type() == QEvent::KeyPress)
        return song->KeyDown(key->key(), key->modifiers());
    if (!key->isAutoRepeat())
        song->FormKeyUp(key->key(), key->modifiers());
    return false;
}
