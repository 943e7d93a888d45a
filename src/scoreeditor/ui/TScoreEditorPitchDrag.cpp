// The pitch drag of marked notes in select mode: a grabbed marked note
// turns the drag into a transposition of the marked notes of its staff and
// line.  While the button is held the pointer's pitch sounds and the notes
// are shown at their new pitch: a copy of each stands in its part for the
// time of the drag and the line is laid out with it, the marked notes
// themselves drawn faint.  The copies leave the parts again before the
// line is laid out anew, at every change and at the drop, which moves (or
// copies) the notes in one undo step.

#include "scoreeditor/ui/TScoreEditorBase.h"
#include "drawing/StaffPosition.h"
#include "scorelayout/TNoteItem.h"
#include "scorelayout/THarmonicaLayout.h"
#include "song/TAttributeList.h"
#include "song/TMainAttribut.h"
#include "song/TNoteCounterColl.h"
#include "song/TPart.h"
#include "song/TTapeSong.h"
#include "song/TTickerResolution.h"
#include "song/TTrackHeader.h"

#include <algorithm>

namespace {

constexpr uint8_t PitchNoKey = TPlayMIDIMsgInfos::NoKey;
constexpr int PitchMaxKey = 127;
// The drag kinds of the grab: a pitch drag and a move of marks, each with
// its copy.
constexpr uint8_t DragPitchKind = 25, DragPitchCopyKind = 26;
constexpr uint8_t DragMarkedKind = 29, DragMarkedCopyKind = 30;

} // namespace

bool TScoreEditorBase::PitchDragging() const { return FDragKind == DragPitchKind || FDragKind == DragPitchCopyKind; }

bool TScoreEditorBase::StartNotePitchDrag()
{
    if ((FDragKind != DragMarkedKind && FDragKind != DragMarkedCopyKind) || FSubSelectMode != ssm_Noten)
        return PitchDragging();
    const TSymbolMsgInfos &grabbed = FEditRecord;
    // On a tablature the button steps count from the grabbed note's
    // written place.
    FPitchWrittenBefore = -1;
    FPitchSteps = 0;
    TMarkedNotenObj *mark = nullptr;
    bool push = false;
    int row = 0;
    const THarmonicaLayout *buttons =
        FMarked.FindNoteMarkByInfo(grabbed, mark) && mark ? AccordionButtonOf(*mark, push, row) : nullptr;
    FPitchOnTablature = buttons != nullptr;
    if (buttons) {
        int head = 0;
        const int written = buttons->KeyToButton(mark->Key, row, head, push);
        FPitchWrittenBefore = written >= 0 && written <= PitchMaxKey ? written : -1;
    }
    // Only the notes of the grabbed track and line travel with the grab.
    FMarked.UnmarkAllExceptKind(mkNote);
    FMarked.UnmarkOtherTracks(grabbed.Track, grabbed.PageLine);
    FPlayInfo = TPlayMIDIMsgInfos{};
    FPlayInfo.Key = grabbed.Key;
    FPlayInfo.Tick = grabbed.Tick;
    FPlayInfo.Track = grabbed.Track;
    FPlayInfo.Voice = FVoiceValue;
    FPitchKeyBefore = grabbed.Key;
    FPitchLine = grabbed.PageLine;
    FDragKind = FDragKind == DragMarkedCopyKind ? DragPitchCopyKind : DragPitchKind;
    RepaintPage();
    return true;
}

void TScoreEditorBase::DragNotePitch(int32_t x, int32_t y, bool shift, bool ctrl, int lineIndex)
{
    if (!PitchDragging() || FPlayInfo.Key == PitchNoKey)
        return;
    FDragKind = ctrl ? DragPitchCopyKind : DragPitchKind;
    // The drag stays on the grabbed note's staff and line.
    if (!FCurStaff || FCurStaff->Track != FPlayInfo.Track || lineIndex != FPitchLine)
        return;
    // Back where the drag began the notes are as they were, whichever
    // point of the note was grabbed: a drag let go there changes nothing.
    if (BackAtPress(x, y)) {
        ReturnDraggedPitch();
        return;
    }
    const int32_t tick = FPlayInfo.Tick;
    const bool failed = PointToNote(x, y, !shift);
    FPlayInfo.Tick = tick; // the drag never changes the time
    if (FPitchOnTablature) {
        DragTablaturePitch();
        return;
    }
    if (failed || FDragKey < 0 || FDragKey > PitchMaxKey || FDragKey == FPlayInfo.Key)
        return;
    FPlayInfo.Key = uint8_t(FDragKey);
    ShowDraggedNotesAt(FPlayInfo.Key - FPitchKeyBefore);
}

void TScoreEditorBase::ReturnDraggedPitch()
{
    const bool moved = FPitchOnTablature ? FPitchSteps != 0 : FPlayInfo.Key != FPitchKeyBefore;
    if (!moved || FDraggedNotes.empty())
        return;
    FPitchSteps = 0;
    FPlayInfo.Key = uint8_t(FPitchKeyBefore);
    ShowDraggedNotesAt(0);
}

void TScoreEditorBase::DragTablaturePitch()
{
    if (FDragWritten < 0 || FPitchWrittenBefore < 0)
        return;
    const int steps =
        int(KeyToStaffStep(uint8_t(FDragWritten)).first) - int(KeyToStaffStep(uint8_t(FPitchWrittenBefore)).first);
    TMarkedNotenObj *grabbed = nullptr;
    if (steps == FPitchSteps || !FMarked.FindNoteMarkByInfo(FEditRecord, grabbed) || !grabbed)
        return;
    // Every marked note goes the same number of buttons; the grabbed one sounds.
    FPitchSteps = steps;
    FPlayInfo.Key = uint8_t(std::clamp(grabbed->Key + AccordionKeyDelta(*grabbed, steps), 0, PitchMaxKey));
    ShowDraggedNotesAt(steps);
}

void TScoreEditorBase::ShowDraggedNotesAt(int difference)
{
    if (FDraggedNotes.empty())
        CollectDraggedNotes();
    else
        RemoveDraggedNotes();
    // The chord sounds as it stands without the copies: the dragged notes
    // are heard at the grabbed note's new key alone.
    PreviewChordAt(FPlayInfo.Tick, FPlayInfo.Track, FPlayInfo.Key, FCurPart);
    TransposeDraggedNotes(difference);
    // Copies came and went: the line's drawn items are built anew, none
    // is left pointing at a copy taken out.
    RelayoutCurrentLineInPlace();
    RefreshMarks();
    if (difference != 0)
        FlagDraggedNotes();
    RepaintPage();
}

void TScoreEditorBase::CollectDraggedNotes()
{
    FDraggedNotes.clear();
    if (!FSong)
        return;
    for (TMarkedObjBase *m : FMarked.CollectObjectsOfKind(mkNote)) {
        const auto &mark = static_cast<const TMarkedNotenObj &>(*m);
        TPart *part = FSong->GetPart(mark.Info.Track, mark.Info.PartIndex);
        if (!part || !part->Notes)
            continue;
        int32_t onTick = 0, offTick = 0;
        TMidiMsg *on = nullptr;
        if (part->Notes->FindNoteStartingAt(mark.Info.Tick - part->PartStart, mark.Key, onTick, &on, offTick,
                                            nullptr) != 1 ||
            !on)
            continue;
        TDraggedNote d;
        d.Part = part;
        d.KeyBefore = mark.Key;
        d.Shown.Note.Key = mark.Key;
        d.Shown.Note.Tick = mark.Info.Tick;
        d.Shown.Note.Track = mark.Info.Track;
        d.Shown.Note.Length = std::max(offTick - onTick, int32_t(1));
        d.Shown.Note.Velocity = uint8_t(std::clamp(mark.Velocity, 1, PitchMaxKey));
        d.Shown.Note.OffVelocity = uint8_t(std::clamp(mark.ReleaseVelocity, 0, PitchMaxKey));
        d.Attributes = TAttributeList::CreateCopy(on->Attributes.get());
        d.Buttons = AccordionButtonOf(mark, d.Push, d.Row);
        FDraggedNotes.push_back(std::move(d));
    }
}

void TScoreEditorBase::TransposeDraggedNotes(int difference)
{
    for (TDraggedNote &d : FDraggedNotes) {
        int key = d.KeyBefore;
        bool push = d.Push;
        int row = d.Row;
        // On an accordion tablature every note goes the same number of
        // buttons, which may change its bellows direction and row.
        if (d.Buttons)
            d.Buttons->MoveButtonBySteps(difference, key, push, row);
        else
            key += difference;
        d.Shown.Note.Key = uint8_t(std::clamp(key, 0, PitchMaxKey));
        std::unique_ptr<TAttributeList> attributes = TAttributeList::CreateCopy(d.Attributes.get());
        if (d.Buttons) {
            if (!attributes)
                attributes = std::make_unique<TAttributeList>();
            attributes->SetNoteChgPress(LayoutIndex(), push ? 1 : 0);
            attributes->SetNoteTabField(LayoutIndex(), row, true);
        }
        // The part shortens a shown note by a sixty-fourth: the copy keeps
        // the note's own length.
        if (d.Shown.Note.Key != d.KeyBefore && DraggedPartThere(d.Part))
            ShowNoteInPart(d.Shown, *d.Part, d.Shown.Note.Length + TickerResolution().SixtyFourth,
                           d.Shown.Note.Velocity, attributes.get());
    }
}

bool TScoreEditorBase::DraggedPartThere(const TPart *part) const
{
    // An undo while the button is held may have taken the part away.
    const TTrackHeader *track = FSong ? FSong->Track(FPlayInfo.Track) : nullptr;
    return part && track && track->PartList &&
           std::any_of(track->PartList->begin(), track->PartList->end(), [&](const auto &p) { return &*p == part; });
}

int32_t TScoreEditorBase::RemoveDraggedNotes()
{
    // The first tick a copy stood on, -1 when none was shown.
    int32_t first = -1;
    for (TDraggedNote &d : FDraggedNotes) {
        if (!d.Shown.ShownIn)
            continue;
        first = first < 0 ? d.Shown.Note.Tick : std::min(first, d.Shown.Note.Tick);
        HideNoteInPart(d.Shown, DraggedPartThere(d.Shown.ShownIn));
    }
    return first;
}

std::vector<const TStepNote *> TScoreEditorBase::DraggedNoteCopies() const
{
    std::vector<const TStepNote *> copies;
    for (const TDraggedNote &d : FDraggedNotes)
        copies.push_back(&d.Shown);
    return copies;
}

void TScoreEditorBase::EndDraggedNotes()
{
    if (FDraggedNotes.empty())
        return;
    int32_t last = 0;
    for (const TDraggedNote &d : FDraggedNotes)
        if (d.Shown.ShownIn)
            last = std::max(last, d.Shown.Note.Tick + d.Shown.Note.Length);
    const int32_t first = RemoveDraggedNotes();
    FDraggedNotes.clear();
    if (first < 0)
        return;
    // No drawn note may outlive its copy: the bars the copies stood in are
    // laid out again before anything paints them.
    RedrawBars(PlayPositionBar(first), std::max(PlayPositionBar(first), PlayPositionBar(last)));
    RefreshMarks();
}

void TScoreEditorBase::FlagDraggedNotes()
{
    for (TMarkedObjBase *m : FMarked.CollectObjectsOfKind(mkNote)) {
        auto &mark = static_cast<TMarkedNotenObj &>(*m);
        if (TNoteItem *item = mark.Info.Note.Get())
            item->Dragged = 1;
        for (const auto &tied : mark.TiedNotes)
            if (TNoteItem *item = tied.Get())
                item->Dragged = 1;
    }
}

bool TScoreEditorBase::DropNotePitch(bool copy)
{
    // The copies leave the parts before the notes move.
    EndDraggedNotes();
    if (FPitchOnTablature) {
        const int steps = FPlayInfo.Key == PitchNoKey ? 0 : FPitchSteps;
        StopPreview();
        FPitchOnTablature = false;
        FPitchSteps = 0;
        if (steps == 0)
            return false;
        ShiftMarkedNotes(copy, 0, steps);
        return true;
    }
    const int difference = FPlayInfo.Key == PitchNoKey ? 0 : int(FPlayInfo.Key) - FPitchKeyBefore;
    StopPreview();
    if (difference == 0)
        return false;
    ShiftMarkedNotes(copy, 0, difference);
    return true;
}
