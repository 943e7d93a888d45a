/*
 * Draws one instrument as a list row and serves as the item delegate for such lists. The delegate
 * looks up the instrument for a row and hands it on with the option's font, rectangle and colours.
 * The drawing scales the column set of its layout to the painter's font and shortens each text to
 * its room. Texts and columns must be measured with the same font, so the font is set before
 * anything is drawn.
 */
#include "styles/ui/StyleInstrumentRow.h"

#include "styles/TStyleInstr.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// The values stand in the member order of TStyleInstrumentColumns and the rows in the order of
// TStyleInstrumentLayout; a change to either must be made here too.
constexpr TStyleInstrumentColumns Layouts[] = {
    {20, 105, 135, 154, 280, 300, 100, 80, 120},
    {20, 95, 115, 134, 250, 270, 100, 80, 120},
    {20, 70, 90, 100, 3, 270, 100, 80, 120},
};
constexpr double LayoutCharWidth = 5.0;
constexpr int TextTop = 2;
constexpr int RightAlignedWidth = 40;
constexpr int ColumnGap = 4;
constexpr int MarkTop = 4, MarkSize = 10;
const QColor SelectedFill(0x80, 0x80, 0x80);
const QColor NoPatternsText(0x80, 0x80, 0x80);
const QColor OnFill(0x00, 0xFF, 0x00);

} // namespace

TStyleInstrumentColumns StyleInstrumentColumns(int layout, const QFontMetrics &metrics)
{
    // A copy, since the scaling below changes it in place. A layout number outside the enum takes
    // the dialog's columns.
    TStyleInstrumentColumns c = Layouts[layout >= silDialog && layout <= silStyleMaker ? layout : silDialog];
    // Columns widen but never shrink: an average character of 7 pixels gives 7 / 5 = 1.4 and moves
    // the dialog's volume column from 105 to 147, while one of 4 pixels leaves it at 105.
    const double scale = std::max(1.0, metrics.averageCharWidth() / LayoutCharWidth);
    for (int *v :
         {&c.Name, &c.Volume, &c.Channel, &c.Sound, &c.OnMark, &c.Device, &c.NameWidth, &c.DeviceWidth, &c.SoundWidth})
        *v = int(std::lround(*v * scale));
    return c;
}

QString ShortenTextToWidth(const QString &text, int width, const QFontMetrics &metrics)
{
    QString s = text;
    bool cut = false;
    // The dot is not counted in the width, so callers keep room for it. One character stays even
    // when the width is 0 or negative, so "Piano" then becomes "P.".
    while (s.size() > 1 && metrics.horizontalAdvance(s) > width) {
        s.chop(1);
        cut = true;
    }
    return cut ? s + QLatin1Char('.') : s;
}

void DrawStyleInstrumentRow(QPainter &painter, const TStyleInstr &instrument, int layout, const QRect &row,
                            bool selected, const QColor &window)
{
    painter.save();
    const TStyleInstrumentColumns c = StyleInstrumentColumns(layout, painter.fontMetrics());
    painter.fillRect(row, selected ? SelectedFill : window);
    if (selected)
        painter.setPen(Qt::white);
    else
        painter.setPen(instrument.Patterns.Empty() ? NoPatternsText : QColor(Qt::black));
    const QFontMetrics metrics = painter.fontMetrics();
    const int top = row.top() + TextTop, height = row.height() - TextTop;
    // The column is the right edge of the text here, whereas for the left-aligned texts it is the
    // left edge.
    auto right = [&](int column, const QString &text) {
        painter.drawText(QRect(row.left() + column - RightAlignedWidth, top, RightAlignedWidth, height),
                         Qt::AlignRight | Qt::AlignTop, text);
    };
    auto left = [&](int column, const QString &text, int width) {
        painter.drawText(QRect(row.left() + column, top, width + metrics.horizontalAdvance(QLatin1Char('.')), height),
                         Qt::AlignLeft | Qt::AlignTop, ShortenTextToWidth(text, width, metrics));
    };
    const QString volume = QString::number(instrument.Volume);
    right(c.Volume, volume);
    right(c.Channel, QString::number(instrument.Channel + 1));
    // The name stops before the volume, which stands right of it in every
    // layout: the columns were laid out for a smaller font than ours.
    const int nameRoom =
        c.Volume - metrics.horizontalAdvance(volume) - ColumnGap - c.Name - metrics.horizontalAdvance(QLatin1Char('.'));
    // The default names are padded to six characters; the blanks would
    // only take the room of letters.
    QString name = QString::fromStdString(instrument.Name);
    while (name.endsWith(QLatin1Char(' ')))
        name.chop(1);
    // With the dialog's unscaled columns, a volume 18 pixels wide and a dot of 3, the name has 105
    // - 18 - 4 - 20 - 3 = 60 pixels, less than its NameWidth of 100.
    left(c.Name, name, std::min(c.NameWidth, nameRoom));
    if (layout != silStyleMaker)
        left(c.Device, QString::fromStdString(instrument.InstrDef.DeviceName), c.DeviceWidth);
    const std::string &sound =
        instrument.Channel == DrumChannel ? instrument.InstrDef.FamilyName : instrument.InstrDef.InstrName;
    // The sound is the last text of the row; a narrow list (the style maker's)
    // ends before its column does, and a name cut by the edge misreads.
    const int soundRoom = row.width() - c.Sound - ColumnGap - metrics.horizontalAdvance(QLatin1Char('.'));
    left(c.Sound, QString::fromStdString(sound), std::min(c.SoundWidth, soundRoom));
    // A selected row has no line beneath it. The pen is still white there, so the circle below
    // sets its own.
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
    // A row without an instrument stays unpainted, its background included.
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
