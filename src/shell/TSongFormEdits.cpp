// The edits the editors of both views ask the song window for: each one
// undo step, then the other windows are refreshed.
#include "shell/TSongForm.h"

#include "actions/ActionCodes.h"
#include "actions/ControllerActions.h"
#include "actions/NoteActions.h"
#include "actions/PartActions.h"
#include "actions/PartRangeActions.h"
#include "actions/SysexActions.h"
#include "actions/TrackActions.h"
#include "actions/UndoTickRange.h"
#include "devices/TInstrLib.h"
#include "engine/TMidiEngine.h"
#include "shell/TScoreForm.h"
#include "shell/TTapeForm.h"
#include "song/TTapeSong.h"
#include "song/TTickerResolution.h"

#include <algorithm>

namespace {

// Carries out edits requested by the editors as undo steps and then redraws the views. Note edits
// end in FinishGridEdit, which finds the bars touched, files the step and lays out the score;
// controller list, sysex and split edits file their steps themselves. The usual order is edit,
// Modified flag, AddUndo, TrackChanged, refresh, and AddUndo takes the step over, so whatever is
// needed from it must be read earlier. SetTrackCtrlValue differs: it adds records to a step owned
// by its caller and does not file it.
constexpr int TrackControllerStepText = 13295;
// Used when no device library is loaded, and handed to the library lookup as its fallback.
constexpr uint8_t DefaultVolumeController = 7;
const char* const ControllerPartName = "Ctrl";
constexpr int ListEditCaller = 0;
// A new controller part starts at the first bar; the part holding the
// second bar's start takes the value if there is one.
constexpr int32_t FirstBar = 1;
constexpr int32_t SecondBar = 2;
// The marked parts of earlier controller edits are redrawn first.
constexpr int ChangedPartsFlag = 1;

// Appends the records in their existing order behind those already in the target, then empties the
// source so that no moved-out items stay behind.
void MoveRecords(TUndoBasisObject& from, TUndoBasisObject& into)
{
    for (TUndoItem& item : from.Items)
        into.Items.push_back(std::move(item));
    from.Items.clear();
}

} // namespace

void TSongForm::FinishGridEdit(TTapeSong* song, std::unique_ptr<TUndoBasisObject> step, int editorKind, int trackNr)
{
    // A null step means that nothing was edited: no undo entry, no Modified flag and no redraw.
    if (!song || !step)
        return;
    int32_t firstBar = 0, lastBar = 0;
    // Must come before AddUndo, which takes the step away. The result decides below between a full
    // layout, a layout of firstBar to lastBar and a plain redraw.
    const int redraw = GetUndoTickRange(*song, *step, firstBar, lastBar);
    song->Modified = true;
    AddUndo(song, std::move(step));
    // The engine is told just about the window's own song; an edit to another song is still filed
    // and redrawn.
    if (song == FSong)
        TrackChanged(trackNr);
    if (FTapeView)
        FTapeView->RefreshAfterGridEdit(editorKind);
    if (FScoreView) {
        switch (redraw) {
        case urWhole: FScoreView->Relayout(); break;
        case urBars: FScoreView->RelayoutBars(firstBar, lastBar); break;
        default: FScoreView->RefreshView(); break;
        }
    }
}

void TSongForm::EditTrackEvents(int editorKind, int kind, TTapeSong* song, TPart* part, int trackNr,
                                std::unique_ptr<TNoteEditList> notes)
{
    TTapeSong* target = song ? song : FSong;
    if (!target)
        return;
    FinishGridEdit(target, DoPartNotesEdit(*target, kind, std::move(notes), part, trackNr), editorKind, trackNr);
}

void TSongForm::ReplaceTrackEvents(int editorKind, TTapeSong* song, TPart* part, int trackNr,
                                   std::unique_ptr<TNoteEditList> removed, std::unique_ptr<TNoteEditList> inserted)
{
    TTapeSong* target = song ? song : FSong;
    // A part is required here, whereas EditTrackEvents passes a null part on.
    if (!target || !part)
        return;
    auto step = DoPartNotesEdit(*target, neDelete, std::move(removed), part, trackNr);
    // If the deletion gave no step, a fresh one is made to hold the insertions. Otherwise both
    // share one step, so a single undo brings the old notes back.
    if (!step)
        step = TUndoBasisObject::CreateStep(acNoteListEdit);
    step->Song = target;
    DoPartNotesEditInto(*target, step.get(), neInsert, std::move(inserted), part, trackNr);
    // With neither a deletion nor an insertion recorded, the step is dropped and the song stays
    // unmodified.
    if (step->Count() == 0)
        return;
    FinishGridEdit(target, std::move(step), editorKind, trackNr);
}

void TSongForm::EditControllerList(int editorKind, int operation, TTapeSong* song, TPart* part, int trackNr,
                                   const std::vector<TCtrlMsg>& list, bool matchNumber)
{
    TTapeSong* target = song ? song : FSong;
    if (!target)
        return;
    auto step = DoControllerListEdit(*target, editorKind, operation, list, matchNumber, part, trackNr);
    if (!step || step->Count() == 0)
        return;
    step->Song = target;
    target->Modified = true;
    AddUndo(target, std::move(step));
    if (target == FSong)
        TrackChanged(trackNr);
    // The refresh gets the fixed caller value, not editorKind.
    if (FTapeView)
        FTapeView->RefreshAfterListEdit(ListEditCaller);
}

void TSongForm::DoSysexEdit(int operation, int editorKind, int32_t index, const TSysexCounter& event, TPart* part,
                            int trackNr)
{
    // Unlike the note and controller edits, this one takes no song and works on the window's own.
    if (!FSong)
        return;
    auto step = DoPartSysexEdit(*FSong, operation, index, event, part, trackNr);
    if (!step || step->Count() == 0)
        return;
    FSong->Modified = true;
    AddUndo(FSong, std::move(step));
    TrackChanged(trackNr);
    if (FTapeView)
        FTapeView->RefreshAfterGridEdit(editorKind);
}

int32_t TSongForm::ControllerEditPosition()
{
    const int32_t position = TheEngine().EngineGetPosition();
    // Position 0 is replaced by the resolution's Half value; any other position is used as it is.
    return position != 0 ? position : int32_t(TickerResolution().Half);
}

// Three cases write to the step: an event in force inside the part at the position is set anew,
// volume outside any part goes to the track header, and another controller outside any part goes
// into a part that is found or made.
void TSongForm::SetTrackCtrlValue(TUndoBasisObject& step, int trackNr, int value, int controller)
{
    TTrackHeader* track = FSong ? FSong->Track(trackNr) : nullptr;
    if (!track)
        return;
    TTapeSong& song = *FSong;
    // Limits the value to the data range of a MIDI controller: 200 becomes 127 and -5 becomes 0.
    const uint8_t newValue = uint8_t(std::clamp(value, 0, 127));
    const int32_t position = ControllerEditPosition();
    if (FTapeView)
        FTapeView->RedrawChangedParts(ChangedPartsFlag);
    const TInstrLib* library = DeviceLibrary();
    const uint8_t volume =
        library ? track->ControllerNumberByName(*library, "Volume", DefaultVolumeController) : DefaultVolumeController;
    TPart* part = nullptr;
    int partIndex = -1;
    const bool inPart = track->PartAtTick(position, &part, partIndex);
    int32_t eventTick = 0;
    TMidiMsg* event = nullptr;
    TPart* eventPart = nullptr;
    // The event in force at the position, when it lies in the part there.
    const bool hasEvent =
        inPart && track->FindCCAtTick(controller, position, eventTick, &event, &eventPart) && eventPart == part;
    if (hasEvent) {
        // The event's tick is passed relative to its part: tick 2000 in a part starting at 1920
        // gives 80.
        DoControllerInsertAndSend(step, song, trackNr, newValue, -1, controller, ControlChangeStatus,
                                  eventTick - part->PartStart, -1, part);
    } else if (!inPart && controller == volume) {
        // The header has to be saved before the volume changes, or undo would restore the new
        // value.
        AddFullTrackHeaderUndo(step, TrackControllerStepText, song, trackNr);
        if (library)
            track->SetVolumeAndSend(*library, position, newValue, false);
        else
            track->HdrVolume = track->CurrentVolume = newValue;
        song.Modified = true;
        if (FTapeView)
            FTapeView->RedrawTrackRow(trackNr);
    } else if (!inPart) {
        const TTaktArtListe& meters = *song.TaktArtList;
        TPart* target = nullptr;
        int targetIndex = -1;
        if (!track->PartAtTick(meters.BarToTick(SecondBar), &target, targetIndex)) {
            // At least two bars, so that the new part covers the second bar's start and the next
            // call finds it. A song of one bar gives bars = 2 and an end one tick before bar 3.
            const int32_t bars = std::max(song.GetBarCount(), SecondBar);
            const int32_t end = meters.BarToTick(FirstBar + bars) - 1;
            target = DoNewPartInTrack(step, song, meters.BarToTick(FirstBar), ControllerPartName, bars, FirstBar,
                                      trackNr, end);
        }
        if (target) {
            const std::vector<TCtrlMsg> inserted{TCtrlMsg(ControlChangeStatus, ccInserted,
                                                          int32_t(TickerResolution().Quarter), 255, 255, newValue,
                                                          uint8_t(controller))};
            // The list edit returns a step of its own. Its records go behind that of a newly made
            // part, so one undo covers both.
            if (auto edit = DoControllerListEdit(song, 0, ccInserted, inserted, true, target, trackNr))
                MoveRecords(*edit, step);
        }
    }
    TrackChanged(trackNr);
    if (FTapeView)
        FTapeView->SelectTrack(trackNr);
}

void TSongForm::SplitSelectedPartsAt(int32_t tick)
{
    if (!FSong)
        return;
    auto step = DoSelectedPartsSplit(*FSong, tick);
    // A split that recorded nothing leaves no undo entry, though the views below are refreshed all
    // the same.
    if (step && step->Count() > 0) {
        FSong->Modified = true;
        AddUndo(FSong, std::move(step));
        // Selected parts can lie on several tracks, so no single track is named.
        TrackChanged(-1);
    }
    if (FTapeView) {
        FTapeView->RefreshPartViews();
        FTapeView->RefreshAfterPartChange();
    }
}
