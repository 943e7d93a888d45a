/*
 * Paints level meters step by step and faders as a whole. Steps turns a level into a step number,
 * 0 to 10 for horizontal and 0 to 17 for vertical meters; the Raise functions light the steps
 * between the old and the new level, and the Fall functions blank them. The caller picks the one
 * that fits the direction and keeps prev between calls. DrawFader builds the fader in a pixmap and
 * takes the knob's place from HorzFaderKnobX or VertFaderKnobY.
 */
#include "controls/QOR_Meters.h"

#include "controls/C2_Canvas.h"
#include "controls/qor_scl.h"

#include <QPixmap>
#include <cmath>

namespace {

const QColor kRed(255, 0, 0), kYellow(255, 255, 0), kAqua(0, 255, 255);

int Steps(int level, int steps)
{
    // Rounded to the nearest step: of 10 steps, level 64 gives 5 and 100 gives 8.
    return int(std::nearbyint(double(level) * steps / 127.0));
}

void PlaceFill(QPainter& p, int x, int y, int i)
{
    C2::Fill(p, C2::BtnShadow, x, y - 3 * i + 51, x + 8, y - 3 * i + 53);
}

} // namespace

void DrawMeterFrame(QPainter& p, int x, int y, int height, int width)
{
    C2::Rectangle(p, Qt::black, Qt::black, x, y, x + width, y + height);
    C2::Polyline(p, C2::BtnShadow, {{x, y + height + 2}, {x, y}, {x + width, y}});
    C2::Polyline(p, C2::BtnHighlight,
                 {{x + 1, y + height - 1}, {x + width - 1, y + height - 1}, {x + width - 1, y}});
}

void HorzMeterRaise(QPainter& p, int x, int y, bool Active, int level, int& prev)
{
    const int target = Steps(level, 10), old = Steps(prev, 10);
    // From 64 to 100 this paints steps 5 to 8, the first two in aqua and the others in yellow; red
    // starts at 9. The old step is painted again, since a fall blanks the step it ends on.
    for (int i = old; old < target && i <= target; ++i) {
        const QColor c = !Active ? C2::Silver : i > 8 ? kRed : i > 6 ? kYellow : kAqua;
        C2::Line(p, c, x + 2 * i + 3, y + 3, x + 2 * i + 3, y + 16);
    }
    // Stored even when nothing was painted. A lower level passed here would leave the upper steps
    // lit, so it belongs to HorzMeterFall.
    prev = level;
}

void HorzMeterFall(QPainter& p, int x, int y, int level, int& prev)
{
    const int target = Steps(level, 10), old = Steps(prev, 10);
    // The target step is blanked as well: from 100 to 64, steps 5 to 8 go and 0 to 4 stay.
    for (int i = target; target < old && i <= old; ++i)
        C2::Line(p, Qt::black, x + 2 * i + 3, y + 3, x + 2 * i + 3, y + 16);
    prev = level;
}

void VertMeterClear(QPainter& p, int x, int y)
{
    // Blanks all 18 steps but does not touch prev, which the caller has to reset for the next
    // raise to start from the bottom.
    for (int i = 0; i <= 17; ++i)
        PlaceFill(p, x, y, i);
}

void VertMeterRaise(QPainter& p, int x, int y, bool Active, int level, int& prev)
{
    const int target = Steps(level, 17), old = Steps(prev, 17);
    for (int i = old; old < target && i <= target; ++i) {
        const QColor c = !Active ? C2::Silver : i > 15 ? kRed : i > 13 ? kYellow : kAqua;
        C2::Line(p, c, x, y - 3 * i + 51, x + 8, y - 3 * i + 51);
    }
    prev = level;
}

void VertMeterFall(QPainter& p, int x, int y, int level, int& prev)
{
    const int target = Steps(level, 17), old = Steps(prev, 17);
    for (int i = target; target < old && i <= old; ++i)
        PlaceFill(p, x, y, i);
    prev = level;
}

int HorzFaderKnobX(bool ShowLED, int Value, int width)
{
    const int L = ShowLED ? 25 : 0;
    const int t = ShowLED ? width - 37 : width - 17;
    // The travel t leaves room for the knob, drawn 11 wide. Width 100 and value 64 give 42 without
    // the LED field and 57 with it.
    return L + 1 + int(std::trunc(Value * (double(t) / 127.0)));
}

int VertFaderKnobY(bool ShowLED, int Value, int height)
{
    const int base = ShowLED ? height - 15 : height - 12;
    const int t = height - 12 - (ShowLED ? 20 : 0);
    // Value 0 is at the bottom. Height 100 and value 64 give 45, or 52 with ShowLED.
    return base - int(std::trunc(Value * (double(t) / 127.0))) + 1;
}

void DrawFader(QPainter& target, int x, int y, const QColor& BackColor, bool Vertical, bool ShowLED, int Value,
               int height, int width)
{
    if (width <= 0 || height <= 0)
        return;
    // The pixmap is made in device pixels, so the fader stays sharp on scaled displays: width 100
    // at a ratio of 1.5 takes 150 pixels.
    const qreal dpr = target.device() ? target.device()->devicePixelRatioF() : 1.0;
    QPixmap pm(QSize(int(std::ceil(width * dpr)), int(std::ceil(height * dpr))));
    pm.setDevicePixelRatio(dpr);
    pm.fill(BackColor);
    QPainter p(&pm);
    C2::PreparePainter(p);
    const QColor S = C2::BtnShadow, Hl = C2::BtnHighlight;
    if (!Vertical) {
        C2::Fill(p, BackColor, 25, 0, width, height);
        int L = 0;
        if (ShowLED) {
            C2::Rectangle(p, Qt::black, Qt::black, 0, 0, 24, height);
            C2::Polyline(p, S, {{0, height}, {0, 0}, {25, 0}});
            DrawLEDNumber(p, 1, 5, kAqua, Qt::black, 3, nb_zero, Value);
            L = 25;
        }
        const int t = ShowLED ? width - 37 : width - 17;
        C2::Line(p, Qt::black, L + 4, 9, width - 4, 9);
        C2::Polyline(p, S, {{L, height}, {L, 0}, {width, 0}});
        // t / 8 rounds towards zero, so a t of -5 gives 0 and one tick would still be drawn
        // without the test of t.
        for (int i = 0; t >= 0 && i <= t / 8; ++i)
            C2::Line(p, S, 8 * i + L + 7, 16, 8 * i + L + 7, 18);
        C2::Line(p, S, L + 4, 8, width - 4, 8);
        C2::Polyline(p, Hl, {{width - 1, 1}, {width - 1, height - 1}, {0, height - 1}});
        for (int i = 0; t >= 0 && i <= t / 8; ++i)
            C2::Line(p, Hl, 8 * i + L + 8, 16, 8 * i + L + 8, 18);
        C2::Line(p, Hl, L + 4, 10, width - 4, 10);
        const int kx = HorzFaderKnobX(ShowLED, Value, width);
        C2::Rectangle(p, Qt::black, Qt::black, kx, 1, kx + 11, height - 1);
        C2::Line(p, kRed, kx + 5, 2, kx + 5, height - 2);
        C2::Line(p, Hl, kx + 3, 3, kx + 3, height - 3);
        C2::Line(p, Hl, kx + 7, 3, kx + 7, height - 3);
        C2::Line(p, Hl, kx + 1, 4, kx + 1, height - 4);
        C2::Line(p, Hl, kx + 9, 4, kx + 9, height - 4);
    } else {
        C2::Rectangle(p, S, BackColor, 0, 0, width, height);
        C2::Polyline(p, Hl, {{width - 2, 1}, {width - 2, height - 1}, {0, height - 1}});
        const int t = height - 12 - (ShowLED ? 20 : 0);
        C2::Polyline(p, Hl, {{9, height - t - 10}, {9, height - 5}, {7, height - 5}});
        C2::Line(p, Qt::black, 8, height - t - 10, 8, height - 6);
        C2::Line(p, S, 7, height - t - 10, 7, height - 5);
        const int ky = VertFaderKnobY(ShowLED, Value, height);
        C2::Rectangle(p, Qt::black, Qt::black, 1, ky, width - 2, ky + 11);
        C2::Line(p, kRed, 2, ky + 5, width - 3, ky + 5);
        C2::Line(p, C2::WindowColor, 2, ky + 3, width - 3, ky + 3);
        C2::Line(p, C2::WindowColor, 2, ky + 7, width - 3, ky + 7);
        C2::Line(p, Hl, 3, ky + 1, width - 4, ky + 1);
        C2::Line(p, Hl, 3, ky + 9, width - 4, ky + 9);
    }
    // The painter has to let go of the pixmap before it is drawn.
    p.end();
    target.drawPixmap(x, y, pm);
}
