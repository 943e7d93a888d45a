/*
 * Shows and edits the notes of a drum part, one row per instrument of the drum map and one symbol
 * per note start. Mouse input is turned into ticks and keys, HitDrumNote looks for a note there,
 * and the edit methods collect note copies in added and removed lists that go to Host, which
 * carries out the change. Marks refer to events of the part, so edits drop or renew them around
 * the host call. Painting works from the part and the marks alone, over a cached row background.
 * Part events use ticks relative to the part start, while the x conversions use song ticks.
 */
#include "sequencer/TDrumGrid.h"

#include "base/CheckedMath.h"
#include "devices/TInstrLib.h"
#include "drawing/DrawHelpers.h"
#include "drawing/QorDC.h"
#include "sequencer/GridBeatLines.h"
#include "song/TNoteCounterColl.h"
#include "song/TPart.h"
#include "song/TTapeSong.h"
#include "song/TTickerResolution.h"
#include "song/TTrackHeader.h"

#include <QPainter>

#include <algorithm>
#include <unordered_set>

namespace {

constexpr uint8_t DrumGridNoteOnStatus = 0x90;
constexpr uint8_t NoteOffStatus = 0x80;
constexpr int MaxKey = 127;
constexpr uint8_t DrumTrackType = 1;
// The remembered top key of a drum track whose part has no notes.
constexpr int32_t EmptyPartTopKey = 47;
// A quantised note that would not end after its start gets this length.
constexpr int32_t ShortestQuantisedLength = 2;

// Grid patterns of the shared pattern fill.
constexpr int PatternWhite = 1;
constexpr int PatternTeal = 2;
constexpr int PatternSilver = 3;
constexpr int PatternGreen = 4;
constexpr int PatternGray = 5;
constexpr int PatternBlue = 6;

// Testing for a nonzero remainder also catches negative odd numbers, whose remainder is -1.
int RowPattern(int32_t rowPlusOffset, int choice)
{
    if (rowPlusOffset % 2 != 0)
        return PatternWhite; // odd rows
    switch (choice) {
    case 1: return PatternSilver;
    case 2: return PatternGreen;
    case 3: return PatternGray;
    case 4: return PatternBlue;
    default: return PatternTeal;
    }
}

// Builds a new message that the edit lists can own, with the length as off - on and the velocities
// of both note-on and note-off. Both messages of the note must be present.
std::unique_ptr<TNoteMsg> CopyOf(const TMarkedNote &n, uint8_t key, int32_t on, int32_t off)
{
    return std::make_unique<TNoteMsg>(key, 0, n.OnMsg->Attributes.get(), n.OnMsg->Flags, off - on, on, n.OffMsg->Data2,
                                      n.OnMsg->Data2);
}

std::unique_ptr<TNoteMsg> CopyOf(const TMarkedNote &n) { return CopyOf(n, n.Key(), n.On, n.Off); }

// Every note of the key with its note-off, in tick order.
std::vector<TMarkedNote> NotesOfKey(TNoteCounterColl &notes, int key)
{
    std::vector<TMarkedNote> out;
    TMarkedNote n;
    // Starting at -1 lets a note at tick 0 be found; each further search goes on from the last
    // note-on.
    for (int32_t t = -1; notes.FindNextNote(t, key, n.On, &n.OnMsg, n.Off, &n.OffMsg) == 1; t = n.On) {
        if (n.OnMsg && n.OffMsg)
            out.push_back(n);
        // No tick can follow the largest one, so the search ends here.
        if (n.On == INT32_MAX)
            break;
    }
    return out;
}

// The two overlapping rectangles of a note symbol at (x, y), as their outer
// and inner areas.
struct TSymbolShape {
    QRect Wide, Tall;
};

// Together the two rectangles form a cross inside a 6 by 6 box whose corner is (x - 3, y + 1), the
// box that SymbolRect returns.
TSymbolShape SymbolShape(int32_t x, int32_t y) { return {QRect(x - 3, y + 2, 6, 4), QRect(x - 2, y + 1, 4, 6)}; }

} // namespace

const QColor TDrumGrid::OnGridColour(0, 0, 0);
const QColor TDrumGrid::OffGridColour(0, 0xFF, 0);
const QColor TDrumGrid::OtherPartColour(0xC0, 0xC0, 0xC0);
const QColor TDrumGrid::MarkColour(0xFF, 0, 0);
const QColor TDrumGrid::RowLineColour(7, 0, 0);
const QColor TDrumGrid::BelowKitColour(0xE0, 0xDE, 0xD8);

TDrumGrid::TDrumGrid(QWidget *owner) : TFirstGridWindow(owner, DrumRowHeight)
{
    setObjectName(QStringLiteral("DrumGrid"));
    GridKind = EditKindDrumGrid;
    TicksPerPixel = 3.0;
    FirstBar = 1;
    LengthQuantum = TickerResolution().SixtyFourth;
    setFocusPolicy(Qt::ClickFocus);
}

// ---- rows and columns

int TDrumGrid::KeyOfRow(int32_t row) const
{
    // A row outside the map, or without a member, yields its own number. The result can therefore
    // be negative or above 127, and callers that need a real key must check the row or the key.
    if (DrumMap && row >= 0 && row < DrumMap->Count())
        if (const TInstrument *member = DrumMap->Instrument(row))
            return member->KeyNr;
    return row;
}

int32_t TDrumGrid::RowOfKey(int key) const
{
    // Without a map no key has a row, although KeyOfRow still gives each row a key; the two are
    // not exact inverses.
    if (!DrumMap || key < 0 || key > MaxKey)
        return -1;
    for (int i = 0; i < DrumMap->Count(); ++i)
        if (const TInstrument *member = DrumMap->Instrument(i); member && member->KeyNr == key)
            return i;
    return -1;
}

TDrumGrid::TRowTable TDrumGrid::RowTable() const
{
    TRowTable rows;
    rows.fill(-1);
    if (!DrumMap)
        return rows;
    // Running backwards lets the lowest row win when two members share a key, which agrees with
    // RowOfKey.
    for (int i = DrumMap->Count() - 1; i >= 0; --i)
        if (const TInstrument *member = DrumMap->Instrument(i); member && member->KeyNr <= MaxKey)
            rows[member->KeyNr] = i;
    return rows;
}

int32_t TDrumGrid::RowOfY(int32_t y) const
{
    // Division rounds towards zero, so negative positions are shifted first to round down. With
    // rows 8 pixels high, y -1 and -8 give row -1 and y -9 gives row -2.
    const int32_t row = y >= 0 ? y / RowHeight : (y - RowHeight + 1) / RowHeight;
    return row + VertOffset;
}

bool TDrumGrid::RowHoldsNotes(int32_t row) const { return !DrumMap || (row >= 0 && row < DrumMap->Count()); }

int32_t TDrumGrid::GridStep() const { return RoundHalfEven(TicksPerPixel * PixelsPerStep); }

int32_t TDrumGrid::SnapToGridColumn(int32_t tick) const
{
    const int32_t s = GridStep();
    // With a step of 24, tick 50 gives 48. A step of 0, possible at a very fine zoom, would divide
    // by zero, so the tick is returned as it is.
    return s > 0 ? s * (tick / s) : tick;
}

double TDrumGrid::SetDrumResolution(int tool)
{
    // The tool sets the quantum for note starts and the zoom together; numbers outside 2..6 give
    // eighths. The length quantum stays a sixty-fourth for each tool.
    const TTickerResolution &r = TickerResolution();
    double zoom = r.SixtyFourth;
    switch (tool) {
    case 2: StartQuantum = r.EighthTriplet, zoom = r.SixtyFourthTriplet; break;
    case 3: StartQuantum = r.Sixteenth, zoom = r.HundredTwentyEighth; break;
    case 4: StartQuantum = r.SixteenthTriplet, zoom = r.HundredTwentyEighthTriplet; break;
    case 5: StartQuantum = r.ThirtySecond, zoom = double(r.Quarter) / 64.0; break;
    case 6: StartQuantum = r.ThirtySecondTriplet, zoom = double(r.Quarter) / 96.0; break;
    default: StartQuantum = r.Eighth, zoom = r.SixtyFourth; break;
    }
    SetZoom(zoom);
    LengthQuantum = r.SixtyFourth;
    return TicksPerPixel;
}

void TDrumGrid::SetBlackKeyColour(int choice)
{
    BlackKeyColour = choice;
    RepaintAll();
}

void TDrumGrid::SetShowOtherParts(bool show)
{
    ShowOtherParts = show;
    RepaintAll();
}

int32_t TDrumGrid::RememberedTopRow(TTrackHeader &track) const
{
    // The track remembers a key, not a row, so the position survives a change of the map. A
    // negative value means nothing is remembered yet: the lowest note-on key of the part, or 47
    // without notes, is then chosen and stored.
    int32_t key = track.GetScrollPosition();
    if (key < 0) {
        key = EmptyPartTopKey;
        if (Part && Part->Notes && Part->Notes->Count() > 0) {
            // 128 stands for no note found, as it lies above every valid key.
            int lowest = MaxKey + 1;
            for (int i = 0; i < Part->Notes->Count(); ++i)
                for (const TMidiMsg &m : Part->Notes->Items(i)->Messages)
                    if (m.EventKind() == DrumGridNoteOnStatus)
                        lowest = std::min(lowest, int(m.Data1));
            if (lowest <= MaxKey)
                key = lowest;
        }
        track.SetScrollPosition(key);
    }
    // A key that is missing from the map gives -1 and so shows the first row.
    return std::max(RowOfKey(key), int32_t(0));
}

// ---- marks

void TDrumGrid::FreeMarks()
{
    if (Marks().HasMarks())
        DrawMarks(false);
}

void TDrumGrid::ClearMarks() { FreeMarks(); }

// Takes a song tick and changes it to a part tick, and on a hit to the start of the note; once
// past the first check, the caller gets the changed value even on a miss. alreadyMarked tells
// whether the note is marked on return, also when this very call marked it. A toggle that unmarks
// a note returns false.
bool TDrumGrid::HitDrumNote(int32_t &tick, int key, bool toggle, bool &alreadyMarked, uint8_t &velocity)
{
    alreadyMarked = false;
    if (!Song || !Part || !Part->Notes)
        return false;
    tick -= Part->PartStart;
    TNoteCounterColl &notes = *Part->Notes;
    const int32_t s = GridStep();
    const int32_t c = SnapToGridColumn(tick);
    TMarkedNote n;
    if (notes.FindMsgBackFrom(DrumGridNoteOnStatus, key, tick, n.On, &n.OnMsg) != 1 || !n.OnMsg)
        return false;
    if (notes.FindMsgFrom(NoteOffStatus, key, CheckedAdd(n.On, int32_t(1)), n.Off, &n.OffMsg) != 1 || !n.OffMsg)
        return false;
    // Only the start of a note counts, not its length. With a step of 24, a click at tick 50 has
    // column 48 and accepts a start from 25 up to the click; the later part of a long note is no
    // hit.
    if (!(c - s < n.On && n.On < c + s))
        return false;
    tick = n.On;
    velocity = n.OnMsg->Data2;
    const int32_t start = Part->PartStart;
    const bool wasMarked = IsNoteMarked(n.OnMsg);
    if (!toggle) {
        if (!wasMarked) {
            // A plain click on an unmarked note replaces the marks; on a marked one it leaves them
            // all, so a group can still be dragged.
            FreeMarks();
            MarkNotes({n}, false);
            DrawNoteMark(true, start + n.On, key, start + n.Off);
        }
        alreadyMarked = true;
        return true;
    }
    MarkNotes({n}, true);
    DrawNoteMark(!wasMarked, start + n.On, key, start + n.Off);
    alreadyMarked = !wasMarked;
    return !wasMarked;
}

void TDrumGrid::SelectDrumNoteAt(int32_t tick, int key)
{
    FreeMarks();
    MarkAsClickAt(tick, key);
}

// The tick is taken by value because HitDrumNote rewrites it.
void TDrumGrid::MarkAsClickAt(int32_t absoluteTick, int key)
{
    bool already = false;
    uint8_t velocity = 0;
    HitDrumNote(absoluteTick, key, false, already, velocity);
}

void TDrumGrid::MarkKey(int key)
{
    if (!Part || !Part->Notes)
        return;
    MarkNotes(NotesOfKey(*Part->Notes, key), true);
    DrawMarks(true);
    if (Host)
        Host->GridSelectionChanged(Marks());
}

void TDrumGrid::MarkKeyNotesInRange(int32_t fromTick, int32_t toTick, int key)
{
    MarkNotesInRange(fromTick, toTick, key, key);
}

// ---- edits

bool TDrumGrid::TargetKeyFree(TNoteCounterColl &notes, int32_t start, int key, int32_t end)
{
    int32_t tick = 0;
    TMidiMsg *last = nullptr;
    // Kind 0 finds note-ons and note-offs alike. Searching back from start + 1 also meets an event
    // one tick after the start. If the latest event is a note-on, a note is sounding or begins
    // there.
    if (notes.FindMsgBackFrom(0, key, CheckedAdd(start, int32_t(1)), tick, &last) == 1 && last) {
        if (last->EventKind() == DrumGridNoteOnStatus || tick == start)
            return false;
        if (tick > start)
            return false; // a note-off just after the start ends a note sounding there
    }
    // Nothing sounds at the start; a note of the key beginning within the
    // span would overlap as well.
    TMidiMsg *next = nullptr;
    if (notes.FindMsgFrom(0, key, start, tick, &next) != 1)
        return true;
    // The end tick itself must be free too: for a span of 96 to 120, a note at 120 refuses the
    // place and one at 121 does not.
    return tick > end;
}

void TDrumGrid::InsertDrumNote(int32_t start, int32_t end, int key)
{
    if (!Part || !Part->Notes)
        return;
    TNoteMsgList added, removed;
    // Start and end are part ticks. The merge fills both lists, and any result but Added ends the
    // edit with the part unchanged. The velocity is at least 1, since a MIDI note-on with velocity
    // 0 means note-off.
    const TMergeResult result = InsertNoteMerged(Rules(), start, end, nullptr, *Part->Notes, added, removed, false, 0,
                                                 uint8_t(std::clamp(InsertVelocity, 1, MaxKey)),
                                                 uint8_t(std::clamp(key, 0, MaxKey)), PartLength());
    if (result != TMergeResult::Added)
        return;
    if (Host) {
        // When existing notes must give way, removal and insertion go to the host in one call.
        if (!removed.empty())
            Host->GridReplaceEvents(EditKindDrumGrid, TrackNo, std::move(added), std::move(removed), Part);
        else
            Host->GridEditEvents(GridEditInsert, EditKindDrumGrid, nullptr, std::move(added), Part, TrackNo);
    }
    // The hit test searches backwards, so one tick past the start finds the new note. This relies
    // on the host having put it into the part before returning.
    MarkAsClickAt(Part->PartStart + start + 1, key);
    ReportMarks();
    RepaintAll();
}

void TDrumGrid::DeleteMarked()
{
    if (!Part || !Part->Notes)
        return;
    TNoteMsgList notes;
    // Copies are taken while the marks can still be resolved, and the marks are dropped before the
    // host removes the events they refer to. Marks that no longer resolve are skipped.
    for (int i = 0; i < Marks().Count(); ++i)
        if (TMarkedNote n; ResolveMark(*Marks().Items(i), n))
            notes.push_back(CopyOf(n));
    Marks().UnmarkAll();
    if (!notes.empty() && Host)
        Host->GridEditEvents(GridEditDelete, EditKindDrumGrid, OutDevice, std::move(notes), Part, TrackNo);
    ReportMarks();
    RepaintAll();
}

void TDrumGrid::MoveKeyNotes(int32_t sourceRow, int32_t targetRow, bool copy)
{
    FreeMarks();
    if (!Part || !Part->Notes)
        return;
    const int sourceKey = KeyOfRow(sourceRow);
    const int targetKey = KeyOfRow(targetRow);
    // KeyOfRow can return a number that is no key for a row outside the map, so the target is
    // checked before it is cut to 8 bits.
    if (sourceKey == targetKey || targetKey < 0 || targetKey > MaxKey)
        return;
    TNoteCounterColl &notes = *Part->Notes;
    TNoteMsgList added, removed;
    for (const TMarkedNote &n : NotesOfKey(notes, sourceKey)) {
        // Each note is judged by itself against the unchanged part. One whose place is taken
        // enters neither list and so stays where it is, while the others move.
        if (!TargetKeyFree(notes, n.On, targetKey, n.Off))
            continue;
        added.push_back(CopyOf(n, uint8_t(targetKey), n.On, n.Off));
        if (!copy)
            removed.push_back(CopyOf(n));
    }
    if (added.empty())
        return;
    if (Host) {
        if (copy)
            Host->GridEditEvents(GridEditInsert, EditKindDrumGrid, nullptr, std::move(added), Part, TrackNo);
        else
            Host->GridReplaceEvents(EditKindDrumGrid, TrackNo, std::move(added), std::move(removed), Part);
    }
    ReportMarks();
    RepaintAll();
}

void TDrumGrid::QuantiseDrumMarked(bool straight)
{
    if (!Part || !Part->Notes || !Marks().HasMarks())
        return;
    std::vector<TMarkedNote> marked;
    for (int i = 0; i < Marks().Count(); ++i)
        if (TMarkedNote n; ResolveMark(*Marks().Items(i), n))
            marked.push_back(n);
    // Straight notes look ahead for the next note-on of their key, swung ones look back for the
    // previous note-off, so swing takes the marks in reverse.
    if (!straight)
        std::reverse(marked.begin(), marked.end());
    const TTickerResolution &r = TickerResolution();
    // Swing snaps starts to eighth triplets whatever the tool says.
    const int32_t startQuantum = straight ? StartQuantum : r.EighthTriplet;
    // The working copy holds every note as it stands so far, the marked
    // ones too: a note never lands on another of its key.
    auto work = TNoteCounterColl::CreateCopy(*Part->Notes);
    TNoteMsgList added, removed;
    std::vector<TSaveObj> saves;
    for (const TMarkedNote &n : marked) {
        const uint8_t key = n.Key();
        // The note must leave the copy first, or it would block its own new place. The part itself
        // stays untouched until the host call, so the message pointers in marked remain usable.
        TakeNoteOut(*work, n.On, key);
        int32_t start = n.On, end = n.Off;
        if (startQuantum > 0 && LengthQuantum > 0)
            work->SnapNoteToGrid(start, end, false, !straight, LengthQuantum, startQuantum, 0, key);
        // The length is set to the length quantum, whatever end the snapping returned.
        end = CheckedAdd(start, LengthQuantum);
        int32_t tick = 0;
        TMidiMsg *msg = nullptr;
        if (straight) {
            // If the next note of the key starts too early, the end moves a sixty-fourth before
            // it. With 24 ticks for that, start 96 and a next note at 110 give 110 - 24 = 86; this
            // lies before the start, so the end becomes 96 + 2 = 98.
            if (work->FindMsgFrom(DrumGridNoteOnStatus, key, CheckedAdd(n.On, int32_t(1)), tick, &msg) == 1 &&
                tick < end)
                end = tick - r.SixtyFourth;
        } else if (work->FindMsgBackFrom(NoteOffStatus, key, n.On - 1, tick, &msg) == 1 && tick > start) {
            // Snapping would put the start before the end of the previous note, so the old start
            // is kept.
            start = n.On;
        }
        if (end <= start)
            end = start + ShortestQuantisedLength;
        const std::unique_ptr<TNoteMsg> old = CopyOf(n);
        // A note that would leave the part or meet another of its key goes back into the copy
        // unchanged, so that later notes still see it as an obstacle.
        if (start < 0 || end >= PartLength() || !TargetKeyFree(*work, start, key, end)) {
            PutNoteIn(*work, *old);
            continue;
        }
        // The new note enters the copy as well, which keeps two marked notes from landing on the
        // same place. Its start and key are saved because the list is handed over before the marks
        // are renewed.
        added.push_back(CopyOf(n, key, start, end));
        PutNoteIn(*work, *added.back());
        removed.push_back(CopyOf(n));
        saves.push_back({start, key});
    }
    work.reset();
    if (added.empty())
        return;
    if (Host)
        Host->GridReplaceEvents(EditKindDrumGrid, TrackNo, std::move(added), std::move(removed), Part);
    // The old marks refer to replaced events; the new notes are found again by start and key.
    Marks().UnmarkAll();
    RemarkNotes(saves);
    ReportMarks();
    RepaintAll();
}

// ---- mouse

void TDrumGrid::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int32_t x, int32_t y)
{
    TFirstGridWindow::MouseDown(button, shift, x, y);
    // -1 means that no note was hit; MouseUpMode2 relies on this to leave the marks alone.
    CurrentKey = HitTick = HitKey = -1;
    if (Host)
        Host->QORFarbverlaufClick();
    setFocus();
    if (!Part || !Part->Notes || button != Qt::LeftButton)
        return;
    // Rows below the kit show nothing, so nothing is put there either.
    if (!RowHoldsNotes(RowOfY(y)))
        return;
    int32_t tick = TickOfX(x);
    const int key = KeyOfRow(RowOfY(y));
    CurrentKey = key;
    const bool ctrl = shift.testFlag(Qt::ControlModifier);
    bool already = false;
    uint8_t velocity = 0;
    // From here on tick is relative to the part, hit or not, and the insertion below depends on
    // that.
    if (HitDrumNote(tick, key, ctrl, already, velocity)) {
        if (DoubleClicked) {
            FreeMarks();
            MarkAllNotes();
        } else {
            HitTick = tick;
            HitKey = key;
            DragMode = ctrl ? 12 : 2;
            if (already)
                StartHoldTimer(HoldToDragMs);
            PreviewKey(key, velocity);
        }
        if (Host)
            Host->GridSelectionChanged(Marks());
        return;
    }
    if (shift.testFlag(Qt::ShiftModifier)) {
        DragMode = 1;
        SetCursorNumber(CursorMultiSelect);
        return;
    }
    // A ctrl click inserts nothing, so a note that was just unmarked by it does not get a second
    // one beside it.
    if (!ctrl) {
        // The click first goes to its visible column and then to the start quantum, which may be
        // coarser or finer than a column.
        int32_t start = SnapToGridColumn(tick);
        int32_t end = start + TickerResolution().SixtyFourth;
        if (StartQuantum > 0 && LengthQuantum > 0)
            Part->Notes->SnapNoteToGrid(start, end, false, false, LengthQuantum, StartQuantum, 0, key);
        // A note of the key right after the cell would leave nothing.
        if (end > start)
            InsertDrumNote(start, end, key);
    } else if (DoubleClicked) {
        ExtendMarksTo(tick);
    }
    // HitTick and HitKey are still -1 here, so a release handled by MouseUpMode2 does not delete
    // the note just inserted.
    DragMode = 2;
    PreviewKey(key, InsertVelocity);
    if (Host)
        Host->GridSelectionChanged(Marks());
}

void TDrumGrid::MouseMoveMode3(int32_t x, int32_t y)
{
    if (!Part || StartQuantum <= 0)
        return;
    if (!RowHoldsNotes(RowOfY(y)))
        return;
    const int32_t tick = TickOfX(x) - Part->PartStart;
    const int key = KeyOfRow(RowOfY(y));
    // Rounds down to the start quantum: with 48, tick 100 gives 96. HitTick and HitKey hold the
    // last cell, so moving within one cell tries to insert only once, even if the insertion was
    // refused.
    const int32_t g = StartQuantum * (tick / StartQuantum);
    if (g == HitTick && key == HitKey)
        return;
    InsertDrumNote(g, g + TickerResolution().SixtyFourth, key);
    HitTick = g;
    HitKey = key;
    // The key heard is the one pressed at the start of the drag, not the one under the pointer.
    if (OutDevice && CurrentKey >= 0)
        PreviewKey(CurrentKey, InsertVelocity);
}

void TDrumGrid::MouseMoveMode7(int32_t x, int32_t y)
{
    SetCursorNumber(CursorMove);
    // The distances are press minus pointer, so a drag to the right or downwards is negative.
    // DrawNoteOutline accordingly subtracts its row shift.
    DrawMovedOutline(PressX - x, PressY - y);
}

void TDrumGrid::MouseMoveMode9(int32_t x, int32_t y)
{
    SetCursorNumber(CursorCopy);
    DrawMovedOutline(PressX - x, PressY - y);
}

void TDrumGrid::MouseUpMode1(int32_t x, int32_t y)
{
    if (!Part)
        return;
    // The drag may run in any direction, so both ticks and rows are put in order before marking.
    const int32_t a = TickOfX(PressX) - Part->PartStart, b = TickOfX(x) - Part->PartStart;
    int32_t firstRow = std::min(RowOfY(PressY), RowOfY(y));
    int32_t lastRow = std::max(RowOfY(PressY), RowOfY(y));
    // Rows beyond the map show no notes, so they mark none.
    if (DrumMap) {
        // KeyOfRow would turn a row past the map into a key of the same number and mark notes
        // elsewhere.
        firstRow = std::max(firstRow, int32_t(0));
        lastRow = std::min(lastRow, int32_t(DrumMap->Count() - 1));
    }
    for (int32_t row = firstRow; row <= lastRow; ++row)
        MarkKeyNotesInRange(std::min(a, b), std::max(a, b), KeyOfRow(row));
    if (Marks().HasMarks()) {
        DrawMarks(true);
        if (Host)
            Host->GridSelectionChanged(Marks());
    }
}

void TDrumGrid::MouseUpMode2(int32_t x, int32_t y)
{
    // Negative values are left by a press that hit no note, and then nothing is deleted.
    if (!Part || HitTick < 0 || HitKey < 0 || StartQuantum <= 0)
        return;
    const int key = KeyOfRow(RowOfY(y));
    const int32_t tick = TickOfX(x) - Part->PartStart;
    const int32_t step = StartQuantum * (tick / StartQuantum);
    if (key == HitKey || step == HitTick)
        DeleteMarked();
}

void TDrumGrid::CallMouseRUp(int32_t x, int32_t y)
{
    if (Host)
        Host->GridRightClick(x, y);
}

// ---- painting

QColor TDrumGrid::RowColour(int choice)
{
    // Row 0 stands for the even rows, the only ones whose look depends on the choice.
    const TColor c = GridPatternGround(RowPattern(0, choice));
    return QColor(ColorRed(c), ColorGreen(c), ColorBlue(c));
}

// Takes a song tick and a row counted from the top of the window, not a row of the map.
QRect TDrumGrid::SymbolRect(int32_t onTick, int32_t windowRow) const
{
    const int32_t x = XOfTick(onTick) + SymbolDx;
    const int32_t y = windowRow * RowHeight + SymbolDy;
    return QRect(x - 3, y + 1, 6, 6);
}

const QImage &TDrumGrid::RowBackground()
{
    // The cached image holds until the size, the top row or the colour changes. A vertical scroll
    // only copies the two tiles again, since they depend on width and colour alone.
    if (FBackground.size() == size() && FBackgroundOffset == VertOffset && FBackgroundColour == BlackKeyColour)
        return FBackground;
    // The pattern fill draws point by point, so each of the two row looks
    // is drawn once and copied row by row.
    if (FRowTiles[0].width() != width() || FBackgroundColour != BlackKeyColour) {
        for (int i = 0; i < 2; ++i) {
            FRowTiles[i] = QImage(std::max(width(), 1), RowHeight, QImage::Format_RGB32);
            FRowTiles[i].fill(Qt::white);
            QPainter p(&FRowTiles[i]);
            {
                // The inner block ends the canvas and the device context before the painter is
                // used directly again.
                TQorDC dc(&p);
                TScreen_Canvas canvas(&dc);
                FillGridPattern(canvas, 0, 0, width(), RowHeight, RowPattern(i, BlackKeyColour));
            }
            p.fillRect(0, 0, width(), 1, RowLineColour);
        }
    }
    FBackground = QImage(size(), QImage::Format_RGB32);
    FBackground.fill(Qt::white);
    FBackgroundOffset = VertOffset;
    // Must follow the tile check above, which compares the old colour to see whether the tiles are
    // stale.
    FBackgroundColour = BlackKeyColour;
    QPainter p(&FBackground);
    // Including height() / RowHeight covers a partly visible last row. Adding the offset keeps
    // each row's look while scrolling; it must not be negative, as it forms the tile index.
    for (int32_t r = 0; r <= height() / RowHeight; ++r)
        p.drawImage(0, r * RowHeight, FRowTiles[(r + VertOffset) % 2]);
    return FBackground;
}

void TDrumGrid::PaintSymbols(QPainter &painter, const std::vector<QRect> &symbols, const QColor &fill) const
{
    // Each symbol: the outline of its two rectangles, then their insides.
    std::vector<QRect> outer, inner;
    outer.reserve(symbols.size() * 2);
    inner.reserve(symbols.size() * 2);
    for (const QRect &r : symbols) {
        // Recovers the x and y that SymbolRect started from.
        const TSymbolShape s = SymbolShape(r.left() + 3, r.top() - 1);
        outer.push_back(s.Wide);
        outer.push_back(s.Tall);
        inner.push_back(s.Wide.adjusted(1, 1, -1, -1));
        inner.push_back(s.Tall.adjusted(1, 1, -1, -1));
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(1, 0, 0));
    // The outlines have to come before the insides: the outer part of one rectangle would
    // otherwise cover the inside of the other.
    painter.drawRects(outer.data(), int(outer.size()));
    painter.setBrush(fill);
    painter.drawRects(inner.data(), int(inner.size()));
}

void TDrumGrid::PaintPartNotes(QPainter &painter, TPart &part, const TRowTable &rows, bool current) const
{
    if (!part.Notes || TicksPerPixel <= 0)
        return;
    TNoteCounterColl &notes = *part.Notes;
    const int32_t start = part.PartStart;
    // A symbol reaches eight pixels right of its column.
    const int32_t firstVisible = TickOfX(-PixelsPerStep - 1) - start;
    const int32_t lastVisible = TickOfX(width()) - start;
    const int32_t lastRow = height() / RowHeight;
    // Holds the addresses of the marked events, so each note is looked up quickly. This works
    // because the loop below visits the stored messages by reference.
    std::unordered_set<const TMidiMsg *> marked;
    if (current)
        for (int i = 0; i < Marks().Count(); ++i)
            if (const auto *m = dynamic_cast<const TMarkedMidiObj *>(Marks().Items(i)))
                marked.insert(m->Event.Get());
    std::vector<QRect> onGrid, offGrid, marks;
    for (int i = notes.FirstAtOrAfter(firstVisible); i < notes.Count(); ++i) {
        TMidiCounter *entry = notes.Items(i);
        // Entries are in tick order, so nothing further right can be visible.
        if (entry->Tick > lastVisible)
            break;
        for (TMidiMsg &m : entry->Messages) {
            if (m.EventKind() != DrumGridNoteOnStatus || m.Data1 > MaxKey)
                continue;
            const int32_t row = rows[m.Data1] - VertOffset;
            if (rows[m.Data1] < 0 || row < 0 || row > lastRow)
                continue;
            int32_t off = 0;
            TMidiMsg *offMsg = nullptr;
            // A note-on without a later note-off of its key is not drawn.
            if (notes.FindMsgFrom(NoteOffStatus, m.Data1, CheckedAdd(entry->Tick, int32_t(1)), off, &offMsg) != 1)
                continue;
            // The grid test below gets the column back from the symbol and folds negative
            // remainders. With steps of 8 pixels, x 16 and -8 lie on the grid, while x -3 gives 5
            // and does not. Marked notes are sorted out first, so they take the mark colour on or
            // off the grid.
            const QRect symbol = SymbolRect(start + entry->Tick, row);
            if (!current)
                offGrid.push_back(symbol);
            else if (marked.count(&m))
                marks.push_back(symbol);
            else if (((symbol.left() + 3 - SymbolDx) % PixelsPerStep + PixelsPerStep) % PixelsPerStep == 0)
                onGrid.push_back(symbol);
            else
                offGrid.push_back(symbol);
        }
    }
    if (!current) {
        PaintSymbols(painter, offGrid, OtherPartColour);
        return;
    }
    PaintSymbols(painter, onGrid, OnGridColour);
    PaintSymbols(painter, offGrid, OffGridColour);
    PaintSymbols(painter, marks, MarkColour);
}

void TDrumGrid::Paint(QPainter &painter)
{
    painter.drawImage(0, 0, RowBackground());
    // Rows below the kit take no notes, so they show no grid.
    if (DrumMap) {
        // Negative once the view is scrolled past the last row; the fill then starts at the top of
        // the window.
        const int32_t belowKit = (DrumMap->Count() - VertOffset) * RowHeight;
        if (belowKit < height())
            painter.fillRect(0, std::max(belowKit, int32_t(0)), width(), height(), BelowKitColour);
    }
    if (!Part)
        return;
    const std::vector<QRect> lines = BeatLineRects(*this);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawRects(lines.data(), int(lines.size()));
    // Built once per paint and shared by all parts, which saves a search through the map for each
    // note.
    const TRowTable rows = RowTable();
    // Other parts come first, so the notes of the current part lie over them.
    if (ShowOtherParts && Song && Song->SelectedParts)
        for (int i = 0; i < Song->SelectedParts->Count(); ++i) {
            const TSelListObject *entry = Song->SelectedParts->Items(i);
            const TTrackHeader *track = entry ? Song->Track(entry->TrackNr) : nullptr;
            if (track && entry->Part && entry->Part != Part && track->TrackType == DrumTrackType)
                PaintPartNotes(painter, *entry->Part, rows, false);
        }
    PaintPartNotes(painter, *Part, rows, true);
}

// Draws nothing itself: it requests a repaint of the symbol with one pixel around it, and Paint
// takes the colour from the marks. The tick is a song tick.
void TDrumGrid::DrawNoteMark(bool, int32_t onTick, int key, int32_t)
{
    const int32_t row = RowOfKey(key);
    if (row >= 0)
        RepaintRect(SymbolRect(onTick, row - VertOffset).adjusted(-1, -1, 1, 1));
}

// Unlike DrawNoteMark, this takes a part tick and adds the part start. The cell is painted anew
// from the part, so the note must be gone from it by then.
void TDrumGrid::EraseNote(int32_t onTick, int32_t, int key)
{
    const int32_t row = RowOfKey(key);
    if (row >= 0 && Part)
        RepaintRect(
            QRect(XOfTick(Part->PartStart + onTick), (row - VertOffset) * RowHeight, PixelsPerStep + 1, RowHeight));
}

// Takes a song tick and uses the painter's own pen and brush. A key without a row in the map has
// no outline.
void TDrumGrid::DrawNoteOutline(QPainter &painter, int32_t onTick, int32_t, int32_t rowShift, int key)
{
    const int32_t row = RowOfKey(key);
    if (row < 0)
        return;
    const QRect r = SymbolRect(onTick, row - rowShift - VertOffset);
    const TSymbolShape s = SymbolShape(r.left() + 3, r.top() - 1);
    painter.drawRect(s.Wide);
    painter.drawRect(s.Tall);
}
