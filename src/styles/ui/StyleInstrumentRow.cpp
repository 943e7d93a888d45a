#include "styles/ui/StyleInstrumentRow.h"

#include "styles/TStyleInstr.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

constexpr TStyleInstrumentColumns Layouts[] = {
    {20, 105, 135, 154, 280, 300},
    {20, 95, 115, 134, 250, 270},
    {20, 70, 90, 100, 3, 270},
};
constexpr int TextTop = 2;
constexpr int NameWidth = 100, DeviceWidth = 80, SoundWidth = 120;
constexpr int RightAlignedWidth = 40;
constexpr int MarkTop = 4, MarkSize = 10;
const QColor SelectedFill(0x80, 0x80, 0x80);
const QColor NoPatternsText(0x80, 0x80, 0x80);
const QColor OnFill(0x00, 0xFF, 0x00);

} // namespace

const TStyleInstrumentColumns &StyleInstrumentColumns(int layout)
{
    return Layouts[layout >= silDialog && layout <= silStyleMaker ? layout : silDialog];
}

QString ShortenTextToWidth(const QString &text, int width, const QFontMetrics &metrics)
{
    QString s = text;
    bool cut = false;
    while (s.size() > 1 && metrics.horizontalAdvance(s) > width) {
        s.chop(1);
        cut = true;
    }
    return cut ? s + QLatin1Char('.') : s;
}

void DrawStyleInstrumentRow(QPainter &painter, const TStyleInstr &instrument, int layout, const QRect &row,
                            bool selected, const QColor &window)
{
    const TStyleInstrumentColumns &c = StyleInstrumentColumns(layout);
    painter.save();
    painter.fillRect(row, selected ? SelectedFill : window);
    if (selected)
        painter.setPen(Qt::white);
    else
        painter.setPen(instrument.Patterns.Empty() ? NoPatternsText : QColor(Qt::black));
    const QFontMetrics metrics = painter.fontMetrics();
    const int top = row.top() + TextTop, height = row.height() - TextTop;
    auto right = [&](int column, const QString &text) {
        painter.drawText(QRect(row.left() + column - RightAlignedWidth, top, RightAlignedWidth, height),
                         Qt::AlignRight | Qt::AlignTop, text);
    };
    auto left = [&](int column, const QString &text, int width) {
        painter.drawText(QRect(row.left() + column, top, width + metrics.horizontalAdvance(QLatin1Char('.')), height),
                         Qt::AlignLeft | Qt::AlignTop, ShortenTextToWidth(text, width, metrics));
    };
    right(c.Volume, QString::number(instrument.Volume));
    right(c.Channel, QString::number(instrument.Channel + 1));
    left(c.Name, QString::fromStdString(instrument.Name), NameWidth);
    if (layout != silStyleMaker)
        left(c.Device, QString::fromStdString(instrument.InstrDef.DeviceName), DeviceWidth);
    const std::string &sound =
        instrument.Channel == DrumChannel ? instrument.InstrDef.FamilyName : instrument.InstrDef.InstrName;
    left(c.Sound, QString::fromStdString(sound), SoundWidth);
    if (!selected) {
        painter.setPen(Qt::black);
        painter.drawLine(row.bottomLeft(), row.bottomRight());
    }
    painter.setPen(NoPatternsText);
    painter.setBrush(instrument.Active ? OnFill : QColor(Qt::white));
    painter.drawEllipse(QRect(row.left() + c.OnMark, row.top() + MarkTop, MarkSize, MarkSize));
    painter.restore();
}

TStyleInstrumentRowDelegate::TStyleInstrumentRowDelegate(QObject *parent, int layout, TInstrumentOfRow instrumentOfRow)
    : QStyledItemDelegate(parent), FLayout(layout), FInstrumentOfRow(std::move(instrumentOfRow))
{}

void TStyleInstrumentRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                        const QModelIndex &index) const
{
    const TStyleInstr *instrument = FInstrumentOfRow ? FInstrumentOfRow(index.row()) : nullptr;
    if (!instrument)
        return;
    painter->setFont(option.font);
    DrawStyleInstrumentRow(*painter, *instrument, FLayout, option.rect, option.state & QStyle::State_Selected,
                           option.palette.color(QPalette::Base));
}

QSize TStyleInstrumentRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return {option.rect.width(), StyleInstrumentRowHeight};
}
