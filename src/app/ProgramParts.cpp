/*
 * Connects the shell's open hooks and factories with the editor, score and band libraries, so that
 * the shell can call them without naming their classes. Some hooks take a library function as it
 * is, others a small lambda that adapts arguments or results. The lambdas run later, when the
 * program calls the hook, so the whole installation has to come before the program starts.
 */
#include "app/ProgramParts.h"

#include "app/ScoreOptionPages.h"

#include "options/D_CtrlTab.h"
#include "options/OptionsOpeners.h"
#include "scoreeditor/ui/TScorePageView.h"
#include "scorelayout/ui/TNotenMapWahlDlg.h"
#include "sequencer/TEventForm.h"
#include "sequencer/TEditorForm.h"
#include "sequencer/SongKeyDialog.h"
#include "sequencer/TGlobalCtrlForm.h"
#include "sequencer/TSequenzerForm.h"
#include "shell/BandSheetHooks.h"
#include "shell/FileBrowserHooks.h"
#include "shell/TAuswahlForm.h"
#include "shell/TMV.h"
#include "shell/TScanForFilesDlg.h"
#include "shell/TSongWizardDlg.h"
#include "shell/TapeWindows.h"
#include "styles/BandBarActions.h"
#include "styles/ChordSheetFile.h"
#include "styles/ChordSheetScore.h"
#include "styles/TBandSong.h"
#include "styles/TBandClip.h"
#include "styles/ui/StyleWindows.h"
#include "styles/ui/TBandForm.h"

void InstallProgramParts()
{
    // The dialog lives on the stack for one modal run; closing it in another way than by accepting
    // counts as a no.
    CrashRecoveryDialog = [](QWidget* owner, const std::vector<std::string>& rows) {
        TCtrlTabDlg dlg(owner);
        dlg.SetSongLines(rows);
        return dlg.exec() == QDialog::Accepted;
    };
    InstallOptionsDialogs();
    InstallScoreOptionPages();
    InstallScoreEditor();
    // The band clipboard is made with the other start variables, so its
    // factory goes in first; the band steps join the program's appliers.
    InstallBandClipboardFactory();
    RegisterBandUndoApplier(ProgramUndoAppliers());
    BandSongVersionOfPath = ChordSheetFileVersionOfPath;
    TransposeBandChordSheet = DoTransposeBandChords;
    // The loader below turns one status enum into the other by its number alone. This stops the
    // build when these values drift apart, which would otherwise report the wrong reason for a
    // failed load.
    static_assert(int(bslMeterDoesNotFit) == int(clsMeterDoesNotFit) && int(bslUnknownVersion) == int(clsUnknownVersion)
                  && int(bslNotBandSong) == int(clsNotChordSheetName));
    // Two ways to load: with a song in into, that song is filled and made stays untouched; with
    // null, the loader gets made to hand back a new song.
    LoadBandSongFile = [](const std::string& path, TTapeSong* into, std::unique_ptr<TTapeSong>& made) {
        TChordSheetLoadStatus status = clsLoaded;
        if (into)
            LoadChordSheetFileInto(path, *into, status);
        else
            LoadChordSheetFile(path, made, status);
        return TBandSongLoadStatus(status);
    };
    SaveBandSongFile = SaveChordSheetFile;
    // A song without a chord sheet gives an empty byte array.
    BandSheetFileBytes = [](TTapeSong& song) {
        TBandSong* sheet = ChordSheetOf(song);
        return sheet ? WriteChordSheetFileBytes(*sheet) : TBytes{};
    };
    // A clip with no bars counts as an empty clipboard, just as a missing one does.
    BandClipboardHoldsBars = [] {
        const TBandClip* clip = ProgramBandClipboard();
        return clip && clip->BarCount > 0;
    };
    TAuswahlForm::ScanForFiles() = RunDiskSearch;
    // Here map and value are assigned only after OK, so cancelling returns false without storing a
    // choice.
    TSongWizardDlg::ChooseNoteMap() = [](QWidget* owner, int clefButton, int32_t& map, int32_t& value) {
        // Drum maps for the drum clef, the accordion layouts for the harmonica clef.
        const bool layouts = clefButton == TSongWizardDlg::HarmonicaClefButton;
        TNotenMapWahlDlg dlg(owner);
        dlg.FillMapList(map, !layouts, false);
        if (dlg.exec() != QDialog::Accepted)
            return false;
        map = dlg.GetSelectedIndex();
        value = dlg.GetMapLineCount();
        return true;
    };
    InstallEventList();
    InstallSongKeyDialog();
    InstallGlobalPane();
    // Each call makes a new window and hands the bare pointer to the caller.
    TapeWindowFactories().Arrangement = [](TTapeForm& tape) -> TArrangementWindow* { return new TSequenzerForm(tape); };
    // The key editor: the grid editor window and the controller pane in
    // their frame.
    InstallEditorForm();
    InstallStyleWindows();
    InstallBandForm();
}
