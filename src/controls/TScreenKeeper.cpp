/*
 * Keeps the program's windows inside the free area of a screen through one event filter on the
 * application. When a native window is shown, the filter finds its widget and Fit shrinks and
 * moves it; when a visible window is resized, FitWhenGrownPast decides whether to fit it again
 * later. Both work with the frame around the window, which FrameOf estimates from other windows
 * while its own is unknown.
 */
#include "controls/TScreenKeeper.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QResizeEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

// While set, it replaces the screen's area for every window, whichever screen that is on.
std::optional<QRect> TestArea;

// The windows a user places: menus, tooltips, splash and other popups
// place themselves beside what opened them.
bool Kept(const QWidget* w)
{
    switch (w->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Drawer:
    case Qt::Tool: return !w->windowFlags().testFlag(Qt::X11BypassWindowManagerHint);
    default: return false;
    }
}

// The widget a native window shows, when it is one of the program's.
QWidget* WidgetOf(const QWindow* window)
{
    // Gives null for a native window that belongs to no top-level widget; the filter then leaves
    // it alone.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->windowHandle() == window)
            return top;
    return nullptr;
}

QMargins Largest(QMargins a, QMargins b)
{
    return {std::max(a.left(), b.left()), std::max(a.top(), b.top()), std::max(a.right(), b.right()),
            std::max(a.bottom(), b.bottom())};
}

} // namespace

void TScreenKeeper::Install()
{
    static TScreenKeeper* keeper = nullptr;
    // A call before the application exists does nothing and leaves the pointer null, so a later
    // call can still install the filter.
    if (keeper || !qApp)
        return;
    keeper = new TScreenKeeper;
    keeper->setParent(qApp);
    qApp->installEventFilter(keeper);
}

void TScreenKeeper::SetTestArea(std::optional<QRect> area) { TestArea = area; }

QRect TScreenKeeper::AreaFor(const QWidget* window)
{
    if (TestArea)
        return *TestArea;
    // A stored place may lie on no present screen; the window's own screen and then the primary
    // one step in.
    const QScreen* screen = QGuiApplication::screenAt(window->geometry().center());
    if (!screen)
        screen = window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : window->geometry();
}

QMargins TScreenKeeper::FrameOf(const QWidget* window)
{
    // Null margins are taken as not yet known, so the widest margin on each side among the other
    // visible windows stands in.
    if (const QWindow* own = window->windowHandle(); own && !own->frameMargins().isNull())
        return own->frameMargins();
    QMargins frame;
    for (const QWidget* top : QApplication::topLevelWidgets())
        if (top != window && top->isVisible() && top->windowHandle() && Kept(top))
            frame = Largest(frame, top->windowHandle()->frameMargins());
    return frame;
}

QRect TScreenKeeper::FrameRect(const QWidget* window)
{
    const QMargins frame = FrameOf(window);
    // Built from the inner geometry, as frameGeometry() would leave out a frame that is only
    // estimated.
    return QRect(window->geometry().topLeft() - QPoint(frame.left(), frame.top()), window->size().grownBy(frame));
}

void TScreenKeeper::Fit(QWidget* window)
{
    const QRect area = AreaFor(window);
    const QMargins frame = FrameOf(window);
    // The size comes first, because the position below is worked out from the frame of the resized
    // window.
    const QSize room = area.size().shrunkBy(frame);
    const QSize size = window->size();
    if (size.width() > room.width() || size.height() > room.height()) {
        // The minimum size is applied last and wins, so a window may stay larger than the area; it
        // is then aligned to the left or top edge.
        const QSize fitted = size.boundedTo(room).expandedTo(window->minimumSize());
        if (fitted != size)
            window->resize(fitted);
    }
    const QRect outer = FrameRect(window);
    const int x = std::clamp(outer.x(), area.left(), std::max(area.left(), area.right() + 1 - outer.width()));
    const int y = std::clamp(outer.y(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height()));
    // Moved by the difference, so an estimated frame needn't agree with what pos() counts.
    if (x != outer.x() || y != outer.y())
        window->move(window->pos() + QPoint(x - outer.x(), y - outer.y()));
}

// A window the user left partly outside stays there; one that was inside
// and grew past the area is fitted once its resize is done.
void TScreenKeeper::FitWhenGrownPast(QWidget* window, QSize before)
{
    const QRect area = AreaFor(window);
    const QRect now = FrameRect(window);
    // The old size is set at the present corner, since the event tells nothing of an earlier
    // position.
    const QRect was(now.topLeft(), before.grownBy(FrameOf(window)));
    if (!area.contains(was) || area.contains(now))
        return;
    // Queued, so that the window isn't resized again inside its own resize event. It may be closed
    // or deleted by then, hence the guard.
    QMetaObject::invokeMethod(
        window,
        [guarded = QPointer<QWidget>(window)] {
            if (guarded && guarded->isVisible())
                Fit(guarded);
        },
        Qt::QueuedConnection);
}

// The native window's show comes after the widget's own (where a dialog
// centres itself over its parent) and before the window appears.
bool TScreenKeeper::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && watched->isWidgetType()) {
        auto* window = static_cast<QWidget*>(watched);
        if (window->isWindow() && window->isVisible() && Kept(window))
            FitWhenGrownPast(window, static_cast<QResizeEvent*>(event)->oldSize());
        // The filter only watches: each path returns false, so the event goes on to its receiver.
        return false;
    }
    // Spontaneous shows come from the window system, as when a window is restored, and leave the
    // user's placement alone.
    if (event->type() != QEvent::Show || event->spontaneous() || watched->isWidgetType())
        return false;
    if (auto* native = qobject_cast<QWindow*>(watched))
        if (QWidget* window = WidgetOf(native); window && Kept(window))
            Fit(window);
    return false;
}
