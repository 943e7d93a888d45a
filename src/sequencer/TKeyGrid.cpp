/*
 * Shows a part's notes as rows of keys over time and turns mouse gestures, commands and step
 * recording into edits. It does not change the notes itself on an edit: it builds lists of copied
 * notes to add and remove, hands them to Host, and then marks the results anew by tick and key,
 * since the old note objects may be gone. Mouse positions give song ticks while notes are stored
 * relative to the part, so PartStart is subtracted or added wherever the two meet. A press sets
 * CurrentKey, moves give feedback, and the release completes the edit before clearing it.
 */
#include "sequencer/TKeyGrid.h"

#include "base/CheckedMath.h"
#include "devices/TInstrLib.h"
#include "song/TNoteCounterColl.h"
#include "song/TPart.h"
#include "song/TTaktArtListe.h"
#include "song/TTapeSong.h"
#include "song/TTickerResolution.h"
#include "song/TTrackHeader.h"

#include <QPainter>

#include <algorithm>

namespace {

constexpr int MaxKey = 127;
constexpr uint8_t KeyGridNoteOnStatus = 0x90;
constexpr uint8_t KeyGridNoteOffStatus = 0x80;
// Pixels per grid step that SetResolution keeps.
constexpr int32_t PixelsPerStep = 8;
// Press and drop points of the transpose and shift commands.
constexpr int32_t TransposePoint = 20;
constexpr int32_t ShiftPoint = 100;

// The host takes ownership of the lists it gets, so they are filled with copies and the part keeps
// its own notes. Velocity comes from the note-on, release velocity from the note-off.
std::unique_ptr<TNoteMsg> CopyOf(const TMarkedNote &n)
{
    return std::make_unique<TNoteMsg>(n.Key(), 0, n.OnMsg->Attributes.get(), n.OnMsg->Flags, n.Off - n.On, n.On,
                                      n.OffMsg->Data2, n.OnMsg->Data2);
}

// The notes of a key that overlap from..to (inclusive), in tick order.
std::vector<TMarkedNote> NotesOfKeyIn(TNoteCounterColl &notes, int key, int32_t from, int32_t to)
{
    std::vector<TMarkedNote> out;
    int32_t t = 0;
    TMarkedNote n;
    // The note sounding at from, when one does, then every later start.
    if (notes.FindNoteAtTick(from, key, n.On, &n.OnMsg, n.Off, &n.OffMsg) == 1 && n.Off > from) {
        out.push_back(n);
        t = n.On;
    } else {
        // The search looks for starts after t, so one tick is taken off to include a note that
        // starts exactly at from.
        t = from - 1;
    }
    while (notes.FindNextNote(t, key, n.On, &n.OnMsg, n.Off, &n.OffMsg) == 1 && n.On <= to) {
        // The note found at from must not be listed twice if the search meets it again.
        if (out.empty() || out.back().OnMsg != n.OnMsg)
            out.push_back(n);
        t = n.On;
    }
    return out;
}

} // namespace

TKeyGrid::TKeyGrid(QWidget *owner) : TFirstGridWindow(owner, 8)
{
    setObjectName(QStringLiteral("KeyGrid"));
    GridKind = EditKindKeyGrid;
    // The top row shows key 127 - 30 = 97.
    VertOffset = 30;
    TicksPerPixel = 3.0;
    setFocusPolicy(Qt::ClickFocus);
}

int TKeyGrid::KeyOfY(int32_t y) const
{
    // Rounds down above the grid too: with rows of 8 pixels, y = -1 gives row -1, where plain
    // division would give row 0 and so the wrong key.
    const int32_t row = RowHeight > 0 ? (y >= 0 ? y / RowHeight : (y - RowHeight + 1) / RowHeight) : 0;
    return std::clamp(MaxKey - (row + VertOffset), 0, MaxKey);
}

// The inverse of KeyOfY for a row's top edge. Keys scrolled off above the grid get negative
// values.
int32_t TKeyGrid::RowTopOfKey(int key) const { return (MaxKey - key - VertOffset) * RowHeight; }

QRect TKeyGrid::NoteRect(int32_t onTick, int32_t offTick, int key) const
{
    const int32_t left = XOfTick(onTick);
    // The bar ends one pixel before the note-off, so adjoining notes stay apart. The maximum keeps
    // a very short note from getting a negative width.
    const int32_t right = std::max(left, XOfTick(offTick) - 1);
    return QRect(left, RowTopOfKey(key) - 1, right - left, RowHeight);
}

int32_t TKeyGrid::TickAt(int32_t x) const { return TickOfX(x); }

// Sets the start quantum, the step SnapToGrid uses and a zoom in ticks per pixel that fits them;
// the length quantum stays as it is. Any tool number outside 2 to 5 means eighths.
double TKeyGrid::SetResolution(int tool)
{
    const TTickerResolution &r = TickerResolution();
    double zoom = r.SixtyFourth;
    switch (tool) {
    case 2: StartQuantum = r.EighthTriplet, zoom = r.SixtyFourthTriplet; break;
    case 3: StartQuantum = r.Sixteenth, zoom = r.HundredTwentyEighth; break;
    case 4: StartQuantum = r.SixteenthTriplet, zoom = r.HundredTwentyEighthTriplet; break;
    // A thirty-second is an eighth of a quarter, so a 64th of a quarter per pixel makes it 8
    // pixels wide. The division is done in double to keep fractions.
    case 5: StartQuantum = r.ThirtySecond, zoom = double(r.Quarter) / 64.0; break;
    default: StartQuantum = r.Eighth, zoom = r.SixtyFourth; break;
    }
    static_assert(PixelsPerStep == 8, "the zooms above give eight pixels a step");
    FGridStep = StartQuantum;
    SetZoom(zoom);
    return TicksPerPixel;
}

// Gives -1 without marks, and also when the first mark is not a MIDI event or has lost its event.
int TKeyGrid::FirstMarkedKey() const
{
    if (!Marks().HasMarks())
        return -1;
    const auto *midi = dynamic_cast<const TMarkedMidiObj *>(Marks().Items(0));
    return midi && midi->Event.Get() ? midi->Event.Get()->Data1 : -1;
}

void TKeyGrid::FreeMarks()
{
    if (Marks().HasMarks())
        DrawMarks(false);
}

// Takes a song tick and, on a hit, replaces it by the note's start: with the part at 384 and a
// note from 100 to 148, tick 500 becomes 484. With toggle the result says whether the note is
// marked afterwards, so taking a mark off returns false although a note was there.
bool TKeyGrid::HitNote(int32_t &tick, int key, bool &alreadyMarked, bool toggle, uint8_t &velocity)
{
    alreadyMarked = false;
    if (!Song || !Part || !Part->Notes)
        return false;
    TMarkedNote n;
    if (Part->Notes->FindNoteAtTick(tick - Part->PartStart, key, n.On, &n.OnMsg, n.Off, &n.OffMsg) != 1 || !n.OnMsg ||
        !n.OffMsg)
        return false;
    tick = Part->PartStart + n.On;
    velocity = n.OnMsg->Data2;
    const bool wasMarked = IsNoteMarked(n.OnMsg);
    if (!toggle) {
        // A note that is already marked keeps the whole selection, so a drag that starts on it can
        // move all marked notes.
        if (wasMarked) {
            alreadyMarked = true;
            return true;
        }
        FreeMarks();
        MarkNotes({n}, false);
        DrawNoteMark(true, tick, key, Part->PartStart + n.Off);
        return true;
    }
    MarkNotes({n}, true);
    DrawNoteMark(!wasMarked, tick, key, Part->PartStart + n.Off);
    return !wasMarked;
}

// Earlier marks go even if no note is found, unlike in MarkAsClickAt, which then leaves them
// alone.
void TKeyGrid::SelectNoteAt(int32_t tick, int key)
{
    FreeMarks();
    bool already = false;
    uint8_t velocity = 0;
    HitNote(tick, key, already, false, velocity);
}

void TKeyGrid::MarkAsClickAt(int32_t absoluteTick, int key)
{
    bool already = false;
    uint8_t velocity = 0;
    HitNote(absoluteTick, key, already, false, velocity);
}

// ---- commands

void TKeyGrid::TransposeMarked(int32_t rows)
{
    // Acts as a drag straight down from a fixed point. With rows of 8 pixels, 2 rows lead from y =
    // 20 to 36, two keys lower; negative rows go up. The equal x keeps the notes' times.
    PressX = PressY = TransposePoint;
    MoveOrCopyMarked(TransposePoint, TransposePoint + rows * RowHeight, false, true);
}

void TKeyGrid::ShiftMarked(int direction)
{
    if (LengthQuantum == 0 || TicksPerPixel <= 0)
        return;
    // A shift is a sideways drag by one length quantum: 48 ticks at 3 ticks per pixel are 16
    // pixels. A direction of 0 or less goes left.
    const int32_t dx = RoundHalfEven(double(LengthQuantum) / TicksPerPixel);
    PressX = PressY = ShiftPoint;
    MoveOrCopyMarked(direction < 1 ? ShiftPoint - dx : ShiftPoint + dx, ShiftPoint, false, true);
}

void TKeyGrid::QuantiseMarked(bool straight)
{
    if (!Part || !Part->Notes || !Marks().HasMarks())
        return;
    TNoteCounterColl &notes = *Part->Notes;
    notes.RemoveEmptyTicks();
    // The marks are resolved to notes first, because the edit below replaces those notes and the
    // marks are then dropped.
    std::vector<TMarkedNote> marked;
    for (int i = 0; i < Marks().Count(); ++i)
        if (TMarkedNote n; ResolveMark(*Marks().Items(i), n))
            marked.push_back(n);
    TNoteMsgList added, removed;
    std::vector<TSaveObj> saves;
    auto take = [&](const TMarkedNote &n, TNoteSpan span) {
        removed.push_back(CopyOf(n));
        added.push_back(std::make_unique<TNoteMsg>(n.Key(), 0, n.OnMsg->Attributes.get(), n.OnMsg->Flags,
                                                   span.Off - span.On, span.On, n.OffMsg->Data2, n.OnMsg->Data2));
        saves.push_back({span.On, n.Key()});
    };
    if (straight) {
        const TNoteGridRules rules = Rules();
        for (const TMarkedNote &n : marked) {
            const TNoteSpan span = QuantiseNote(rules, &notes, n.Key(), n.On, true, n.Off);
            // A note whose quantised form would start before the part or reach its end stays
            // unchanged. If other notes are edited it also loses its mark, as only the notes taken
            // are marked again.
            if (span.Off >= PartLength() || span.On < 0)
                continue;
            take(n, span);
        }
    } else {
        // Swing works on eighth triplets whatever the tools say.
        const int32_t oldStart = StartQuantum, oldLength = LengthQuantum;
        // Rules() reads the quantum fields, so they are switched for that one call and put back at
        // once. A length quantum of 0 stays 0.
        StartQuantum = TickerResolution().EighthTriplet;
        if (LengthQuantum != 0)
            LengthQuantum = StartQuantum;
        const TNoteGridRules rules = Rules();
        StartQuantum = oldStart;
        LengthQuantum = oldLength;
        for (auto it = marked.rbegin(); it != marked.rend(); ++it)
            take(*it, SwingQuantiseNote(rules, notes, it->Key(), it->On, it->Off));
    }
    // With nothing to change the host is not called, so no empty undo step arises and the marks
    // stay.
    if (added.empty())
        return;
    if (Host)
        Host->GridReplaceEvents(EditKindKeyGrid, TrackNo, std::move(added), std::move(removed), Part);
    // The old marks refer to notes that have been replaced. The new notes are found by the start
    // and key saved for each.
    Marks().UnmarkAll();
    RemarkNotes(saves);
    ReportMarks();
    RepaintAll();
}

void TKeyGrid::DeleteMarked()
{
    if (!Part || !Part->Notes)
        return;
    // The copies must be made before UnmarkAll, since the marks are the only record of which notes
    // to delete.
    TNoteMsgList notes;
    for (int i = 0; i < Marks().Count(); ++i)
        if (TMarkedNote n; ResolveMark(*Marks().Items(i), n))
            notes.push_back(CopyOf(n));
    // The activity display would go on showing notes that are gone.
    if (Song && Song->Activities)
        Song->Activities->Clear();
    Marks().UnmarkAll();
    if (!notes.empty() && Host)
        Host->GridEditEvents(GridEditDelete, EditKindKeyGrid, OutDevice, std::move(notes), Part, TrackNo);
    ReportMarks();
    RepaintAll();
}

// ---- drawing and erasing

void TKeyGrid::AddRemainder(int32_t start, int32_t end, const TMidiMsg &source, const TMidiMsg &sourceOff,
                            TNoteMsgList &added)
{
    // A remainder without length would be a note that ends as it starts, so it gets a
    // sixty-fourth.
    if (start == end)
        end = start + TickerResolution().SixtyFourth;
    added.push_back(std::make_unique<TNoteMsg>(source.Data1, 0, source.Attributes.get(), source.Flags, end - start,
                                               start, sourceOff.Data2, source.Data2));
}

void TKeyGrid::EraseRange(int32_t from, int32_t to, int key)
{
    if (!Part || !Part->Notes || to >= from)
        return;
    TNoteCounterColl &notes = *Part->Notes;
    const std::vector<TMarkedNote> hit = NotesOfKeyIn(notes, key, to, from);
    auto sounds = [](const TMarkedNote &n, int32_t t) { return n.On <= t && t < n.Off; };
    // A drag inside one note changes nothing but marks it.
    if (hit.size() == 1 && sounds(hit[0], from) && sounds(hit[0], to)) {
        MarkNotesInRange(hit[0].On, hit[0].On, key, key);
        if (Host)
            Host->GridSelectionChanged(Marks());
        return;
    }
    TNoteMsgList added, removed;
    std::vector<TSaveObj> saves;
    bool cutsEnds = false;
    for (const TMarkedNote &n : hit) {
        removed.push_back(CopyOf(n));
        // The part of a note that lies before the erased range survives with its old start.
        if (n.On < to && n.Off > to) {
            AddRemainder(n.On, to, *n.OnMsg, *n.OffMsg, added);
            saves.push_back({n.On, key});
            cutsEnds = true;
        }
        // The part behind the range becomes a note that starts at from.
        if (n.On <= from && n.Off > from) {
            AddRemainder(from, n.Off, *n.OnMsg, *n.OffMsg, added);
            saves.push_back({from, key});
            cutsEnds = true;
        }
    }
    if (removed.empty() || !Host)
        return;
    // Shortened notes need the old ones removed and the remainders added in one undo step; whole
    // notes only need deleting.
    if (cutsEnds) {
        Host->GridReplaceEvents(EditKindKeyGrid, TrackNo, std::move(added), std::move(removed), Part);
        Marks().UnmarkAll();
        RemarkNotes(saves);
    } else {
        Host->GridEditEvents(GridEditDelete, EditKindKeyGrid, OutDevice, std::move(removed), Part, TrackNo);
    }
    ReportMarks();
    RepaintAll();
}

// Needs a part with notes and a valid CurrentKey, both of which MouseUp has tested before it calls
// FinishDrawing.
void TKeyGrid::InsertDrawn(int32_t start, int32_t end)
{
    TNoteMsgList added, removed;
    const TMergeResult result =
        InsertNoteMerged(Rules(), start, end, nullptr, *Part->Notes, added, removed, AutoQuantise, 0,
                         uint8_t(InsertVelocity), uint8_t(CurrentKey), PartLength());
    if (result == TMergeResult::Added && Host) {
        // If the new note displaces others, removal and insertion go to the host together, so one
        // undo brings back both.
        if (!removed.empty())
            Host->GridReplaceEvents(EditKindKeyGrid, TrackNo, std::move(added), std::move(removed), Part);
        else
            Host->GridEditEvents(GridEditInsert, EditKindKeyGrid, nullptr, std::move(added), Part, TrackNo);
        Marks().UnmarkAll();
        // The lookup aims one tick past the start so that it falls inside the new note.
        MarkAsClickAt(Part->PartStart + start + 1, CurrentKey);
    } else if (result == TMergeResult::Swallowed && AutoQuantise) {
        QuantiseMarked(true);
    }
    ReportMarks();
    RepaintAll();
}

// Widens a drawn range to grid lines counted from the start of each bar, not of the part. With the
// part at 100, a bar at 0 and steps of 48, the range 10..60 is 110..160 in the song and widens to
// 96..192, or -4..92 in the part; the start is then raised to 0.
void TKeyGrid::SnapToGrid(int32_t &start, int32_t &end) const
{
    if (FGridStep <= 0 || !Song || !Song->TaktArtList || !Part)
        return;
    const TTaktArtListe &meters = *Song->TaktArtList;
    auto lineAtOrBefore = [&](int32_t partTick) {
        int32_t bar = 0, barStart = 0;
        meters.TickToBarStart(Part->PartStart + partTick, bar, barStart);
        return barStart + (Part->PartStart + partTick - barStart) / FGridStep * FGridStep - Part->PartStart;
    };
    auto lineAtOrAfter = [&](int32_t partTick) {
        int32_t bar = 0, barStart = 0;
        meters.TickToBarStart(Part->PartStart + partTick, bar, barStart);
        const int32_t inBar = Part->PartStart + partTick - barStart;
        // A bar that is no whole number of steps ends at its own line.
        const int32_t line = std::min(barStart + (inBar + FGridStep - 1) / FGridStep * FGridStep,
                                      barStart + meters.GetBarLengthTicks(bar));
        return line - Part->PartStart;
    };
    start = std::max<int32_t>(0, lineAtOrBefore(start));
    // The range keeps at least one tick, so the caller does not mistake it for an erasing drag or
    // a plain click.
    end = std::max(lineAtOrAfter(end), start + 1);
}

void TKeyGrid::FinishDrawing(int32_t x)
{
    int32_t start = TickAt(PressX) - Part->PartStart;
    int32_t end = TickAt(x) - Part->PartStart;
    // Only a drag to the right is snapped. Erasing uses the exact ticks under the mouse.
    if (end > start)
        SnapToGrid(start, end);
    // A note drawn past the end is cut a 128th short of the part's end.
    if (end > PartLength())
        end = PartLength() - TickerResolution().HundredTwentyEighth;
    HideDrawRect();
    if (end < start) {
        // Marks are dropped before erasing, because EraseRange may set its own afterwards.
        if (Marks().HasMarks()) {
            FreeMarks();
            if (Host)
                Host->GridSelectionChanged(Marks());
        }
        EraseRange(start, end, CurrentKey);
        ButtonDown = false;
        RepaintAll();
    } else if (end != start) {
        InsertDrawn(start, end);
    }
}

// ---- mouse

void TKeyGrid::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int32_t x, int32_t y)
{
    TFirstGridWindow::MouseDown(button, shift, x, y);
    // -1 means that no press on a key is under way. MouseUp tests it, so presses of other buttons
    // or without a part do not lead to an edit.
    CurrentKey = TargetKey = -1;
    if (Host)
        Host->QORFarbverlaufClick();
    setFocus();
    if (!Part || !Part->Notes || button != Qt::LeftButton)
        return;
    int32_t tick = TickAt(x);
    const int key = KeyOfY(y);
    CurrentKey = TargetKey = key;
    const bool ctrl = shift.testFlag(Qt::ControlModifier);
    bool already = false;
    uint8_t velocity = 0;
    // On a hit, tick now holds the note's start and no longer the tick under the mouse.
    if (HitNote(tick, key, already, ctrl, velocity)) {
        if (DoubleClicked) {
            FreeMarks();
            MarkAllNotes();
        } else {
            // A press on a note that was marked before also starts the hold timer; a note marked
            // by this very press does not.
            DragMode = 2;
            if (already)
                StartHoldTimer(HoldToDragMs);
            StartHeldPreview(key, velocity);
        }
        if (Host)
            Host->GridSelectionChanged(Marks());
        return;
    }
    // Shift on an empty spot starts a selection frame, which MouseUpMode1 evaluates. No key sounds
    // for it.
    if (shift.testFlag(Qt::ShiftModifier)) {
        DragMode = 1;
        SetCursorNumber(CursorMultiSelect);
        return;
    }
    if (!ctrl) {
        // A plain press on an empty spot drops the selection, and the host hears of it only if
        // there was one. With Ctrl the marks stay.
        if (Marks().HasMarks()) {
            FreeMarks();
            if (Host)
                Host->GridSelectionCleared();
        }
    } else if (DoubleClicked) {
        ExtendMarksTo(tick - Part->PartStart);
    }
    DragMode = 2;
    StartHeldPreview(key, uint8_t(InsertVelocity));
}

// Stays in the row of the press however far the mouse strays vertically, and covers drags to
// either side. QRect counts both corners as inside, hence the - 1.
QRect TKeyGrid::DrawRect() const
{
    const int32_t top = RowHeight > 0 ? (PressY / RowHeight) * RowHeight : 0;
    return QRect(QPoint(std::min(PressX, FDrawRectX), top), QPoint(std::max(PressX, FDrawRectX), top + RowHeight - 1));
}

void TKeyGrid::ShowDrawRect(int32_t x)
{
    // The old rectangle is taken before the end moves. Repainting both together wipes what a
    // shrinking bar leaves behind.
    const QRect old = FDrawRectOn ? DrawRect() : QRect();
    FDrawRectOn = true;
    FDrawRectX = x;
    RepaintOverlay(old.united(DrawRect()).adjusted(-1, -1, 1, 1));
}

void TKeyGrid::HideDrawRect()
{
    if (!FDrawRectOn)
        return;
    FDrawRectOn = false;
    RepaintOverlay(DrawRect().adjusted(-1, -1, 1, 1));
}

void TKeyGrid::MouseMoveMode2(int32_t x, int32_t) { ShowDrawRect(x); }

void TKeyGrid::MouseMoveMode3(int32_t x, int32_t)
{
    // The pointer follows the rule FinishDrawing applies: to the right draws, to the left erases.
    SetCursorNumber(x > PressX ? CursorInsertPen : CursorEraser);
    ShowDrawRect(x);
}

void TKeyGrid::MoveDragFeedback(int32_t x, int32_t y)
{
    DrawMovedOutline(PressX - x, PressY - y);
    if (RowHeight <= 0 || CurrentKey < 0)
        return;
    // The key changes by whole rows: from key 60, 16 pixels up with rows of 8 gives 62.
    const int target = std::clamp(CurrentKey + (PressY - LastY) / RowHeight, 0, MaxKey);
    if (target != TargetKey) {
        // The previous key is silenced first, and a new one sounds only when the row changes, not
        // on every mouse move.
        SendKeyOff(TargetKey);
        TargetKey = target;
        if (OutDevice && Song && Song->Track(TrackNo) && DeviceLibrary())
            Song->Track(TrackNo)->PreviewNote(*DeviceLibrary(), OutDevice->DevPort, uint8_t(target),
                                              uint8_t(InsertVelocity), 0, PreviewMs);
    }
}

void TKeyGrid::MouseMoveMode7(int32_t x, int32_t y)
{
    SetCursorNumber(CursorMove);
    MoveDragFeedback(x, y);
}

void TKeyGrid::MouseMoveMode9(int32_t x, int32_t y)
{
    SetCursorNumber(CursorCopy);
    MoveDragFeedback(x, y);
}

void TKeyGrid::MouseUpMode1(int32_t x, int32_t y)
{
    if (!Part)
        return;
    // The frame may be pulled in any direction, so ticks are put in rising order and keys are
    // passed with the higher one first.
    const int32_t a = TickAt(PressX) - Part->PartStart, b = TickAt(x) - Part->PartStart;
    const int ka = KeyOfY(PressY), kb = KeyOfY(y);
    MarkNotesInRange(std::min(a, b), std::max(a, b), std::max(ka, kb), std::min(ka, kb));
    if (Host)
        Host->GridSelectionChanged(Marks());
}

void TKeyGrid::MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int32_t x, int32_t y)
{
    // The held key is released first, whichever button goes up, so no preview note hangs.
    if (CurrentKey != -1)
        EndHeldPreview();
    if (Part && Part->Notes && button == Qt::LeftButton && CurrentKey >= 0) {
        if (DragMode == 3)
            FinishDrawing(x);
        else
            HideDrawRect();
    }
    TFirstGridWindow::MouseUp(button, shift, x, y);
    // Cleared last, because finishing a drawing still needs the key.
    CurrentKey = -1;
}

void TKeyGrid::PaintOverlays(QPainter &painter)
{
    TFirstGridWindow::PaintOverlays(painter);
    if (!FDrawRectOn && FStepNotes.empty())
        return;
    painter.save();
    // This mode inverts what lies beneath and ignores the brush colour, so the bars show on any
    // background; where two overlap, the original colour returns.
    painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    if (FDrawRectOn)
        painter.fillRect(DrawRect(), Qt::black);
    for (const TStepNote &note : FStepNotes)
        painter.fillRect(StepNoteRect(note), Qt::black);
    painter.restore();
}

// ---- previews

void TKeyGrid::StartHeldPreview(int key, uint8_t velocity)
{
    // Any earlier preview ends first, so FHeldKey can stand for the single held key.
    EndHeldPreview();
    TTrackHeader *track = Song && OutDevice ? Song->Track(TrackNo) : nullptr;
    const TInstrLib *library = DeviceLibrary();
    // In MIDI a note-on with velocity 0 is a note-off, so it is not sent and no key is recorded as
    // held.
    if (!track || !library || velocity == 0)
        return;
    track->SendShortMessage(*library, OutDevice->DevPort, KeyGridNoteOnStatus, uint8_t(key), velocity);
    FHeldKey = key;
}

void TKeyGrid::SendKeyOff(int key)
{
    TTrackHeader *track = Song && OutDevice ? Song->Track(TrackNo) : nullptr;
    const TInstrLib *library = DeviceLibrary();
    // The key is forgotten even if no device or track can take the message, so it is not released
    // again later. A key of -1 sends nothing.
    if (key == FHeldKey)
        FHeldKey = -1;
    if (track && library && key >= 0 && key <= MaxKey)
        track->SendShortMessage(*library, OutDevice->DevPort, KeyGridNoteOffStatus, uint8_t(key), 0);
}

void TKeyGrid::EndHeldPreview()
{
    if (FHeldKey >= 0)
        SendKeyOff(FHeldKey);
}

// ---- step recording

QRect TKeyGrid::StepNoteRect(const TStepNote &note) const
{
    if (!Part || TicksPerPixel <= 0)
        return {};
    // Length is negative once the position has moved back before the note's start, so the edges
    // are sorted below.
    const int32_t left = XOfTick(Part->PartStart + note.Start);
    const int32_t right = left + RoundHalfEven(double(note.Length) / TicksPerPixel);
    const int32_t top = RowTopOfKey(note.Key);
    return QRect(QPoint(std::min(left, right), top), QPoint(std::max(left, right), top + RowHeight - 1));
}

void TKeyGrid::RepaintStepNote(const TStepNote &note) { RepaintRect(StepNoteRect(note).adjusted(-1, -1, 1, 1)); }

// A held note goes into the part as the key is let go.  It ends six ticks
// early, so that repeated keys do not join; a note shorter than that keeps
// its whole length rather than ending at or before its start.
void TKeyGrid::ReleaseStepNote(const TStepNote &note)
{
    constexpr int32_t ReleaseGap = 6;
    if (note.Length > 0 && note.Start >= 0 && note.Start < PartLength()) {
        int32_t start = note.Start;
        // A length of 24 is stored as 18, while a length of 5 stays 5.
        int32_t end = note.Start + (note.Length > ReleaseGap ? note.Length - ReleaseGap : note.Length);
        TNoteMsgList added, removed;
        const TMergeResult result =
            InsertNoteMerged(Rules(), start, end, nullptr, *Part->Notes, added, removed, AutoQuantise, 0,
                             uint8_t(InsertVelocity), uint8_t(note.Key), PartLength());
        if (result == TMergeResult::Added && Host) {
            if (!removed.empty())
                Host->GridReplaceEvents(EditKindKeyGrid, TrackNo, std::move(added), std::move(removed), Part);
            else
                Host->GridEditEvents(GridEditInsert, EditKindKeyGrid, nullptr, std::move(added), Part, TrackNo);
        }
    } else if (note.Length < 0) {
        EraseRange(note.Start, note.Start + note.Length, note.Key);
    }
}

void TKeyGrid::StepInput(bool noteOn, int32_t tick, int key)
{
    if (!Part || !Part->Notes || key < 0 || key > MaxKey)
        return;
    auto held = [key](const TStepNote &n) { return n.Key == key; };
    if (!noteOn) {
        bool changed = false;
        for (auto it = FStepNotes.begin(); it != FStepNotes.end();) {
            if (!held(*it)) {
                ++it;
                continue;
            }
            // The note is copied and taken off the list before the repaint, so it is no longer
            // among the overlays and the edit does not depend on the iterator.
            const TStepNote note = *it;
            it = FStepNotes.erase(it);
            RepaintStepNote(note);
            // A key let go before the position moved has no length and leaves the part unchanged.
            if (note.Length != 0) {
                ReleaseStepNote(note);
                changed = true;
            }
        }
        if (changed)
            ClearMarksAndRepaint(false);
        return;
    }
    // A second note-on for a held key is ignored, and the first start stays in force.
    if (std::none_of(FStepNotes.begin(), FStepNotes.end(), held))
        FStepNotes.push_back({key, tick - Part->PartStart, 0});
}

void TKeyGrid::MoveStepNotesTo(int32_t tick)
{
    if (!Part)
        return;
    for (TStepNote &note : FStepNotes) {
        RepaintStepNote(note);
        // With the part at 384 and a start of 96, tick 576 gives a length of 96. The part's end
        // limits it, and a tick before the start makes it negative, which marks the range for
        // erasing. The repaints on both sides cover the old and the new bar.
        note.Length = std::min(tick - Part->PartStart - note.Start, PartLength() - note.Start);
        RepaintStepNote(note);
    }
}

void TKeyGrid::ReleaseStepKeys()
{
    std::vector<TStepNote> notes;
    // The list is emptied before the loop, so the repaints no longer show the notes and a call
    // back from the host cannot disturb the iteration. The notes are dropped here without being
    // inserted.
    notes.swap(FStepNotes);
    for (const TStepNote &note : notes) {
        RepaintStepNote(note);
        if (Host)
            Host->StepKeyReleased(note.Key);
    }
}
