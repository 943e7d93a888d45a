#include "sequencer/TTrackRoll.h"

#include "engine/TrackConditions.h"
#include "shell/TTapeForm.h"
#include "song/TTapeSong.h"

#include <QPainter>

#include <algorithm>

namespace {

const QColor RowFace(240, 240, 240);
const QColor SelectedRow(160, 176, 208);
const QColor RecordRow(255, 0, 0);
const QColor Lines(160, 160, 160);
const QColor MuteOn(255, 160, 0);
const QColor SoloOn(0, 176, 0);
const QColor MeterColour(0, 160, 0);
constexpr int MeterDecay = 8;
constexpr int RecordTrack = 1;

} // namespace

TTrackRoll::TTrackRoll(QWidget* owner) : TFirstWindow(owner, RowPixels)
{
    setObjectName(QStringLiteral("TrackRoll"));
    setFocusPolicy(Qt::ClickFocus);
}

void TTrackRoll::SetFirstRow(int row)
{
    row = std::clamp(row, 1, LastTrack);
    if (row == FirstRow)
        return;
    FirstRow = row;
    RepaintAll();
}

int TTrackRoll::TrackAtY(int32_t y) const { return std::clamp(FirstRow + std::max(y, 0) / RowPixels, 1, LastTrack); }

QRect TTrackRoll::RowRect(int trackNr) const { return QRect(0, (trackNr - FirstRow) * RowPixels, width(), RowPixels); }

void TTrackRoll::SelectTrack(int trackNr)
{
    if (TTrackHeader* t = Song ? Song->Track(trackNr) : nullptr) {
        t->Selected = true;
        RedrawTrackRow(trackNr);
    }
}

void TTrackRoll::DeselectTrack(int trackNr)
{
    if (TTrackHeader* t = Song ? Song->Track(trackNr) : nullptr) {
        t->Selected = false;
        RedrawTrackRow(trackNr);
    }
}

void TTrackRoll::RedrawTrackRow(int trackNr) { RepaintRect(RowRect(trackNr)); }

void TTrackRoll::SetLevel(int trackNr, int level)
{
    if (trackNr < 1 || trackNr > LastTrack)
        return;
    level = std::clamp(level, 0, MeterSteps);
    if (level == FLevels[trackNr])
        return;
    FLevels[trackNr] = level;
    RepaintRect(QRect(MeterLeft, (trackNr - FirstRow) * RowPixels, width() - MeterLeft, RowPixels));
}

void TTrackRoll::DecayLevels()
{
    for (int nr = 1; nr <= LastTrack; ++nr)
        if (FLevels[nr] > 0)
            SetLevel(nr, FLevels[nr] - MeterDecay);
}

void TTrackRoll::ClearLevels()
{
    for (int nr = 1; nr <= LastTrack; ++nr)
        SetLevel(nr, 0);
}

int TTrackRoll::Level(int trackNr) const { return trackNr >= 1 && trackNr <= LastTrack ? FLevels[trackNr] : 0; }

bool TTrackRoll::ListsTrack(int trackNr) const
{
    const TTrackHeader* t = Song ? Song->Track(trackNr) : nullptr;
    return t && !t->IsUnusedSlot() && (trackNr != RecordTrack || !t->PartList->Empty());
}

QString TTrackRoll::NameText(int trackNr) const
{
    return ListsTrack(trackNr) ? QString::fromStdString(Song->Track(trackNr)->TrackName).trimmed() : QString();
}

QString TTrackRoll::ChannelText(int trackNr) const
{
    return ListsTrack(trackNr) ? QString::number(Song->Track(trackNr)->MidiChannel + 1) : QString();
}

void TTrackRoll::Paint(QPainter& painter)
{
    painter.fillRect(rect(), RowFace);
    if (!Song)
        return;
    const int lastRow = std::min(LastTrack, FirstRow + height() / RowPixels + 1);
    for (int nr = FirstRow; nr <= lastRow; ++nr)
        PaintRow(painter, nr);
}

void TTrackRoll::PaintRow(QPainter& painter, int trackNr)
{
    const TTrackHeader& t = *Song->Track(trackNr);
    const QRect row = RowRect(trackNr);
    if (t.Selected)
        painter.fillRect(row, SelectedRow);
    painter.setPen(Lines);
    painter.drawLine(row.left(), row.top(), row.right(), row.top());
    painter.setPen(Qt::black);
    const QRect number(0, row.top(), NumberRight, RowPixels);
    if (trackNr == 1)
        painter.fillRect(number, RecordRow);
    painter.drawText(number, Qt::AlignRight | Qt::AlignVCenter, QString::number(trackNr));
    if (!ListsTrack(trackNr))
        return;
    painter.drawText(QRect(NameLeft, row.top(), ChannelLeft - NameLeft - 2, RowPixels),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(NameText(trackNr), Qt::ElideRight, ChannelLeft - NameLeft - 2));
    painter.drawText(QRect(ChannelLeft, row.top(), MuteLeft - ChannelLeft - 2, RowPixels),
                     Qt::AlignRight | Qt::AlignVCenter, ChannelText(trackNr));
    const bool muted = (t.Condition & (NTC_SoloHide | NTC_Hide)) != 0;
    const bool solo = Song->SoloTrack == trackNr;
    const QRect mute(MuteLeft, row.top() + 2, CellWidth, RowPixels - 3);
    const QRect soloCell(SoloLeft, row.top() + 2, CellWidth, RowPixels - 3);
    painter.fillRect(mute, muted ? MuteOn : RowFace);
    painter.fillRect(soloCell, solo ? SoloOn : RowFace);
    painter.setPen(Lines);
    painter.drawRect(mute.adjusted(0, 0, -1, -1));
    painter.drawRect(soloCell.adjusted(0, 0, -1, -1));
    painter.setPen(Qt::black);
    painter.drawText(mute, Qt::AlignCenter, QStringLiteral("M"));
    painter.drawText(soloCell, Qt::AlignCenter, QStringLiteral("S"));
    const int meterWidth = (width() - MeterLeft - 2) * FLevels[trackNr] / MeterSteps;
    if (meterWidth > 0)
        painter.fillRect(QRect(MeterLeft, row.top() + 6, meterWidth, RowPixels - 11), MeterColour);
}

void TTrackRoll::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int32_t x, int32_t y)
{
    TFirstWindow::MouseDown(button, shift, x, y);
    if (!Song || !Host)
        return;
    const int nr = TrackAtY(y);
    const TTrackHeader& t = *Song->Track(nr);
    if (button == Qt::RightButton) {
        Host->ShowTrackMenu(nr, mapToGlobal(QPoint(x, y)));
        return;
    }
    if (button != Qt::LeftButton)
        return;
    if (ListsTrack(nr) && x >= MuteLeft && x < MuteLeft + CellWidth) {
        Host->TrackCommand((t.Condition & NTC_SoloHide) ? tcToggleMute : tcMute, nr);
        return;
    }
    if (ListsTrack(nr) && x >= SoloLeft && x < SoloLeft + CellWidth) {
        Host->TrackCommand(Song->SoloTrack == nr ? tcUnsolo : tcSolo, nr);
        return;
    }
    Host->TrackSelected(nr);
}
