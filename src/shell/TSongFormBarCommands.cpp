// The song window's bar commands: the context from the active editor and
// its selection, the bars dialog, and the views the commands refresh.
#include "shell/TSongForm.h"

#include "actions/ui/TDeleteInsertBarsDlg.h"
#include "base/ProgramSettings.h"
#include "base/SettingIds.h"
#include "controls/C2_CaptionControls.h"
#include "controls/TQORMessageDlg.h"
#include "engine/TMidiEngine.h"
#include "scorelayout/TScoreData.h"
#include "shell/TScoreForm.h"
#include "shell/TTapeForm.h"
#include "song/ProgramGlobals.h"
#include "song/TTapeSong.h"

#include <QCursor>
#include <QLabel>

namespace {

// Runs the bar commands on a song and supplies what they need from the window around them.
// CopyBars and its siblings hand a member pointer to RunBarCommand, which builds a context from
// the active editor, wraps the form and its views in a TSongBarHost and calls TBarCommands. That
// class reaches back through the host for the dialog, the undo step and the view refreshes.
// PastePartClip takes the same way without a context, because its caller already names the place.
bool IsTimeKind(int kind)
{
    return kind == TDeleteInsertBarsDlg::okInsertPartTime || kind == TDeleteInsertBarsDlg::okRemovePartTime ||
           kind == TDeleteInsertBarsDlg::okInsertTime || kind == TDeleteInsertBarsDlg::okRemoveTime;
}

// The length of one copy of the clipboard a paste kind takes from.
int32_t ClipLengthOfKind(int kind)
{
    TProgramGlobals& g = ProgramGlobals();
    switch (kind) {
    case TDeleteInsertBarsDlg::okPasteBars:
    // Both kinds take from the song clipboard. An empty clipboard gives 0, just like the kinds
    // that paste nothing.
    case TDeleteInsertBarsDlg::okPasteSongScore: return g.SongBarsClipboard ? g.SongBarsClipboard->Length : 0;
    case TDeleteInsertBarsDlg::okPastePartBars: return g.PartClipboard ? g.PartClipboard->Length : 0;
    case TDeleteInsertBarsDlg::okPasteScore: return g.InsertBarsClipboard ? g.InsertBarsClipboard->Length : 0;
    default: return 0;
    }
}

int ProgramInteger(const TIntSetting& setting)
{
    return ProgramSettings ? ProgramSettings->GetInteger(setting.Id, setting.Default) : setting.Default;
}

// The bar commands' view of the song window.
class TSongBarHost : public TBarCommandHost {
public:
    // The host owns none of these. The form and the song must outlive it; either view may be null.
    TSongBarHost(TSongForm& form, TTapeForm* tape, TScoreForm* score, TTapeSong* song)
        : Form(form), Tape(tape), Score(score), Song(song)
    {}
    bool RunBarsDialog(int kind, const TBarCommandContext& context, TBarDialogResult& r) override
    {
        // A BarsDialog callback set on the form replaces the dialog entirely: it fills r itself,
        // and nothing below runs.
        if (Form.BarsDialog)
            return Form.BarsDialog(kind, context, r);
        TDeleteInsertBarsDlg dialog(&Form);
        dialog.move(QCursor::pos());
        TMidiEngine* engine = Form.Engine();
        const int32_t position = engine ? engine->EngineGetPosition() : 0;
        dialog.ClipLength = ClipLengthOfKind(kind);
        if (kind == TDeleteInsertBarsDlg::okPasteScore && ProgramGlobals().InsertBarsClipboard)
            dialog.ScoreClipVerses = ProgramGlobals().InsertBarsClipboard->MaxLyricVerses();
        // The range end goes in before the range start, the reverse of the order in the context.
        // Both are tick positions, so swapping them would still compile.
        dialog.SetupForOperation(Song, position, uint8_t(kind), context.TrackNr, context.Part, context.RangeEnd,
                                 context.RangeStart);
        // Has to follow the setup, so that the score view's own bar number is the text left in the
        // label.
        if (Score && kind == TDeleteInsertBarsDlg::okInsertTime)
            dialog.TaktNrLabel->setText(QString::number(Score->GetBarNumber()));
        if (dialog.exec() != QDialog::Accepted)
            return false;
        // Time kinds yield just a start and a length in ticks; the others also fill meter, count
        // and start bar.
        if (IsTimeKind(kind))
            dialog.GetLengthTicks(r.Start, r.Length);
        else
            dialog.GetTickRange(r.Start, r.Length, r.Meter, r.Count, r.StartBar);
        // Paste mode and verse come from the program settings, read after the dialog was accepted,
        // not from its controls.
        r.PasteMode = ProgramInteger(Setting::BarPasteMode);
        // A disabled check box counts as off even while it is ticked.
        r.LyricsAsVerse = dialog.Ins_ModeLyricsCheck->isEnabled() && dialog.Ins_ModeLyricsCheck->Checked();
        r.LyricsVerse = ProgramInteger(Setting::BarPasteLyricsVerse);
        return true;
    }
    bool RunBandBarCommand(int code) override
    {
        TBandWindow* band = Tape ? Tape->BandForm() : nullptr;
        return band && band->RunBandBarCommand(code);
    }
    void Message(int captionId, int textId) override { ShowMessageBoxIds(&Form, captionId, textId, 0); }
    // The step is filed under the host's song, which PastePartClip can make a different one from
    // the form's current song.
    void AddUndo(std::unique_ptr<TUndoBasisObject> step) override { Form.AddUndo(Song, std::move(step)); }
    bool HasTapeView() const override { return Tape != nullptr; }
    bool HasScoreView() const override { return Score != nullptr; }
    // This and the following refreshes use their view without testing it, so HasTapeView or
    // HasScoreView must have returned true first.
    void RefreshArrangementAndEventList() override { Tape->RefreshArrangementAndEventList(); }
    void RebuildEventList() override { Tape->RebuildEventList(); }
    void RefreshTrackListAndKeyEditor() override { Tape->RefreshTrackListAndKeyEditor(); }
    void RefreshScore() override { Tape->RefreshScore(); }
    void RefreshGlobalPane() override { Tape->RefreshGlobalPane(); }
    void RefreshBandEditor() override { Tape->RefreshBandEditor(); }
    void ScoreRefreshAll() override { Score->RefreshAll(); }
    void ScoreShiftDisplayByBars(int bars) override { Score->ShiftDisplayByBars(bars); }
    void PasteCopiedPart(int trackNr, int32_t bar) override
    {
        if (Tape)
            Tape->PasteCopiedPart(trackNr, bar);
    }

    TSongForm& Form;
    TTapeForm* Tape;
    TScoreForm* Score;
    TTapeSong* Song;
};

} // namespace

int TSongForm::ActiveEditorKind() const
{
    // A score view wins over a tape view, whose active editor is asked just when there is none.
    if (FScoreView)
        return edScoreView;
    return FTapeView ? FTapeView->ActiveEditor() : edNone;
}

// Works in two stages. The tape view's grids fill code, track, part and loop range directly and
// leave early; staff editors first deliver a selection, which the second half turns into bars,
// ticks and tracks.
TBarCommandContext TSongForm::GetBarCommandContext() const
{
    TBarCommandContext c;
    c.Editor = ActiveEditorKind();
    if (!FSong)
        return c;
    TScoreSelection selection;
    bool staffEditor = false;
    if (FScoreView) {
        selection = FScoreView->GetSelection();
        c.LayoutIndex = FScoreView->GetLayoutIndex();
        c.Layout = FScoreView->GetLayout();
        c.ScoreView = true;
        staffEditor = c.LayoutIndex >= 0 || selection.StaffIndex >= 0;
    } else if (FTapeView) {
        switch (c.Editor) {
        case edArrangement:
        case edGlobalPane: c.Code = bcSongBars; break;
        // Without a current part the key editor gets bcNone, which also keeps the block below from
        // reading track and loop.
        case edKeyEditor: c.Code = FTapeView->CurrentPart() ? bcPartBars : bcNone; break;
        case edBandForm: c.Code = bcBandBars; break;
        case edScorePanel:
            FTapeView->GetScoreSelection(selection.FirstBar, selection.LastBar, selection.StaffCount,
                                         selection.StaffIndex);
            staffEditor = true;
            break;
        default: break;
        }
        if (c.Code == bcSongBars || c.Code == bcPartBars) {
            c.TrackNr = FTapeView->CurrentTrack();
            c.Part = FTapeView->CurrentPart();
            c.RangeStart = FTapeView->LoopStart;
            c.RangeEnd = FTapeView->LoopEnd;
            c.Position = FTapeView->GetPlayPosition();
        }
    }
    if (!staffEditor)
        return c;
    // Without a real selection the bar of the play position and the first
    // staff stand in for one.
    if (selection.FirstBar < 0) {
        const int32_t position = FTapeView ? FTapeView->GetPlayPosition() : StopPosition;
        // Bars count from 1 in the meter list but from 0 in a selection: a position in bar 5 gives
        // 4. The lower limit of 0 keeps the result a valid bar.
        selection.FirstBar = selection.LastBar = std::max(0, FSong->TaktArtList->TickToBar(position) - 1);
        if (selection.StaffIndex < 0 && (c.LayoutIndex >= 0 || FTapeView))
            selection.StaffIndex = 0;
        selection.StaffCount = std::max(1, selection.StaffCount);
    }
    // Bars without a staff are not enough: the code, the bar range and the tracks stay unset.
    if (selection.StaffIndex < 0)
        return c;
    c.FirstBar = selection.FirstBar;
    c.LastBar = std::max(selection.FirstBar, selection.LastBar);
    c.StaffIndex = selection.StaffIndex;
    c.RangeStart = FSong->TaktArtList->BarToTick(c.FirstBar + 1);
    // The end is the start of the bar after the last one. Selected bars 2 to 3, counted from 0,
    // run from BarToTick(3) up to BarToTick(5), which covers the third and fourth bars.
    c.RangeEnd = FSong->TaktArtList->BarToTick(c.LastBar + 2);
    const int staves = std::max(1, selection.StaffCount);
    for (int i = 0; i < staves; ++i) {
        // The score view looks a track up by its staff, so the first selected staff is added; the
        // tape view counts from the start of the selection.
        const int track =
            FScoreView ? FScoreView->GetStaffTrack(selection.StaffIndex + i) : FTapeView->GetScoreSelectedTrack(i);
        // Staves without a valid track are left out, so StaffTracks can be shorter than the number
        // of selected staves.
        if (TTapeSong::ValidTrack(track))
            c.StaffTracks.push_back(track);
    }
    // Several staves make bcStavesBars just inside a layout: three staves with LayoutIndex -1
    // still give bcStaffBars.
    c.Code = staves <= 1 || c.LayoutIndex < 0 ? bcStaffBars : bcStavesBars;
    return c;
}

void TSongForm::RunBarCommand(void (TBarCommands::*command)(const TBarCommandContext&))
{
    if (!FSong)
        return;
    const TBarCommandContext context = GetBarCommandContext();
    TSongBarHost host(*this, FTapeView, FScoreView, FSong);
    TBarCommands commands(*FSong, host);
    (commands.*command)(context);
    // An edit while playing reaches the engine with the whole schedule.
    TrackChanged(0);
    // Runs after a cancelled dialog too. A command can change clipboards and selection, on which
    // the enabled menu items depend.
    UpdateMenusForEditor(ActiveEditorKind());
    UpdateEditMenu();
}

void TSongForm::CopyBars() { RunBarCommand(&TBarCommands::Copy); }
void TSongForm::CutBars() { RunBarCommand(&TBarCommands::Cut); }
void TSongForm::PasteBars() { RunBarCommand(&TBarCommands::Paste); }
void TSongForm::DeleteBars() { RunBarCommand(&TBarCommands::Delete); }
void TSongForm::InsertEmptyBars() { RunBarCommand(&TBarCommands::InsertEmpty); }
void TSongForm::ChangeBarStyle() { RunBarCommand(&TBarCommands::ChangeBars); }
void TSongForm::InsertBeats() { RunBarCommand(&TBarCommands::InsertBeats); }
void TSongForm::DeleteBeats() { RunBarCommand(&TBarCommands::DeleteBeats); }

void TSongForm::PastePartClip(TTapeSong* song, TPartClip& clip, const TPartClipPaste& where)
{
    // A null song means the one shown in this window.
    TTapeSong* target = song ? song : FSong;
    if (!target)
        return;
    TSongBarHost host(*this, FTapeView, FScoreView, target);
    TBarCommands(*target, host).PastePartClip(clip, where);
    TrackChanged(where.TrackNr);
}
