#pragma once
// Every window the program opens (dialogs, tool windows, the main window)
// opens wholly inside the free area of its screen: a place stored from a
// larger screen, a dialog centred over a window near the edge or one placed
// beside a button is moved left or up as far as it must, and a window larger
// than the area is made as small as the area (never below its minimum).
// One filter on the application does it for every window as it is shown,
// and again when a window inside the area grows past it (a dialog whose
// layout or captions widen it after it appeared, a page switch that makes
// it taller); menus, tooltips and other popups place themselves.  Where the
// user drags a window afterwards is the user's business.

#include <QMargins>
#include <QObject>
#include <QRect>
#include <QSize>

#include <optional>

class QWidget;

class TScreenKeeper : public QObject {
    Q_OBJECT
public:
    // Once, on the application.
    static void Install();
    // The area windows open in; tests make a smaller screen inside the
    // display's (nothing: the screen's own free area).
    static void SetTestArea(std::optional<QRect> area);
    static QRect AreaFor(const QWidget* window);
    // What the window's frame adds around it: its own when the window
    // manager told it, else as much as the frames of the program's other
    // windows (nothing without a window manager).
    static QMargins FrameOf(const QWidget* window);
    // Moves (and when it must, shrinks) the window so that its frame lies
    // inside the area.
    static void Fit(QWidget* window);
    // The frame rectangle the window takes on the screen.
    static QRect FrameRect(const QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static void FitWhenGrownPast(QWidget* window, QSize before);
};
