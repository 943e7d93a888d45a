#pragma once
// One row of the MIDI export dialog's track list: track number, channel,
// the start events the track gets (program change / volume) and its name,
// on green once its chunk has been written.

#include <QColor>
#include <QRect>
#include <QString>

class QPainter;
class TTrackHeader;

namespace SaveSMFRow {

const QColor WrittenBack{150, 215, 150};
const QColor WrittenSelectedBack{96, 125, 139};
const QColor SelectedBack{128, 128, 128};
const QColor PlainBack{255, 255, 255};

// Column positions from the row's left edge.
constexpr int NumberRight = 20;
constexpr int ChannelRight = 50;
constexpr int OptionsX = 65;
constexpr int NameX = 125;

// "Prg/Vel", "Prg/-", "-/Vel" or "-/-" for the track's two export flags.
QString OptionsText(const TTrackHeader &track);

} // namespace SaveSMFRow

// Draws the row of the track into the rectangle.
void DrawTrackRow(QPainter &painter, const QRect &rect, bool selected, bool written, const TTrackHeader &track);
