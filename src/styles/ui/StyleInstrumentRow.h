#pragma once
// One row of a style instrument list, as the style instrument dialog and
// the style maker draw it: volume, channel, name, device and sound at the
// columns of the list's layout, and the "on" circle.  An instrument
// without patterns is written grey.

#include <QStyledItemDelegate>

#include <functional>

class QFontMetrics;
class QPainter;
class TStyleInstr;

// The three column sets: the style instrument dialog, a narrower list,
// the style maker.
enum TStyleInstrumentLayout : int { silDialog = 0, silNarrow = 1, silStyleMaker = 2 };

struct TStyleInstrumentColumns {
    int Name, Volume, Channel, Sound, OnMark, Device;
    int NameWidth, DeviceWidth, SoundWidth;
};
// The columns of a layout for the font: laid out for a font whose average
// character is 5 pixels wide, they widen in step with a wider one.
TStyleInstrumentColumns StyleInstrumentColumns(int layout, const QFontMetrics &metrics);
constexpr int StyleInstrumentRowHeight = 20;

// Characters leave the end while the text is wider than the width and
// longer than one character; a "." marks that something went.
QString ShortenTextToWidth(const QString &text, int width, const QFontMetrics &metrics);

void DrawStyleInstrumentRow(QPainter &painter, const TStyleInstr &instrument, int layout, const QRect &row,
                            bool selected, const QColor &window);

// Draws a list's rows from the instrument each row shows.
class TStyleInstrumentRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using TInstrumentOfRow = std::function<const TStyleInstr *(int row)>;
    TStyleInstrumentRowDelegate(QObject *parent, int layout, TInstrumentOfRow instrumentOfRow);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    int FLayout;
    TInstrumentOfRow FInstrumentOfRow;
};
