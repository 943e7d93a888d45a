/*
 * Passes each qualifying drag point on to OnDrag and keeps no drag state, so whoever sets OnDrag
 * has to move the bar.
 */
#include "shell/TTapeSplitter.h"

#include <QMouseEvent>
#include <QPainter>

TTapeSplitter::TTapeSplitter(Qt::Orientation orientation, QWidget* parent) : QWidget(parent)
{
    // A horizontal bar is dragged up and down, hence the SplitV cursor.
    setCursor(orientation == Qt::Horizontal ? Qt::SplitVCursor : Qt::SplitHCursor);
    setMouseTracking(false);
}

void TTapeSplitter::mouseMoveEvent(QMouseEvent* e)
{
    if (e->buttons() == Qt::LeftButton && e->modifiers() == Qt::NoModifier && OnDrag)
        OnDrag(e->position().toPoint());
}

void TTapeSplitter::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(160, 157, 148));
}
