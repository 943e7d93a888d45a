// The arrow keys on the marked objects of a score view: notes by a
// semitone (an accordion button) or half the chosen note value, symbols
// and texts by a few layout units or a sixteenth, page drawings by a larger
// step, chords and karaoke syllables to the neighbouring grid or spacing
// point.  The first kind of marks in the order below takes the key; each
// key press is one undo step handed up.

#include "scoreeditor/ui/TScoreEditorBase.h"
#include "scoreeditor/ui/ScoreStepTexts.h"

#include "actions/FreeDrawActions.h"
#include "actions/MarkedNoteMoves.h"
#include "actions/PartTextActions.h"
#include "actions/ScoreSymbolActions.h"
#include "actions/SongTextActions.h"
#include "base/CheckedMath.h"
#include "base/ProgramSettings.h"
#include "base/SettingIds.h"
#include "scorelayout/TBarInfoObject.h"
#include "scorelayout/THarmonicaLayout.h"
#include "scorelayout/TPrintSectionData.h"
#include "scorelayout/TPrintTrackObject.h"
#include "scorelayout/TScoreData.h"
#include "song/TAttributeList.h"
#include "song/TMainAttribut.h"
#include "song/TPart.h"
#include "song/TStrCounterColl.h"
#include "song/TTapeSong.h"
#include "song/TTickerResolution.h"
#include "song/TUndoContainer.h"

#include <algorithm>

namespace {

constexpr int32_t MoveStepText = 13303;
constexpr int ScoreEditorNudgeMaxKey = 127;
// Lower bound of the key sounded as a preview while notes are nudged; the move request itself is
// not clamped to it.
constexpr int LowestAuditionKey = 1;
// The graphic attribute command that shifts a chord's or syllable's place.
constexpr int MoveOffsetCommand = 21;

int32_t StepSetting(const TIntSetting &s)
{
    // Without loaded program settings the setting's built-in default applies, so a nudge still has
    // a step size.
    return ProgramSettings ? GetSetting(*ProgramSettings, s) : s.Default;
}

// The grid chords and karaoke syllables step on: the snap, at most an eighth.
int32_t TextGrid(int32_t snapTicks)
{
    const int32_t eighth = TickerResolution().Eighth;
    // A snap of zero or less falls back to the eighth. The lower bound of 1 matters because
    // callers divide by the result.
    return std::max<int32_t>(1, snapTicks > 0 ? std::min(snapTicks, eighth) : eighth);
}

std::unique_ptr<TUndoBasisObject> NewMoveStep() { return TUndoBasisObject::CreateStep(MoveStepText); }

// Rounds towards minus infinity where plain integer division rounds towards zero: -5 by 4 gives -1
// with a remainder, the signs differ, and the result is -2. The divisor must not be zero.
int32_t FloorDiv(int32_t a, int32_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

} // namespace

// ---- the two arrow-key commands ------------------------------------------------

void TScoreEditorBase::NudgeUpDown(int direction, bool shift)
{
    const int32_t sign = direction > 0 ? -1 : 1; // up is towards smaller y
    if (FMarked.HasKind(mkNote)) {
        // Notes take the direction itself, not the sign: a higher key is a larger number, while a
        // higher place on the page is a smaller y.
        ShiftMarkedNotes(false, 0, direction);
    } else if (FMarked.HasKind(mkSymbol) || FMarked.HasKind(mkTrackSymbol) || FMarked.HasKind(mkTrackText) ||
               FMarked.HasKind(mkMacro)) {
        const int32_t step = StepSetting(shift ? Setting::TrackSymbolStepShift : Setting::TrackSymbolStep);
        // The step goes in twice, signed as the vertical distance and unsigned as the step size
        // that the symbol and text moves also take.
        NudgeMarkedSymbols(shift, sign * step, 0, step);
    } else if (FMarked.HasKind(mkPageObject)) {
        const int32_t step = StepSetting(shift ? Setting::GlobalSymbolStepShift : Setting::GlobalSymbolStep);
        NudgeFreeObjects(sign * step, 0);
    } else if (FMarked.HasKind(mkChord) && shift) {
        // The offset command takes its horizontal part first and the vertical second, the reverse
        // of NudgeMarkedSymbols and NudgeFreeObjects. Without Shift, chords do not react to up and
        // down.
        ApplyChordCommand(MoveOffsetCommand, 0, sign * StepSetting(Setting::TrackSymbolStepShift));
    }
}

// The distance is in ticks or in layout units depending on the marks and on Shift, so the branches
// must not share a step. Notes and plain symbol moves count ticks; the offset commands and page
// drawings take their distances from the step settings.
void TScoreEditorBase::NudgeLeftRight(int direction, bool shift)
{
    const int32_t sign = direction > 0 ? 1 : -1;
    if (FMarked.HasKind(mkNote)) {
        ShiftMarkedNotes(false, sign * (FNoteLength / 2), 0);
    } else if (FMarked.HasKind(mkSymbol) || FMarked.HasKind(mkTrackSymbol) || FMarked.HasKind(mkTrackText) ||
               FMarked.HasKind(mkLyric) || FMarked.HasKind(mkMacro)) {
        // With Shift, a marked staff symbol or macro switches the distance from a sixteenth to the
        // setting's units, and that one value then goes to the other symbol kinds marked along
        // with it.
        const bool offsets = shift && (FMarked.HasKind(mkTrackSymbol) || FMarked.HasKind(mkMacro));
        const int32_t step = offsets ? StepSetting(Setting::TrackSymbolStepShift) : TickerResolution().Sixteenth;
        NudgeMarkedSymbols(true, 0, sign * step, step);
    } else if (FMarked.HasKind(mkPageObject)) {
        NudgeFreeObjects(0, sign * StepSetting(Setting::GlobalSymbolStepShift));
    } else if (FMarked.HasKind(mkChord)) {
        // Shift moves the chords' drawn place, not their time.
        if (shift)
            ApplyChordCommand(MoveOffsetCommand, sign * StepSetting(Setting::TrackSymbolStepShift), 0);
        else
            NudgeMarkedTexts(direction > 0, mkChord);
    } else if (FMarked.HasKind(mkKaraoke)) {
        if (shift)
            ApplyKaraokeCommand(MoveOffsetCommand, sign * StepSetting(Setting::TrackSymbolStepShift), 0);
        else
            NudgeMarkedTexts(direction > 0, mkKaraoke);
    }
}

// ---- notes ----------------------------------------------------------------------

void TScoreEditorBase::ShiftMarkedNotes(bool copy, int32_t tickDifference, int keySteps)
{
    if (!FSong || !FLayout)
        return;
    // Held step keys are released before the marks are collected, as InsertNoteAtPointer does
    // before it places a note.
    LetHeldKeysGo();
    const std::vector<TMarkedObjBase *> notes = FMarked.CollectObjectsOfKind(mkNote);
    if (notes.empty())
        return;
    // The marks come from the last to the first: the first note sounds.
    const auto &first = static_cast<const TMarkedNotenObj &>(*notes.back());
    // The preview follows the accordion button where there is one, otherwise the plain semitones:
    // key 60 with one step up sounds 61, and key 127 stays at 127. A purely sideways nudge on an
    // ordinary staff has zero steps and sounds the note's own key.
    const int key =
        std::clamp(first.Key + AccordionKeyDelta(first, keySteps), LowestAuditionKey, ScoreEditorNudgeMaxKey);
    PreviewNote(key, first.Velocity, first.Info.Track);

    auto step = TUndoBasisObject::CreateStep(NotesChangedStepText);
    TMarkedMoveRequest request;
    request.Layout = LayoutIndex();
    request.Mode = mmTimeAndPitch;
    // The request carries the raw step count, not the clamped preview key, which belongs to the
    // first note alone.
    request.KeyChange = keySteps;
    request.TickChange = tickDifference;
    request.RemoveFirst = !copy;
    DoMarkedNotesMove(*FSong, *step, request, FMarked, *FLayout);
    CommitUndo(std::move(step), true);
}

// Turns steps into a key difference for the preview. On an accordion staff a step walks the
// buttons, so the difference need not equal the step count: if the walk leads from key 60 to 64,
// the result is 4. On other staves the steps are returned as semitones.
int TScoreEditorBase::AccordionKeyDelta(const TMarkedNotenObj &mark, int steps) const
{
    bool push = false;
    int row = 0;
    const THarmonicaLayout *buttons = AccordionButtonOf(mark, push, row);
    if (!buttons)
        return steps;
    int key = mark.Key;
    // The walk starts from the note's own bellows direction and row and changes local copies; the
    // marked note stays as it is.
    buttons->MoveButtonBySteps(steps, key, push, row);
    return key - mark.Key;
}

// Finds the button layout of the marked note's staff together with the note's bellows direction
// and row. A null result means there is no accordion button to follow, and push and row are then
// left as the caller set them. The returned layout still belongs to the print track.
const THarmonicaLayout *TScoreEditorBase::AccordionButtonOf(const TMarkedNotenObj &mark, bool &push, int &row) const
{
    if (!FSong || !FLayout || mark.Info.Track < 1)
        return nullptr;
    TPart *part = FSong->GetPart(mark.Info.Track, mark.Info.PartIndex);
    const TPrintTrackObject *print = nullptr;
    for (const auto &t : *FLayout->PrintSection->PrintTrackList)
        if (t->TrackNr == mark.Info.Track)
            print = t.get();
    if (!part || !part->Notes || !print || print->KeyType != KeyTypeAccordion || !print->HarmonicaLayout)
        return nullptr;
    int32_t onTick = 0, offTick = 0;
    TMidiMsg *on = nullptr;
    // Notes are stored relative to their part, so the mark's song tick is converted first: tick
    // 2000 in a part starting at 1920 is looked up at 80.
    if (part->Notes->FindNoteStartingAt(mark.Info.Tick - part->PartStart, mark.Key, onTick, &on, offTick, nullptr) !=
            1 ||
        !on)
        return nullptr;
    const TNotenAttribut *a = on->Attributes ? on->Attributes->FindNoteAttribute(LayoutIndex()) : nullptr;
    // Bellows and row are kept per layout. A note without an attribute for this layout counts as
    // row 0 and not pushed.
    push = a && a->ChgPress != 0;
    row = a ? a->GetTabField() : 0;
    return print->HarmonicaLayout.get();
}

// ---- symbols, staff texts, macros and lyrics ------------------------------------

void TScoreEditorBase::NudgeMarkedSymbols(bool coarse, int32_t yDifference, int32_t xDifference, int32_t step)
{
    if (!FSong || !FLayout)
        return;
    // The kinds moved below share this one step, so a mixed selection is undone together.
    auto undo = NewMoveStep();
    const int32_t layout = EditLayoutIndex();
    if (auto marks = FMarked.CollectObjectsOfKind(mkSymbol); !marks.empty())
        DoMarkedSymbolsMove(*undo, *FSong, *FLayout, yDifference, xDifference, false, false, marks);
    if (auto marks = FMarked.CollectObjectsOfKind(mkTrackSymbol); !marks.empty())
        DoScoreSymbolsMove(*undo, *FSong, layout, step, yDifference, xDifference, false, coarse, marks);
    auto texts = FMarked.CollectObjectsOfKind(mkTrackText);
    const auto macros = FMarked.CollectObjectsOfKind(mkMacro);
    // Macros travel with the staff texts in one call, since both are moved by the same action.
    texts.insert(texts.end(), macros.begin(), macros.end());
    if (!texts.empty())
        DoScoreTextsMove(*undo, *FSong, layout, step, yDifference, xDifference, false, false, texts);
    if (auto lyrics = FMarked.CollectObjectsOfKind(mkLyric); !lyrics.empty()) {
        // A lone lyric may be drawn onto a spacing point; several lyrics take the same difference,
        // which keeps their distances from one another. Lyrics get no vertical part.
        const int32_t difference = lyrics.size() == 1 ? SingleLyricToSpacing(xDifference) : xDifference;
        if (difference != 0)
            DoMarkedLyricsMove(*undo, *FSong, *FLayout, difference, lyrics);
    }
    CommitUndo(std::move(undo), true);
    FMarked.UpdateBounds();
}

// One lyric lying less than a grid step after (moving left) or before
// (moving right) a spacing point of its bar goes onto that point.
int32_t TScoreEditorBase::SingleLyricToSpacing(int32_t difference) const
{
    const auto lyrics = FMarked.CollectObjectsOfKind(mkLyric);
    if (lyrics.size() != 1 || !FLayout)
        return difference;
    const int32_t tick = lyrics.front()->GetInfo() ? lyrics.front()->GetInfo()->Tick : 0;
    // Unlike TextGrid, a snap of zero gives a grid of 1 here. The searches below begin one tick
    // away, so no point is then near enough and the plain difference stands.
    const int32_t grid = std::min<int32_t>(std::max<int32_t>(1, FSnapTicks), TickerResolution().Eighth);
    TBarInfoObject *bar = nullptr;
    FLayout->FindBarInfoAtTick(tick, bar);
    if (!bar)
        return difference;
    if (difference < 1) {
        // Searching from the tick before skips a point the lyric already stands on. With a grid of
        // 24 and a lyric at 100, a point at 90 is 10 away and gives -10; one at 76 is exactly 24
        // away and is passed over.
        if (const TSpaceObject *p = bar->Points.FindAtOrBefore(tick - 1); p && tick - p->Tick < grid)
            return p->Tick - tick;
    } else if (const TSpaceObject *p = bar->Points.FindAtOrAfter(tick + 1); p && p->Tick - tick < grid) {
        return p->Tick - tick;
    }
    return difference;
}

// ---- chords and karaoke syllables -------------------------------------------------

int32_t TScoreEditorBase::KaraokeSpacingCandidate(int32_t tick, int32_t grid, bool later, int32_t candidate) const
{
    // Applies the same nearness test as SingleLyricToSpacing, but answers with an absolute tick
    // instead of a difference. With no bar or no near point, the caller's grid candidate comes
    // back unchanged.
    TBarInfoObject *bar = nullptr;
    if (FLayout)
        FLayout->FindBarInfoAtTick(tick, bar);
    if (!bar)
        return candidate;
    if (later) {
        if (const TSpaceObject *p = bar->Points.FindAtOrAfter(tick + 1); p && p->Tick - tick < grid)
            return p->Tick;
    } else if (const TSpaceObject *p = bar->Points.FindAtOrBefore(tick - 1); p && tick - p->Tick < grid) {
        return p->Tick;
    }
    return candidate;
}

// Gives each marked text its own target tick, so texts lying off the grid land on it rather than
// keeping their distances. The kind must be chords or karaoke, because the marks are cast to
// string marks unchecked.
void TScoreEditorBase::NudgeMarkedTexts(bool later, uint8_t kind)
{
    if (!FSong)
        return;
    auto undo = NewMoveStep();
    const int32_t grid = TextGrid(FSnapTicks);
    const auto marks = FMarked.CollectObjectsOfKind(kind);
    const bool single = marks.size() == 1;
    for (TMarkedObjBase *m : marks) {
        auto &mark = static_cast<TMarkedStringObj &>(*m);
        const TStrCounter *text = mark.Info.Obj.Text.Get();
        if (!text)
            continue;
        const int32_t t = text->Tick;
        // Start from the grid point at or before the text. With a grid of 24, tick 50 gives 48:
        // moving later goes on to 72, moving earlier stops at 48. From tick 48 itself the results
        // are 72 and 24.
        int32_t candidate = FloorDiv(t, grid) * grid;
        if (kind == mkKaraoke && single)
            candidate = KaraokeSpacingCandidate(t, grid, later, candidate);
        // A spacing point found above already lies beyond the text in the wanted direction, so
        // neither branch shifts it by a further grid step.
        if (later && t >= candidate)
            candidate += grid;
        else if (!later && candidate >= t)
            candidate -= grid;
        // Nothing moves before the song's start: a text at tick 0 nudged earlier comes back to 0
        // and is skipped without an undo record.
        candidate = std::max(0, candidate);
        if (candidate == t)
            continue;
        // The change is made on a copy, as the replace actions need both the old text and the new
        // one.
        const auto copy = TStrCounter::CreateCopy(*text);
        copy->Tick = candidate;
        if (kind == mkKaraoke)
            DoLyricReplace(*FSong, *undo, *text, *copy);
        else
            DoChordSymbolReplace(*FSong, *undo, *text, *copy);
        // The mark follows its text, so that the bounds updated after the loop fit the new place.
        mark.Info.Tick = mark.Position = candidate;
    }
    CommitUndo(std::move(undo), true);
    FMarked.UpdateBounds();
}

// ---- page drawings -------------------------------------------------------------------

void TScoreEditorBase::NudgeFreeObjects(int32_t dy, int32_t dx)
{
    if (!FSong || !FLayout)
        return;
    const auto objects = FMarked.CollectMarkedPageObjects();
    if (objects.empty())
        return;
    // Vertical distance comes before horizontal here, and the move applies to the page currently
    // shown. The action builds its own undo step, which is committed directly.
    CommitUndo(DoPageFreeObjectsMove(*FSong, LayoutIndex(), FLayout->CurrentPageIndex, dy, dx, false, objects),
               true);
    FMarked.UpdateBounds();
}

// Returns true when the key is used up. That holds for an arrow key even if the marked kind has no
// move in that direction, so the window does not scroll or act on it instead.
bool TScoreEditorBase::MarksKeyDown(int qtKey, Qt::KeyboardModifiers modifiers)
{
    // The arrow keys move what is marked and Delete deletes it; with
    // nothing marked they are left to the window.
    if (FWorkMode != swm_SelectMode || !FMarked.HasMarks())
        return false;
    const bool shift = modifiers & Qt::ShiftModifier;
    switch (qtKey) {
    case Qt::Key_Up:
    case Qt::Key_Down: NudgeUpDown(qtKey == Qt::Key_Up ? 1 : -1, shift); return true;
    case Qt::Key_Right:
    case Qt::Key_Left: NudgeLeftRight(qtKey == Qt::Key_Right ? 1 : -1, shift); return true;
    case Qt::Key_Delete: DeleteMarked(); return true;
    default: return false;
    }
}
