/*
 * Paints a progress gauge whose percentage text is drawn twice, black where the bar is still empty
 * and white where it is filled, so the number stays readable when the fill edge runs through it.
 */
#include "songfiles/ui/TPercentGauge.h"

#include <QPainter>
#include <algorithm>

namespace {
const QColor GaugeBack{255, 255, 255};
const QColor GaugeFill{46, 104, 170};
const QColor GaugeFrame{148, 157, 160};
} // namespace

TPercentGauge::TPercentGauge(QWidget* parent) : QWidget(parent) {}

void TPercentGauge::SetPercent(int percent)
{
    percent = std::clamp(percent, 0, 100);
    if (percent == FPercent)
        return;
    FPercent = percent;
    update();
}

void TPercentGauge::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect inner = rect().adjusted(1, 1, -1, -1);
    p.fillRect(inner, GaugeBack);
    QRect filled = inner;
    // Integer division rounds down: 198 pixels at 33 percent give 6534 / 100 = 65 filled pixels.
    filled.setWidth(inner.width() * FPercent / 100);
    p.fillRect(filled, GaugeFill);
    p.setPen(GaugeFrame);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    const QString text = QString::number(FPercent) + QLatin1Char('%');
    p.setPen(Qt::black);
    p.setClipRect(inner.adjusted(filled.width(), 0, 0, 0));
    p.drawText(inner, Qt::AlignCenter, text);
    p.setPen(Qt::white);
    p.setClipRect(filled);
    p.drawText(inner, Qt::AlignCenter, text);
}
