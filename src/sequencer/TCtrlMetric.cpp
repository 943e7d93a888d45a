/*
 * Paints a lane's value scale on the parent's background colour, or on a fixed colour without a
 * parent. The setters store their value and ask for a repaint; Paint builds the scale afresh from
 * the kind, the widget's height and the tempo top.
 */
#include "sequencer/TCtrlMetric.h"

#include "sequencer/TCtrlScale.h"

#include <QPainter>

namespace {
// The editors' background where the scale has no parent to take it from.
const QColor EditorBackground(0xE0, 0xDE, 0xD8);
} // namespace

TCtrlMetric::TCtrlMetric(QWidget *owner) : QWidget(owner) { setObjectName(QStringLiteral("CtrlMetric")); }

void TCtrlMetric::SetScaleKind(uint8_t kind)
{
    ScaleKind = kind;
    update();
}

void TCtrlMetric::SetTempoTop(int32_t top)
{
    // An unchanged top is dropped here, so repeated calls cost no repaint.
    if (top == TempoTop)
        return;
    TempoTop = top;
    update();
}

void TCtrlMetric::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    Paint(painter);
}

void TCtrlMetric::Paint(QPainter &painter)
{
    const QWidget *parent = parentWidget();
    painter.fillRect(rect(), parent ? parent->palette().color(parent->backgroundRole()) : EditorBackground);
    PaintCtrlScale(painter, TCtrlScale::Of(ScaleKind, height(), TempoTop), TCtrlScale::MetricLineLeft,
                   TCtrlScale::MetricLineRight, true);
}
