// The services of the tape view that its hosted windows and the song
// window call: position and loop, track commands, current track and part,
// edits with undo, refreshes, meters, step input and the recording target.
#include "shell/TTapeForm.h"

#include "actions/ActionCodes.h"
#include "actions/GlobalActions.h"
#include "actions/PartActions.h"
#include "actions/PartTextActions.h"
#include "actions/SongTextActions.h"
#include "base/ProgramSettings.h"
#include "base/SettingIds.h"
#include "devices/TInstrLib.h"
#include "devices/TThruInstr.h"
#include "devices/ui/TPrgChgWahlDlg.h"
#include "engine/EngineBinding.h"
#include "engine/TMidiEngine.h"
#include "shell/TapeHost.h"
#include "shell/TrackCommands.h"
#include "song/TSongSchedule.h"
#include "song/TTapeSong.h"
#include "song/TUndoContainer.h"
#include "songfiles/SongTrackSettings.h"

#include <QCursor>

#include <array>

namespace {

// Joins the windows around a song to that song, the host and the MIDI engine. A window may be
// absent, so its pointer is tested before use and a request reaches just those that exist. Edits
// run through functions that change the song and return an undo step; AddUndo hands the step to
// the host, and a refresh method then redraws the views, often leaving out the editor named as
// caller. The current track and part live in the song's ViewState, which several refreshes read
// back. Position and loop changes tell the windows first and the engine afterwards.
constexpr int FullLevel = 100;
constexpr int KeyEditorRepaintCode = 5;
constexpr int BandLoopFromSetting = 3;
const char* const RecordPartName = "Rec";
constexpr int DefaultRecordTrack = 1;

// Lets callers take a reference without a null test: when there is no device library, a static
// stand-by object is returned. DeviceLibrary is asked on each call, so a library that appears
// later is picked up.
const TInstrLib& Library()
{
    static const TInstrLib none("", 1);
    const TInstrLib* library = DeviceLibrary();
    return library ? *library : none;
}

// The change kinds of NotifyPartChanged that make the part current.
bool MakesPartCurrent(int kind) { return kind == 1 || kind == 3 || (kind >= 7 && kind <= 10); }
// Kind 2 is not among the kinds MakesPartCurrent accepts, so the two branches in NotifyPartChanged
// cannot compete for one change.
constexpr int PartDeleted = 2;

} // namespace

// ---- position and transport

int32_t TTapeForm::GetPlayPosition() const
{
    TMidiEngine* engine = FHost ? FHost->Engine() : nullptr;
    // Without a host or an engine the result is 0, which a caller cannot tell from a real position
    // at the start.
    return engine ? engine->EngineGetPosition() : 0;
}

bool TTapeForm::IsPlaying() const { return FHost && FHost->IsPlaying(); }

void TTapeForm::ContinuePlay()
{
    if (FHost)
        FHost->ContinuePlay();
}

void TTapeForm::SeekTo(int32_t tick)
{
    if (TMidiEngine* engine = FHost ? FHost->Engine() : nullptr)
        engine->EngineRelocate(tick, nullptr);
    // Runs even when there is no engine, so the volumes and the position display still follow the
    // request.
    if (FHost) {
        FHost->UpdateTrackVolumesAt(tick);
        FHost->ShowTempoAndPosition();
    }
}

void TTapeForm::SetSongPosition(int32_t tick)
{
    // While the song plays, this skips the windows and just moves the engine; FollowSongPosition
    // moves them with its playing flag set. The key editor and the band form are not told on this
    // path, though SetPositionFromArrangement does tell them.
    if (!IsPlaying()) {
        if (FGlobalPane)
            FGlobalPane->FollowSongPosition(tick, false);
        if (FEventList)
            FEventList->FollowSongPosition(tick, false);
        if (FScorePanel)
            FScorePanel->FollowSongPosition(tick, false);
        if (FArrangement)
            FArrangement->FollowSongPosition(tick, false);
    }
    SeekTo(tick);
}

void TTapeForm::SetPositionFromArrangement(int32_t tick)
{
    if (!IsPlaying()) {
        if (FGlobalPane && FSong) {
            // The mixer values for the new tick are worked out before the strips and the track
            // volumes are redrawn, as they would otherwise show the old position. The arrangement
            // gets no FollowSongPosition here, only the volume redraw, and that depends on a
            // global pane and a song being present.
            UpdateMixerValuesAt(*FSong, Library(), tick);
            FGlobalPane->RedrawMixerStrips();
            FGlobalPane->FollowSongPosition(tick, false);
            if (FArrangement)
                FArrangement->RedrawTrackVolumes();
        }
        for (TTapeWindow* w : std::initializer_list<TTapeWindow*>{FEventList.get(), FKeyEditor.get(), FBandForm.get(),
                                                                  FScorePanel.get()})
            if (w)
                w->FollowSongPosition(tick, false);
    }
    SeekTo(tick);
}

void TTapeForm::FollowSongPosition(int32_t tick)
{
    // Read once, so that the six windows get the same flag even if playback stops in between.
    const bool playing = IsPlaying();
    for (TTapeWindow* w : std::initializer_list<TTapeWindow*>{FGlobalPane.get(), FEventList.get(), FKeyEditor.get(),
                                                              FBandForm.get(), FScorePanel.get(), FArrangement.get()})
        if (w)
            w->FollowSongPosition(tick, playing);
}

void TTapeForm::EnableMasterDeltaButton()
{
    if (FArrangement)
        FArrangement->EnableMasterDeltaButton();
}

void TTapeForm::DisableMasterDeltaButton()
{
    if (FArrangement)
        FArrangement->DisableMasterDeltaButton();
}

// ---- loop range

void TTapeForm::SetLoopRange(int32_t start, int32_t end)
{
    LoopStart = start;
    LoopEnd = end;
    LoopRepeat = EditorLoopRepeat;
    // The two loop setters differ in one window: this one marks the range in the key editor and
    // leaves the arrangement alone, SetLoopRangeFromArrangement does the opposite. Both set the
    // ruler and then send the range.
    if (FKeyEditor)
        FKeyEditor->MarkLoopRange(start, end);
    if (FGlobalPane)
        FGlobalPane->SetRulerRange(start, end);
    SendLoopRangeToEngine();
}

void TTapeForm::SetLoopRangeFromArrangement(int32_t start, int32_t end)
{
    LoopStart = start;
    LoopEnd = end;
    LoopRepeat = EditorLoopRepeat;
    if (FArrangement)
        FArrangement->MarkLoopRange(start, end);
    if (FGlobalPane)
        FGlobalPane->SetRulerRange(start, end);
    SendLoopRangeToEngine();
}

void TTapeForm::SendLoopRangeToEngine()
{
    TMidiEngine* engine = FHost ? FHost->Engine() : nullptr;
    if (!engine)
        return;
    // LoopEnd is the first tick after the loop, while the song and the engine get the last tick
    // inside it: a loop from 0 to 1920 is stored and sent as 0 to 1919. The song's copy is written
    // only when an engine exists, because of the return above.
    if (FSong) {
        FSong->ViewBlock.LoopStart = LoopStart;
        FSong->ViewBlock.LoopEnd = LoopEnd - 1;
        FSong->ViewBlock.LoopMode = LoopRepeat;
    }
    engine->EngineSetLoopRange(LoopStart, LoopEnd - 1, LoopRepeat);
}

void TTapeForm::SetBandLoop(bool on)
{
    if (FHost)
        FHost->SetTapeLoopFromSong(on);
}

// ---- tracks

void TTapeForm::SendTrackConditions()
{
    TMidiEngine* engine = FHost ? FHost->Engine() : nullptr;
    if (!engine || !FSong)
        return;
    // Tracks count from 1, so the array has one slot more than there are tracks and slot 0 stays
    // zero. Indexing by track number needs no shift.
    std::array<uint8_t, TrackSlotCount + 1> conditions{};
    for (int n = 1; n <= TrackSlotCount; ++n)
        conditions[size_t(n)] = FSong->Track(n)->Condition;
    engine->EngineSetTrackConditions(conditions);
}

void TTapeForm::SendTrackVolumeChanges()
{
    if (TMidiEngine* engine = FHost ? FHost->Engine() : nullptr; engine && FSong)
        engine->EngineSetTrackVolumeChanges(TSongScheduleBuilder::TrackVolumeChanges(*FSong, &Library()));
}

// Sorts the commands into three groups. Channel, instrument and volume commands are handled by
// name and obey the refresh argument; those above tcVolumeChanged up to tcLastPartViews just
// redraw the part views; the rest go to ApplyTrackCommand, whose effect flags decide what is sent
// and redrawn, whatever refresh says. Without a song or with an invalid track number nothing
// happens.
void TTapeForm::DoTrackCommand(int command, int trackNr, bool refresh)
{
    if (!FSong || !TTapeSong::ValidTrack(trackNr))
        return;
    bool redraw = false;
    bool allStrips = false;
    switch (command) {
    case tcChannelChanged: redraw = refresh; break;
    case tcInstrument: InstrumentCommand(trackNr, refresh); return;
    case tcVolumeChanged:
        RefreshPartViews();
        redraw = refresh;
        break;
    default:
        if (command > tcVolumeChanged && command <= tcLastPartViews) {
            RefreshPartViews();
            return;
        }
        const TTrackCommandEffect e = ApplyTrackCommand(*FSong, Library(), command, trackNr, GetPlayPosition());
        // An effect without changed conditions ends the command here: nothing is sent to the
        // engine, and the other flags, Redraw included, are not looked at.
        if (!e.ConditionsChanged)
            return;
        SendTrackConditions();
        SendTrackVolumeChanges();
        if (e.Buttons && FArrangement)
            FArrangement->RedrawTrackButtons();
        if ((e.Buttons || e.KeyEditorButtons) && FKeyEditor)
            FKeyEditor->RefreshTrackButtons();
        if (e.Volumes && FArrangement)
            FArrangement->RecomputeBoostVolumes();
        redraw = e.Redraw;
        allStrips = e.AllStrips;
        break;
    }
    if (redraw)
        AfterTrackCommand(trackNr, allStrips);
}

void TTapeForm::AfterTrackCommand(int trackNr, bool allStrips)
{
    if (FArrangement)
        FArrangement->RedrawTrackRow(trackNr);
    if (FEventList)
        FEventList->RefreshList();
    // A command whose effect reaches beyond its own track asks for all strips; otherwise one strip
    // is enough. The arrangement redraws just the one row in both cases.
    if (FGlobalPane) {
        if (allStrips)
            FGlobalPane->RedrawMixerStrips();
        else
            FGlobalPane->RedrawMixerStrip(trackNr, false);
    }
    if (FKeyEditor)
        FKeyEditor->RepaintPanesAfterEdit(KeyEditorRepaintCode, false);
}

void TTapeForm::InstrumentCommand(int trackNr, bool refresh)
{
    TTrackHeader* track = FSong->Track(trackNr);
    TInstrLib* library = DeviceLibrary();
    TMidiEngine* engine = FHost ? FHost->Engine() : nullptr;
    TThruInstr* thru = ThruInstrument();
    // Copied before the dialog opens, because the chooser can change the thru instrument while it
    // is up. The copy is what the cancel path at the end puts back.
    std::unique_ptr<TThruInstr> saved = thru ? thru->CreateCopy() : nullptr;
    TPrgChgWahlDlg chooser(library, engine, window());
    chooser.SetupForTrack(QString::fromStdString(track->TrackName), *track->Instrument, trackNr, track->MidiChannel);
    chooser.move(QCursor::pos());
    const bool ok = chooser.exec() == QDialog::Accepted;
    // The chooser's nested loop may have seen the song leave the window.
    if (FSong == nullptr || FSong->Track(trackNr) != track)
        return;
    if (ok) {
        const TInstrumentChoice c = chooser.GetSelection();
        // A choice without a device or a family leaves the track's instrument as it was, but the
        // row is still redrawn below if refresh is set. Member is passed on untested, so the host
        // has to cope with whatever the chooser gives.
        if (c.Device && c.Family && FHost) {
            ResolvedInstrument r;
            r.Device = c.Device;
            r.Family = c.Family;
            r.Member = c.Member;
            FHost->SetTrackInstrument(trackNr, r);
            ReloadKeyEditorPart();
        }
        if (refresh)
            AfterTrackCommand(trackNr, false);
        return;
    }
    // Reached when the dialog was cancelled. The channel and instrument from before are written
    // back into the shared thru object first, since the engine's target is then resolved from that
    // object; the other way round it would keep the chooser's last trial.
    if (chooser.ThruChanged() && thru && saved) {
        thru->Channel = saved->Channel;
        thru->Instrument = saved->Instrument;
        if (engine && library)
            engine->EngineSetThruInstrument(ResolveThruTarget(*library, *thru));
    }
}

void TTapeForm::RecordTrackForUndo(TUndoBasisObject& step, int trackNr)
{
    if (FHost)
        FHost->RecordTrackForUndo(step, trackNr);
}

void TTapeForm::SelectTrack(int trackNr)
{
    if (FArrangement)
        FArrangement->SelectTrackRow(trackNr);
}

void TTapeForm::SelectTrackInViews(int trackNr)
{
    if (FGlobalPane)
        FGlobalPane->HighlightStrip(trackNr);
    if (FScorePanel)
        FScorePanel->ScrollToTrack(trackNr);
}

void TTapeForm::MarkArrangementArea(int trackNr, int32_t tick, int kind, int barCount)
{
    if (FArrangement)
        FArrangement->MarkBarsInPartArea(tick, trackNr, kind, barCount);
}

void TTapeForm::DeselectPart(int trackNr, TPart* part)
{
    if (FArrangement)
        FArrangement->DeselectPart(trackNr, part);
}

TPart* TTapeForm::CurrentPart() const { return FSong ? FSong->ViewState.CurrentPart : nullptr; }
int TTapeForm::CurrentTrack() const { return FSong ? FSong->ViewState.CurrentTrack : -1; }

// Makes a part current in the views and the song. With a part, the key editor shows it and becomes
// the active editor; with null, the key editor drops its part and the arrangement becomes active.
// Without a key editor the active editor is left alone.
void TTapeForm::SetCurrentTrackPart(int trackNr, TPart* part)
{
    if (FEventList)
        FEventList->RebuildList(trackNr, part);
    if (FSong) {
        FSong->ViewState.CurrentTrack = trackNr;
        FSong->ViewState.CurrentPart = part;
    }
    if (FKeyEditor) {
        // Saved before BindSong and ShowPart change what the editor displays; later, the state of
        // the pane for the previous part would be lost.
        FKeyEditor->SaveControllerPaneState();
        FKeyEditor->BindSong(FSong, GetPlayPosition(), false, LoopStart, LoopEnd);
        if (part)
            FKeyEditor->ShowPart(part, trackNr, GetPlayPosition());
        else
            FKeyEditor->DropPart(nullptr, trackNr);
        // Step input ends whenever the key editor has a grid, even if the same part is being set
        // again, as RefreshTrackListAndKeyEditor and ReloadKeyEditorPart do.
        if (FHost && FHost->StepInputOn() && FKeyEditor->HasGrid())
            FHost->SetStepInput(false);
        if (part) {
            FKeyEditor->ActivateTitle();
            SetActiveEditor(edKeyEditor);
        } else {
            if (FArrangement)
                FArrangement->ActivateTitle();
            SetActiveEditor(edArrangement);
            FKeyEditor->DeactivateGridTitle();
        }
    }
    if (FScorePanel)
        FScorePanel->Repaint();
    if (FHost)
        FHost->UpdateToolMenus();
}

void TTapeForm::OpenPartInKeyEditor(int trackNr, TPart* part)
{
    if (!FSong)
        return;
    // SwitchLowerPanel is given neither the panel kind nor the part, so both go into the view
    // state beforehand.
    FSong->ViewState.CurrentTrack = trackNr;
    FSong->ViewState.CurrentPart = part;
    FSong->ViewState.LowerPanelKind = lpKeyEditor;
    SwitchLowerPanel(true);
    // The key editor is tested after the switch, because changing the lower panel can change which
    // editor exists.
    if (FKeyEditor && part)
        FKeyEditor->ShowPart(part, trackNr, GetPlayPosition());
}

void TTapeForm::NotifyPartChanged(TPart* part, int trackNr, int changeKind)
{
    if (!FSong || !FKeyEditor)
        return;
    TSongViewState& v = FSong->ViewState;
    // Kinds 1, 3 and 7 to 10 make the part current. Kind 8, for example, stores the part and shows
    // it, while kind 5 fits neither branch and changes nothing. Without a key editor the method
    // returns above, so the view state is not touched either.
    if (MakesPartCurrent(changeKind)) {
        v.CurrentPart = part;
        v.CurrentTrack = trackNr;
        FKeyEditor->BindSong(FSong, GetPlayPosition(), false, LoopStart, LoopEnd);
        FKeyEditor->ShowPart(part, trackNr, GetPlayPosition());
    } else if (changeKind == PartDeleted && (v.CurrentPart || !part)) {
        // The view state lets go of its pointer here, so it cannot be left pointing at a part that
        // has been deleted.
        v.CurrentPart = nullptr;
        v.CurrentTrack = trackNr;
        FKeyEditor->DropPart(part, trackNr);
    }
}

void TTapeForm::ShowNoteInKeyEditor(int32_t tick, int key)
{
    if (FKeyEditor)
        FKeyEditor->SelectNoteAt(tick, key);
}

void TTapeForm::ClearEventListSelection()
{
    if (FEventList)
        FEventList->ClearSelection();
}

void TTapeForm::SelectEventsInEventList(const void* marked)
{
    if (FEventList)
        FEventList->SelectMarkedEvents(marked);
}

// Bars count from 1, so without an arrangement the answer is the first bar.
int TTapeForm::GetFirstVisibleBar() const { return FArrangement ? FArrangement->GetFirstVisibleBar() : 1; }

void TTapeForm::ScrollGlobalCtrlToBar(int bar)
{
    if (FGlobalPane)
        FGlobalPane->SetTempoRollFirstBar(bar);
}

void TTapeForm::ScrollScoreTo(int32_t position)
{
    if (FScorePanel)
        FScorePanel->ScrollTo(position);
}

void TTapeForm::UpdateScoreLayout()
{
    if (FScorePanel)
        FScorePanel->UpdateLayout();
}

void TTapeForm::GetBandBarSelection(int& firstBar, int& barCount) const
{
    // The band form counts bars from 0 and includes the last one, while callers get a first bar
    // counted from 1 and a length. A selection of 4 to 7 becomes firstBar 5 and barCount 4. With
    // no selection firstBar is -1, which callers must test before they use barCount, then 2.
    int first = 0, last = 0;
    if (FBandForm && FBandForm->GetBarSelection(first, last)) {
        firstBar = first + 1;
        barCount = last - first + 1;
        return;
    }
    firstBar = -1;
    barCount = 2;
}

// ---- edits with undo

void TTapeForm::AddUndo(std::unique_ptr<TUndoBasisObject> step)
{
    // A null step is ignored, so the edit methods can pass on whatever an edit function returned.
    // Without a host the step is freed here: the change stays in the song but cannot be undone.
    if (FHost && step)
        FHost->AddUndo(FSong, std::move(step));
}

void TTapeForm::AddUndoToSong(TTapeSong* song, std::unique_ptr<TUndoBasisObject> step)
{
    if (FHost && step && song)
        FHost->AddUndo(song, std::move(step));
}

void TTapeForm::UndoRedo(bool undo)
{
    if (FHost)
        FHost->UndoRedo(undo);
}

void TTapeForm::SetUndoSong(TTapeSong* song)
{
    if (FHost)
        FHost->SetRoutedUndoSong(song);
}

void TTapeForm::UpdateEditMenu()
{
    if (FHost)
        FHost->UpdateEditMenu();
}

void TTapeForm::SetStepInput(bool on)
{
    if (FHost)
        FHost->SetStepInput(on);
}

// Replaces the tempo entries between the first and last tick of the list as one undo step. The
// list must be in tick order, since the range is read from its two ends. Entries at 0, 480 and 960
// clear 0 to 960, and mode 1 then inserts the three; another mode only deletes. An empty list does
// nothing.
void TTapeForm::ReplaceGlobalCtrlRange(int mode, const std::vector<TTickValue>& list)
{
    if (list.empty() || !FSong)
        return;
    auto step = std::make_unique<TUndoGlobalObject>(acTempoInsert, 0);
    // The old entries must go before the new ones are inserted, or the deletion would take the new
    // ones with it. The records join the step in the same order.
    if (auto deleted = DoTempoDeleteRange(*FSong, list.front().Tick, list.back().Tick))
        step->AddRecord(std::move(deleted));
    if (mode == 1) {
        auto set = std::make_unique<TUndoGlobalObject>(acTempoInsert, gaTempoInserted);
        for (const TTickValue& e : list) {
            set->AddTickValue(e.Tick, e.Value);
            SongInsertTempo(*FSong, e.Tick, e.Value);
        }
        step->AddRecord(std::move(set));
    }
    FSong->Modified = true;
    AddUndo(std::move(step));
}

void TTapeForm::DoChordEdit(int kind, int caller, bool refresh, const TStrCounter& symbol, const TStrCounter& other)
{
    if (!FSong)
        return;
    AddUndo(::DoChordSymbolEdit(*FSong, kind, symbol, other));
    if (refresh)
        RefreshAfterChordEdit(caller);
}

void TTapeForm::DoTextEventEdit(int kind, int caller, bool refresh, const TStrCounter& syllable,
                                std::unique_ptr<TStrCounterColl> list, const TStrCounter& other)
{
    if (!FSong)
        return;
    AddUndo(::DoLyricEdit(*FSong, kind, syllable, std::move(list), other));
    if (refresh)
        RefreshAfterTextEdit(caller);
}

void TTapeForm::DoMetaTextEdit(int kind, int caller, bool refresh, const TMetaStrCounter& meta, int32_t index,
                               const TMetaStrCounter& other, TPart* part, int trackNr)
{
    if (!FSong)
        return;
    // With a part, the text belongs to that part and the index is not used; without one, the edit
    // goes to the song's own texts, where the index is passed along.
    if (part)
        AddUndo(::DoPartMetaTextEdit(*FSong, kind, trackNr, &other, meta, part));
    else
        AddUndo(::DoMetaTextEdit(*FSong, kind, meta, index, other));
    if (refresh)
        RefreshAfterMetaTextEdit(caller);
}

void TTapeForm::DoKeySignatureEdit(int kind, int caller, bool refresh, const TTonartObj& entry, uint8_t newKey,
                                   int32_t newTick, int32_t newBar)
{
    if (!FSong)
        return;
    // The leading :: is needed: the plain name would find this method, which hides the free
    // function of the same name and does not fit these arguments.
    AddUndo(::DoKeySignatureEdit(*FSong, kind, entry, newKey, newTick, newBar));
    if (refresh)
        RefreshAfterKeyEdit(caller);
}

void TTapeForm::ChangeKeySignature(int caller, int32_t bar, int32_t tick, uint8_t key)
{
    if (!FSong)
        return;
    AddUndo(DoKeySignatureChangeAt(*FSong, bar, tick, key));
    // This edit has no refresh flag, so the views are redrawn on each call, even if no undo step
    // came back.
    RefreshAfterKeyEdit(caller);
}

void TTapeForm::DoGlobalCtrlEdit(int kind, int caller, bool refresh, int32_t tick, int32_t newTempo, int32_t newTick,
                                 int32_t tempo)
{
    constexpr int ChangeKind = 3;
    if (!FSong)
        return;
    auto step = DoTempoEdit(*FSong, kind, tick, newTempo, newTick, tempo);
    // A tempo changed during playback goes to the engine at once, but only if the edit returned a
    // step. The test has to stand before AddUndo, because the move there leaves step null.
    if (step && kind == ChangeKind && IsPlaying())
        if (TMidiEngine* engine = FHost ? FHost->Engine() : nullptr)
            engine->EngineSetTempo(newTempo);
    AddUndo(std::move(step));
    if (refresh)
        RefreshAfterGlobalCtrlEdit(caller);
}

// ---- refreshes

void TTapeForm::RefreshAfterChordEdit(int caller)
{
    // The event list and the global pane are refreshed whoever made the edit. The band form and
    // the score are left out when the edit came from them.
    if (FEventList)
        FEventList->RefreshList();
    if (FGlobalPane)
        FGlobalPane->RefreshChordText();
    if (FBandForm && caller != edBandForm)
        FBandForm->RefreshChords();
    if (FScorePanel && caller != edScorePanel)
        FScorePanel->Repaint();
}

void TTapeForm::RefreshAfterTextEdit(int caller)
{
    if (FEventList)
        FEventList->RefreshList();
    if (FGlobalPane && caller != edGlobalPane)
        FGlobalPane->RefreshKaraokeText();
    if (FScorePanel && caller != edScorePanel)
        FScorePanel->Repaint();
}

void TTapeForm::RefreshAfterMetaTextEdit(int caller)
{
    if (FEventList && caller != edEventList)
        FEventList->RefreshList();
    if (FArrangement && caller != edArrangement)
        FArrangement->RefreshRuler();
}

void TTapeForm::RefreshAfterKeyEdit(int caller)
{
    if (FEventList && caller != edEventList)
        FEventList->RefreshList();
    if (FArrangement && caller != edArrangement)
        FArrangement->RefreshRuler();
    if (FBandForm && caller != edBandForm)
        FBandForm->RefreshChords();
    // The score has no caller test here, so it is repainted even after an edit of its own.
    if (FScorePanel)
        FScorePanel->Repaint();
}

void TTapeForm::RefreshAfterGlobalCtrlEdit(int caller)
{
    if (FEventList && caller != edEventList)
        FEventList->RefreshList();
    if (FArrangement && caller != edArrangement)
        FArrangement->RefreshRuler();
    if (FGlobalPane && caller != edGlobalPane)
        FGlobalPane->RefreshTempoRoll();
    if (FKeyEditor && caller != edKeyEditor)
        FKeyEditor->RepaintGridRuler();
}

void TTapeForm::RefreshAfterGridEdit(int caller)
{
    // The rows first: a note drawn or moved in a grid is a new row, and only
    // then can the grid's marks find theirs.  The list shows the key
    // editor's marks, not the event that now stands at its old current row
    // (which it would mark in the key editor, so the next edit there hit
    // another note); a grid reports its marks again once it has set them
    // after its edit.
    if (FEventList)
        FEventList->RefreshWithMarks(FKeyEditor ? FKeyEditor->GetMarkedList() : nullptr);
    if (FArrangement && caller != edArrangement) {
        FArrangement->RepaintPartArea();
        FArrangement->RefreshRuler();
    }
    if (FKeyEditor && caller != edKeyEditor)
        FKeyEditor->RepaintPanesAfterEdit(caller, true);
    if (FScorePanel && caller != edScorePanel)
        FScorePanel->Repaint();
}

void TTapeForm::RefreshAfterListEdit(int caller)
{
    if (FEventList)
        FEventList->RefreshList();
    if (FArrangement && caller != edArrangement)
        FArrangement->RepaintPartArea();
    if (FKeyEditor && caller != edKeyEditor)
        FKeyEditor->RepaintPanesAfterEdit(caller, false);
}

void TTapeForm::RefreshPartViews()
{
    if (FArrangement) {
        FArrangement->RefreshPartSelection();
        FArrangement->RepaintPartArea();
    }
    if (FEventList) {
        // The event list follows the selection only when exactly one part is selected. With none,
        // with several or without a song, it is rebuilt for track -1 and no part.
        TPart* part = nullptr;
        int track = -1;
        if (FSong && FSong->CollectSelectedParts(part, track) == 1)
            FEventList->RebuildList(track, part);
        else
            FEventList->RebuildList(-1, nullptr);
    }
}

void TTapeForm::RefreshArrangementAndEventList()
{
    RefreshPartViews();
    if (FArrangement)
        FArrangement->RefreshRuler();
    if (FKeyEditor)
        FKeyEditor->ReloadPanes(true);
}

void TTapeForm::RefreshAll()
{
    // The order matters for the event list. With a key editor open, this first call rebuilds the
    // list for the current part through SetCurrentTrackPart; RefreshPartViews later rebuilds it
    // from the selection, which therefore has the last word.
    RefreshTrackListAndKeyEditor();
    RefreshGlobalPane();
    RefreshPartViews();
    if (FArrangement)
        FArrangement->RefreshRuler();
}

void TTapeForm::RefreshTrackListAndKeyEditor()
{
    if (FArrangement)
        FArrangement->RefreshTrackList();
    if (FKeyEditor && FSong)
        SetCurrentTrackPart(FSong->ViewState.CurrentTrack, FSong->ViewState.CurrentPart);
}

void TTapeForm::RefreshGlobalPane()
{
    if (!FGlobalPane)
        return;
    FGlobalPane->RefreshTempoRoll();
    FGlobalPane->RefreshChordText();
    FGlobalPane->RefreshKaraokeText();
    FGlobalPane->RedrawMixerStrips();
}

void TTapeForm::RefreshEditors()
{
    if (FKeyEditor)
        FKeyEditor->ReloadPanes(true);
    if (FEventList)
        FEventList->RefreshList();
    if (FScorePanel)
        FScorePanel->UpdateLayout();
}

void TTapeForm::RefreshAfterPartChange()
{
    if (FArrangement) {
        FArrangement->RefreshPartSelection();
        FArrangement->RepaintPartArea();
    }
    if (FKeyEditor) {
        // The panes are reloaded before ShowsPart is asked, so the answer reflects the change. If
        // no part is left, the controller pane is cleared, as it would otherwise keep showing
        // values of the former part.
        FKeyEditor->ReloadPanes(true);
        if (!FKeyEditor->ShowsPart())
            FKeyEditor->ClearControllerPane();
    }
    if (FScorePanel)
        FScorePanel->UpdateLayout();
}

void TTapeForm::RefreshArrangementAndKeyEditor()
{
    if (FArrangement)
        FArrangement->RefreshRuler();
    if (FKeyEditor)
        FKeyEditor->RepaintGridRuler();
}

void TTapeForm::RefreshPartSelection()
{
    if (FArrangement)
        FArrangement->RefreshPartSelection();
}

void TTapeForm::RebuildEventList()
{
    if (FEventList)
        FEventList->RebuildAndScrollTop();
}

void TTapeForm::ReloadKeyEditorPart()
{
    // Setting the part that is already current makes the key editor bind the song and show the
    // part afresh. This is more than a repaint: it also changes the active editor, to the
    // arrangement if no part is current.
    if (FKeyEditor && FSong)
        SetCurrentTrackPart(FSong->ViewState.CurrentTrack, FSong->ViewState.CurrentPart);
}

void TTapeForm::RefreshKeyEditorAndPartArea()
{
    if (FKeyEditor)
        FKeyEditor->ReloadPanes(true);
    if (FArrangement)
        FArrangement->RepaintPartArea();
}

void TTapeForm::RefreshMixer()
{
    if (FGlobalPane)
        FGlobalPane->RedrawMixerStrips();
}

void TTapeForm::RedrawTrackRow(int trackNr)
{
    if (FArrangement)
        FArrangement->RedrawTrackRow(trackNr);
    if (FGlobalPane)
        FGlobalPane->RedrawMixerStrip(trackNr, false);
}

void TTapeForm::UpdateMixerAtPosition()
{
    // The values are brought to the play position before the strips are drawn from them. Without a
    // song the strips are still redrawn, with what they have.
    if (FSong)
        UpdateMixerValuesAt(*FSong, Library(), GetPlayPosition());
    RefreshMixer();
}

void TTapeForm::RefreshScore()
{
    if (FScorePanel)
        FScorePanel->Repaint();
}

void TTapeForm::RefreshBandEditor()
{
    if (FBandForm)
        FBandForm->RefreshEditor();
}

void TTapeForm::RebindBandForm()
{
    if (FBandForm)
        FBandForm->SetSong(FSong);
}

void TTapeForm::RefreshScoreTools()
{
    if (FScorePanel)
        FScorePanel->RefreshTools();
}

void TTapeForm::RedrawChangedParts(int flag)
{
    // Passed on only while no key editor exists; with one open, the arrangement hears nothing from
    // this call.
    if (!FKeyEditor && FArrangement)
        FArrangement->RedrawChangedParts(flag);
}

// ---- meters

void TTapeForm::DecayMeters()
{
    if (FArrangement)
        FArrangement->DecayTrackMeters();
    if (FGlobalPane)
        FGlobalPane->DecayMeters();
}

void TTapeForm::ClearMeters()
{
    if (FArrangement)
        FArrangement->ClearTrackMeters();
    if (FGlobalPane)
        FGlobalPane->ClearMeters();
}

void TTapeForm::ShowInputActivity(int level)
{
    if (FArrangement)
        FArrangement->ShowInputLevel(level);
    if (FGlobalPane)
        FGlobalPane->ShowInputLevel(level);
}

void TTapeForm::ShowTrackActivity()
{
    if (!FSong)
        return;
    // Empties the queue on each call: TakeNext fills entry until nothing is left. Several entries
    // for one track simply set its meter to full again. Entries are taken out even when neither
    // window exists, so old activity does not pile up and show later.
    TActivityEntry entry;
    while (FSong->Activities->TakeNext(entry)) {
        if (FGlobalPane)
            FGlobalPane->SetTrackMeter(entry.Track, FullLevel);
        if (FArrangement)
            FArrangement->SetTrackMeter(entry.Track, FullLevel);
    }
}

void TTapeForm::RefreshTrackStrip(int trackNr)
{
    if (FGlobalPane)
        FGlobalPane->RedrawMixerStrip(trackNr, false);
    if (FArrangement)
        FArrangement->RedrawTrackVolume(trackNr);
}

void TTapeForm::MarkMixerValue(int trackNr, int controller)
{
    if (FGlobalPane)
        FGlobalPane->MarkStripValue(trackNr, controller);
}

// ---- step input and recording

void TTapeForm::ClearStepNotes()
{
    // The score comes first and the key editor is used only without it. StepInputMessage chooses
    // in the same way, so notes are cleared where they were entered. StepMove differs and moves
    // both.
    if (FScorePanel)
        FScorePanel->ClearStepNotes();
    else if (FKeyEditor)
        FKeyEditor->ClearStepNotes();
}

void TTapeForm::StepInputMessage(uint32_t packed, bool on)
{
    if (FScorePanel)
        FScorePanel->StepInputMessage(packed, on);
    else if (FKeyEditor)
        FKeyEditor->StepInputMessage(packed, on);
}

void TTapeForm::StepMove(int32_t ticks, bool backwards)
{
    if (FKeyEditor)
        FKeyEditor->StepMove(ticks, backwards);
    if (FScorePanel)
        FScorePanel->StepMove(ticks, backwards);
}

// Finds the part a recording goes into, trying three ways in turn: the current part if it covers
// the range, the current part lengthened to the range's end, or a new part on a free track. A
// trackNr of -1 means the current track; on return it holds the track chosen. Resizing and
// creating are recorded in step. On false, part is null.
bool TTapeForm::FindRecordTarget(TUndoBasisObject& step, TTapeSong& song, int32_t endBar, int32_t startBar,
                                 int32_t endTick, int32_t startTick, int& trackNr, TPart*& part)
{
    const TSongViewState& v = song.ViewState;
    if (trackNr == -1)
        trackNr = v.CurrentTrack;
    part = nullptr;
    // The current part is considered only if it lies on the wanted track and the key editor is the
    // lower panel. Otherwise a new part is made.
    if (trackNr != -1 && v.CurrentPart && song.TrackHasPart(trackNr, v.CurrentPart) &&
        v.LowerPanelKind == lpKeyEditor) {
        TPart* current = v.CurrentPart;
        // endTick is the first tick after the range, so the part needs to reach only endTick - 1.
        // For a range of 1920 to 3840, a part from 0 to 3839 is used as it is.
        if (current->PartStart <= startTick && current->PartEnd >= endTick - 1) {
            part = current;
            return true;
        }
        TPart* next = nullptr;
        song.Track(trackNr)->PartList->NextPart(current, &next);
        // Lengthening moves only the end, so the part must start no later than the range, and the
        // following part must leave room. For a range of 1920 to 3840, a part at 0 can grow if the
        // next starts at 3840, but not if it starts at 2880. A null next means nothing is in the
        // way.
        if (current->PartStart <= startTick && (!next || next->PartStart >= endTick - 1)) {
            // The resize takes a difference in bars, not a new length. A part that starts at bar 1
            // with 4 bars and has to reach an endBar of 9 gets 9 - 1 - 4 = 4 more bars.
            DoPartResize(step, song, trackNr, endBar - current->StartTaktNr - current->TaktNum, *current);
            part = current;
            return true;
        }
    }
    // Track numbers run 1..64: anything else starts the search at the first.
    trackNr = song.NextTrackFreeInRange(TTapeSong::ValidTrack(trackNr) ? trackNr : DefaultRecordTrack, startTick,
                                        endTick - 1);
    // A number outside the valid tracks means that no track was free in the range. Nothing is
    // created then, but trackNr keeps that number.
    if (!TTapeSong::ValidTrack(trackNr))
        return false;
    // The length is the distance between the bars: from startBar 5 to endBar 9 the new part has 4
    // bars. The end is again passed as the last tick inside the range.
    part = DoNewPartInTrack(step, song, startTick, RecordPartName, endBar - startBar, startBar, trackNr, endTick - 1);
    return part != nullptr;
}

void TTapeForm::StoreKeyEditorPaneState()
{
    if (FKeyEditor)
        FKeyEditor->SaveControllerPaneState();
}

void TTapeForm::RegenerateBand()
{
    if (IsPlaying() || !FBandForm || !FBandForm->HasBandSong())
        return;
    FBandForm->Regenerate();
    // The generation gave the song the style's tempo.
    if (FHost)
        FHost->ShowTempoAndPosition();
    if (!FArrangement)
        return;
    // The generation may have changed tracks and parts, so the list and the selection are brought
    // up to date before the loop is marked.
    FArrangement->RefreshTrackList();
    FArrangement->RefreshPartSelection();
    TConfigFile* settings = ProgramSettings.get();
    // loop can be true only if settings exist, so the next line may dereference the pointer
    // without a test of its own. In the other cases MarkSongLoop gets 0.
    const bool loop = settings && GetSetting(*settings, Setting::BandArrangementForm) == BandLoopFromSetting;
    FArrangement->MarkSongLoop(loop ? GetSetting(*settings, Setting::BandLoopRepeat) : 0);
}
