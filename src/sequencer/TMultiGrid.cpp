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

template <typename TPut>
void TMultiGrid::DrawFromPairs(const TPairedNotes &paired, int32_t firstVisible, int32_t lastVisible, int bottomKey,
                               int topKey, TPut &put)
{
    const auto first = std::lower_bound(paired.Notes.begin(), paired.Notes.end(), firstVisible,
                                        [](const TPairedNote &n, int32_t tick) { return n.On < tick; });
    for (auto it = first; it != paired.Notes.end() && it->On <= lastVisible; ++it)
        if (it->Key <= topKey && it->Key >= bottomKey)
            put(it->OnMsg, it->On, it->Off, it->Key);
    // A note-off in view before the key's first note-on in view ends the
    // latest note-on before it, if that began before the view.
    for (int key = std::max(bottomKey, 0); key <= std::min(topKey, int(KeyCount) - 1); ++key) {
        const std::vector<int32_t> &ons = paired.OnTicks[std::size_t(key)];
        const std::vector<int32_t> &offs = paired.OffTicks[std::size_t(key)];
        const std::vector<TBackOn> &backOns = paired.BackOns[std::size_t(key)];
        const auto firstOn = std::lower_bound(ons.begin(), ons.end(), firstVisible);
        const int32_t last = firstOn == ons.end() ? lastVisible : std::min(lastVisible, *firstOn);
        for (auto off = std::lower_bound(offs.begin(), offs.end(), firstVisible); off != offs.end() && *off <= last;
             ++off) {
            auto back = std::lower_bound(backOns.begin(), backOns.end(), *off,
                                         [](const TBackOn &b, int32_t tick) { return b.Tick < tick; });
            if (back == backOns.begin())
                continue;
            --back;
            if (back->Tick < firstVisible)
                put(back->Msg, back->Tick, *off, key);
        }
        PutNoteAcrossTheView(offs, backOns, firstVisible, lastVisible, key, put);
    }
}

// A note that begins before the view and ends after it has neither end in
// view; zoomed in on a held note, it fills the whole row.
template <typename TPut>
void TMultiGrid::PutNoteAcrossTheView(const std::vector<int32_t> &offs, const std::vector<TBackOn> &backOns,
                                      int32_t firstVisible, int32_t lastVisible, int key, TPut &put)
{
    const auto firstOffInView = std::lower_bound(offs.begin(), offs.end(), firstVisible);
    if (firstOffInView != offs.end() && *firstOffInView <= lastVisible)
        return;
    auto back = std::lower_bound(backOns.begin(), backOns.end(), firstVisible,
                                 [](const TBackOn &b, int32_t tick) { return b.Tick < tick; });
    if (back == backOns.begin())
        return;
    --back;
    const auto off = std::upper_bound(offs.begin(), offs.end(), back->Tick);
    if (off != offs.end() && *off > lastVisible)
        put(back->Msg, back->Tick, *off, key);
}

void TMultiGrid::CollectNoteRects(const TPart &part, const QRect &area, std::vector<QRect> &plain,
                                  std::vector<QRect> *marked)
{
    if (!part.Notes || TicksPerPixel <= 0)
        return;
    const int32_t start = part.PartStart;
    // Notes are chosen from the window's left edge whatever the area, so
    // that a part of the picture shows them exactly as the whole one does.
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
    DrawFromPairs(PairedNotes(part), firstVisible, lastVisible, bottomKey, topKey, put);
}

void TMultiGrid::PairNotes(TNoteCounterColl &list, TPairedNotes &paired)
{
    paired.Notes.clear();
    for (std::size_t key = 0; key < KeyCount; ++key) {
        paired.OnTicks[key].clear();
        paired.OffTicks[key].clear();
        paired.BackOns[key].clear();
    }
    const int count = list.Count();
    for (int i = 0; i < count; ++i) {
        PrefetchAhead(list, i, count);
        TMidiCounter *entry = list.Items(i);
        std::array<bool, KeyCount> backOnTaken{};
        for (TMidiMsg &m : entry->Messages) {
            const std::size_t key = m.Data1;
            if (key >= KeyCount)
                continue;
            const uint8_t kind = m.EventKind();
            if (kind == NoteOffStatus)
                paired.OffTicks[key].push_back(entry->Tick);
            if (kind == NoteOnStatus) {
                paired.OnTicks[key].push_back(entry->Tick);
                paired.Notes.push_back({entry->Tick, 0, int32_t(key), &m});
            }
            // A search backwards takes the first such message of a tick.
            if (m.Status == NoteOnStatus && !backOnTaken[key]) {
                backOnTaken[key] = true;
                paired.BackOns[key].push_back({entry->Tick, &m});
            }
        }
    }
    // A note ends at the first note-off of its key after its own tick; a
    // note-on with none after it is no note.
    std::erase_if(paired.Notes, [&](TPairedNote &n) {
        const std::vector<int32_t> &offs = paired.OffTicks[std::size_t(n.Key)];
        const auto off = std::upper_bound(offs.begin(), offs.end(), n.On);
        if (off == offs.end())
            return true;
        n.Off = *off;
        return false;
    });
}

const TMultiGrid::TPairedNotes &TMultiGrid::PairedNotes(const TPart &part)
{
    TPairedNotes &paired = FPairedNotes[&part];
    // The size of the list is a safety net for a change nobody repainted.
    if (paired.List != part.Notes.get() || paired.Count != part.Notes->Count() || paired.List == nullptr) {
        paired.List = part.Notes.get();
        paired.Count = part.Notes->Count();
        PairNotes(*part.Notes, paired);
    }
    return paired;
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
    // A scroll or zoom keeps the notes; a repaint with the same view is
    // asked for by an edit, an undo or new marks, which may have moved them.
    const TViewState view{FirstTick, TicksPerPixel, VertOffset, RowHeight, size(), Song, Part};
    if (view == FLastView || view.Song != FLastView.Song || view.Part != FLastView.Part)
        FPairedNotes.clear();
    FLastView = view;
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
