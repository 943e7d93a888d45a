#pragma once
// Level meters and faders of the track list and the mixer, painted straight
// onto a canvas.  Levels and values are MIDI values 0..127.  The meters are
// incremental: `prev` is the caller's last level of that meter, read and
// replaced here, and only the segments that change are painted.

#include <QColor>
#include <QPainter>

void DrawMeterFrame(QPainter& p, int x, int y, int height, int width);
void HorzMeterRaise(QPainter& p, int x, int y, bool Active, int level, int& prev);
void HorzMeterFall(QPainter& p, int x, int y, int level, int& prev);
void VertMeterClear(QPainter& p, int x, int y);
void VertMeterRaise(QPainter& p, int x, int y, bool Active, int level, int& prev);
void VertMeterFall(QPainter& p, int x, int y, int level, int& prev);
void DrawFader(QPainter& p, int x, int y, const QColor& BackColor, bool Vertical, bool ShowLED, int Value,
               int height, int width);
// Left edge of the horizontal fader's knob / top of the vertical one's.
int HorzFaderKnobX(bool ShowLED, int Value, int width);
int VertFaderKnobY(bool ShowLED, int Value, int height);
