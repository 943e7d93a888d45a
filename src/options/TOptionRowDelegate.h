#pragma once
// The rows of the option pages' owner-drawn lists: a chosen row on $5F549A
// with white text, every row with a black line along its bottom and its
// texts at their own x, their baseline a fixed number of pixels above the
// row's bottom.

#include <QColor>
#include <QStyledItemDelegate>

#include <functional>
#include <vector>

class TOptionRowDelegate : public QStyledItemDelegate {
public:
    struct TColumn {
        int X = 0;
        QString Text;
        // Invalid: black, white on a chosen row.
        QColor Colour;
    };
    // The texts of a row from its item text.
    using TColumns = std::function<std::vector<TColumn>(const QString& rowText)>;

    // A height of 0 keeps the list's own row height.
    TOptionRowDelegate(int rowHeight, int baselineAboveBottom, TColumns columns, QObject* parent);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int FRowHeight;
    int FBaselineAbove;
    TColumns FColumns;
};
