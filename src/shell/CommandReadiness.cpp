/*
 * Holds buttons and menu actions to a ready mark stored as a dynamic property on the item itself.
 * SetCommandReady writes the mark and, on the first call for an item, attaches a watcher: an event
 * filter for widgets, the changed signal for actions. The watcher asks CommandReady after a change
 * and switches an unready item off again.
 */
#include "shell/CommandReadiness.h"

#include <QAction>
#include <QEvent>
#include <QWidget>

namespace {

constexpr const char* ReadyProperty = "mvReady";
constexpr const char* GuardedProperty = "mvReadyGuard";

// Turns a button off again when something enables it before it is ready.
class TButtonGuard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::EnabledChange) {
            auto* w = static_cast<QWidget*>(watched);
            // Switching off raises a second EnabledChange, which finds the widget disabled and
            // ends the recursion.
            if (w->isEnabled() && !CommandReady(w))
                w->setEnabled(false);
        }
        return false;
    }
};

// True on the first call for an item only, so a later call changes the mark without adding a
// second watcher.
bool MarkOnce(QObject* item, bool ready)
{
    item->setProperty(ReadyProperty, ready);
    const bool first = !item->property(GuardedProperty).toBool();
    item->setProperty(GuardedProperty, true);
    return first;
}

} // namespace

bool CommandReady(const QObject* item)
{
    const QVariant ready = item->property(ReadyProperty);
    return !ready.isValid() || ready.toBool();
}

void SetCommandReady(QAction* item, bool ready)
{
    if (MarkOnce(item, ready))
        QObject::connect(item, &QAction::changed, item, [item] {
            if (item->isEnabled() && !CommandReady(item))
                item->setEnabled(false);
        });
    if (!ready)
        item->setEnabled(false);
}

void SetCommandReady(QWidget* button, bool ready)
{
    // The button is the guard's parent and deletes it.
    if (MarkOnce(button, ready))
        button->installEventFilter(new TButtonGuard(button));
    if (!ready)
        button->setEnabled(false);
}
