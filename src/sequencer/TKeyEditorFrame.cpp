/*
 * Passes calls between the tape view and the one grid window it contains. Requests from the tape
 * view go to FGrid, mostly unchanged, and reports from the grid go to FTape with the bound song
 * added. FSong and the current part and track in its view state decide what is shown, and LoadGrid
 * brings the grid in line with them, so they are set before it is called. Without a song the grid
 * is loaded empty. Positions come from the tape view's play position and are not kept here.
 */
#include "sequencer/TKeyEditorFrame.h"

#include "sequencer/TMultiGridForm.h"
#include "shell/TTapeForm.h"
#include "song/TTapeSong.h"

#include <QResizeEvent>

namespace {

// The grid window's zoom before its grid sets its own.
constexpr double StartZoom = 3.0;

} // namespace

// Each frame the factory makes has the tape view as its Qt parent, which deletes it.
void InstallKeyEditor()
{
    TapeWindowFactories().KeyEditor = [](TTapeForm &tape) -> TKeyEditorWindow * { return new TKeyEditorFrame(tape); };
}

TKeyEditorFrame::TKeyEditorFrame(TTapeForm &tape) : QWidget(&tape), FTape(tape)
{
    setObjectName(QStringLiteral("EditorForm"));
    FGrid = new TMultiGridForm(this, this);
    FGrid->setGeometry(1, 1, std::max(width() - 2, 1), std::max(height() - 2, 1));
}

void TKeyEditorFrame::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The floor of 1 keeps the grid's size positive while the frame is narrower or lower than its
    // margins.
    FGrid->setGeometry(1, 1, std::max(width() - 4, 1), std::max(height() - 1, 1));
}

// ---- requests of the tape view

void TKeyEditorFrame::LoadGrid(int32_t position)
{
    // A reload keeps the zoom the grid already has; StartZoom serves only while it has none.
    double zoom = FGrid->Zoom() > 0 ? FGrid->Zoom() : StartZoom;
    if (!FSong) {
        FGrid->LoadSong(nullptr, -1, position, zoom, nullptr);
        return;
    }
    TSongViewState &v = FSong->ViewState;
    // The parts are collected before the load, and the part and track are read from the view state
    // again for the load itself.
    FSong->CollectSelectedParts(v.CurrentPart, v.CurrentTrack);
    FGrid->LoadSong(FSong, v.CurrentTrack, position, zoom, v.CurrentPart);
}

// The song is stored first because LoadGrid reads it, and the loop range is set on the grid once
// that is loaded.
void TKeyEditorFrame::BindSong(TTapeSong *song, int32_t position, bool, int32_t loopStart, int32_t loopEnd)
{
    FSong = song;
    LoadGrid(position);
    FGrid->SetLoopRange(loopStart, loopEnd);
}

void TKeyEditorFrame::SetSong(TTapeSong *song) { BindSong(song, EnginePosition(), false, -1, -1); }

void TKeyEditorFrame::ShowPart(TPart *part, int trackNo, int32_t position)
{
    if (!FSong)
        return;
    FSong->ViewState.CurrentPart = part;
    FSong->ViewState.CurrentTrack = trackNo;
    LoadGrid(position);
}

void TKeyEditorFrame::DropPart(TPart *part, int trackNo)
{
    // A given part is ignored when none is shown. A null part still goes through, so the track can
    // change while the grid is empty.
    if (!FSong || (!FSong->ViewState.CurrentPart && part))
        return;
    FSong->ViewState.CurrentPart = nullptr;
    FSong->ViewState.CurrentTrack = trackNo;
    LoadGrid(0);
}

void TKeyEditorFrame::ApplyCaptions() { FGrid->SetLanguageTexts(); }
void TKeyEditorFrame::ActivateTitle() { FGrid->ActivateTitle(); }
void TKeyEditorFrame::DeactivateTitle() { FGrid->DeactivateTitle(); }
// The grid is the only pane, so its title and the frame's title are the same one.
void TKeyEditorFrame::ActivateGridTitle() { FGrid->ActivateTitle(); }
void TKeyEditorFrame::DeactivateGridTitle() { FGrid->DeactivateTitle(); }
void TKeyEditorFrame::MouseWheel(int delta, QPoint globalPos) { FGrid->WheelScroll(delta, globalPos); }
void TKeyEditorFrame::FollowSongPosition(int32_t tick, bool page) { FGrid->FollowSongPosition(tick, page); }
void TKeyEditorFrame::SelectNoteAt(int32_t tick, int key) { FGrid->SelectNoteAt(tick, key); }
void TKeyEditorFrame::RepaintGridRuler() { FGrid->RepaintRuler(); }
void TKeyEditorFrame::GridKeyDown(int keyCode) { FGrid->GridKeyDown(keyCode); }
void TKeyEditorFrame::ExecuteGridCommand(int code) { FGrid->ExecuteGridCommand(code); }
void TKeyEditorFrame::MarkLoopRange(int32_t start, int32_t end) { FGrid->SetLoopRange(start, end); }
void TKeyEditorFrame::RefreshTrackButtons() { FGrid->RefreshTrackButtons(); }
bool TKeyEditorFrame::ShowsPart() const { return FGrid->CurrentPart() != nullptr; }
void TKeyEditorFrame::ClearStepNotes() { FGrid->ReleaseStepKeys(); }
const void *TKeyEditorFrame::GetMarkedList() const { return FGrid->VisibleMarkedList(); }

// The key grid repaints itself after its own edits.
void TKeyEditorFrame::RepaintPanesAfterEdit(int sourcePane, bool keepSelection)
{
    if (sourcePane != EditKindKeyGrid)
        FGrid->RepaintAfterEdit(keepSelection);
}

// The flag makes no difference here: the grid is reloaded at the play position either way.
void TKeyEditorFrame::ReloadPanes(bool) { FGrid->ReloadAtPosition(EnginePosition()); }

void TKeyEditorFrame::StepInputMessage(uint32_t packed, bool on) { FGrid->StepInput(packed, EnginePosition(), on); }

// Backwards (Shift held) the position goes back, never below 0; forwards
// it goes on from the engine's position.
void TKeyEditorFrame::StepMove(int32_t ticks, bool backwards)
{
    // From position 100, a step of 240 back stops at 0.
    const int32_t position = backwards ? std::max(EnginePosition() - ticks, int32_t(0)) : EnginePosition() + ticks;
    SetSongPosition(position, true);
    // The position is read again after the move, so the held notes follow where playback really
    // stands and not the requested tick.
    FGrid->MoveStepNotesTo(EnginePosition());
}

// ---- reports of the grid window

int32_t TKeyEditorFrame::EnginePosition() const { return FTape.GetPlayPosition(); }

// The notes are moved into the edit list, so the caller's list must not be used afterwards. The
// source pane travels along and returns in RepaintPanesAfterEdit, where the key grid's own edits
// are left out.
void TKeyEditorFrame::EditEvents(int kind, int sourcePane, TNoteMsgList notes, TPart *part, int32_t trackNo)
{
    FTape.EditTrackEvents(kind, FSong, std::make_unique<TNoteEditList>(std::move(notes)), part, trackNo, sourcePane);
}

void TKeyEditorFrame::ReplaceEvents(int sourcePane, int32_t trackNo, TNoteMsgList added, TNoteMsgList removed,
                                    TPart *part)
{
    FTape.ReplaceTrackEvents(sourcePane, FSong, std::make_unique<TNoteEditList>(std::move(added)),
                             std::make_unique<TNoteEditList>(std::move(removed)), part, trackNo);
}

void TKeyEditorFrame::SelectionChanged(TMarkedList &marks) { FTape.SelectEventsInEventList(&marks); }
void TKeyEditorFrame::SelectionCleared() { FTape.ClearEventListSelection(); }

// The tape view takes the new position before the grid scrolls to it.
void TKeyEditorFrame::SetSongPosition(int32_t tick, bool page)
{
    FTape.SetSongPosition(tick);
    FGrid->FollowSongPosition(tick, page);
}

void TKeyEditorFrame::SetLoopFromRuler(int32_t startTick, int32_t endTick)
{
    FTape.SetLoopRangeFromArrangement(startTick, endTick);
}

// Playback that is already running is left alone.
void TKeyEditorFrame::ContinueIfStopped()
{
    if (!FTape.IsPlaying())
        FTape.ContinuePlay();
}

void TKeyEditorFrame::ActivateKeyEditor() { FTape.SetActiveEditor(edKeyEditor); }
void TKeyEditorFrame::DeselectPart(int32_t trackNo, TPart *part) { FTape.DeselectPart(trackNo, part); }

// The seek to the current position has to come before the command is carried out.
void TKeyEditorFrame::TrackCommand(int command, int32_t trackNo)
{
    FTape.SeekTo(EnginePosition());
    FTape.DoTrackCommand(command, trackNo, true);
}

void TKeyEditorFrame::SetStepInput(bool on) { FTape.SetStepInput(on); }

void TKeyEditorFrame::RebindControllerPane()
{
    // The view state belongs to the song, so without one there is nothing to hand to the grid.
    if (!FSong)
        return;
    FGrid->GetCurrentPartAndTrack(FSong->ViewState.CurrentPart, FSong->ViewState.CurrentTrack);
}
