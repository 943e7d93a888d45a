#pragma once
// Shared by the control tests: one QApplication for the run, synthetic
// enter/leave events (the offscreen platform has no pointer of its own) and
// rendering widgets to PNG files for a person to look at.

#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QMouseEvent>
#include <QString>
#include <QTest>
#include <QWidget>

namespace ct {

inline void Enter(QWidget* w, QPoint pos = {2, 2})
{
    QEnterEvent ev(pos, w->mapTo(w->window(), pos), w->mapToGlobal(pos));
    QApplication::sendEvent(w, &ev);
}

inline void Leave(QWidget* w)
{
    QEvent ev(QEvent::Leave);
    QApplication::sendEvent(w, &ev);
}

inline void Move(QWidget* w, QPoint pos, Qt::MouseButtons held = Qt::NoButton)
{
    QMouseEvent ev(QEvent::MouseMove, pos, w->mapToGlobal(pos), Qt::NoButton, held, Qt::NoModifier);
    QApplication::sendEvent(w, &ev);
}

inline void Press(QWidget* w, QPoint pos, Qt::MouseButton b = Qt::LeftButton)
{
    QMouseEvent ev(QEvent::MouseButtonPress, pos, w->mapToGlobal(pos), b, b, Qt::NoModifier);
    QApplication::sendEvent(w, &ev);
}

inline void Release(QWidget* w, QPoint pos, Qt::MouseButton b = Qt::LeftButton)
{
    QMouseEvent ev(QEvent::MouseButtonRelease, pos, w->mapToGlobal(pos), b, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &ev);
}

inline void Click(QWidget* w, QPoint pos, Qt::MouseButton b = Qt::LeftButton)
{
    Press(w, pos, b);
    Release(w, pos, b);
}

// The widget as drawn at the given device-pixel ratio.
inline QImage Render(QWidget* w, qreal dpr = 1.0)
{
    QImage img(QSize(int(w->width() * dpr), int(w->height() * dpr)), QImage::Format_ARGB32);
    img.setDevicePixelRatio(dpr);
    img.fill(w->parentWidget() ? w->parentWidget()->palette().color(QPalette::Window) : QColor(224, 222, 216));
    w->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    return img;
}
// Writes the picture into <build>/controls_gallery/<name>.png; returns the path.
QString SavePng(const QImage& img, const QString& name);
QColor PixelAt(QWidget* w, int x, int y);

} // namespace ct
