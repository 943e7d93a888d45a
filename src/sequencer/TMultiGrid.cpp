#include "sequencer/TMultiGrid.h"

#include "sequencer/GridBeatLines.h"
#include "song/TNoteCounterColl.h"
#include "song/TPart.h"
#include "song/TTapeSong.h"
#include "song/TTaktArtListe.h"
#include "song/TTickerResolution.h"
#include "song/TTrackHeader.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <unordered_set>

namespace {

constexpr uint8_t NoteOnStatus = 0x90;
constexpr uint8_t NoteOffStatus = 0x80;
// Other parts are drawn from note tracks only.
constexpr uint8_t MelodyTrackType = 2;
const QColor WhiteRowColour(255, 255, 255);
const QColor RowLineColour(7, 7, 7);
const QColor OtherPartColour(0xC0, 0xC0, 0xC0);
const QColor MarkedColour(0xFF, 0, 0);

// The entries and messages of a list lie wherever they were made, so a
// walk over many of them waits on memory at every step: the entry a few
// steps ahead, and the first message of one nearer, are asked for early.
void PrefetchAhead(TNoteCounterColl &notes, int index, int count)
{
    constexpr int EntryAhead = 8;
    constexpr int MessageAhead = 4;
    if (index + EntryAhead < count)
        __builtin_prefetch(notes.Items(index + EntryAhead));
    if (index + MessageAhead < count) {
        TMidiList &soon = notes.Items(index + MessageAhead)->Messages;
        if (!soon.Empty())
            __builtin_prefetch(soon.Items(0));
    }
}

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

void TMultiGrid::PaintBeatLines(QPainter &painter, const QRect &area)
{
    std::vector<QRect> lines = BeatLineRects(*this);
    std::erase_if(lines, [&](const QRect &r) { return !r.intersects(area); });
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawRects(lines.data(), int(lines.size()));
}

void TMultiGrid::SetShowOtherParts(bool on)
{
    FShowOtherParts = on;
    RepaintAll();
}

void TMultiGrid::CollectNoteRects(const TPart &part, const QRect &area, std::vector<QRect> &plain,
                                  std::vector<QRect> *marked) const
{
    if (!part.Notes || TicksPerPixel <= 0)
        return;
    TNoteCounterColl &notes = *part.Notes;
    const int32_t start = part.PartStart;
    // The walk starts at the window's left edge whatever the area, so that
    // a part of the picture pairs notes exactly as the whole picture does.
    const int32_t firstVisible = TickOfX(-1) - start;
    const int32_t lastVisible = TickOfX(area.right() + 1) - start;
    const int topKey = KeyOfY(area.top()), bottomKey = KeyOfY(area.bottom() + 1);
    // The marks looked up once, not once per note.
    std::unordered_set<const TMidiMsg *> markedOns;
    if (marked)
        for (int i = 0; i < Marks().Count(); ++i)
            if (const auto *midi = dynamic_cast<const TMarkedMidiObj *>(Marks().Items(i)))
                markedOns.insert(midi->Event.Get());
    auto put = [&](const TMidiMsg *onMsg, int32_t on, int32_t off, int key) {
        (marked && !markedOns.empty() && markedOns.count(onMsg) ? *marked : plain)
            .push_back(NoteRect(start + on, start + off, key));
    };
    // One pass pairs each note-on in view with the first note-off after it
    // (a note-off of the note-on's own tick does not end it).  A note-off
    // with nothing open ends a note that began before the view.
    struct TOpen {
        const TMidiMsg *Msg;
        int32_t On;
    };
    std::array<std::vector<TOpen>, 128> open;
    // Once a key's note-on has been seen in view, a later note-off of it
    // with nothing open belongs to no note that began before the view.
    std::array<bool, 128> onSeen{};
    auto inView = [&](int key) { return key <= topKey && key >= bottomKey; };
    const int count = notes.Count();
    for (int i = notes.FirstAtOrAfter(firstVisible); i < count; ++i) {
        PrefetchAhead(notes, i, count);
        TMidiCounter *entry = notes.Items(i);
        if (entry->Tick > lastVisible)
            break;
        for (TMidiMsg &m : entry->Messages) {
            const int key = m.Data1;
            if (m.EventKind() != NoteOffStatus || !inView(key))
                continue;
            std::vector<TOpen> &keyOpen = open[std::size_t(key)];
            if (!keyOpen.empty()) {
                for (const TOpen &o : keyOpen)
                    put(o.Msg, o.On, entry->Tick, key);
                keyOpen.clear();
                continue;
            }
            if (onSeen[std::size_t(key)])
                continue;
            int32_t on = 0;
            TMidiMsg *other = nullptr;
            if (notes.FindMsgBackFrom(NoteOnStatus, key, entry->Tick - 1, on, &other) == 1 && on < firstVisible)
                put(other, on, entry->Tick, key);
        }
        for (TMidiMsg &m : entry->Messages)
            if (m.EventKind() == NoteOnStatus && inView(m.Data1)) {
                open[m.Data1].push_back({&m, entry->Tick});
                onSeen[m.Data1] = true;
            }
    }
    // Notes that end beyond the view end at the first note-off after it.
    for (int key = bottomKey; key <= topKey; ++key) {
        const std::vector<TOpen> &keyOpen = open[std::size_t(key)];
        int32_t off = 0;
        TMidiMsg *other = nullptr;
        if (!keyOpen.empty() && notes.FindMsgFrom(NoteOffStatus, key, lastVisible + 1, off, &other) == 1)
            for (const TOpen &o : keyOpen)
                put(o.Msg, o.On, off, key);
    }
}

void TMultiGrid::PaintOtherParts(const QRect &area)
{
    if (!FShowOtherParts || !Song || !Song->SelectedParts)
        return;
    FPlainRects.clear();
    for (const auto &entry : *Song->SelectedParts) {
        const TTrackHeader *track = Song->Track(entry->TrackNr);
        if (!entry->Part || entry->Part == Part || !track || track->TrackType != MelodyTrackType)
            continue;
        CollectNoteRects(*entry->Part, area, FPlainRects, nullptr);
    }
    FillFramed(area, FPlainRects, OtherPartColour);
}

// As drawRect with a black pen and the colour's brush draws each of them
// (the frame one pixel more to the right and below), every frame of the
// colour before every inside.  At a pixel ratio of 1 the pixels are written
// straight into the picture, a note row at a time.
void TMultiGrid::FillFramed(const QRect &area, std::vector<QRect> &rects, const QColor &colour)
{
    if (rects.empty())
        return;
    const bool filled = colour != QColor(Qt::black);
    FInnerRects.clear();
    for (QRect &r : rects) {
        if (filled && r.width() > 1 && r.height() > 1)
            FInnerRects.push_back(r.adjusted(1, 1, 0, 0));
        r.adjust(0, 0, 1, 1);
    }
    if (FPicture.devicePixelRatio() == 1) {
        FillRectUnion(FPicture, area, rects, QColor(Qt::black).rgb(), FFillScratch);
        FillRectUnion(FPicture, area, FInnerRects, colour.rgb(), FFillScratch);
        return;
    }
    QPainter painter(&FPicture);
    painter.setClipRect(area);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawRects(rects.data(), int(rects.size()));
    if (!FInnerRects.empty()) {
        painter.setBrush(colour);
        painter.drawRects(FInnerRects.data(), int(FInnerRects.size()));
    }
}

void TMultiGrid::PaintNotes(const QRect &area)
{
    if (!Part)
        return;
    FPlainRects.clear();
    FMarkedRects.clear();
    CollectNoteRects(*Part, area, FPlainRects, &FMarkedRects);
    FillFramed(area, FPlainRects, Qt::black);
    FillFramed(area, FMarkedRects, MarkedColour);
}

void TMultiGrid::PaintPicture(const QRect &area)
{
    {
        QPainter painter(&FPicture);
        painter.setClipRect(area);
        painter.drawImage(area.topLeft(), RowBackground(), area);
        if (Part)
            PaintBeatLines(painter, area);
    }
    if (Part) {
        PaintOtherParts(area);
        PaintNotes(area);
    }
}

TMultiGrid::TPictureState TMultiGrid::CurrentPictureState() const
{
    TPictureState s;
    s.Size = size();
    s.PixelRatio = devicePixelRatioF();
    s.VertOffset = VertOffset;
    s.RowHeight = RowHeight;
    s.FirstTick = FirstTick;
    s.TicksPerPixel = TicksPerPixel;
    s.BlackKeyColour = BlackKeyColour;
    s.ShowOtherParts = FShowOtherParts;
    s.Song = Song;
    s.Part = Part;
    s.Marks = Marks().Count();
    auto fold = [&s](const TPart *part) {
        const std::size_t count = part && part->Notes ? std::size_t(part->Notes->Count()) : 0;
        s.Notes = s.Notes * 1000003u ^ std::hash<const void *>()(part) ^ (count << 1) ^
                  (part ? std::size_t(uint32_t(part->PartStart)) << 7 : 0);
    };
    fold(Part);
    if (FShowOtherParts && Song && Song->SelectedParts)
        for (const auto &entry : *Song->SelectedParts)
            fold(entry->Part);
    return s;
}

const QImage &TMultiGrid::Picture()
{
    const TPictureState state = CurrentPictureState();
    // Past half the window, one picture of everything costs about as much.
    const QRect stale = FPictureStale.boundingRect().intersected(rect());
    const bool whole =
        !FPictureValid || !(state == FPictureState) || 2 * stale.width() * stale.height() > width() * height();
    if (!whole && stale.isEmpty())
        return FPicture;
    if (whole) {
        FPicture = QImage(size() * state.PixelRatio, QImage::Format_RGB32);
        FPicture.setDevicePixelRatio(state.PixelRatio);
        FPictureState = state;
        FPictureValid = true;
    }
    PaintPicture(whole ? rect() : stale);
    FPictureStale = QRegion();
    return FPicture;
}

void TMultiGrid::Paint(QPainter &painter)
{
    const QRect area = PaintArea.isValid() ? PaintArea.intersected(rect()) : rect();
    const QImage &picture = Picture();
    const qreal ratio = picture.devicePixelRatio();
    painter.drawImage(QRectF(area), picture,
                      QRectF(area.x() * ratio, area.y() * ratio, area.width() * ratio, area.height() * ratio));
}

void TMultiGrid::RepaintAll()
{
    FPictureValid = false;
    TKeyGrid::RepaintAll();
}

void TMultiGrid::RepaintRect(const QRect &rect)
{
    FPictureStale += rect;
    TKeyGrid::RepaintRect(rect);
}

void TMultiGrid::RepaintOverlay(const QRect &rect) { TKeyGrid::RepaintRect(rect); }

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
