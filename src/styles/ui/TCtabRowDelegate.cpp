/*
 * Paints a list row by hand from the string list stored on its item, placing each text by the
 * shared column table, and reports a fixed row height. The base class's painting is not called, so
 * the background, the selection and the separating line are all drawn here.
 */
#include "styles/ui/TCtabRowDelegate.h"

#include "styles/CtabListText.h"

#include <QPainter>

namespace {

constexpr int RightAlignedWidth = 60;
const QColor RowLineColour(0xA0, 0x9D, 0x94);

} // namespace

void TCtabRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QRect r = option.rect;
    const bool chosen = option.state & QStyle::State_Selected;
    painter->save();
    painter->fillRect(r, chosen ? QColor(Qt::black) : option.palette.color(QPalette::Base));
    painter->setPen(chosen ? QColor(Qt::white) : option.palette.color(QPalette::Text));
    painter->setFont(option.font);
    const QStringList texts = index.data(CtabRowTextsRole).toStringList();
    // The second bound lets a row with fewer texts than columns leave the rest blank.
    for (int c = 0; c < CtabColumnCount && c < texts.size(); ++c) {
        const TCtabColumn &col = CtabColumns[c];
        // For a right-aligned column X is the right edge: with X = 100 the text ends at 100 and
        // has the 60 pixels from 40 on. Otherwise X is the left edge.
        if (col.RightAligned)
            painter->drawText(QRect(r.left() + col.X - RightAlignedWidth, r.top(), RightAlignedWidth, r.height() - 1),
                              Qt::AlignRight | Qt::AlignVCenter, texts[c]);
        else
            painter->drawText(QRect(r.left() + col.X, r.top(), r.width() - col.X, r.height() - 1),
                              Qt::AlignLeft | Qt::AlignVCenter, texts[c]);
    }
    painter->setPen(RowLineColour);
    painter->drawLine(r.bottomLeft(), r.bottomRight());
    painter->restore();
}

QSize TCtabRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return {option.rect.width(), CtabRowHeight};
}
