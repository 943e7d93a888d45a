/*
 * Draws list rows by hand: the column function splits the item text, and paint puts each piece at
 * its own x on one shared baseline. Selection decides the background and the text colour of
 * columns without their own.
 */
#include "options/TOptionRowDelegate.h"

#include <QPainter>

namespace {

// QColor takes red first, whereas the value $5F549A has blue first.
const QColor OptionRowChosen(0x9A, 0x54, 0x5F); // $5F549A

} // namespace

TOptionRowDelegate::TOptionRowDelegate(int rowHeight, int baselineAboveBottom, TColumns columns, QObject* parent)
    : QStyledItemDelegate(parent), FRowHeight(rowHeight), FBaselineAbove(baselineAboveBottom),
      FColumns(std::move(columns))
{}

QSize TOptionRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QSize own = QStyledItemDelegate::sizeHint(option, index);
    return FRowHeight > 0 ? QSize(own.width(), FRowHeight) : own;
}

void TOptionRowDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QRect r = option.rect;
    const bool chosen = option.state & QStyle::State_Selected;
    p->save();
    p->fillRect(r, chosen ? OptionRowChosen : option.palette.color(QPalette::Base));
    p->setPen(Qt::black);
    p->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    p->setFont(option.font);
    // QRect::bottom() is the last pixel inside, hence the + 1: a row of 20 at y 0 has bottom 19,
    // so 4 above gives 16.
    const int baseline = r.bottom() + 1 - FBaselineAbove;
    for (const TColumn& c : FColumns(index.data().toString())) {
        p->setPen(c.Colour.isValid() ? c.Colour : chosen ? QColor(Qt::white) : QColor(Qt::black));
        p->drawText(r.left() + c.X, baseline, c.Text);
    }
    p->restore();
}
