/*
 * Places the event list's columns by measuring text, paints a row from its record, and holds a row
 * count as a Qt list model. Measuring yields x offsets that the delegate keeps and hands to the
 * row painter. When the view paints a row, the delegate asks its source callback for the texts and
 * position of that row number, so the model carries nothing but the count. A changed language or
 * font needs a fresh measurement passed to the delegate.
 */
#include "sequencer/TEventRowModel.h"

#include <QPainter>

#include <algorithm>

namespace {

// The lowest byte is red, then green, then blue, and the top byte is ignored: 0x00336699 gives red
// 0x99, green 0x66, blue 0x33.
QColor FromColourWord(uint32_t word)
{
    return QColor(int(word & 0xFF), int((word >> 8) & 0xFF), int((word >> 16) & 0xFF));
}

constexpr int BaselineAboveBottom = 2;
constexpr int MetaDataShift = 4;
constexpr int TrackMinimum = 1;
constexpr int TrackMaximum = 64;
// Space between a column's longest text and the next column.
constexpr int ColumnGap = 6;

int Widest(const QFontMetrics& m, const std::vector<std::string>& texts)
{
    int widest = 0;
    for (const std::string& text : texts)
        widest = std::max(widest, m.horizontalAdvance(QString::fromStdString(text)));
    return widest;
}

void RightAligned(QPainter& p, int right, int baseline, const QString& text)
{
    p.drawText(right - p.fontMetrics().horizontalAdvance(text), baseline, text);
}

} // namespace

// Bar, Beat, Tick and Track are right edges, as their numbers are drawn right-aligned; Type and
// the three values are left edges. The samples set the least positions and the real texts can only
// push them to the right.
TEventColumns TEventColumns::Measure(const QFontMetrics& m, const TEventTexts& texts)
{
    auto w = [&](const char* sample) { return m.horizontalAdvance(QString::fromLatin1(sample)); };
    TEventColumns c;
    c.Bar = w("000:");
    c.Beat = w("000:10:");
    c.Tick = w("000:10: 000");
    c.Type = w("000:10: 000-");
    c.Track = w("000:10: 000-Symbol  ") + 4;
    c.Value1 = w("000:10: 000-Symbol 00") + 3;
    c.Value2 = w("000:10: 000-Symbol 00 Key100") + 3;
    c.Value3 = w("000:10: 000-Symbol 00 Key100Vel100/100-") + 7;
    const TEventColumnTexts widest = WidestColumnTexts(texts);
    const int trackDigits = w("64");
    // The order of these four steps matters, because each position builds on the one before. With
    // Track at 120, Value1 starts at 126 or later, and Value2 and Value3 move along with it.
    c.Track = std::max(c.Track, c.Type + Widest(m, widest.TypesBesideTrack) + ColumnGap + trackDigits);
    c.Value1 = std::max({c.Value1, c.Track + ColumnGap, c.Type + Widest(m, widest.Types) + ColumnGap});
    c.Value2 = std::max(c.Value2, c.Value1 + Widest(m, widest.FirstValues) + ColumnGap);
    c.Value3 = std::max(c.Value3, c.Value2 + Widest(m, widest.SecondValues) + ColumnGap);
    return c;
}

void PaintEventRow(QPainter& p, const QRect& r, const TRowTexts& t, bool selected, int32_t bar, int32_t beat,
                   int32_t tick, const TEventColumns& c)
{
    const QColor brush = selected ? Qt::black : FromColourWord(t.Brush);
    const QColor font = selected ? Qt::white : FromColourWord(t.Font);
    p.fillRect(r, brush);
    p.setPen(font);
    const int x = r.left();
    // QRect::bottom() is the last pixel row inside the rectangle, hence the + 1. A row 13 high at
    // y 0 has its bottom at 12 and its baseline at 11.
    const int baseline = r.bottom() + 1 - BaselineAboveBottom;
    RightAligned(p, x + c.Bar, baseline, QString::number(bar) + QLatin1Char(':'));
    RightAligned(p, x + c.Beat, baseline, QString::number(beat) + QLatin1Char(':'));
    // Pads to three digits, so tick 7 shows as 007; a longer number is written in full.
    RightAligned(p, x + c.Tick, baseline, QStringLiteral("%1").arg(tick, 3, 10, QLatin1Char('0')));
    p.drawText(x + c.Type, baseline, QString::fromStdString(t.Type));
    // A track number outside 1 to 64 leaves the column blank.
    if (t.Track >= TrackMinimum && t.Track <= TrackMaximum)
        RightAligned(p, x + c.Track, baseline, QString::number(t.Track));
    p.drawText(x + c.Value1, baseline, QString::fromStdString(t.Value1));
    p.drawText(x + c.Value2 + (t.MetaData ? MetaDataShift : 0), baseline, QString::fromStdString(t.Value2));
    p.drawText(x + c.Value3, baseline, QString::fromStdString(t.Value3));
    p.setPen(Qt::black);
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
}

void TEventRowModel::SetCount(int count)
{
    // Rows hold no data of their own: a changed count adds or takes rows
    // at the end, and every row is told to draw again, which spares the
    // view the new layout of a reset.
    if (count > FCount) {
        // Qt wants the count changed between the begin and end calls, with inclusive row numbers.
        // Going from 3 to 5 rows announces rows 3 to 4.
        beginInsertRows({}, FCount, count - 1);
        FCount = count;
        endInsertRows();
    } else if (count < FCount) {
        beginRemoveRows({}, count, FCount - 1);
        FCount = count;
        endRemoveRows();
    }
    if (FCount > 0)
        emit dataChanged(index(0), index(FCount - 1));
}

TEventRowDelegate::TEventRowDelegate(QObject* parent, TRowSource source, TEventColumns columns)
    : QStyledItemDelegate(parent), FSource(std::move(source)), FColumns(columns)
{}

void TEventRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    TRowTexts texts;
    int32_t bar = 0, beat = 0, tick = 0;
    // When the source has no record for the row, nothing is painted, not even the background.
    if (!FSource(index.row(), texts, bar, beat, tick))
        return;
    painter->save();
    // The font must be set before the row is painted, since right alignment measures with the
    // painter's own font. Save and restore keep font and pen from leaking into the next row, which
    // shares the painter.
    painter->setFont(option.font);
    PaintEventRow(*painter, option.rect, texts, option.state & QStyle::State_Selected, bar, beat, tick, FColumns);
    painter->restore();
}

QSize TEventRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return {FColumns.Value3 + 80, EventRowHeight};
}
