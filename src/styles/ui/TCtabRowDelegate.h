#pragma once
// Draws a row of the style section list: the entry's texts at the column
// offsets, the chosen row white on black, a line under each row.

#include <QStyledItemDelegate>

// The row's texts, one per column, are the item's QStringList at this role.
constexpr int CtabRowTextsRole = Qt::UserRole + 1;
constexpr int CtabRowHeight = 13;

class TCtabRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
