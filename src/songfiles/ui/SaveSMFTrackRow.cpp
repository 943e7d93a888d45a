/*
 * Paints one track row: the background and text colours follow from the written and selected
 * flags, then the columns are placed from the row's left edge, and a grey line closes the row. The
 * painter's state is saved and restored around it.
 */
#include "songfiles/ui/SaveSMFTrackRow.h"

#include "song/TTrackHeader.h"

#include <QPainter>

namespace SaveSMFRow {

QString OptionsText(const TTrackHeader &track)
{
    const QString program = track.ExportProgramChanges ? QStringLiteral("Prg") : QStringLiteral("-");
    const QString volume = track.ExportVelocities ? QStringLiteral("/Vel") : QStringLiteral("/-");
    return program + volume;
}

} // namespace SaveSMFRow

void DrawTrackRow(QPainter &painter, const QRect &rect, bool selected, bool written, const TTrackHeader &track)
{
    using namespace SaveSMFRow;
    QColor back = written ? WrittenBack : PlainBack;
    QColor text = Qt::black;
    if (selected) {
        back = written ? WrittenSelectedBack : SelectedBack;
        text = Qt::white;
    }
    painter.save();
    painter.fillRect(rect, back);
    painter.setPen(text);
    const int x = rect.left();
    // One pixel less in height, which keeps the text off the bottom line drawn at the end.
    const QRect line(rect.left(), rect.top(), rect.width(), rect.height() - 1);
    auto rightAligned = [&](int right, const QString &s) {
        // The box starts at the row's left edge and is as wide as the column position, so with 20
        // the text ends 20 pixels in.
        painter.drawText(QRect(x, line.top(), right, line.height()), Qt::AlignRight | Qt::AlignVCenter, s);
    };
    auto leftAligned = [&](int left, const QString &s) {
        painter.drawText(QRect(x + left, line.top(), rect.right() - x - left, line.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, s);
    };
    rightAligned(NumberRight, QString::number(track.TrackNr));
    // Channels are counted 1 to 16 wherever the program shows them.
    rightAligned(ChannelRight, QString::number((track.MidiChannel & 0x0F) + 1));
    leftAligned(OptionsX, OptionsText(track));
    leftAligned(NameX, QString::fromStdString(track.TrackName));
    painter.setPen(QColor(192, 192, 192));
    painter.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
    painter.restore();
}
