#include "sequencer/TMultiGrid.h"

#include "sequencer/GridBeatLines.h"
#include "song/TNoteCounterColl.h"
#include "song/TPart.h"
#include "song/TTapeSong.h"
#include "song/TTaktArtListe.h"
#include "song/TTickerResolution.h"

#include <QPainter>

#include <algorithm>

namespace {

constexpr uint8_t NoteOnStatus = 0x90;
constexpr uint8_t NoteOffStatus = 0x80;
const QColor WhiteRowColour(255, 255, 255);
const QColor RowLineColour(7, 7, 7);
const QColor OtherPartColour(0xC0, 0xC0, 0xC0);
const QColor MarkedColour(0xFF, 0, 0);

} // namespace

TMultiGrid::TMultiGrid(QWidget *owner) : TKeyGrid(owner) { setObjectName(QStringLiteral("MultiGrid")); }

bool TMultiGrid::IsWhiteKeyRow(int32_t rowPlusOffset)
{
    switch (((rowPlusOffset % 12) + 12) % 12) {
    case 0:
    case 2:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10: return true;
    default: return false;
    }
}

QColor TMultiGrid::BlackKeyRowColour(int choice)
{
    switch (choice) {
    case 1: return QColor(0xD8, 0xD8, 0xD8);
    case 2: return QColor(0xC8, 0xE8, 0xC8);
    case 3: return QColor(0xB8, 0xB8, 0xB8);
    case 4: return QColor(0xC8, 0xD8, 0xF0);
    default: return QColor(0xB8, 0xE0, 0xE0);
    }
}

void TMultiGrid::SetBlackKeyColour(int choice)
{
    BlackKeyColour = choice;
    RepaintAll();
}

const QImage &TMultiGrid::RowBackground()
{
    if (FBackground.size() == size() && FBackgroundOffset == VertOffset && FBackgroundColour == BlackKeyColour)
        return FBackground;
    FBackground = QImage(size(), QImage::Format_RGB32);
    FBackground.fill(WhiteRowColour);
    FBackgroundOffset = VertOffset;
    FBackgroundColour = BlackKeyColour;
    QPainter p(&FBackground);
    const QColor black = BlackKeyRowColour(BlackKeyColour);
    for (int32_t r = 0; RowHeight > 0 && r <= height() / RowHeight; ++r) {
        const int32_t top = r * RowHeight;
        if (!IsWhiteKeyRow(r + VertOffset))
            p.fillRect(0, top, width(), RowHeight, black);
        p.fillRect(0, top + RowHeight - 1, width(), 1, RowLineColour);
    }
    return FBackground;
}

void TMultiGrid::PaintBeatLines(QPainter &painter)
{
    const std::vector<QRect> lines = BeatLineRects(*this);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawRects(lines.data(), int(lines.size()));
}

void TMultiGrid::PaintNotes(QPainter &painter) const
{
    if (!Part || !Part->Notes || TicksPerPixel <= 0)
        return;
    TNoteCounterColl &notes = *Part->Notes;
    const int32_t start = Part->PartStart;
    const int32_t firstVisible = GetFirstTick() - start;
    const int32_t lastVisible = TickOfX(width()) - start;
    const int32_t topKey = KeyOfY(0), bottomKey = KeyOfY(height());
    // Notes that began before the window and still sound are found from
    // the note-offs inside it; the rest by their note-on.
    std::vector<QRect> plain, marked;
    for (int i = notes.FirstAtOrAfter(firstVisible); i < notes.Count(); ++i) {
        TMidiCounter *entry = notes.Items(i);
        if (entry->Tick > lastVisible)
            break;
        for (TMidiMsg &m : entry->Messages) {
            const int key = m.Data1;
            if (key > topKey || key < bottomKey)
                continue;
            int32_t on = entry->Tick, off = 0;
            TMidiMsg *other = nullptr;
            if (m.EventKind() == NoteOnStatus) {
                if (notes.FindMsgFrom(NoteOffStatus, key, on + 1, off, &other) != 1)
                    continue;
                (IsNoteMarked(&m) ? marked : plain).push_back(NoteRect(start + on, start + off, key));
            } else if (m.EventKind() == NoteOffStatus) {
                off = entry->Tick;
                if (notes.FindMsgBackFrom(NoteOnStatus, key, off - 1, on, &other) != 1 || on >= firstVisible)
                    continue;
                (IsNoteMarked(other) ? marked : plain).push_back(NoteRect(start + on, start + off, key));
            }
        }
    }
    painter.setPen(Qt::black);
    painter.setBrush(Qt::black);
    painter.drawRects(plain.data(), int(plain.size()));
    painter.setBrush(MarkedColour);
    painter.drawRects(marked.data(), int(marked.size()));
}

void TMultiGrid::Paint(QPainter &painter)
{
    painter.drawImage(0, 0, RowBackground());
    if (!Part)
        return;
    PaintBeatLines(painter);
    PaintNotes(painter);
}

void TMultiGrid::PaintOverlays(QPainter &painter) { TKeyGrid::PaintOverlays(painter); }

void TMultiGrid::DrawNoteMark(bool, int32_t onTick, int key, int32_t offTick)
{
    RepaintRect(NoteRect(onTick, offTick, key).adjusted(-1, -1, 1, 1));
}

void TMultiGrid::DrawNoteOutline(QPainter &painter, int32_t onTick, int32_t offTick, int32_t rowShift, int key)
{
    painter.drawRect(NoteRect(onTick, offTick, key + rowShift));
}

void TMultiGrid::CallMouseRUp(int32_t x, int32_t y)
{
    if (GetHost())
        GetHost()->GridRightClick(x, y);
}
