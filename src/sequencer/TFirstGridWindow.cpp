/*
 * Binds a note grid to one part of a song and handles marking notes, dragging them and scrolling
 * while dragging. Marks live in FMarks and refer to the part's own messages, so they are resolved
 * back to notes whenever ticks are needed and are found anew after the part has changed. A drag
 * runs from the press point through DragMode to a release handler, which works out the result on a
 * copy of the notes and hands the difference to the host. Note ticks count from the start of the
 * part, while drawing adds the part's start.
 */
#include "sequencer/TFirstGridWindow.h"

#include "base/CheckedMath.h"
#include "base/ProgramSettings.h"
#include "base/SettingIds.h"
#include "devices/TInstrLib.h"
#include "song/TNoteCounterColl.h"
#include "song/TPart.h"
#include "song/TTapeSong.h"
#include "song/TTickerResolution.h"
#include "song/TTrackHeader.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

namespace {

constexpr uint8_t NoteOnStatus = 0x90;
constexpr uint8_t NoteOffStatus = 0x80;
constexpr int MaxKey = 127;

int32_t ReadInsertVelocity()
{
    // Without program settings the built-in default is used, so the window can also be constructed
    // before they exist.
    if (!ProgramSettings)
        return Setting::NewNoteVelocity.Default;
    return GetSetting(*ProgramSettings, Setting::NewNoteVelocity);
}

// The tick of a note-off message of the key, searched from the tick on.
bool TickOfPartner(TNoteCounterColl &notes, const TMidiMsg *partner, int key, int32_t from, int32_t &tick)
{
    for (int32_t t = from;;) {
        TMidiMsg *m = nullptr;
        if (notes.FindMsgFrom(NoteOffStatus, key, t, tick, &m) != 1)
            return false;
        if (m == partner)
            return true;
        // Stops before the next start tick would overflow.
        if (tick == INT32_MAX)
            return false;
        t = tick + 1;
    }
}

// The note as it stands in the part, as the host receives notes.
TNoteMsg OriginalOf(const TMarkedNote &n)
{
    return TNoteMsg(n.Key(), 0, n.OnMsg->Attributes.get(), n.OnMsg->Flags, n.Off - n.On, n.On, n.OffMsg->Data2,
                    n.OnMsg->Data2);
}

} // namespace

// The insert velocity is read once, here; a later change of the setting does not reach it through
// this constructor.
TFirstGridWindow::TFirstGridWindow(QWidget *owner, int32_t rowHeight)
    : TFirstPlayWindow(owner, rowHeight), StartQuantum(TickerResolution().Sixteenth),
      InsertVelocity(ReadInsertVelocity())
{
    setObjectName(QStringLiteral("GridGridWindow"));
    ScrollInterval = GridScrollInterval;
}

TFirstGridWindow::~TFirstGridWindow() = default;

// ---- binding

void TFirstGridWindow::LoadPart(TTapeSong *song, int32_t trackNo, int32_t rowCount, int32_t vertOffset,
                                double ticksPerPixel, TPart *part)
{
    // The marks refer to messages of the part being left, so they go before Part changes.
    FMarks.UnmarkAll();
    Part = part;
    DrumMap = nullptr;
    OutDevice = nullptr;
    TrackNo = -1;
    ScrollMax = 0;
    // One row more than asked for: 10 gives 11, and a negative count is treated as 0 and gives 1.
    // VertOffset may go up to this number.
    RowCount = std::max(rowCount, int32_t(0)) + 1;
    Song = song;
    // The zoom is used as a divisor in many places, so zero, negative and non-finite values are
    // replaced by the default.
    TicksPerPixel = std::isfinite(ticksPerPixel) && ticksPerPixel > 0 ? ticksPerPixel : DefaultZoom();
    if (song && part && trackNo >= 0) {
        TrackNo = trackNo;
        // The part's loop-end bar doubles as the remembered first bar of this window;
        // StoreFirstBar writes it and CalcWindowsLength reads it too.
        FirstBar = std::clamp(part->GetLoopEndBar(), int32_t(1), MaxFirstBar);
        FirstTick = song->TaktArtList ? song->TaktArtList->BarToTick(FirstBar) : 0;
        VertOffset = std::clamp(vertOffset, int32_t(0), RowCount);
        const TTrackHeader *track = song->Track(trackNo);
        const TInstrLib *library = DeviceLibrary();
        ResolvedInstrument r;
        // The map and device are taken just from results ranked below rrNoDevice. Otherwise both
        // stay null: PreviewKey is then silent and PlaceDrumNote keeps no note.
        if (track && track->Instrument && library && library->ResolveInstrDef(*track->Instrument, r) < rrNoDevice) {
            DrumMap = r.Family;
            OutDevice = r.Device;
        }
    }
    RepaintAll();
}

void TFirstGridWindow::SetFirstBar(int32_t bar)
{
    bar = std::clamp(bar, int32_t(1), MaxFirstBar);
    if (!Song || !Song->TaktArtList || bar == FirstBar)
        return;
    const int32_t newTick = Song->TaktArtList->BarToTick(bar);
    FirstBar = bar;
    // The pixel distance the content moves. Going from tick 0 to tick 1920 at 10 ticks per pixel
    // gives -192, so the cursor moves 192 pixels to the left together with the notes.
    const int32_t shift = RoundHalfEven(double(FirstTick - newTick) / TicksPerPixel);
    if (shift == 0)
        return;
    FirstTick = newTick;
    CursorX += shift;
    RepaintAll();
}

void TFirstGridWindow::StoreFirstBar(int32_t bar)
{
    if (Part)
        Part->SetLoopEndBar(bar);
}

void TFirstGridWindow::StoreScrollRow(int32_t trackNo, int32_t row)
{
    if (!Part || !Song)
        return;
    TTrackHeader *track = Song->Track(trackNo);
    if (!track)
        return;
    // For a drum set the key number of the instrument in that row is stored in place of the row
    // itself. Rows outside the map, and rows of other maps, are stored as they are.
    int32_t value = row;
    if (DrumMap && DrumMap->FamType == fkDrumSet && row >= 0 && row < DrumMap->Count())
        if (const TInstrument *member = DrumMap->Instrument(row))
            value = member->KeyNr;
    track->SetScrollPosition(value);
}

// Kinds outside 2 to 8 give 0, which stands for no grid; PlaceDrumNote, for one, rounds only when
// the quantum is above 0.
int32_t TFirstGridWindow::QuantumOfKind(int kind)
{
    const TTickerResolution &r = TickerResolution();
    switch (kind) {
    case 2: return r.Quarter;
    case 3: return r.Eighth;
    case 4: return r.EighthTriplet;
    case 5: return r.Sixteenth;
    case 6: return r.SixteenthTriplet;
    case 7: return r.ThirtySecond;
    case 8: return r.ThirtySecondTriplet;
    default: return 0;
    }
}

void TFirstGridWindow::SetQuantise(int startKind, int lengthKind)
{
    StartQuantum = QuantumOfKind(startKind);
    LengthQuantum = QuantumOfKind(lengthKind);
}

void TFirstGridWindow::ClearMarksAndRepaint(bool keep)
{
    if (FMarks.HasMarks() && !keep)
        FMarks.UnmarkAll();
    RepaintAll();
}

void TFirstGridWindow::KeyCommand(int keyCode)
{
    if (keyCode == DeleteKeyCode && FMarks.HasMarks())
        DeleteMarked();
}

// A snapshot of the current settings. Meters is borrowed from the song, so the rules must not
// outlive it.
TNoteGridRules TFirstGridWindow::Rules() const
{
    TNoteGridRules rules;
    rules.PartStart = Part ? Part->PartStart : 0;
    rules.Meters = Song ? Song->TaktArtList.get() : nullptr;
    rules.StartQuantum = StartQuantum;
    rules.LengthQuantum = LengthQuantum;
    rules.DrumGrid = GridKind == EditKindDrumGrid;
    return rules;
}

// PartEnd is the last tick inside the part, hence the + 1: a part from 0 to 1919 is 1920 ticks
// long. Without a part the length is 0.
int32_t TFirstGridWindow::PartLength() const { return Part ? Part->PartEnd - Part->PartStart + 1 : 0; }

// ---- marks

bool TFirstGridWindow::ResolveMark(const TMarkedObjBase &mark, TMarkedNote &note) const
{
    // Fails for marks of another kind and for marks whose note-on or note-off can no longer be
    // reached, so callers must skip such a mark rather than use a half-filled note.
    const auto *midi = dynamic_cast<const TMarkedMidiObj *>(&mark);
    if (!midi || !Part || !Part->Notes)
        return false;
    note.OnMsg = midi->Event.Get();
    note.OffMsg = midi->PartnerEvent.Get();
    if (!note.OnMsg || !note.OffMsg)
        return false;
    note.On = midi->Position;
    // The mark holds the start tick but not the end, so the end is searched for by the identity of
    // the note-off message, from the tick after the start. A note-off of the same key that belongs
    // elsewhere does not count.
    return TickOfPartner(*Part->Notes, note.OffMsg, note.OnMsg->Data1, CheckedAdd(note.On, int32_t(1)), note.Off);
}

bool TFirstGridWindow::IsNoteMarked(const TMidiMsg *noteOn) const
{
    for (int i = 0; i < FMarks.Count(); ++i)
        if (const auto *midi = dynamic_cast<const TMarkedMidiObj *>(FMarks.Items(i)))
            if (midi->Event.Get() == noteOn)
                return true;
    return false;
}

// Returns the key, or -1 unless exactly one note is marked. If its note-off cannot be found, the
// length is reported as a quarter.
int TFirstGridWindow::GetSingleMarkedNote(int32_t &tick, int32_t &length) const
{
    if (FMarks.Count() != 1)
        return -1;
    const auto *midi = dynamic_cast<const TMarkedMidiObj *>(FMarks.Items(0));
    const TMidiMsg *on = midi ? midi->Event.Get() : nullptr;
    if (!on)
        return -1;
    tick = midi->Position;
    TMarkedNote note;
    length = ResolveMark(*midi, note) ? note.Off - note.On : TickerResolution().Quarter;
    return on->Data1;
}

namespace {

// Every note-on of the list with its note-off, in tick order, from a tick
// on; the visitor returns false to stop.
template <class Fn>
void ForEachNote(TNoteCounterColl &notes, int32_t from, Fn fn)
{
    // Each note-on pairs with the first note-off of its key after its own
    // tick.  One pass keeps the notes that wait for their note-off and hands
    // them on in note-on order as soon as the first of them is complete, so
    // a big part costs one walk, not one search per note.  A note-on that
    // never finds its note-off is passed over.
    // The waiting notes sit in a vector from index head on; the handed-on
    // front is dropped once it outweighs the rest.
    std::vector<TMarkedNote> pending;
    // Notes are numbered through the whole walk, so a number survives the dropping of the front of
    // the vector. The slot is number - passed + head: with 1500 passed and head at 200, note 1505
    // sits in slot 205.
    std::size_t head = 0;
    std::size_t passed = 0; // notes handed on or passed over so far
    std::array<std::vector<std::size_t>, 128> open;
    auto handOn = [&](bool all) {
        // Stops at the first note still waiting, even when later ones are complete, which is what
        // keeps the order of the note-ons. With all set, notes still lacking a note-off are
        // stepped over.
        while (head < pending.size() && (pending[head].OffMsg || all)) {
            const TMarkedNote n = pending[head++];
            ++passed;
            if (n.OffMsg && !fn(n))
                return false;
        }
        if (head > 1024 && head * 2 > pending.size()) {
            pending.erase(pending.begin(), pending.begin() + std::ptrdiff_t(head));
            head = 0;
        }
        return true;
    };
    for (int i = notes.FirstAtOrAfter(from); i < notes.Count(); ++i) {
        TMidiCounter *entry = notes.Items(i);
        // Note-offs are handled before the note-ons of the same tick, so a note ending where the
        // next one of its key begins closes the earlier note and not the new one.
        for (TMidiMsg &m : entry->Messages) {
            if (m.EventKind() != NoteOffStatus)
                continue;
            // Several note-ons of one key may be waiting; they all receive this same note-off.
            for (const std::size_t index : open[m.Data1 & 0x7F]) {
                TMarkedNote &waiting = pending[index - passed + head];
                waiting.Off = entry->Tick;
                waiting.OffMsg = &m;
            }
            open[m.Data1 & 0x7F].clear();
        }
        for (TMidiMsg &m : entry->Messages) {
            if (m.EventKind() != NoteOnStatus)
                continue;
            TMarkedNote n;
            n.On = entry->Tick;
            n.OnMsg = &m;
            pending.push_back(n);
            open[m.Data1 & 0x7F].push_back(passed + pending.size() - 1 - head);
        }
        // Must wait until both loops over the entry are done, because the visitor may end the walk
        // and the slots may move.
        if (!handOn(false))
            return;
    }
    handOn(true);
}

} // namespace

// With toggle set, a note already marked loses its mark; without it, the mark stays. The notes
// should come in tick order, since the merge at the end takes them as they are given.
void TFirstGridWindow::MarkNotes(const std::vector<TMarkedNote> &notes, bool toggle)
{
    // One search per note would make marking a big part quadratic, so the
    // list is merged anew: kept marks and new ones in tick order, a new
    // mark after the marks of its tick.  A list holding other kinds of
    // marks takes the notes one by one.
    for (int i = 0; i < FMarks.Count(); ++i)
        if (!dynamic_cast<const TMarkedMidiObj *>(FMarks.Items(i))) {
            for (const TMarkedNote &n : notes) {
                int index = 0;
                FMarks.MarkMidiEvent(n.On, n.OnMsg, n.OffMsg, toggle, index);
            }
            return;
        }
    std::unordered_map<const TMidiMsg *, int> marked;
    marked.reserve(std::size_t(FMarks.Count()));
    for (int i = 0; i < FMarks.Count(); ++i) {
        const auto &m = static_cast<const TMarkedMidiObj &>(*FMarks.Items(i));
        // Marks that have lost a message are left out of the lookup. They can match no note but
        // are still carried over with the kept ones.
        if (const TMidiMsg *on = m.Event.Get(); on && m.PartnerEvent.Get())
            marked.emplace(on, i);
    }
    std::vector<bool> dropped(std::size_t(FMarks.Count()), false);
    std::vector<std::unique_ptr<TMarkedObjBase>> fresh;
    fresh.reserve(notes.size());
    // In tick order a note given twice shows among the notes of its own
    // tick; only notes out of order need a set to find it.
    const bool inOrder = std::is_sorted(notes.begin(), notes.end(),
                                        [](const TMarkedNote &a, const TMarkedNote &b) { return a.On < b.On; });
    std::unordered_set<const TMidiMsg *> taken;
    std::size_t tickStart = 0;
    // Keeps state between calls, so it must be called once for each index, in rising order. For
    // sorted notes tickStart marks where the current tick begins, and the comparison looks back no
    // further than that.
    auto repeated = [&](std::size_t i) {
        if (!inOrder)
            return !taken.insert(notes[i].OnMsg).second;
        if (i == 0 || notes[i].On != notes[i - 1].On) {
            tickStart = i;
            return false;
        }
        for (std::size_t j = tickStart; j < i; ++j)
            if (notes[j].OnMsg == notes[i].OnMsg)
                return true;
        return false;
    };
    for (std::size_t i = 0; i < notes.size(); ++i) {
        if (repeated(i))
            continue;
        const TMarkedNote &n = notes[i];
        const auto it = marked.find(n.OnMsg);
        // A mark counts as the same note only if tick and note-off match as well. A note-on paired
        // with a different note-off gets a mark of its own.
        const bool same = it != marked.end() && FMarks.Items(it->second)->Position == n.On &&
                          static_cast<const TMarkedMidiObj *>(FMarks.Items(it->second))->PartnerEvent.Get() == n.OffMsg;
        if (!same)
            fresh.push_back(std::make_unique<TMarkedMidiObj>(n.On, n.OnMsg, n.OffMsg));
        else if (toggle)
            dropped[std::size_t(it->second)] = true;
    }
    // Leaves the list untouched when nothing would change.
    if (fresh.empty() && std::find(dropped.begin(), dropped.end(), true) == dropped.end())
        return;
    std::vector<std::unique_ptr<TMarkedObjBase>> kept;
    for (int i = 0; i < FMarks.Count(); ++i) {
        // Moves each mark out and leaves an empty slot, so that kept marks pass into the new list
        // as the same objects. Marks that were toggled off are destroyed at the end of their pass.
        auto entry = FMarks.SetItem(i, nullptr);
        if (!dropped[std::size_t(i)])
            kept.push_back(std::move(entry));
    }
    // Clears away the empty slots, from the back, before the list is refilled.
    while (FMarks.Count() > 0)
        FMarks.Extract(FMarks.Count() - 1);
    FMarks.Reserve(kept.size() + fresh.size());
    std::size_t k = 0, f = 0;
    while (k < kept.size() || f < fresh.size()) {
        // On equal ticks the kept mark goes first. With kept marks at 0 and 480 and new ones at
        // 480 and 960, the order is kept 0, kept 480, new 480, new 960.
        const bool takeKept = f == fresh.size() || (k < kept.size() && kept[k]->Position <= fresh[f]->Position);
        FMarks.Add(std::move(takeKept ? kept[k++] : fresh[f++]));
    }
}

void TFirstGridWindow::MarkAllNotes()
{
    if (!Part || !Part->Notes)
        return;
    std::vector<TMarkedNote> notes;
    ForEachNote(*Part->Notes, 0, [&](const TMarkedNote &n) {
        notes.push_back(n);
        return true;
    });
    // Toggling means that calling this with all notes already marked leaves none marked.
    MarkNotes(notes, true);
    DrawMarks(true);
}

void TFirstGridWindow::MarkNotesInRange(int32_t fromTick, int32_t toTick, int highKey, int lowKey)
{
    if (!Part || !Part->Notes)
        return;
    std::vector<TMarkedNote> notes;
    ForEachNote(*Part->Notes, fromTick, [&](const TMarkedNote &n) {
        // Notes arrive in order of their start, so the first one past the range ends the walk. A
        // note starting exactly at toTick is included; one that began before fromTick is not, even
        // if it still sounds there.
        if (n.On > toTick)
            return false;
        if (n.Key() >= lowKey && n.Key() <= highKey)
            notes.push_back(n);
        return true;
    });
    MarkNotes(notes, false);
    DrawMarks(true);
}

void TFirstGridWindow::ExtendMarksTo(int32_t tick)
{
    if (!FMarks.HasMarks())
        return;
    // Relies on the marks lying in tick order, so the first and last give the span. With marks
    // from 480 to 960, a tick of 1440 adds the notes from 960 to 1440, and a tick of 700 fills the
    // span itself. Notes of all keys are taken.
    const int32_t first = FMarks.Items(0)->Position;
    const int32_t last = FMarks.Items(FMarks.Count() - 1)->Position;
    if (tick > last)
        MarkNotesInRange(last, tick, MaxKey, 0);
    else if (tick < first)
        MarkNotesInRange(tick, first, MaxKey, 0);
    else
        MarkNotesInRange(first, last, MaxKey, 0);
}

void TFirstGridWindow::DrawMarks(bool marked)
{
    if (!FMarks.HasMarks())
        return;
    // Past a few hundred notes one repaint of the whole grid costs less
    // than a repaint of each note's rectangle.
    constexpr int ManyMarks = 256;
    if (FMarks.Count() > ManyMarks) {
        RepaintAll();
        // Passing false takes the marks away as well as their drawing, on this path as on the one
        // below.
        if (!marked)
            FMarks.UnmarkAll();
        return;
    }
    const int32_t start = Part ? Part->PartStart : 0;
    for (int i = 0; i < FMarks.Count(); ++i) {
        TMarkedNote n;
        if (ResolveMark(*FMarks.Items(i), n))
            DrawNoteMark(marked, start + n.On, n.Key(), start + n.Off);
    }
    // Comes after the loop, which needs the marks to know where to draw.
    if (!marked)
        FMarks.UnmarkAll();
}

void TFirstGridWindow::RemarkNotes(const std::vector<TSaveObj> &saves)
{
    if (!Part || !Part->Notes)
        return;
    TNoteCounterColl &notes = *Part->Notes;
    std::vector<TMarkedNote> found;
    for (const TSaveObj &s : saves) {
        TMarkedNote n;
        // The search starts a tick early, and a hit counts only if it lies exactly on the saved
        // tick; a note that is no longer there is skipped.
        if (notes.FindMsgFrom(NoteOnStatus, s.Key, CheckedSub(s.Tick, int32_t(1)), n.On, &n.OnMsg) != 1 ||
            n.On != s.Tick)
            continue;
        if (notes.FindMsgFrom(NoteOffStatus, s.Key, CheckedAdd(n.On, int32_t(1)), n.Off, &n.OffMsg) != 1)
            continue;
        found.push_back(n);
    }
    // The saves come in the order of the drop, which rounding and trimming may have changed,
    // whereas MarkNotes merges in the order it is given.
    std::stable_sort(found.begin(), found.end(),
                     [](const TMarkedNote &a, const TMarkedNote &b) { return a.On < b.On; });
    MarkNotes(found, false);
}

// ---- overlay state

void TFirstGridWindow::DrawMovedOutline(int32_t dx, int32_t dy)
{
    if (!FMarks.HasMarks())
        return;
    // Mouse moves that leave the offset as it was cause no repaint.
    if (FOutlineOn && FOutlineDx == dx && FOutlineDy == dy)
        return;
    FOutlineOn = true;
    FOutlineDx = dx;
    FOutlineDy = dy;
    RepaintOutline();
}

void TFirstGridWindow::EraseMovedOutline()
{
    if (!FOutlineOn)
        return;
    FOutlineOn = false;
    RepaintOutline();
}

void TFirstGridWindow::RepaintOutline() { RepaintOverlay(rect()); }

void TFirstGridWindow::ShowRubberBand(const QRect &band)
{
    const QRect old = FRubberBandOn ? FRubberBand : QRect();
    FRubberBandOn = true;
    FRubberBand = band;
    // Covers the old band as well as the new one, so the old one disappears. The margin of 2 makes
    // room for the pen, which is 2 pixels wide and reaches outside the rectangle.
    RepaintOverlay(old.united(band).adjusted(-2, -2, 2, 2));
}

void TFirstGridWindow::HideRubberBand()
{
    if (!FRubberBandOn)
        return;
    FRubberBandOn = false;
    RepaintOverlay(FRubberBand.adjusted(-2, -2, 2, 2));
}

void TFirstGridWindow::PaintOverlays(QPainter &painter)
{
    if (FOutlineOn && Part) {
        painter.save();
        painter.setBrush(Qt::NoBrush);
        // Inverts what lies beneath, so the outline shows on notes and background alike.
        painter.setCompositionMode(QPainter::RasterOp_NotDestination);
        painter.setPen(QPen(Qt::black, 2));
        // The offset is subtracted, so a negative FOutlineDx moves the outline to later ticks: -10
        // pixels at 12 ticks per pixel draws it 120 ticks later. Vertically it moves by whole
        // rows.
        const int32_t shift = RoundHalfEven(double(FOutlineDx) * TicksPerPixel);
        const int32_t rowShift = RowHeight > 0 ? FOutlineDy / RowHeight : 0;
        for (int i = 0; i < FMarks.Count(); ++i) {
            TMarkedNote n;
            if (ResolveMark(*FMarks.Items(i), n))
                DrawNoteOutline(painter, Part->PartStart + n.On - shift, Part->PartStart + n.Off - shift, rowShift,
                                n.Key());
        }
        painter.restore();
    }
    if (FRubberBandOn) {
        painter.save();
        painter.setBrush(Qt::NoBrush);
        // With a black pen this also inverts the pixels beneath.
        painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
        painter.setPen(QPen(Qt::black, 2));
        painter.drawRect(FRubberBand);
        painter.restore();
    }
}

// ---- drag

void TFirstGridWindow::HoldTimer()
{
    // Mode 2 is a press still waiting to become a drag. Whether Ctrl is held at this moment
    // decides between copying (9) and moving (7), and the release handler of that mode then does
    // the work.
    if (DragMode != 2)
        return;
    if (CtrlHeld()) {
        DragMode = 9;
        SetCursorNumber(CursorCopy);
    } else {
        DragMode = 7;
        SetCursorNumber(CursorMove);
    }
}

void TFirstGridWindow::MouseMoveMode1(int32_t x, int32_t y)
{
    SetCursorNumber(CursorMultiSelect);
    // Sorts the corners, so the band is a proper rectangle whichever way the mouse is dragged.
    ShowRubberBand(
        QRect(QPoint(std::min(PressX, x), std::min(PressY, y)), QPoint(std::max(PressX, x), std::max(PressY, y))));
}

void TFirstGridWindow::MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int32_t x, int32_t y)
{
    TFirstPlayWindow::MouseUp(button, shift, x, y);
    // The release hooks have read the band and the outline by now.
    HideRubberBand();
    EraseMovedOutline();
}

void TFirstGridWindow::MouseUpMode7(int32_t x, int32_t y) { MoveOrCopyMarked(x, y, true, true); }

void TFirstGridWindow::MouseUpMode9(int32_t x, int32_t y) { MoveOrCopyMarked(x, y, true, false); }

void TFirstGridWindow::ScrollToBar(int32_t bar)
{
    if (Host)
        Host->GridScrollToBar(bar);
}

void TFirstGridWindow::ScrollToRow(int32_t row)
{
    if (Host)
        Host->GridScrollToRow(row);
}

int32_t TFirstGridWindow::BarWidthPixels(int32_t bar) const
{
    // The width depends on the meter in force at that bar, so it is worked out per bar. Song and
    // its meter list must be present; ScrollTimer checks this before calling.
    const int32_t ticks = Song->TaktArtList->BarToTick(bar + 1) - Song->TaktArtList->BarToTick(bar);
    return RoundHalfEven(double(ticks) / TicksPerPixel);
}

void TFirstGridWindow::ScrollTimer(int32_t x, int32_t y)
{
    if (!Part || !Song || !Song->TaktArtList)
        return;
    // StartTaktNr counts from 0 while FirstBar counts from 1.
    const int32_t partFirstBar = Part->StartTaktNr + 1;
    // The feedback is taken away before the content moves, since it was drawn for the old
    // position.
    auto eraseFeedback = [&] {
        EraseMovedOutline();
        if (DragMode == 1)
            HideRubberBand();
    };
    // One direction is handled per call, with horizontal scrolling first. Whenever the content
    // moves, the press point moves by the same number of pixels, so a drag stays anchored to the
    // spot where it began.
    if (x < 0) {
        if (partFirstBar < FirstBar) {
            eraseFeedback();
            // The bar entering on the left pushes the content to the right by its width.
            PressX += BarWidthPixels(FirstBar - 1);
            ScrollToBar(FirstBar - 1);
        }
    } else if (x > width()) {
        // ScrollMax counts bars from the part's first bar, so the comparison uses a distance
        // rather than a bar number. A value of -1, for a part that fits the window, stops
        // scrolling here.
        if (FirstBar - partFirstBar < ScrollMax) {
            eraseFeedback();
            // The bar that leaves the window on the left.
            PressX -= BarWidthPixels(FirstBar);
            ScrollToBar(FirstBar + 1);
        }
    } else if (y < 0) {
        if (VertOffset >= 1) {
            // Goes faster once the mouse is further out than FastScrollDistance, but not past row
            // 0: at offset 2 the step is at most 2.
            const int32_t step = std::min(y < -FastScrollDistance ? FastRowStep : RowStep, VertOffset);
            eraseFeedback();
            PressY += step * RowHeight;
            ScrollToRow(VertOffset - step);
        }
    } else if (y > height()) {
        if (VertOffset < RowCount) {
            const int32_t step =
                std::min(y > height() + FastScrollDistance ? FastRowStep : RowStep, RowCount - VertOffset);
            eraseFeedback();
            PressY -= step * RowHeight;
            ScrollToRow(VertOffset + step);
        }
    }
}

// ---- the drop

TFirstGridWindow::TDropped TFirstGridWindow::PlaceKeyNote(const TMarkedNote &note, int32_t shift, int32_t y) const
{
    TDropped d;
    // Keys rise as rows go up, so moving up adds to the key. A press at y 100 released at 74 with
    // rows of 13 gives -2 rows, and key 60 becomes 62. A distance of less than a full row leaves
    // the key alone.
    d.Key = note.Key() - (RowHeight > 0 ? (y - PressY) / RowHeight : 0);
    d.On = note.On + shift;
    if (AutoQuantise) {
        // The end passed in is the new start plus the old length: a note from 100 to 340 moved to
        // 580 is offered as 580 to 820. The quantiser's span then replaces both ends.
        const TNoteSpan span = QuantiseNote(Rules(), nullptr, note.Key(), d.On, false, note.Off - note.On + d.On);
        d.On = span.On;
        d.Off = span.Off;
    } else {
        d.Off = note.Off + shift;
    }
    if (d.On < 0) {
        // A note pushed wholly before the part is not kept; one that still reaches into it is cut
        // to start at 0.
        if (d.Off <= 0)
            return d;
        d.On = 0;
    }
    // A note ending exactly at the part's end does not fit either: the
    // merge refuses every note that reaches the part length.
    const int32_t length = PartLength();
    if (d.Off >= length) {
        // A note that starts within PartEndMargin of the end, or beyond it, is not kept. An
        // earlier one is shortened: in a part of 1920 ticks, an end at 2000 becomes 1919.
        if (d.On >= length - PartEndMargin)
            return d;
        d.Off = length - 1;
    }
    d.Kept = true;
    return d;
}

TFirstGridWindow::TDropped TFirstGridWindow::PlaceDrumNote(const TMarkedNote &note, int32_t shift, int32_t y) const
{
    TDropped d;
    d.On = note.On + shift;
    // The start goes to the nearest grid step, whatever AutoQuantise says: with a quantum of 120,
    // tick 170 becomes 120. The length stays as it was.
    if (StartQuantum > 0)
        d.On = RoundHalfEven(double(d.On) / StartQuantum) * StartQuantum;
    d.Off = d.On + (note.Off - note.On);
    // Unlike a key note, a drum note that crosses either edge of the part is not trimmed but left
    // out.
    if (d.On < 0 || d.Off >= PartLength() || !DrumMap)
        return d;
    // Rows follow the order of the drum map and not that of the keys, so the note's key is first
    // turned into its row, then moved, then read back as the key of the target row. A key that is
    // not in the map cannot be moved.
    int row = -1;
    for (int i = 0; i < DrumMap->Count() && row < 0; ++i)
        if (const TInstrument *member = DrumMap->Instrument(i); member && member->KeyNr == note.Key())
            row = i;
    const int target = row + (RowHeight > 0 ? (y - PressY) / RowHeight : 0);
    if (row < 0 || target < 0 || target >= DrumMap->Count())
        return d;
    const TInstrument *member = DrumMap->Instrument(target);
    if (!member)
        return d;
    d.Key = member->KeyNr;
    d.Kept = true;
    return d;
}

void TFirstGridWindow::MoveOrCopyMarked(int32_t x, int32_t y, bool eraseOutline, bool move)
{
    // A release at the press point is a plain click and changes nothing.
    if (x == PressX && y == PressY)
        return;
    if (eraseOutline)
        EraseMovedOutline();
    if (!Song || !Part || !Part->Notes || !FMarks.HasMarks())
        return;

    // Collects the notes before any marks or events are changed; marks that cannot be resolved
    // take no part in the drop.
    std::vector<TMarkedNote> marked;
    for (int i = 0; i < FMarks.Count(); ++i)
        if (TMarkedNote n; ResolveMark(*FMarks.Items(i), n))
            marked.push_back(n);
    // Merging is tried out on a copy. The part itself stays untouched here, and the host is given
    // the notes to add and to remove.
    auto work = TNoteCounterColl::CreateCopy(*Part->Notes);
    // All moved notes come out before the first is dropped, so none of them merges with the old
    // place of another that is also moving.
    if (move)
        for (const TMarkedNote &n : marked)
            TakeNoteOut(*work, n.On, n.Key());

    TNoteMsgList added, removed;
    std::vector<TSaveObj> saves;
    const TNoteGridRules rules = Rules();
    const int32_t shift = RoundHalfEven(double(x - PressX) * TicksPerPixel);
    bool first = true;
    for (const TMarkedNote &n : marked) {
        const TDropped d = GridKind == EditKindDrumGrid ? PlaceDrumNote(n, shift, y) : PlaceKeyNote(n, shift, y);
        // Fixed before the checks below, so if the first marked note cannot be dropped, no later
        // one is previewed in its place.
        const bool isFirst = first;
        first = false;
        if (!d.Kept) {
            // The note stays where it was; later notes merge with it there.
            if (move)
                PutNoteIn(*work, OriginalOf(n));
            continue;
        }
        int32_t on = d.On, off = d.Off;
        const uint8_t key = uint8_t(std::clamp(d.Key, 0, MaxKey));
        // Separates what this merge removes from what earlier ones did, so the working copy loses
        // just the new entries.
        const std::size_t removedBefore = removed.size();
        const TMergeResult result = InsertNoteMerged(rules, on, off, n.OnMsg->Attributes.get(), *work, added, removed,
                                                     false, n.OffMsg->Data2, n.OnMsg->Data2, key, PartLength());
        if (result == TMergeResult::Refused) {
            // The note stays where it was, so nothing of it is removed.
            if (move)
                PutNoteIn(*work, OriginalOf(n));
            continue;
        }
        // The working copy follows the drop, so later notes merge with it.
        for (std::size_t i = removedBefore; i < removed.size(); ++i)
            TakeNoteOut(*work, removed[i]->Start, removed[i]->Key);
        // The original is listed for removal only once its drop has been accepted. It is added
        // after the loop above because it left the working copy at the start.
        if (move)
            removed.push_back(std::make_unique<TNoteMsg>(OriginalOf(n)));
        if (result == TMergeResult::Added)
            PutNoteIn(*work, *added.back());
        if (isFirst)
            PreviewKey(key);
        saves.push_back({on, key});
    }
    work.reset();
    // With nothing to add, the host is not called and the marks stay as they are.
    if (added.empty())
        return;
    if (Host)
        Host->GridReplaceEvents(GridKind == EditKindDrumGrid ? EditKindDrumGrid : EditKindKeyGrid, TrackNo,
                                std::move(added), std::move(removed), Part);
    // The old marks refer to notes from before the replacement. They are dropped, the notes are
    // looked up again by tick and key, and the host then hears of the new selection.
    FMarks.UnmarkAll();
    RemarkNotes(saves);
    ReportMarks();
    RepaintAll();
}

void TFirstGridWindow::ReportMarks()
{
    if (!Host)
        return;
    if (FMarks.HasMarks())
        Host->GridSelectionChanged(FMarks);
    else
        Host->GridSelectionCleared();
}

void TFirstGridWindow::PreviewKey(int key, int velocity)
{
    if (!OutDevice || !Song)
        return;
    // The velocity is held to at least 1, because a MIDI note-on with velocity 0 means note-off.
    TTrackHeader *track = Song->Track(TrackNo);
    const TInstrLib *library = DeviceLibrary();
    if (track && library)
        track->PreviewNote(*library, OutDevice->DevPort, uint8_t(std::clamp(key, 0, MaxKey)),
                           uint8_t(std::clamp(velocity, 1, MaxKey)), 0, PreviewMs);
}

// ---- scroll range

void TFirstGridWindow::CalcWindowsLength(int32_t &width, int32_t &firstBar, int32_t &currentBar, int32_t &scrollRange)
{
    // Width is both input and output: it comes in as the window's width in pixels and leaves as
    // the width of the content. When nothing can be worked out, currentBar is not written.
    if (!Song || !Part || !Song->TaktArtList || TicksPerPixel <= 0) {
        width = 0;
        firstBar = -1;
        scrollRange = -1;
        return;
    }
    const TTaktArtListe &meters = *Song->TaktArtList;
    firstBar = currentBar = Part->StartTaktNr + 1;
    const int32_t windowTicks = RoundHalfEven(double(width) * TicksPerPixel);
    const int32_t afterLast = firstBar + Part->TaktNum;
    const int32_t partStart = meters.BarToTick(firstBar);
    const int32_t partEnd = meters.BarToTick(afterLast);
    // The whole part fits, so the width shrinks to the part and -1 reports that there is nothing
    // to scroll.
    if (partEnd - partStart < windowTicks) {
        width = RoundHalfEven(double(partEnd - partStart) / TicksPerPixel);
        scrollRange = -1;
    } else {
        int32_t bar = afterLast;
        // Walks back from the end to find the earliest bar from which the rest of the part still
        // fits. With ten bars of 1920 ticks from bar 1 and a window of 4000 ticks, bars 11, 10 and
        // 9 pass and bar 8 does not, so the last first bar is 9 and the range is 8.
        while (bar >= firstBar && partEnd - meters.BarToTick(bar) <= windowTicks)
            --bar;
        const int32_t last = bar + 1;
        const int32_t remembered = Part->GetLoopEndBar();
        // A remembered bar beyond the last useful one falls back to the part's first bar, not to
        // the last.
        currentBar = remembered > last ? firstBar : remembered;
        width = RoundHalfEven(double(partEnd - meters.BarToTick(last)) / TicksPerPixel);
        scrollRange = last - firstBar;
    }
    // ScrollTimer uses this as its limit for scrolling to the right.
    ScrollMax = scrollRange;
}
