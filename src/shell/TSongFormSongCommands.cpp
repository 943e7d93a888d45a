// The song window's commands on the whole song: the song key and key
// changes, transposition, the song analyser, guitar chords, note-map
// labels, the MIDI analyser, the change of resolution and the style player.
#include "shell/TSongForm.h"

#include "actions/ActionCodes.h"
#include "actions/ChordListActions.h"
#include "actions/GlobalActions.h"
#include "actions/ResolutionRefresh.h"
#include "actions/StyleRecordTracks.h"
#include "actions/StyleSectionActions.h"
#include "actions/TrackTextActions.h"
#include "actions/ui/TAnalyseSongDlg.h"
#include "actions/ui/TChange_ppQ_Dlg.h"
#include "actions/ui/TGitiScanDlg.h"
#include "actions/ui/TMIDIAnalyserDlg.h"
#include "actions/ui/TTransponierenDlg.h"
#include "actions/ui/TransposeFlows.h"
#include "base/FileFailure.h"
#include "base/LanguageTexts.h"
#include "base/ProgramSettings.h"
#include "base/QorErrors.h"
#include "base/SettingIds.h"
#include "controls/FileFailureBox.h"
#include "controls/TQORMessageDlg.h"
#include "engine/TMidiEngine.h"
#include "scorelayout/ChordNames.h"
#include "shell/BandSheetHooks.h"
#include "shell/TMV.h"
#include "shell/StyleHooks.h"
#include "shell/TScoreForm.h"
#include "shell/TTapeForm.h"
#include "song/CasmData.h"
#include "song/TTapeSong.h"
#include "song/TTickerResolution.h"
#include "song/TTonartListe.h"
#include "songfiles/GuitarChordShapes.h"
#include "songfiles/SongLayouts.h"

#include <QAction>
#include <QCursor>

namespace {

constexpr int SongKeyCaption = 1115;
constexpr int SongKeyBar = 1;
constexpr int MessageCaptionInfo = 12150;
constexpr int CaptionEdit = 12166;
constexpr int TextNoChordTexts = 12187;
constexpr int TextNoStaffSelected = 12193;
constexpr int CaptionBandTranspose = 12167, TextBandTranspose = 12191;
constexpr int CaptionSongTranspose = 12168, TextSongTranspose = 12192;
constexpr int BandYesNoBox = 127;
constexpr int CallerSelf = 0;
constexpr int CallerSongWide = 1;
// The note-map labels are made from the notes of the track that TrackWithPartsOnChannel finds for
// this number.
constexpr int LabelChannel = 1;
constexpr int LabelVerse = 1;

// A song without a chord list and a song with an empty one count alike, so callers need no null
// test of their own.
bool HasChordTexts(const TTapeSong& song) { return song.ChordList && !song.ChordList->Empty(); }

// An empty tune list reads as key 0. In such a song SetSongKey therefore takes a choice of 0 as no
// change.
uint8_t SongKeyOf(const TTapeSong& song) { return song.TuneList->Empty() ? 0 : song.TuneList->GetSongKey(); }

} // namespace

// Shared way to show a command's dialog: it is moved to the mouse pointer, then either the
// SongDialogs hook answers for it or it runs modally. Callers get true only for an accepted
// dialog, so Cancel and closing the window look the same to them.
bool TSongForm::RunSongDialog(QDialog& dialog)
{
    dialog.move(QCursor::pos());
    if (SongDialogs)
        return SongDialogs(dialog);
    return dialog.exec() == QDialog::Accepted;
}

int32_t TSongForm::CommandPosition() const { return TheEngine().EngineGetPosition(); }

// Common end of the three key commands. Either view may be absent, so each is tested; call it only
// after the song's key list has its new state, because the views redraw from it.
void TSongForm::RefreshAfterKeyChange()
{
    UpdateUndoMenus();
    if (FTapeView)
        FTapeView->RefreshAfterKeyEdit(CallerSelf);
    if (FScoreView)
        FScoreView->Relayout();
    TrackChanged(0);
}

// Hands out a reference to one chooser shared by all song windows, so that it can be assigned from
// elsewhere. Until that happens it is empty and SetSongKey does nothing.
TSongForm::TSongKeyChooser& TSongForm::SongKeyChooser()
{
    static TSongKeyChooser chooser;
    return chooser;
}

void TSongForm::SetSongKey()
{
    if (!FSong || !SongKeyChooser())
        return;
    uint8_t key = SongKeyOf(*FSong);
    // Passed to the chooser so that its dialog gets the caption set here and still goes through
    // RunSongDialog, with its placing and its hook.
    const auto run = [this](QDialog& dialog) {
        dialog.setWindowTitle(QString::fromStdString(GetLangText(SongKeyCaption, MissingTextMarker)));
        return RunSongDialog(dialog);
    };
    // The key is compared with the song again after the dialog, so confirming the old key leaves
    // no empty undo step behind.
    if (!SongKeyChooser()(this, *FSong, key, run) || key == SongKeyOf(*FSong))
        return;
    AddUndo(FSong, DoKeySignatureSet(*FSong, SongKeyBar, SongKeyTick, key));
    RefreshAfterKeyChange();
}

void TSongForm::InsertKeyChange()
{
    if (!FSong)
        return;
    // The engine position can lie where no bar is counted yet; the lower limit makes bar 1 the
    // earliest place for a key change.
    const int32_t bar = std::max(SongKeyBar, FSong->TaktArtList->TickToBar(CommandPosition()));
    // The result is the number of steps pushed. This method calls no AddUndo itself, so 0 means
    // nothing changed, and for any other number the song is marked as modified here.
    const int pushed = RunKeyChangeAtBar(this, *FSong, bar, [this](TTransponierenDlg& d) { return RunSongDialog(d); });
    if (pushed == 0)
        return;
    FSong->Modified = true;
    RefreshAfterKeyChange();
}

void TSongForm::DeleteKeyChange()
{
    if (!FSong)
        return;
    const int32_t bar = std::max(SongKeyBar, FSong->TaktArtList->TickToBar(CommandPosition()));
    // The last key change at or before the bar; the song key is none.
    const TTonartObj* change = FSong->TuneList->KeyChangeAtOrBeforeBar(bar);
    // Entry 0 holds the song key and must stay. With entries at bars 1, 9 and 17, a position in
    // bar 12 finds the one at bar 9, index 1, and goes on; a position in bar 5 finds index 0 and
    // ends here.
    if (!change || FSong->TuneList->IndexOf(change) <= 0)
        return;
    // The bar handed over is that of the change found, not that of the position. Don't use the
    // pointer after this call, since the entry may be gone from the list.
    if (RunKeyDeleteAtBar(this, *FSong, change->BarNr, [this](TTransponierenDlg& d) { return RunSongDialog(d); }) == 0)
        return;
    FSong->Modified = true;
    RefreshAfterKeyChange();
}

void TSongForm::TransposeSong()
{
    if (!FSong)
        return;
    // Tells RunSongTranspose what to move: the tracks, the chord sheet or both. The same object
    // decides further down which modified flag is set and which views are redrawn.
    TSongTransposeChoice choice;
    choice.TransposeChordSheet = TransposeBandChordSheet;
    if (FTapeView && FTapeView->LowerPanelIsBandForm()) {
        // The chord sheet's own transposition belongs to the band form; a
        // song shown with it is transposed only when the user says so.
        if (FTapeView->ActiveEditor() == edBandForm) {
            if (ShowMessageBoxIds(this, CaptionBandTranspose, TextBandTranspose, BandYesNoBox) != mrMsgOk)
                return;
            // With the band form as the active editor the command is narrowed to the chord sheet,
            // whatever the preset above said.
            choice.Tracks = false;
            choice.ChordSheet = true;
        } else if (ShowMessageBoxIds(this, CaptionSongTranspose, TextSongTranspose, BandYesNoBox) != mrMsgOk) {
            return;
        }
    }
    const int pushed =
        RunSongTranspose(this, *FSong, choice, [this](TTransponierenDlg& d) { return RunSongDialog(d); });
    if (pushed == 0)
        return;
    UpdateUndoMenus();
    // Tracks and chord sheet carry separate modified flags, so a transposition of the sheet alone
    // leaves the song's own flag as it was.
    if (choice.Tracks)
        FSong->Modified = true;
    if (choice.ChordSheet)
        FSong->ChordSheetModified = true;
    if (FTapeView) {
        if (choice.Tracks) {
            FTapeView->RefreshAfterChordEdit(CallerSongWide);
            FTapeView->RefreshAfterGridEdit(CallerSongWide);
        } else {
            FTapeView->RefreshBandEditor();
        }
    }
    if (FScoreView)
        FScoreView->Relayout();
    TrackChanged(0);
}

void TSongForm::AnalyseSong()
{
    if (!FSong)
        return;
    // Becomes true only if the dialog was accepted and a layout really got a new chord row; only
    // then is the full RefreshAll of the score view needed. The block below ends the dialog's life
    // before any view is refreshed.
    bool chordRowShown = false;
    {
        TAnalyseSongDlg dialog(this, FSong);
        // The chords written are seen: a layout that shows no chord row
        // gets one on its first staff.
        if (RunSongDialog(dialog))
            if (TScoreData* layout = FScoreView ? FScoreView->GetLayout() : GetScoreData(*FSong, 0))
                chordRowShown = ShowChordRowWhereNone(*layout);
        // The analyser's step counts also when its dialog was left with Cancel.
        if (auto step = dialog.TakeUndoStep())
            AddUndo(FSong, std::move(step));
    }
    // With a score view the menu item follows the chord texts both ways. Without one it is only
    // ever switched on, and only if a current part exists.
    if (QAction* item = FMain.MenuItem(QStringLiteral("Guitarchords"))) {
        if (FScoreView)
            item->setEnabled(HasChordTexts(*FSong));
        else if (FSong->ViewState.CurrentPart && HasChordTexts(*FSong))
            item->setEnabled(true);
    }
    if (FScoreView && chordRowShown)
        FScoreView->RefreshAll();
    if (FTapeView) {
        // The band form is bound to the song anew before the chord refresh, so that the refresh
        // doesn't run on the binding from before the analysis.
        FTapeView->RebindBandForm();
        FTapeView->RefreshAfterChordEdit(CallerSelf);
    }
    if (FScoreView)
        FScoreView->RefreshView();
}

void TSongForm::ScanGuitarChords()
{
    if (!FSong)
        return;
    if (!HasChordTexts(*FSong)) {
        ShowMessageBoxIds(this, MessageCaptionInfo, TextNoChordTexts, 0);
        return;
    }
    TGitiScanDlg dialog(this);
    if (!RunSongDialog(dialog) || !HasChordTexts(*FSong))
        return;
    const bool german = ProgramUsesGermanChordNames();
    // Without program settings the library name falls back to the setting's default, so the
    // command still works.
    const std::string library = ProgramSettings ? ProgramSettings->GetString(Setting::GuitarChordLibrary.Id,
                                                                             Setting::GuitarChordLibrary.Default)
                                                : std::string(Setting::GuitarChordLibrary.Default);
    try {
        // The step is built before AddUndo is entered. If the library can't be read, the exception
        // skips AddUndo, no step is recorded and the user sees the file named in a message.
        AddUndo(FSong, DoAttachGuitarChordShapes(*FSong, german, library));
    } catch (const EQorError& e) {
        ShowFileFailure(this, ffOpenFile, ExistingGuitarChordLibrary(library), e);
        return;
    }
    if (FTapeView)
        FTapeView->ShowScoreTrack();
    else if (FScoreView)
        FScoreView->RefreshChords();
}

void TSongForm::WriteNoteMapTexts()
{
    if (!FSong)
        return;
    TScoreSelection s;
    // Both stay at -1 until a view supplies them. The layout index comes from the score view
    // alone, so labels written from the tape window's score panel are made with -1.
    int target = -1;
    int registerIndex = -1;
    if (FScoreView) {
        s = FScoreView->GetSelection();
        registerIndex = FScoreView->GetLayoutIndex();
        if (s.StaffIndex >= 0)
            target = FScoreView->GetStaffTrack(s.StaffIndex);
    } else if (FTapeView && FTapeView->ActiveEditor() == edScorePanel) {
        FTapeView->GetScoreSelection(s.FirstBar, s.LastBar, s.StaffCount, s.StaffIndex);
        target = FTapeView->GetScoreSelectedTrack(0);
    }
    if (s.FirstBar < 0 || s.StaffIndex < 0 || !TTapeSong::ValidTrack(target)) {
        ShowMessageBoxIds(this, CaptionEdit, TextNoStaffSelected, 0);
        return;
    }
    const int source = FSong->TrackWithPartsOnChannel(LabelChannel);
    if (!TTapeSong::ValidTrack(source))
        return;
    // Deleting and writing share one step, so a single undo brings back the former texts.
    auto step = TUndoBasisObject::CreateStep(acNoteMapLabels);
    // Guards against a selection whose last bar lies before its first: first bar 5 and last bar -1
    // give the range 5 to 5.
    const int32_t last = std::max(s.FirstBar, s.LastBar);
    // Old labels of this verse go first; in the other order the deletion would take the new ones
    // too.
    DoPartTextsDeleteRange(*step, *FSong, target, last, s.FirstBar, LabelVerse);
    DoNoteMapTextsWrite(*step, *FSong, registerIndex, last, s.FirstBar, source, target);
    if (step->Count() > 0)
        AddUndo(FSong, std::move(step));
    if (FScoreView)
        FScoreView->RefreshView();
    if (FTapeView)
        FTapeView->RefreshAfterPartChange();
}

void TSongForm::OpenMIDIAnalyser()
{
    if (!FSong)
        return;
    TMIDIAnalyserDlg dialog(this);
    dialog.SetSong(FSong);
    if (RunSongDialog(dialog) && FTapeView)
        FTapeView->RefreshAll();
}

void TSongForm::ChangeResolution()
{
    // The resolution is the base of all tick times, so it isn't changed under a running playback.
    if (!FSong || Playing)
        return;
    TChange_ppQ_Dlg dialog(this);
    dialog.SetSong(FSong);
    if (!RunSongDialog(dialog))
        return;
    try {
        TickerResolution().SetResolution(uint16_t(FSong->ppQTickerRes));
    } catch (const EQorError&) {
        // A resolution the table cannot hold keeps the previous table.
    }
    // The ticker table is set before this call, so that views redrawn from here on which use the
    // table find the new resolution.
    RefreshAfterResolutionChange(*FSong);
    UpdateUndoMenus();
    if (FTapeView) {
        // The zoom is tied to the resolution: 480 ticks per quarter give 240.
        FTapeView->SetZoom(FSong->ppQTickerRes / 2);
        FTapeView->RefreshPartViews();
        FTapeView->RefreshEditors();
        FTapeView->RefreshScoreTools();
        FTapeView->RefreshScore();
        FTapeView->RefreshTrackListAndKeyEditor();
    }
    if (FScoreView) {
        FScoreView->RefreshAfterResolutionChange();
        FScoreView->RefreshAll();
    }
    TrackChanged(0);
}

void TSongForm::OpenCASMEditor()
{
    if (!FSong || !StyleHooks().CasmEditor)
        return;
    const auto *list = FSong->StyleSection.Get<TCASM_CtabList>();
    if (!list)
        return;
    // The editor gets the list as const and returns a new one, or null for no change. The exchange
    // then goes through an undo step instead of altering the section in place.
    auto edited = StyleHooks().CasmEditor(this, *list);
    if (!edited)
        return;
    AddUndo(FSong, DoReplaceStyleSection(*FSong, std::move(edited)));
}

void TSongForm::OpenStylePlayer()
{
    if (!FSong || !StyleHooks().StylePlayer)
        return;
    // The player sends on the same ports: the song's playback ends first.
    if (Playing)
        StopPlayback();
    // Filled by the player with what was played; DoStyleRecordTracks turns it into a step, or into
    // null, in which case neither the undo list nor the view is touched.
    std::vector<std::string> lines;
    if (!StyleHooks().StylePlayer(this, TheEngine(), *FSong, lines))
        return;
    // With Record down, what was played comes in as tracks, one step.
    if (auto step = DoStyleRecordTracks(*FSong, lines)) {
        AddUndo(FSong, std::move(step));
        if (FTapeView)
            FTapeView->RefreshAll();
    }
}
