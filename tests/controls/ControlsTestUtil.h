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

#include <cstdio>
#include <string>
#include <vector>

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
// The black horizontal lines (at least minLength long) that a drawing log
// of the recording surface holds, as "DrawLine x1,y,x2,y,0".
struct TLogLine { int X1, Y, X2; };
inline std::vector<TLogLine> BlackHorizontalLines(const std::vector<std::string>& log, int minLength)
{
    std::vector<TLogLine> lines;
    for (const std::string& s : log) {
        int x1, y1, x2, y2, colour;
        if (std::sscanf(s.c_str(), "DrawLine %d,%d,%d,%d,%d", &x1, &y1, &x2, &y2, &colour) == 5 && colour == 0 &&
            y1 == y2 && x2 - x1 >= minLength)
            lines.push_back({x1, y1, x2});
    }
    return lines;
}

// Pixels of a logged line that are not dark in the picture (the line's end
// point is not drawn); offset is where the widget lies in the picture.
inline int GapsInLine(const QImage& img, const TLogLine& l, QPoint offset = {})
{
    int gaps = 0;
    for (int x = l.X1; x < l.X2 && x + offset.x() < img.width(); ++x)
        gaps += qGray(img.pixel(x + offset.x(), l.Y + offset.y())) < 160 ? 0 : 1;
    return gaps;
}

inline int DarkPixelsIn(const QImage& img, const QRect& r)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += qGray(img.pixel(x, y)) < 160 ? 1 : 0;
    return n;
}

// Writes the picture into <build>/controls_gallery/<name>.png; returns the path.
QString SavePng(const QImage& img, const QString& name);
QColor PixelAt(QWidget* w, int x, int y);

} // namespace ct
