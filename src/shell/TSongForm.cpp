/*
 * Runs a song's window: SetView shows the song in a tape view or a score view, and transport,
 * keys, undo, layout and print calls go to the one that exists. FSong, Playing and StepInput are
 * shared by nearly all of it, and a null view pointer means that view is not shown. Edits reach
 * the engine through TrackChanged, which marks tracks in FSchedule and hands over a rebuilt
 * schedule during playback. Leaving a view follows a fixed order: its state and a pending
 * recording are taken first, then the view is put away or deleted.
 */
#include "shell/TSongForm.h"

#include "actions/ActionCodes.h"
#include "actions/ControllerActions.h"
#include "actions/GlobalActions.h"
#include "actions/ScoreLayoutActions.h"
#include "actions/StyleSectionActions.h"
#include "base/LanguageTexts.h"
#include "scorelayout/ChordNames.h"
#include "scorelayout/TPrintTrackObject.h"
#include "scorelayout/TScoreData.h"
#include "song/ProgramGlobals.h"
#include "songfiles/TRegisterCollection.h"
#include "actions/PartActions.h"
#include "actions/TrackActions.h"
#include "actions/UndoCycle.h"
#include "base/HotKeys.h"
#include "base/ProgramSettings.h"
#include "base/QorErrors.h"
#include "base/SettingIds.h"
#include "base/ui/KeyMapping.h"
#include "controls/C2_PushButtons.h"
#include "controls/TQORMessageDlg.h"
#include "devices/TInstrLib.h"
#include "devices/TThruInstr.h"
#include "drawing/NotationFonts.h"
#include "engine/EngineBinding.h"
#include "engine/TMidiEngine.h"
#include "shell/ProgramStart.h"
#include "shell/SongWindowRules.h"
#include "shell/FileDispatch.h"
#include "shell/TMV.h"
#include "shell/TMidiSession.h"
#include "shell/TScoreForm.h"
#include "shell/TTapeForm.h"
#include "shell/TrackInstrument.h"
#include "shell/UndoRefresh.h"
#include "song/TMidiCmdInterpreter.h"
#include "song/TTapeSong.h"
#include "song/TTickerResolution.h"
#include "song/TUndoContainer.h"
#include "songfiles/SongLayouts.h"
#include "songfiles/SongTrackSettings.h"

#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>

#include <algorithm>
#include <utility>

namespace {

constexpr int MinWidth = 560;
constexpr int MinHeight = 460;
constexpr int ViewLeft = 1;
constexpr int ViewWidthLoss = 4;
// Mode sysex bit sent before playback and recording.
constexpr int PlaybackStartSysex = 2;
constexpr int RecordingStepText = 13330;
constexpr int PartsDeletedText = 13281;
// ClearRecordTrack empties this track before a take; its old parts move into the pending undo
// step.
constexpr int RecordTrack = 1;
constexpr int TrackKindSplitStaff = 1;
constexpr int InputLevelFull = 100;
// Controllers of the mixer strip.
constexpr int VolumeController = 7;
constexpr int PanController = 10;
constexpr int ReverbController = 91;
constexpr int ChorusController = 93;
// Places in a track's MixerValues. Volume has none here, as it is kept in the track's
// CurrentVolume.
enum : std::size_t { mixPan = 0, mixReverb = 1, mixChorus = 2, mixExtra = 3 };
// Remote-control commands of the step-input interpreter.
enum : int { rcPlay = 4, rcContinue = 5, rcRecord = 6 };
constexpr uint8_t NoMatch = 255;
// Hot-key commands.
enum : int { hkPlay = 0, hkContinue = 1, hkRecord = 2, hkZoomIn = 42, hkZoomOut = 43 };
constexpr uint16_t vkReturn = 13;
// The question when the tape view leaves with tracks newly marked for the score.
constexpr int ScoreTracksCaption = 12152;
constexpr int ScoreTracksQuestion = 12237;
constexpr int YesNoBox = 4;
constexpr int ErrorCaption = 1200;
constexpr int ScoreWithoutFontsText = 16918;
constexpr int InformBox = 0;
// The score view records from a selected bar of a staff.
constexpr int RecordCaptionText = 14200;
constexpr int RecordStartMissingText = 14201;

} // namespace

TSongForm::TSongForm(TMV& main, QWidget* parent) : QWidget(parent), FMain(main)
{
    setObjectName(QStringLiteral("SongForm"));
    setWindowTitle(QStringLiteral("Noname Song"));
}

TSongForm::~TSongForm() = default;

TMidiEngine& TSongForm::TheEngine() const { return FMain.Session().Engine(); }

TMidiEngine* TSongForm::Engine() const { return &FMain.Session().Engine(); }

// ---- the window

void TSongForm::SetSong(const std::string& name, const std::string& path, bool band, TTapeSong* song)
{
    StopPosition = 0;
    // The view put away was built for the song shown until now.
    DropKeptScoreView();
    FilePath = path;
    SongName = name;
    setWindowTitle(QString::fromStdString(name));
    FSong = song;
    if (!song)
        return;
    try {
        // The resolution is shared by the whole program: step lengths and zoom steps are worked
        // out from it, so it has to follow the song shown.
        TickerResolution().SetResolution(uint16_t(song->ppQTickerRes));
    } catch (const EQorError&) {
        // A resolution the table cannot hold leaves the previous one.
    }
    // The engine still stands where the song shown before left it; the
    // views bind at this song's own place.
    if (!Playing)
        TheEngine().EngineRelocate(FMain.PlayPositionOf(song), nullptr);
    // The panel fields are set before the tape view gets the song, so a view that reads them on
    // SetSong finds the panel open.
    if (band) {
        FileName = song->SongName;
        song->ViewState.LowerPanelOpen = true;
        song->ViewState.LowerPanelKind = 5;
        if (FTapeView)
            FTapeView->SetSong(song);
    }
    // The song keeps its modified flag: an edit not yet saved must not be
    // forgotten because the song was shown again.
    if (TInstrLib* library = DeviceLibrary()) {
        RebindTracksToMainDevice(*song, *library, -1);
        UpdateMixerValuesAt(*song, *library, 0);
    }
    // Needs FSong already set, since it writes the chase flags into the song as well as into the
    // menu.
    ReadSongPlaybackOptions();
    UpdateUndoMenus();
    GiveDrumStavesANoteMap(*song);
    SetPlayRange(0, -1);
    if (!FTapeView && !FScoreView) {
        // A stored kind without a view of its own (none, print) opens the
        // tape view, so that the song is never shown as an empty window.
        SetView(song->ViewState.OpenView == vkScore ? vkScore : vkTape, true);
    }
    SkipNextResize = false;
    if (FTapeView)
        FTapeView->show();
}

// Gives note-map staves that have no map a copy of the program's first one. With five registers
// the loop looks at indexes 2, 3 and 4. Staves that have a map are passed over, so showing the
// song again changes nothing more.
void TSongForm::GiveDrumStavesANoteMap(TTapeSong& song)
{
    // The first two registers keep the staves the song's tracks give them.
    constexpr int FirstMappedRegister = 2;
    const TNotenMapList* maps = ProgramGlobals().NoteMapList.get();
    TRegisterCollection* registers = ArrangeListOf(song);
    if (!maps || maps->Empty() || !registers)
        return;
    const TNotenMap& first = *maps->First();
    for (int i = FirstMappedRegister; i < registers->Count(); ++i) {
        TScoreData* layout = registers->LayoutAt(i);
        if (!layout)
            continue;
        for (const auto& staff : *layout->PrintSection->PrintTrackList) {
            if (staff->KeyType != KeyTypeNoteMap || staff->NoteMap)
                continue;
            // Each staff owns its copy. The line count and the sign flag are taken from the same
            // map and must be set together with it; NoSign is the map's Sign turned round.
            staff->NoteMap = TNotenMap::CreateCopy(first);
            staff->nMapLine = first.nLines;
            staff->NoSign = !first.Sign;
        }
    }
}

// Brings the stored chase options into the menu's check marks and, if there is a song, into its
// flags. StartPlaybackAt reads the flags from the song, not from the settings.
void TSongForm::ReadSongPlaybackOptions()
{
    TConfigFile& settings = *ProgramSettings;
    const bool volume = GetSetting(settings, Setting::ChaseVolume);
    const bool tempo = GetSetting(settings, Setting::ChaseTempo);
    const bool controllers = GetSetting(settings, Setting::ChaseControllers);
    FMain.MenuItem(QStringLiteral("Volumenaktualisieren"))->setChecked(volume);
    FMain.MenuItem(QStringLiteral("Tempoaktualisieren"))->setChecked(tempo);
    FMain.MenuItem(QStringLiteral("Ctrlaktualisieren"))->setChecked(controllers);
    if (!FSong)
        return;
    FSong->UpdateVolume = volume;
    FSong->UpdateTempo = tempo;
    FSong->UpdateControllers = controllers;
    FSong->MixerExtraCtrl = GetSetting(settings, Setting::MixerExtraController);
}

// Changes the kind of view. The old view must still exist while its state, a pending recording and
// the score marks are dealt with; then it is kept or deleted, and the new one is built. Without
// force, asking for the kind already open does nothing.
void TSongForm::SetView(int kind, bool force)
{
    if (!FSong)
        return;
    // A score without its music fonts would be empty boxes: the song stays
    // in, or opens in, the sequencer.
    if (kind == vkScore && !MissingMusicFonts().isEmpty()) {
        ShowMessageBoxIds(this, ErrorCaption, ScoreWithoutFontsText, 0);
        if (FTapeView)
            return;
        // Reached when no tape view stands. The song's OpenView may already be vkTape, so force is
        // needed to get past the test below; otherwise the window would stay empty.
        kind = vkTape;
        force = true;
    }
    if (kind == FSong->ViewState.OpenView && !force)
        return;
    // A change of view ends the undo history, so steps made in one view are not taken back in the
    // other.
    FSong->Undo->Clear();
    UpdateUndoMenus();
    // False lets playback run on through the change of view. This has to come before FreeViews,
    // because the views store their state here.
    LeaveSong(false);
    StopPosition = 0;
    if (StepInput)
        SetStepInput(false);
    if (FTapeView && HasTracksToAddToScore(*FSong)) {
        // Only the answer No drops the marks; any other way of closing the box keeps them.
        const int answer = ShowMessageBoxIds(this, ScoreTracksCaption, ScoreTracksQuestion, YesNoBox);
        if (answer == mrMsgNo)
            DropScoreMarksOfMissingTracks(*FSong);
    }
    if (FScoreView)
        FScoreView->ResetTracksOutsideLayout();
    // Must run before FreeViews: it moves the score view out of FScoreView, so FreeViews finds
    // null there and the view lives on. Going from score to score keeps nothing.
    if (kind == vkTape)
        KeepScoreView();
    FreeViews();
    if (QAction* casm = FMain.MenuItem(QStringLiteral("CASMEditor")))
        casm->setEnabled(false);
    FSong->ViewState.OpenView = kind;
    if (kind == vkTape) {
        if (FSong->ViewState.LowerPanelKind == 5)
            FSong->ViewState.LowerPanelOpen = true;
        FTapeView = new TTapeForm(this, this);
        // The view gets its size before its song, so what it lays out for the song is laid out for
        // the final width.
        LayoutViews();
        FTapeView->SetSong(FSong);
        FTapeView->show();
    } else if (kind == vkScore) {
        // On true FScoreView already holds the kept view, which then needs only Resume. On false
        // the kept one is gone and a new view has to be given the song.
        const bool kept = ResumeKeptScoreView();
        if (!kept)
            FScoreView = new TScoreForm(this, emScoreView, this);
        LayoutViews();
        FMain.FillNewLayoutMenu();
        if (kept)
            FScoreView->Resume();
        else
            FScoreView->SetSong(FSong, true);
        FScoreView->show();
        FScoreView->setFocus();
    }
    SetViewMenus(kind);
    if (kind == vkScore) {
        UpdateMenusForEditor(edScoreView);
        FScoreView->ShowCurrentPage();
    }
    // The new view's cursors stand at the song's place, not at the start.
    SetPlayCursor(TheEngine().EngineGetPosition());
}

// Sets the menu items that depend on the view. Items the main window does not have are skipped,
// and for a kind other than tape or score the check marks stay as they are, while the view buttons
// are still updated.
void TSongForm::SetViewMenus(int kind)
{
    auto check = [this](const char* name, bool on) {
        if (QAction* a = FMain.MenuItem(QLatin1String(name)))
            a->setChecked(on);
    };
    auto enable = [this](const char* name, bool on) {
        if (QAction* a = FMain.MenuItem(QLatin1String(name)))
            a->setEnabled(on);
    };
    if (QMenu* notation = FMain.Menu(QStringLiteral("NotationsMenu")))
        notation->menuAction()->setVisible(kind == vkScore);
    if (kind == vkTape || kind == vkScore) {
        check("SequenzerMenu", kind == vkTape);
        check("NotationsblattMenu", kind == vkScore);
        // The score view offers the scan whenever there are chord texts.
        enable("Guitarchords", kind == vkScore && FSong && FSong->ChordList && !FSong->ChordList->Empty());
        enable("ExportPDF", kind == vkScore);
        enable("CASMEditor", kind == vkTape && FSong && SongHasStyleSection(*FSong));
    }
    FMain.SetViewButtons(kind, CanPrint());
}

// Leaves the view put away alone. The pointers go back to null because the rest of the class takes
// a set pointer as a view it can call.
void TSongForm::FreeViews()
{
    delete FTapeView;
    delete FScoreView;
    FTapeView = nullptr;
    FScoreView = nullptr;
}

void TSongForm::KeepScoreView()
{
    DropKeptScoreView();
    if (!FScoreView || !FSong)
        return;
    FScoreView->hide();
    // Taken after LeaveSong and ResetTracksOutsideLayout have run, so whatever they change in the
    // song does not count as an edit when the view is to come back.
    FKeptScoreSong.Take(*FSong);
    FKeptScoreView = std::exchange(FScoreView, nullptr);
}

// Moves the view put away back into FScoreView if the song is still the one it was drawn from. On
// a mismatch the view is dropped here, so the caller can build a new one without further cleaning
// up.
bool TSongForm::ResumeKeptScoreView()
{
    if (!FKeptScoreView || !FSong || !FKeptScoreSong.Matches(*FSong)) {
        DropKeptScoreView();
        return false;
    }
    FScoreView = std::exchange(FKeptScoreView, nullptr);
    return true;
}

void TSongForm::DropKeptScoreView()
{
    // The pointer is null before the destructor runs, so nothing called from there can reach the
    // dying view. With nothing kept this deletes null, which does nothing.
    delete std::exchange(FKeptScoreView, nullptr);
}

void TSongForm::StoreViewState()
{
    if (!FSong)
        return;
    if (FTapeView)
        FTapeView->StoreToolPlacement();
    if (FScoreView)
        FScoreView->StoreState();
}

// Stores what belongs to the song before it or its view goes. Playback is stopped first if asked,
// then the recording is taken, and after that the place and the view's state are kept.
void TSongForm::LeaveSong(bool stop)
{
    if (stop)
        StopAll();
    // A stopped recording belongs to this song, not to the next one shown.
    TakeRecording();
    // SetSong asks for this place through PlayPositionOf when the song is shown again, and moves
    // the engine there if nothing plays.
    if (FSong)
        FMain.KeepPlayPosition(FSong, TheEngine().EngineGetPosition());
    if (FTapeView)
        FTapeView->StoreViewState();
    if (FScoreView)
        FScoreView->LeaveState();
}

void TSongForm::StopAll()
{
    if (!FSong)
        return;
    if (StepInput) {
        TheEngine().EngineForwardInput(false);
        StepInput = false;
    }
    if (Playing)
        FMain.Transport().Stop();
}

// Lets go of the song before its owner may delete it. The recording is taken while FSong is still
// set, and the views are given null before the pointer is cleared.
void TSongForm::ReleaseSong()
{
    StopAll();
    TakeRecording();
    if (FTapeView)
        FTapeView->SetSong(nullptr);
    if (FScoreView)
        FScoreView->SetSong(nullptr, false, false);
    DropKeptScoreView();
    FSong = nullptr;
    // PopUndo, PopRedo and UndoRedo prefer this song to FSong, so a pointer left here would still
    // be followed after the release.
    RoutedUndoSong = nullptr;
}

void TSongForm::LayoutViews()
{
    // Growing the window can lead back here through resizeEvent; by then the size meets the
    // minimum, so it does not go round again.
    if (width() < MinWidth || height() < MinHeight)
        resize(std::max(width(), MinWidth), std::max(height(), MinHeight));
    // In a window 560 wide a view starts at x = 1 and is 556 wide.
    const QRect bounds(ViewLeft, 0, width() - ViewWidthLoss, height() - BottomMargin);
    if (FTapeView)
        FTapeView->setGeometry(bounds);
    if (FScoreView)
        FScoreView->setGeometry(bounds);
}

void TSongForm::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // The flag holds for one resize only and clears itself, so the next one lays the views out
    // again.
    if (SkipNextResize) {
        SkipNextResize = false;
        return;
    }
    LayoutViews();
}

void TSongForm::ApplyLanguage()
{
    // The Undo and Redo captions with the steps' names, in the new language.
    UpdateUndoMenus();
    if (FTapeView)
        FTapeView->ApplyCaptions();
    if (FScoreView)
        FScoreView->ApplyLanguage();
    // A view put away is built anew in the language and options of its
    // return.
    DropKeptScoreView();
}

void TSongForm::RefreshAfterOptions()
{
    if (FTapeView) {
        FTapeView->ReloadDrumNames();
        FTapeView->ReadPartAreaSettings();
    }
    if (FScoreView)
        FScoreView->RefreshAfterOptions();
    // The chord naming may have changed.
    RefreshChordNames();
    DropKeptScoreView();
}

// The chord naming is the program's: every view that shows chord names
// draws them anew in it, not only the one whose dialog changed it.
void TSongForm::RefreshChordNames()
{
    // The style is loaded before the views draw, since they draw the names in the style that is
    // loaded at that moment.
    LoadChordNameStyle();
    if (FTapeView)
        FTapeView->RefreshAfterChordEdit(edNone);
    if (FScoreView)
        FScoreView->RefreshChords();
}

void TSongForm::FormActivate()
{
    FMain.SetUIState(Playing ? usPlaying : usStopped);
    UpdateUndoMenus();
    if (FSong) {
        FMain.SetTempoDisplay(FSong->TempoAtTick(TheEngine().EngineGetPosition()), false);
        setWindowTitle(QString::fromStdString(SongName));
        FMain.RebuildLayoutMenu();
        FMain.BuildWindowMenu();
    }
    // The score view comes first, then whichever editor is active in the tape view; with no view
    // the menus are set as for the arrangement.
    UpdateMenusForEditor(FScoreView ? edScoreView : FTapeView ? FTapeView->ActiveEditor() : edArrangement);
}

// Brings the volumes shown to those in force at tick. Track numbers start at 1; empty slots, split
// staves and tracks without parts are passed over, and a strip is drawn again only when its value
// differs.
void TSongForm::UpdateTrackVolumesAt(int32_t tick)
{
    TInstrLib* library = DeviceLibrary();
    if (!FSong || !library)
        return;
    for (int nr = 1; nr <= TrackSlotCount; ++nr) {
        TTrackHeader* track = FSong->Track(nr);
        if (!track || track->TrackType == TrackKindSplitStaff || track->PartList->Count() == 0)
            continue;
        const uint8_t volume = track->GetVolumeAtTick(*library, tick);
        if (volume == track->CurrentVolume)
            continue;
        track->CurrentVolume = volume;
        if (FTapeView)
            FTapeView->RefreshTrackStrip(nr);
    }
}

// Takes a controller change reported by the engine into the track. The upper 16 bits are the
// track, the next 8 the controller and the lowest 8 the value: 0x0003075A is track 3, controller
// 7, value 90.
void TSongForm::EngineControllerChange(int32_t packed)
{
    const int trackNr = int((uint32_t(packed) >> 16) & 0xFFFF);
    const int controller = (packed >> 8) & 0xFF;
    const uint8_t value = uint8_t(packed & 0xFF);
    if (!FSong || !TTapeSong::ValidTrack(trackNr))
        return;
    TTrackHeader* track = FSong->Track(trackNr);
    // Volume is done here and does not go on to MixerValues or MarkMixerValue.
    if (controller == VolumeController) {
        track->CurrentVolume = value;
        if (FTapeView)
            FTapeView->RefreshTrackStrip(trackNr);
        return;
    }
    // The fixed controllers are tested before the song's own extra one, so an extra controller set
    // to 10, 91 or 93 changes the fixed place and leaves mixExtra as it was.
    if (controller == PanController)
        track->MixerValues[mixPan].Value = value;
    else if (controller == ReverbController)
        track->MixerValues[mixReverb].Value = value;
    else if (controller == ChorusController)
        track->MixerValues[mixChorus].Value = value;
    else if (controller == FSong->MixerExtraCtrl)
        track->MixerValues[mixExtra].Value = value;
    if (FTapeView)
        FTapeView->MarkMixerValue(trackNr, controller);
}

// ---- transport

void TSongForm::SendPlaybackStartSysex()
{
    if (TInstrLib* library = DeviceLibrary())
        SendModeSysex(TheEngine(), *library, PlaybackStartSysex);
}

// Prepares the song for playing from start to end with the loop of the view shown. An end of -1
// means that no end is given. A heldTempo of 0 is passed when the song's own tempo is to be used.
void TSongForm::SetPlayRange(int32_t start, int32_t end, double heldTempo)
{
    if (!FSong)
        return;
    TPlayRequest request;
    request.HeldTempo = heldTempo;
    request.Library = DeviceLibrary();
    request.Metronome = Metronome();
    request.StartTick = start;
    request.EndTick = end;
    if (FTapeView && FTapeView->LoopStart >= 0 && FTapeView->LoopEnd >= 1) {
        request.LoopStart = FTapeView->LoopStart;
        // The view's loop end lies one past the last tick: marks at 0 and 1920 are passed on as 0
        // to 1919.
        request.LoopEnd = FTapeView->LoopEnd - 1;
        request.LoopMode = FTapeView->LoopRepeat;
    } else if (FScoreView) {
        constexpr int32_t ScoreLoopEnd = 1000;
        constexpr int32_t ScoreLoopRepeat = 99;
        request.LoopEnd = ScoreLoopEnd;
        int32_t first = 0, last = 0;
        if (FScoreView->SelectedBarLoop(first, last)) {
            request.LoopStart = first;
            request.LoopEnd = last;
            request.LoopMode = ScoreLoopRepeat;
        }
    }
    FSong->PreparePlayRecord(request);
}

// Without a device library or a metronome the result is a default-constructed setup, so the
// schedule can be built in either case.
TMetronomeSetup TSongForm::MetronomeSetup() const
{
    TInstrLib* library = DeviceLibrary();
    return library && Metronome() ? ResolveMetronome(*library, *Metronome()) : TMetronomeSetup{};
}

// Follows FSong without a test; the callers have returned already when there is no song.
std::shared_ptr<const TPlaySchedule> TSongForm::BuildSchedule()
{
    return FSchedule.Build(*FSong, DeviceLibrary(), MetronomeSetup());
}

// A tick of 0 is more than the song's start: StartPlaybackAt lets the view choose another place
// for it.
void TSongForm::StartPlayback(bool atEnginePosition)
{
    StartPlaybackAt(atEnginePosition ? TheEngine().EngineGetPosition() : 0);
}

// Prepares playback but does not start it; the engine is started in StartDelayed. The order
// matters: the start tick is settled first, since the tempo, the values in force and the play
// range all depend on it.
void TSongForm::StartPlaybackAt(int32_t tick)
{
    if (!FSong)
        return;
    SendPlaybackStartSysex();
    int32_t end = -1;
    if (tick == 0) {
        if (FTapeView) {
            TPart* part = FTapeView->CurrentPart();
            // With the key editor active and its part starting at tick 3840, a start at 0 becomes
            // 3840, which from here on counts as a start inside the song.
            if (FTapeView->ActiveEditor() == edKeyEditor && part)
                tick = part->PartStart;
            FTapeView->UpdateEventListButtons();
        } else if (FScoreView) {
            int32_t first = 0, last = 0;
            // The score view's layout can cover part of the song; then playback is limited at both
            // ends, not only at the start.
            if (FScoreView->LayoutRange(first, last)) {
                tick = first;
                end = last;
            }
        }
    }
    if (FTapeView)
        FTapeView->DisableMasterDeltaButton();
    TMidiEngine& engine = TheEngine();
    // Inside the song the update flags decide what is in force at the
    // start; from tick 0 the song's own first events say it all.
    const bool inside = tick > 0;
    const bool takeTempo = !inside || FSong->UpdateTempo;
    // When the tempo is not to be updated, the engine's present tempo is passed on as the held
    // one, and the EngineSetTempo below is left out. Otherwise 0 is passed and the engine gets the
    // song's tempo at this tick.
    SetPlayRange(tick, end, takeTempo ? 0 : engine.EngineGetTempo());
    if (takeTempo)
        engine.EngineSetTempo(FSong->TempoAtTick(tick));
    // A start in the middle skips the earlier events, so the volumes and controllers they set are
    // sent by themselves, as far as the song's flags ask for them.
    if (TInstrLib* library = DeviceLibrary(); inside && library)
        SendValuesInForce(*FSong, *library, tick, FSong->UpdateVolume, FSong->UpdateControllers);
    if (GetSetting(*ProgramSettings, Setting::MetronomeOn))
        engine.EngineMetronomeOn();
    else
        engine.EngineMetronomeOff();
    Playing = true;
    Stopping = false;
    FSchedule.AllTracksChanged();
    engine.EnginePreparePlayback(BuildSchedule());
}

// The second half of a start, after StartPlaybackAt has handed the engine its schedule. Time code
// is set up before EngineStart, and only if its menu item is checked and there are sync settings.
void TSongForm::StartDelayed()
{
    TMidiEngine& engine = TheEngine();
    QAction* send = FMain.MenuItem(QStringLiteral("MTCSend"));
    if (send && send->isChecked()) {
        if (const TMIDISync* sync = MidiSync()) {
            auto params = [&] {
                engine.EngineTimeCodeParams(sync->FrameFormat, sync->InPort, sync->OutPort, sync->EngineValue);
            };
            if (engine.EngineTimeCodeActive() == 0) {
                params();
                engine.EngineTimeCodeSend();
            }
            params();
        }
    }
    engine.EngineStart();
}

// Says whether recording may begin. The tape view needs no choice, and RecordStartTrack stays -1;
// the score view needs a start and a selected staff, whose track is then stored there. The user is
// told only when that choice is missing.
bool TSongForm::CheckRecordStart()
{
    RecordStartTrack = -1;
    if (!FSong)
        return false;
    if (FTapeView)
        return true;
    if (!FScoreView)
        return false;
    if (!FScoreView->HasRecordStart() || FScoreView->SelectedPrintTrack() < 0) {
        ShowMessageBoxIds(this, RecordCaptionText, RecordStartMissingText, InformBox);
        return false;
    }
    RecordStartTrack = FScoreView->SelectedPrintTrack();
    return true;
}

void TSongForm::StartRecording() { StartRecordingAt(TheEngine().EngineGetPosition(), true); }

// Empties the record track for a new take and keeps the removed parts in FRecordStep, so a failed
// start can put them back and a finished take can share the step. Without a tape view nothing is
// removed.
void TSongForm::ClearRecordTrack()
{
    TTrackHeader* track = FSong ? FSong->Track(RecordTrack) : nullptr;
    if (!FTapeView || !track || track->PartList->Count() == 0)
        return;
    if (!FRecordStep)
        FRecordStep = TUndoBasisObject::CreateStep(RecordingStepText);
    // Runs from the last part to the first so that the indexes still to come stay valid. Three
    // parts are recorded as 2, 1, 0; applied in reverse they go back as 0, 1, 2, each to the place
    // it had.
    for (int index = track->PartList->Count() - 1; index >= 0; --index) {
        TPart* part = track->PartList->Items(index);
        // The view hears of the part while it is still in the track.
        FTapeView->NotifyPartChanged(part, RecordTrack, 2);
        auto record = std::make_unique<TUndoPartObject>(PartsDeletedText, prRemoved);
        // Name and start are read beforehand, because C++ leaves open the order in which arguments
        // are evaluated and one argument below takes the part out of the song.
        const std::string name = part->PartName;
        const int32_t start = part->PartStart;
        record->AddPartInfoOwned(RecordTrack, 0, name, SongRemovePartFromTrack(*FSong, RecordTrack, part), start, index,
                                 0);
        FRecordStep->AddRecord(std::move(record));
    }
    TrackChanged(RecordTrack);
    FTapeView->SetCurrentTrackPart(-1, nullptr);
    FTapeView->RefreshPartViews();
    FTapeView->RefreshScore();
}

// With on false it only ends the recording. Otherwise it clears the record track, prepares song
// and engine from a tick on the grid and starts; if the engine refuses, the cleared track is
// restored.
void TSongForm::StartRecordingAt(int32_t tick, bool on)
{
    if (!FSong)
        return;
    TMidiEngine& engine = TheEngine();
    if (!on) {
        RecordState = 0;
        engine.EngineStopRecording();
        return;
    }
    int32_t bar = 0;
    const int32_t rounded = FSong->TaktArtList->RoundTickToGrid(tick, false, bar);
    ClearRecordTrack();
    SendPlaybackStartSysex();
    TPlayRequest request;
    request.Library = DeviceLibrary();
    request.Metronome = Metronome();
    request.StartTick = rounded;
    request.EndTick = NoTick;
    request.Recording = true;
    // The loop marks are passed on only if they begin at or after the rounded start: for a start
    // at 1920 a loop from 3840 counts, while one from 0 is ignored.
    if (FTapeView && FTapeView->LoopStart >= 0 && FTapeView->LoopEnd > 0 && FTapeView->LoopStart >= rounded) {
        request.MarkStart = FTapeView->LoopStart;
        request.MarkEnd = FTapeView->LoopEnd;
    }
    FSong->PreparePlayRecord(request);
    FSchedule.AllTracksChanged();
    // Any result but 0 is a refusal. The buffers are freed, and the return below leaves
    // RecordState and FTakePending as they were.
    if (engine.EnginePrepareRecording(BuildSchedule()) != 0) {
        engine.EngineFreeRecordBuffers();
        Playing = false;
        // Nothing is recorded: the record track gets its parts back.
        if (FRecordStep) {
            int32_t registerIndex = -1;
            // Last record first, the reverse of the removal in ClearRecordTrack, so the indexes
            // stored there fit again.
            for (int i = FRecordStep->Count() - 1; i >= 0; --i)
                if (TUndoBasisObject* record = FRecordStep->RecordAt(i))
                    ApplyUndoRecord(*FSong, *record, true, ProgramUndoAppliers(), registerIndex);
            FRecordStep.reset();
            TrackChanged(RecordTrack);
            if (FTapeView)
                FTapeView->RefreshPartViews();
        }
        return;
    }
    // While this is not 0, TrackChanged still marks tracks but sends the engine no new schedule,
    // so the one being recorded against stays.
    RecordState = 2;
    FTakePending = true;
    engine.EngineSetTempo(FSong->TempoAtTick(rounded));
    engine.EngineStartRecording();
    Playing = true;
}

void TSongForm::StopPlayback()
{
    TMidiEngine& engine = TheEngine();
    engine.EngineStop();
    // Read after EngineStop, so the place kept is not one the engine was still moving on from.
    StopPosition = engine.EngineGetPosition();
    Playing = false;
    Stopping = true;
    RecordState = 0;
    if (FTapeView)
        FTapeView->EnableMasterDeltaButton();
    // The cleared record track stays pending: the take (notification 110)
    // adds its records to the same step, so a recording is one undo step.
}

void TSongForm::RefreshAfterStop() { ClearMeters(); }

void TSongForm::SetMetronome(bool on)
{
    // The setting is stored as well because StartPlaybackAt reads it again at each start; telling
    // the engine alone would last only until then.
    ProgramSettings->SetBoolean(Setting::MetronomeOn.Id, on);
    if (on)
        TheEngine().EngineMetronomeOn();
    else
        TheEngine().EngineMetronomeOff();
}

void TSongForm::DropStepNotes()
{
    if (FTapeView)
        FTapeView->ClearStepNotes();
    if (FScoreView)
        FScoreView->ClearStepNotes();
}

// Switches step input together with the engine's forwarding of input, which must agree with the
// flag. Asking for it during playback turns it off instead. Whenever it ends up off, the notes
// collected for a step are dropped.
void TSongForm::SetStepInput(bool on)
{
    if (Playing && on) {
        StepInput = false;
        TheEngine().EngineForwardInput(false);
        DropStepNotes();
    } else {
        StepInput = on;
        TheEngine().EngineForwardInput(on);
    }
    if (!StepInput)
        DropStepNotes();
}

void TSongForm::StepInputMessage(uint32_t packed)
{
    // During step input a message can also be a remote-control command. It then clicks the toolbar
    // button, as the user would, and returns, so the same message is not entered as a note too.
    if (StepInput) {
        if (TMidiCmdInterpreter* interpreter = FMain.Session().CommandInterpreter()) {
            switch (interpreter->Match(packed)) {
            case rcPlay: FMain.Button(tbPlay)->click(); return;
            case rcContinue: FMain.Button(tbContinue)->click(); return;
            case rcRecord: FMain.Button(tbRecord)->click(); return;
            default: break;
            }
        }
    }
    // Messages go on to the view even with step input off; the flag tells it which case it has.
    if (FTapeView)
        FTapeView->StepInputMessage(packed, StepInput);
    if (FScoreView)
        FScoreView->StepInputMessage(packed, StepInput);
}

void TSongForm::ShowPosition(int32_t tick)
{
    SetPlayCursor(tick);
    DecayMeters();
    if (!FSong)
        return;
    if (FTapeView) {
        FTapeView->ShowTrackActivity();
        return;
    }
    // No view shows meters: the entries are dropped so the list stays short.
    TActivityEntry entry;
    while (FSong->Activities->TakeNext(entry)) {
    }
}

void TSongForm::SetPlayCursor(int32_t tick)
{
    if (FTapeView)
        FTapeView->FollowSongPosition(tick);
    if (FScoreView)
        FScoreView->SetPlayCursor(tick, Playing);
}

void TSongForm::DecayMeters()
{
    if (!FSong)
        return;
    if (FTapeView)
        FTapeView->DecayMeters();
}

void TSongForm::ShowInputActivity(int level)
{
    if (FTapeView && level > 0)
        FTapeView->ShowInputActivity(level);
}

void TSongForm::ClearMeters()
{
    if (FTapeView)
        FTapeView->ClearMeters();
}

void TSongForm::ShowTempoAndPosition()
{
    if (!FSong)
        return;
    const int32_t position = TheEngine().EngineGetPosition();
    FMain.SetTempoDisplay(FSong->TempoAtTick(position), false);
    FMain.ShowPosition(position);
}

void TSongForm::ContinueClick() { FMain.Button(tbContinue)->click(); }

// To be called after an edit of the track's events. A number that is no valid track marks all of
// them. Outside playback marking is enough, as a start builds the schedule; during playback the
// engine is given the rebuilt one at once.
void TSongForm::TrackChanged(int trackNr)
{
    if (TTapeSong::ValidTrack(trackNr))
        FSchedule.TrackChanged(trackNr);
    else
        FSchedule.AllTracksChanged();
    if (Playing && FSong && RecordState == 0)
        TheEngine().EngineScheduleChanged(FSchedule.Rebuild(*FSong, DeviceLibrary(), MetronomeSetup()));
}

void TSongForm::SetTempoAt(int32_t tick, int32_t tempo)
{
    if (FSong)
        AddUndo(FSong, DoTempoSet(*FSong, tick, tempo));
}

// ---- undo

void TSongForm::AddUndo(TTapeSong* song, std::unique_ptr<TUndoBasisObject> step)
{
    // A null step pushes nothing, so the result of an edit that changed nothing can be handed over
    // untested. The menus are brought up to date in either case.
    if (song && step)
        PushUndoStep(*song->Undo, std::move(step));
    UpdateUndoMenus();
}

namespace {

// A step's name in the language loaded now: one made before the user
// switched the language is named in the new one.
std::string ShownDescription(const TUndoBasisObject& step)
{
    return step.DescriptionId != 0 ? UndoDescriptionText(step.DescriptionId) : step.Description;
}

} // namespace

bool TSongForm::GetUndoCaption(std::string& text) const
{
    text.clear();
    if (!FSong || FSong->Undo->UndoList.Count() == 0)
        return false;
    // The step at index 0 is the one whose name the menu shows.
    text = ShownDescription(*FSong->Undo->UndoList.Items(0));
    return true;
}

bool TSongForm::GetRedoCaption(std::string& text) const
{
    text.clear();
    if (!FSong || FSong->Undo->RedoList.Count() == 0)
        return false;
    text = ShownDescription(*FSong->Undo->RedoList.Items(0));
    return true;
}

void TSongForm::UpdateUndoMenus()
{
    std::string undoText, redoText;
    const bool undo = GetUndoCaption(undoText);
    const bool redo = GetRedoCaption(redoText);
    // With no step to name, the text is empty and the bare caption remains.
    FMain.ShowUndoState(undo, QString::fromStdString(UndoCaptionText + undoText), redo,
                        QString::fromStdString(RedoCaptionText + redoText));
    if (FTapeView)
        FTapeView->SetBandUndoButtons(undo, redo);
}

TUndoBasisObject* TSongForm::PopUndo()
{
    // A routed song takes the place of the one shown, so its own history is used.
    TTapeSong* song = RoutedUndoSong ? RoutedUndoSong : FSong;
    TUndoBasisObject* step = song ? song->Undo->PopUndo() : nullptr;
    UpdateUndoMenus();
    return step;
}

TUndoBasisObject* TSongForm::PopRedo()
{
    TTapeSong* song = RoutedUndoSong ? RoutedUndoSong : FSong;
    TUndoBasisObject* step = song ? song->Undo->PopRedo() : nullptr;
    UpdateUndoMenus();
    return step;
}

// Runs a step of the routed song's history, or of this song's, and refreshes the views by the
// flags it returns. During playback nothing is done.
void TSongForm::UndoRedo(bool undo)
{
    if (!FSong || Playing)
        return;
    TTapeSong* owner = RoutedUndoSong ? RoutedUndoSong : FSong;
    // The score editor, in its own view or in the tape view's panel, takes back its shown notes
    // first, so that the step works on the song without them.
    if (FScoreView && FScoreView->Editor())
        FScoreView->Editor()->TakeBackShownNotes();
    if (FTapeView && FTapeView->ScorePanel())
        FTapeView->ScorePanel()->TakeBackShownNotes();
    const TUndoRunResult r = RunUndoRedo(*FSong, *owner->Undo, undo, ProgramUndoAppliers(), Playing);
    UpdateUndoMenus();
    if (!r.Ran)
        return;
    if (r.AppliedTo) {
        // The flag is set first and then cleared if the song is as it was saved; the other way
        // round it would stay set even after going back to the saved state.
        r.AppliedTo->Modified = true;
        FMain.SavedStates().ClearChangesWhenAsSaved(*r.AppliedTo);
    }
    FSchedule.AllTracksChanged();
    // A step may have held a tempo (a generation's, a tempo edit's).
    ShowTempoAndPosition();
    if (!r.NothingToRefresh()) {
        if (FTapeView)
            DispatchTapeRefresh(r.Flags, *FTapeView);
        if (FScoreView)
            DispatchScoreRefresh(r.Flags, r.TickRangeKind, r.FirstBar, r.LastBar, *FScoreView);
    }
    // The menu is rebuilt before a layout is shown from it. A negative RegisterIndex means that
    // the step names no layout to show.
    if (r.Flags & rfLayoutMenu && !(r.Flags & rfNothing)) {
        FMain.RebuildLayoutMenu();
        if (FScoreView && r.RegisterIndex >= 0)
            FMain.ShowLayout(r.RegisterIndex);
    }
}

// ---- keys

namespace {

bool HoldsMenuModifier(Qt::KeyboardModifiers modifiers)
{
    return modifiers & (Qt::ControlModifier | Qt::AltModifier);
}

} // namespace

// Remembers keys pressed together with Ctrl or Alt. If P is pressed with Ctrl and Ctrl is let go
// first, the release of P carries no modifier; without this list FormKeyUp would take it for a
// plain hot key.
void TSongForm::NoteMenuModifierKey(int qtKey, Qt::KeyboardModifiers modifiers)
{
    if (HoldsMenuModifier(modifiers) &&
        std::find(KeysWithMenuModifier.begin(), KeysWithMenuModifier.end(), qtKey) == KeysWithMenuModifier.end())
        KeysWithMenuModifier.push_back(qtKey);
}

// Handles the Insert and Delete clipboard keys, then offers the key to the view. The result is
// true for a menu item run or a key the score view used; the tape view gets the key but does not
// affect the result.
bool TSongForm::KeyDown(int qtKey, Qt::KeyboardModifiers modifiers)
{
    NoteMenuModifierKey(qtKey, modifiers);
    struct TClipKey {
        int Key;
        Qt::KeyboardModifier Modifier;
        const char* Item;
    };
    static constexpr TClipKey ClipKeys[] = {
        {Qt::Key_Insert, Qt::ControlModifier, "CopyMenu"},
        {Qt::Key_Insert, Qt::ShiftModifier, "InsertMenu"},
        {Qt::Key_Delete, Qt::ControlModifier, "DeleteCopyMenu"},
        {Qt::Key_Delete, Qt::ShiftModifier, "DeleteBarsMenu"},
    };
    for (const TClipKey& c : ClipKeys) {
        // Other modifiers may be held too: Ctrl+Shift+Insert meets the copy row first and goes on
        // to the insert row only if copying is disabled. If no row can run, the key goes to the
        // views.
        if (qtKey != c.Key || !(modifiers & c.Modifier))
            continue;
        QAction* item = FMain.MenuItem(QLatin1String(c.Item));
        if (item && item->isEnabled()) {
            item->trigger();
            return true;
        }
    }
    // A key the score view used goes no further.
    const bool used = FScoreView && FScoreView->KeyDown(qtKey, modifiers);
    if (FTapeView)
        FTapeView->ForwardKeyDown(qtKey, modifiers);
    return used;
}

// Hot keys act on release. The key is looked up, the score view may map it otherwise, and the
// result is dropped if a menu modifier was involved. What is left over goes to the view as a plain
// key or ends a text entry.
void TSongForm::FormKeyUp(int qtKey, Qt::KeyboardModifiers modifiers)
{
    const uint16_t vk = QtKeyToVirtualKey(qtKey);
    const bool enter = vk == vkReturn;
    int command = HotKeys ? HotKeys->FindKey(vk) : HotKeyNotFound;
    if (FScoreView)
        command = FScoreView->MapKey(vk, command);
    const auto withModifier = std::find(KeysWithMenuModifier.begin(), KeysWithMenuModifier.end(), qtKey);
    if (withModifier != KeysWithMenuModifier.end() || HoldsMenuModifier(modifiers)) {
        // Removed on release, so the next press of the same key without a modifier counts as a hot
        // key again.
        if (withModifier != KeysWithMenuModifier.end())
            KeysWithMenuModifier.erase(withModifier);
        command = HotKeyNotFound;
    }
    if (command == HotKeyNotFound) {
        if (FScoreView) {
            if (FScoreView->IsEnteringText() && enter)
                FScoreView->FinishText();
            else
                FScoreView->KeyUp(qtKey, modifiers);
        } else if (FTapeView) {
            if (enter && FTapeView->IsBandChordEditing())
                FTapeView->CommitBandChordEdit();
            else if (enter && FTapeView->IsScoreTextEditing())
                FTapeView->CommitScoreTextEdit();
            else
                FTapeView->ForwardKeyUp(qtKey, modifiers);
        }
        return;
    }
    // Keys typed into a text must not run commands. Enter may itself be a hot key and so get this
    // far, which is why the branches after the switch test it again.
    if ((FScoreView && FScoreView->IsEnteringText()) ||
        (FTapeView && (FTapeView->IsBandChordEditing() || FTapeView->IsEventListEditing())))
        command = HotKeyNotFound;
    switch (command) {
    case hkPlay:
    case hkContinue:
    case hkRecord: {
        // During playback any of the three transport keys stops it, including the one that started
        // it.
        if (Playing) {
            FMain.Transport().Stop();
            return;
        }
        const TToolbarItem button = command == hkPlay ? tbPlay : command == hkContinue ? tbContinue : tbRecord;
        FMain.Button(button)->click();
        return;
    }
    case hkWholeNote:
    case hkDottedHalfNote:
    case hkHalfNote:
    case hkDottedQuarterNote:
    case hkQuarterNote:
    case hkDottedEighthNote:
    case hkEighthNote:
    case hkDottedSixteenthNote:
    case hkSixteenthNote:
    case hkThirtySecondNote:
    case hkDottedModifier:
    case hkTripletModifier: PrepareStepFunktions(command); return;
    case hkZoomIn: FMain.ZoomInClick(); return;
    case hkZoomOut: FMain.ZoomOutClick(); return;
    default: break;
    }
    if (FScoreView) {
        if (FScoreView->IsEnteringText()) {
            if (enter)
                FScoreView->FinishText();
        } else if (command != hkContinue) {
            FScoreView->Command(command);
        }
    } else if (FTapeView) {
        if (FTapeView->IsBandChordEditing()) {
            if (enter)
                FTapeView->CommitBandChordEdit();
        } else if (!FTapeView->IsScoreTextEditing() && command != hkContinue) {
            FTapeView->ExecuteCommand(command);
        }
    }
}

// Takes a note-value key. The dot and triplet keys only set a flag and return; the next note value
// uses the flags and clears them. The dot key followed by the quarter key gives a code made with
// StepDotted true, and the quarter after that is plain again.
void TSongForm::PrepareStepFunktions(int commandIndex)
{
    if (commandIndex == hkDottedModifier) {
        StepDotted = true;
        return;
    }
    if (commandIndex == hkTripletModifier) {
        StepTriplet = true;
        return;
    }
    const int code = StepValueCode(commandIndex, StepDotted, StepTriplet);
    // With step input on the key sets the length of the step in ticks; with it off the key picks
    // the note value for the score.
    if (StepInput) {
        const int32_t ticks = StepValueTicks(code, TickerResolution());
        if (FScoreView)
            FScoreView->SetStepLength(ticks, code);
        if (FTapeView)
            FTapeView->StepMove(ticks, QGuiApplication::keyboardModifiers() & Qt::ShiftModifier);
    } else {
        if (FScoreView)
            FScoreView->SelectNoteValue(code);
        if (FTapeView)
            FTapeView->SelectScoreNoteValue(code);
    }
    LastStepCode = code;
    StepDotted = StepTriplet = false;
}

// ---- services

void TSongForm::ZoomIn()
{
    if (FTapeView) {
        FTapeView->SetZoom(ZoomInStep(FTapeView->GetZoom(), TickerResolution()));
        // The score panel has a zoom of its own, changed in addition to the tape's while it is the
        // active editor.
        if (FTapeView->ActiveEditor() == edScorePanel)
            FTapeView->ScoreZoomIn();
    }
    if (FScoreView)
        FScoreView->ZoomIn();
}

void TSongForm::ZoomOut()
{
    if (FTapeView) {
        FTapeView->SetZoom(ZoomOutStep(FTapeView->GetZoom(), TickerResolution()));
        if (FTapeView->ActiveEditor() == edScorePanel)
            FTapeView->ScoreZoomOut();
    }
    if (FScoreView)
        FScoreView->ZoomOut();
}

void TSongForm::MouseWheel(int delta, QPoint globalPos)
{
    if (FTapeView)
        FTapeView->RouteMouseWheel(delta, globalPos);
    if (FScoreView)
        FScoreView->MouseWheel(delta, globalPos);
}

void TSongForm::SetTapeLoopFromSong(bool withRepeat)
{
    if (!FTapeView || !FSong)
        return;
    FTapeView->LoopStart = FSong->ViewBlock.LoopStart;
    FTapeView->LoopEnd = FSong->ViewBlock.LoopEnd;
    // A setting of 3 gives 2 here; 1 and 0 both give 0, as does a call without repeat.
    FTapeView->LoopRepeat = withRepeat ? std::max(0, GetSetting(*ProgramSettings, Setting::BandLoopRepeat) - 1) : 0;
}

bool TSongForm::SaveAsBandSong(const std::string& name)
{
    if (!FSong)
        return false;
    // An empty name keeps the present file name. The title shows the name as given, while FileName
    // has passed through WithSaveKindExt.
    FileName = WithSaveKindExt(name.empty() ? FileName : name, skBandSong);
    setWindowTitle(QString::fromStdString(name.empty() ? FileName : name));
    FilePath.clear();
    return FMain.WriteBandSong(*FSong, FileName);
}

bool TSongForm::IsBandSongView() const { return FTapeView && FTapeView->LowerPanelIsBandForm(); }

bool TSongForm::IsBandFormActive() const { return IsBandSongView() && FTapeView->ActiveEditor() == edBandForm; }

// The tape view can print only while its lower panel is the band form; a score view can always be
// printed.
bool TSongForm::CanPrint() const { return FTapeView ? FTapeView->LowerPanelIsBandForm() : FScoreView != nullptr; }

void TSongForm::UpdatePrintButton() { FMain.Button(tbShowPrint)->setEnabled(CanPrint()); }

// The -1 without a score view also makes DeleteLayout return before it asks anything.
int TSongForm::GetLayoutIndex() const { return FScoreView ? FScoreView->GetLayoutIndex() : -1; }

std::string TSongForm::GetLayoutName() const { return FScoreView ? FScoreView->GetLayoutName() : std::string(); }

int TSongForm::GetLayoutStaffCount() const { return FScoreView ? FScoreView->GetLayoutStaffCount() : 1; }

void TSongForm::ShowLayout(int index)
{
    if (FScoreView)
        FScoreView->ShowLayout(index);
}

int TSongForm::CopyLayout(const std::string& name)
{
    // Without a score view nothing is copied: an index here would be
    // clicked by the caller.
    return FScoreView ? FScoreView->CopyLayout(name) : NothingCopied;
}

int TSongForm::SplitLayout() { return FScoreView ? FScoreView->SplitLayout() : NothingSplit; }

bool TSongForm::NewLayout(int layoutSet)
{
    if (!FScoreView)
        return false;
    const bool added = FScoreView->NewLayout(layoutSet);
    // Rebuilt before ShowLastLayout, so that the new layout is already in the menu when the last
    // one is chosen.
    FMain.RebuildLayoutMenu();
    if (added)
        FMain.ShowLastLayout();
    return added;
}

void TSongForm::DeleteLayout()
{
    constexpr int Question = 1190;
    constexpr int Caption = 1191;
    const int index = GetLayoutIndex();
    // Index 0, the first layout, cannot be deleted, and neither can the -1 of a missing score
    // view.
    if (!FSong || index <= 0)
        return;
    QString text = QString::fromStdString(GetLangText(Question, ".E."));
    text.replace(QStringLiteral("xxx"), QString::fromStdString(GetLayoutName()));
    const QPoint at = QCursor::pos();
    if (ShowMessageBoxAt(this, QString::fromStdString(GetLangText(Caption, ".E.")), text, YesNoBox, at.x(), at.y()) !=
        mrMsgOk)
        return;
    // The layout before it is shown first, so the score view is no longer on the layout when it is
    // removed. With index 3 the view is moved off layout 3 while the menu still lists it.
    FMain.ShowLayoutBefore(index);
    AddUndo(FSong, DoScoreRegisterDelete(*FSong, index));
    FSong->Modified = true;
    FMain.RebuildLayoutMenu();
}

bool TSongForm::CanChangeLayout() const
{
    // A layout must not change under a print run or an open text entry; without a score view
    // neither can be under way.
    return !FScoreView || (!FScoreView->IsPrinting() && !FScoreView->IsEnteringText());
}

void TSongForm::RefreshLayoutMenu() { FMain.RebuildLayoutMenu(); }

void TSongForm::UpdateLayoutMenus(int voiceCount, bool deletable) { FMain.UpdateLayoutItems(voiceCount, deletable); }

void TSongForm::OpenArrangeMenu(QPoint globalPos) { FMain.PopupScoreMenu(globalPos); }

bool TSongForm::OpenScoreOptions(int page) { return FScoreView && FScoreView->OpenScoreOptions(page); }

void TSongForm::ShowScoreToolPanel(bool on)
{
    if (FScoreView)
        FScoreView->ShowToolPanel(on);
}

void TSongForm::ShowScoreLeftPanel(bool on)
{
    if (FScoreView)
        FScoreView->ShowLeftPanel(on);
}

void TSongForm::RefreshScoreDisplay()
{
    if (FScoreView)
        FScoreView->RefreshDisplay();
}

// Chooses where a print job goes: the band form if the tape view shows it, otherwise null, and the
// callers turn to the score view. It is asked anew at each print call, so the panel must stay the
// same from BeginPrinting to EndPrinting.
TBandWindow* TSongForm::PrintingBandWindow() const
{
    return FTapeView && FTapeView->LowerPanelIsBandForm() ? FTapeView->BandForm() : nullptr;
}

int TSongForm::GetPrintPageCount() const
{
    if (TBandWindow* band = PrintingBandWindow())
        return band->PrintPageCount();
    return FScoreView ? FScoreView->GetPrintPageCount() : 0;
}

int TSongForm::GetPrintFlag() const { return FScoreView ? FScoreView->GetPrintFlag() : 1; }

bool TSongForm::IsPrinting() const { return FScoreView && FScoreView->IsPrinting(); }

void TSongForm::BeginPrinting(const TPrintPageSetup& printerSetup)
{
    if (TBandWindow* band = PrintingBandWindow())
        band->BeginPrinting(printerSetup);
    else if (FScoreView)
        FScoreView->Editor()->BeginPrinting(printerSetup);
}

void TSongForm::PrintPage(TQOR_Canvas& canvas, int pageIndex)
{
    if (TBandWindow* band = PrintingBandWindow())
        band->PrintPage(canvas, pageIndex);
    else if (FScoreView)
        FScoreView->Editor()->PrintPage(canvas, pageIndex);
}

void TSongForm::EndPrinting()
{
    if (TBandWindow* band = PrintingBandWindow())
        band->EndPrinting();
    else if (FScoreView)
        FScoreView->Editor()->EndPrinting();
}

void TSongForm::ExportPdf(const QString& fileName)
{
    if (FScoreView)
        FScoreView->Editor()->ExportPdf(fileName);
}

bool TSongForm::LayoutIsPortrait() const
{
    const TScoreData* layout = FScoreView ? FScoreView->GetLayout() : nullptr;
    // Without a layout the page counts as portrait.
    return !layout || layout->Portrait;
}

void TSongForm::FocusMainPanel()
{
    if (QWidget* panel = FMain.MainPanel())
        panel->setFocus();
}

// Moves the engine and shows tempo and place from the tick given, without asking the engine for
// its position again.
void TSongForm::RelocateTo(int32_t tick)
{
    if (!FSong)
        return;
    TheEngine().EngineRelocate(tick, nullptr);
    FMain.SetTempoDisplay(FSong->TempoAtTick(tick), false);
    FMain.ShowPosition(tick);
}

void TSongForm::EnableBeatMenus(bool on)
{
    for (const char* name : {"InsertBeatsMenu", "DeleteBeatsMenu"})
        if (QAction* item = FMain.MenuItem(QLatin1String(name)))
            item->setEnabled(on);
}

void TSongForm::RunMenuCommand(const char* item)
{
    // An item that is missing or disabled is not run, so the menu's enabled state also guards the
    // commands started from the views.
    if (QAction* action = FMain.MenuItem(QLatin1String(item)); action && action->isEnabled())
        action->trigger();
}

void TSongForm::ShowArrangementTools(bool on)
{
    if (FTapeView)
        FTapeView->ShowSequencerTools(on);
}

void TSongForm::RefreshTrackList()
{
    if (FTapeView)
        FTapeView->RefreshTrackListAndKeyEditor();
}

void TSongForm::RecordTrackForUndo(TUndoBasisObject& step, int trackNr)
{
    if (FSong && TTapeSong::ValidTrack(trackNr))
        AddTrackHeaderUndo(&step, *FSong, trackNr);
}

// Changes a track's instrument as one undo step: the header, the events and then the track's own
// fields. An instrument without a device or a family changes nothing.
void TSongForm::SetTrackInstrument(int trackNr, const ResolvedInstrument& instrument)
{
    TTrackHeader* track = FSong ? FSong->Track(trackNr) : nullptr;
    if (!track || !instrument.Device || !instrument.Family)
        return;
    auto step = TUndoBasisObject::CreateStep(acTrackSnapshot);
    // Recorded before ApplyInstrumentToTrack changes the track; recorded later, the undo would
    // hold the new values.
    AddTrackHeaderUndo(step.get(), *FSong, trackNr);
    DoSetTrackInstrumentEvents(*step, *FSong, trackNr, instrument);
    ApplyInstrumentToTrack(*track, instrument, DeviceLibrary());
    FSong->Modified = true;
    if (step->Items.empty())
        return;
    // The step is moved away here and must not be used after it.
    AddUndo(FSong, std::move(step));
    TrackChanged(trackNr);
}
