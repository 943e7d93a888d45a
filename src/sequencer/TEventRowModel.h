#pragma once
// The event list's rows as a Qt model (one empty item per row) and the
// painter that draws a row from its record when the view shows it.

#include "sequencer/EventRowTexts.h"

#include <QAbstractListModel>
#include <QFontMetrics>
#include <QStyledItemDelegate>

#include <functional>

class TTaktArtListe;

// Column x positions, measured from sample strings with the list's font and
// widened where the texts of the language in force would reach the next
// column.
struct TEventColumns {
    int Bar = 0;
    int Beat = 0;
    int Tick = 0;
    int Type = 0;
    int Track = 0;
    int Value1 = 0;
    int Value2 = 0;
    int Value3 = 0;
    static TEventColumns Measure(const QFontMetrics& metrics, const TEventTexts& texts);
};

// Draws one row: background, position, texts and the line under it.
void PaintEventRow(QPainter& painter, const QRect& rect, const TRowTexts& texts, bool selected, int32_t bar,
                   int32_t beat, int32_t tick, const TEventColumns& columns);

class TEventRowModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    void SetCount(int count);
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : FCount; }
    // Asked once per row by every layout of the view: answered without the
    // base's round of virtual calls.
    QModelIndex index(int row, int column = 0, const QModelIndex& parent = {}) const override
    {
        return row >= 0 && row < FCount && column == 0 && !parent.isValid() ? createIndex(row, 0) : QModelIndex();
    }
    QVariant data(const QModelIndex&, int) const override { return {}; }

private:
    int FCount = 0;
};

class TEventRowDelegate : public QStyledItemDelegate {
public:
    // Texts of a row and its position split into bar, beat and tick.
    using TRowSource = std::function<bool(int row, TRowTexts& texts, int32_t& bar, int32_t& beat, int32_t& tick)>;
    TEventRowDelegate(QObject* parent, TRowSource source, TEventColumns columns);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void SetColumns(const TEventColumns& columns) { FColumns = columns; }

private:
    TRowSource FSource;
    TEventColumns FColumns;
};

// The rows' fixed height.
constexpr int EventRowHeight = 13;
