// The arrangement window's palettes and what their buttons do: the part
// operations and the track operations with track files.

#include "sequencer/TSequenzerForm.h"

#include "actions/ActionCodes.h"
#include "actions/GlobalActions.h"
#include "actions/PartRangeActions.h"
#include "actions/TrackActions.h"
#include "actions/ui/TTransponierenDlg.h"
#include "base/FileFailure.h"
#include "base/LanguageTexts.h"
#include "base/ProgramFolders.h"
#include "base/ProgramSettings.h"
#include "base/SettingIds.h"
#include "base/ui/FileDialogs.h"
#include "controls/FileFailureBox.h"
#include "controls/TQORMessageDlg.h"
#include "sequencer/PartOperations.h"
#include "sequencer/TPartRoll.h"
#include "sequencer/TSeqPartToolDlg.h"
#include "sequencer/TSeqTrackToolDlg.h"
#include "sequencer/TrackFileNames.h"
#include "shell/TTapeForm.h"
#include "shell/TrackMenu.h"
#include "song/ProgramGlobals.h"
#include "song/TTaktArtListe.h"
#include "song/TTapeSong.h"
#include "song/TTonartListe.h"
#include "song/TUndoContainer.h"
#include "songfiles/SongFile.h"

#include <QApplication>
#include <QCursor>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

#include <exception>

namespace {

constexpr int SequenzerFormToolsCaptionInfo = 12150;
constexpr int CaptionResolution = 12166;
constexpr int NoPartAtCutPoint = 4026;
// The score editor's bar menu answers its generator and harmoniser with it.
constexpr int ToolNotAvailable = 12224;
// The four length texts are chosen by direction and by whether one or several parts lack room; see
// ChangeSelectedPartsLength.
constexpr int LengthenOne = 4036;
constexpr int LengthenSome = 4038;
constexpr int ShortenOne = 4039;
constexpr int ShortenSome = 4041;
constexpr int ClipDoesNotFit = 4034;
constexpr int TrackHasParts = 4043;
constexpr int OtherResolution = 12247;
constexpr int OnlyScoreTrack = 12246;
constexpr int ImportTitle = 12900;
constexpr int ExportTitle = 12901;
constexpr int SequenzerFormToolsKindOk = 0;
constexpr int KindOkCancel = 1;
constexpr int KindYesNoCancel = 3;
// The record track is kept out of track files by TrackForFile, though its properties can still be
// opened from the palette.
constexpr int RecordTrack = 1;
// Passed to UpdateTrackTool when no used track is selected, and returned by TrackForFile when no
// track qualifies.
constexpr int NoTrack = -1;
// What the key editor is told of a part.
constexpr int SequenzerFormToolsPartDeleted = 2;
constexpr int SequenzerFormToolsPartMoved = 3;
const char* const TrackFilter = "MV-Track|*.TRK";
const char* const TitleSuffix = " - RodiDaviz";

QString SequenzerFormToolsLang(int id) { return QString::fromStdString(GetLangText(id, ".E.")); }

QString TrackExt() { return QString::fromStdString(TrackFileExt()); }

QString StartFolder()
{
    // Falls back to the documents folder while no settings object exists.
    return QString::fromStdString(ProgramSettings ? GetLastFolder(*ProgramSettings) : DocumentsFolder);
}

} // namespace

// ---- the palettes

void TSequenzerForm::ShowPartTool(int32_t screenX, int32_t screenY)
{
    // The palette is built on first use and then kept, so later calls only move, show and update
    // it. After ClosePartTool the pointer is null again and the next call builds a new one.
    if (!FPartTool) {
        FPartTool = new TSeqPartToolDlg(this);
        connect(FPartTool, &TToolFormBaseDlg::OnCloseToolDlg, this, [this] { ClosePartTool(); });
        connect(FPartTool, &TToolFormBaseDlg::OnBttnMessage, this,
                [this](TToolFormBaseDlg*, int, int code) { PartToolMessage(code); });
        // The part area is asked for its present transparency, so a newly built palette starts out
        // in agreement with it.
        FPartTool->SetCaptions(FPartArea->GetTransparent());
        FPartTool->FitToButtons();
    }
    FPartTool->move(screenX, screenY);
    FPartTool->show();
    // The selection may have changed while the palette was hidden or did not exist, so its buttons
    // are set on every call.
    UpdatePartTool(FSong && FSong->CountSelectedParts() > 0);
}

void TSequenzerForm::ShowTrackTool(int32_t screenX, int32_t screenY, int trackNr)
{
    // Built once and reused in the same way as the part palette; closing it makes the next call
    // build another.
    if (!FTrackTool) {
        FTrackTool = new TSeqTrackToolDlg(this);
        connect(FTrackTool, &TToolFormBaseDlg::OnCloseToolDlg, this, [this] { CloseTrackTool(); });
        connect(FTrackTool, &TToolFormBaseDlg::OnBttnMessage, this,
                [this](TToolFormBaseDlg*, int, int code) { TrackToolMessage(code); });
        FTrackTool->SetCaptions();
        FTrackTool->FitToButtons();
    }
    FTrackTool->move(screenX, screenY);
    FTrackTool->show();
    UpdateTrackTool(trackNr);
}

void TSequenzerForm::ClosePartTool()
{
    // This runs from the palette's own close signal, so the object must outlive the call:
    // deleteLater waits for the event loop, while a direct delete would destroy the sender during
    // its signal. The pointer is cleared at once, so the other methods already see no palette.
    if (FPartTool)
        FPartTool->deleteLater();
    FPartTool = nullptr;
}

void TSequenzerForm::CloseTrackTool()
{
    // Deferred for the same reason as in ClosePartTool.
    if (FTrackTool)
        FTrackTool->deleteLater();
    FTrackTool = nullptr;
}

void TSequenzerForm::SetToolsVisible(bool visible)
{
    // Only palettes that exist are shown or hidden; none is created here.
    if (FPartTool)
        FPartTool->setVisible(visible);
    if (FTrackTool)
        FTrackTool->setVisible(visible);
}

void TSequenzerForm::PartToolMessage(int code)
{
    // Every palette operation cancels an armed paste first.
    FPartArea->SetDragMode(0);
    // The reset above has to come before the dispatch. InsertCode arms the paste by setting a drag
    // mode of its own, and a reset after the switch would cancel it straight away.
    switch (code) {
    case TSeqPartToolDlg::CutCode: PTool_CutBttnClick(); break;
    case TSeqPartToolDlg::TransparentCode: p_ToolTransparentBttnClick(); break;
    case TSeqPartToolDlg::CopyCode: PTool_CopyBttnClick(); break;
    case TSeqPartToolDlg::InsertCode: PTool_InsertBttnClick(); break;
    case TSeqPartToolDlg::DeleteCode: PTool_DeleteBttnClick(); break;
    case TSeqPartToolDlg::TransposeCode: PTool_TransposeBttnClick(); break;
    case TSeqPartToolDlg::InsNameCode: PTool_InsNameBttnClick(); break;
    case TSeqPartToolDlg::SplitCode: PTool_SplitBttnClick(); break;
    case TSeqPartToolDlg::GeneratorCode: PTool_GeneratorBttnClick(); break;
    case TSeqPartToolDlg::HarmoniserCode: PTool_HarmoniserBttnClick(); break;
    default: break;
    }
}

void TSequenzerForm::TrackToolMessage(int code)
{
    switch (code) {
    case TSeqTrackToolDlg::TrackCode: TTool_TrackBttnClick(); break;
    case TSeqTrackToolDlg::ExportCode: Exportieren1Click(); break;
    case TSeqTrackToolDlg::ImportCode: Importieren1Click(); break;
    case TSeqTrackToolDlg::CopyCode: TTool_CopyBttnClick(); break;
    case TSeqTrackToolDlg::InsertCode: TTool_InsertBttnClick(); break;
    case TSeqTrackToolDlg::DeleteCode: TTool_DeleteBttnClick(); break;
    case TSeqTrackToolDlg::TransposeCode: TTool_TransposeBttnClick(); break;
    default: break;
    }
}

void TSequenzerForm::UpdatePartTool(bool hasSelection)
{
    if (!FPartTool)
        return;
    // The name field is emptied and disabled first, so a lost selection leaves no old name behind.
    QLineEdit* edit = FPartTool->PTool_NameEdit;
    edit->clear();
    edit->setEnabled(false);
    int count = 0;
    if (hasSelection && FSong) {
        TPart* last = nullptr;
        // The call also hands back one of the selected parts, whose name fills the field. With
        // several parts selected the field shows that one name, and PTool_InsNameBttnClick gives
        // the entered text to all of them.
        count = FSong->CountSelectedParts(&last);
        if (last) {
            edit->setText(QString::fromStdString(last->PartName));
            edit->setEnabled(true);
            edit->selectAll();
        }
    }
    FPartTool->PTool_InsNameBttn->setEnabled(edit->isEnabled());
    // These need exactly one part, the next group at least one. With three parts selected, Delete,
    // Transpose and Cut are on, while Copy, Split and the other two are off. When hasSelection is
    // false the count stays 0 and both groups go off.
    for (QPushButton* b : {FPartTool->PTool_CopyBttn, FPartTool->PTool_SplitBttn, FPartTool->PTool_GeneratorBttn,
                           FPartTool->PTool_HarmoniserBttn})
        b->setEnabled(count == 1);
    for (QPushButton* b : {FPartTool->PTool_DeleteBttn, FPartTool->PTool_TransposeBttn, FPartTool->PTool_CutBttn})
        b->setEnabled(count > 0);
    // Insert depends on the clipboard alone, not on the selection.
    const TInPartClip* clip = ProgramGlobals().InPartClipboard.get();
    FPartTool->PTool_InsertBttn->setEnabled(clip && clip->Part);
}

void TSequenzerForm::UpdateTrackTool(int trackNr)
{
    if (!FTrackTool || !FSong)
        return;
    const TSelectedTracks selected = FSong->CountSelectedTracks();
    // Callers pass a track number only for a used track. That turns on Copy, Delete, Transpose and
    // Export and turns Import off; NoTrack does the reverse, with Import also requiring a selected
    // unused slot.
    const bool track = trackNr != NoTrack;
    for (QPushButton* b : {FTrackTool->TTool_CopyBttn, FTrackTool->TTool_DeleteBttn, FTrackTool->TTool_TransposeBttn,
                           FTrackTool->TTool_ExportBttn})
        b->setEnabled(track);
    FTrackTool->TTool_ImportBttn->setEnabled(!track && selected.UnusedSlotSelected);
    FTrackTool->TTool_TrackBttn->setEnabled(true);
    FTrackTool->TTool_InsertBttn->setEnabled(ProgramGlobals().TrackClipboard != nullptr);
}

void TSequenzerForm::RefreshTrackList()
{
    FTrackRoll->update();
    if (!FSong)
        return;
    const int first = FSong->CountSelectedTracks().First;
    const TTrackHeader* t = FSong->Track(first);
    // An unused slot counts as no track here, which is what makes Import available for it.
    UpdateTrackTool(t && !t->IsUnusedSlot() ? first : NoTrack);
}

void TSequenzerForm::UpdateTrackToolIfShown(bool used, int trackNr)
{
    // A hidden palette is left as it is; ShowTrackTool updates it when it is shown again.
    if (FTrackTool && FTrackTool->isVisible())
        UpdateTrackTool(used ? trackNr : NoTrack);
}

// ---- part operations

void TSequenzerForm::ChangeSelectedPartsLength(int32_t barOffset)
{
    if (!FSong)
        return;
    int count = 0;
    // Asks in advance how the new length fits the selected parts, so that the user can decide
    // before the song is touched.
    const TLengthCheck check = CheckSelectedPartsLength(*FSong, barOffset, count);
    if (check == TLengthCheck::NoChange)
        return;
    bool full = true;
    if (check != TLengthCheck::Free) {
        const bool one = check == TLengthCheck::OneLacks;
        // With barOffset 2 and one part lacking room the text is LengthenOne, with OK and Cancel.
        // With barOffset -1 and several parts it is ShortenSome, with Yes, No and Cancel.
        const int text = barOffset > 0 ? (one ? LengthenOne : LengthenSome) : (one ? ShortenOne : ShortenSome);
        const int answer =
            ShowMessageBoxIds(this, SequenzerFormToolsCaptionInfo, text, one ? KindOkCancel : KindYesNoCancel);
        // No is an answer that goes on, with full set to false below. Cancel, or any other result,
        // leaves the song unchanged.
        if (answer != mrMsgOk && answer != mrMsgNo)
            return;
        full = answer == mrMsgOk;
    }
    std::vector<std::pair<int, TPart*>> changed;
    // Besides the undo step the call fills the list of changed parts, which AfterPartsChanged
    // needs. The step can be null, and only a real one is handed on.
    auto step = DoSelectedPartsLength(*FSong, barOffset, full, &changed);
    if (step)
        FTape.AddUndo(std::move(step));
    AfterPartsChanged(changed, SequenzerFormToolsPartMoved);
    FTape.RefreshEditors();
}

void TSequenzerForm::PastePartClip(int trackNr, int32_t bar)
{
    const TInPartClip* clip = ProgramGlobals().InPartClipboard.get();
    if (!FSong || !clip || !clip->Part)
        return;
    // Tested before the paste starts, so a clip that does not fit ends with a message and an
    // unchanged song.
    if (!CanPastePartClip(*FSong, *clip, trackNr, bar)) {
        ShowMessageBoxIds(this, SequenzerFormToolsCaptionInfo, ClipDoesNotFit, SequenzerFormToolsKindOk);
        return;
    }
    TPart* made = nullptr;
    auto step = DoPartClipPaste(*FSong, *clip, trackNr, bar, &made);
    if (!step)
        return;
    FTape.AddUndo(std::move(step));
    AfterPartsChanged({}, SequenzerFormToolsPartMoved);
    // The pasted part becomes the current one, after the views have taken in the changed song.
    if (made)
        FTape.SetCurrentTrackPart(trackNr, made);
}

void TSequenzerForm::PTool_CutBttnClick()
{
    if (!FSong)
        return;
    int32_t bar = 0;
    // The cut falls on a bar line near the play position, not on the exact play position; the bar
    // number also returned is not used here.
    const int32_t cut = FSong->TaktArtList->RoundTickToGrid(FTape.GetPlayPosition(), false, bar);
    bool spans = false;
    // Both comparisons are strict, since a cut on a part's edge would leave one piece empty. A
    // part from 0 to 1536 can be cut at 768, but not at 0 or 1536. One selected part around the
    // cut is enough to go on.
    for (const TTrackPart& s : SelectedTrackParts(*FSong))
        spans = spans || (s.Part->PartStart < cut && cut < s.Part->PartEnd);
    if (!spans) {
        ShowMessageBoxIds(PartToolOrThis(), CaptionResolution, NoPartAtCutPoint, SequenzerFormToolsKindOk);
        return;
    }
    // The clipboard keeps the resolution of the song it came from.
    FTape.SplitSelectedPartsAt(cut);
}

void TSequenzerForm::PTool_SplitBttnClick()
{
    // Shares the whole cut operation, including its message when the part does not span the bar
    // line. Any other number of selected parts ends here silently.
    if (FSong && FSong->CountSelectedParts() == 1)
        PTool_CutBttnClick();
}

void TSequenzerForm::PTool_GeneratorBttnClick()
{
    ShowMessageBoxIds(PartToolOrThis(), SequenzerFormToolsCaptionInfo, ToolNotAvailable, SequenzerFormToolsKindOk);
}

void TSequenzerForm::PTool_HarmoniserBttnClick()
{
    ShowMessageBoxIds(PartToolOrThis(), SequenzerFormToolsCaptionInfo, ToolNotAvailable, SequenzerFormToolsKindOk);
}

// A message answering a palette button belongs to the palette: a window
// manager keeps a tool window over the boxes of the window under it, so a
// box of the arrangement opened under the palette with its OK hidden.
QWidget* TSequenzerForm::PartToolOrThis()
{
    // A palette that exists but is hidden cannot own the box, so visibility is tested as well.
    if (FPartTool && FPartTool->isVisible())
        return FPartTool;
    return this;
}

void TSequenzerForm::p_ToolTransparentBttnClick()
{
    if (!FPartTool)
        return;
    // The button has already switched when its message arrives, so its checked state is the new
    // value. It goes to the part area and, if settings exist, into the stored setting.
    const bool on = FPartTool->p_ToolTransparentBttn->isChecked();
    FPartArea->SetTransparent(on);
    if (ProgramSettings)
        ProgramSettings->SetBoolean(Setting::PartAreaTransparent.Id, on);
}

void TSequenzerForm::PTool_CopyBttnClick()
{
    if (!FSong || !FPartTool)
        return;
    TPart* current = nullptr;
    int trackNr = -1;
    // Fills current and trackNr along with the count, and the copy needs both; the track is tested
    // before it is dereferenced below.
    if (FSong->CollectSelectedParts(current, trackNr) == 0 || !current || !FSong->Track(trackNr))
        return;
    auto clip = TInPartClip::Create(*FSong->Track(trackNr), *current);
    // The clip's positions are in ticks of this song. The resolution is stored with them so that
    // PTool_InsertBttnClick can tell whether another song counts ticks the same way.
    clip->Resolution = FSong->ppQTickerRes;
    // The clipboard belongs to the whole program, so the clip can be inserted after another song
    // is opened. The move replaces and frees the previous clip.
    ProgramGlobals().InPartClipboard = std::move(clip);
    FPartTool->PTool_InsertBttn->setEnabled(true);
    FTape.RefreshEditMenus();
}

void TSequenzerForm::PTool_InsertBttnClick()
{
    const TInPartClip* clip = ProgramGlobals().InPartClipboard.get();
    if (!FSong || !clip)
        return;
    // Ticks mean different lengths at different resolutions: 96 ticks are a quarter at 96 per
    // quarter but only an eighth at 192. Such a clip is refused, not converted.
    if (!clip->FitsResolution(FSong->ppQTickerRes)) {
        ShowMessageBoxIds(this, CaptionResolution, OtherResolution, SequenzerFormToolsKindOk);
        return;
    }
    // Nothing is pasted yet. This only arms the part area; the paste itself is done by
    // PastePartClip, once a track and a bar are known. The next palette button cancels it.
    if (clip->Part)
        FPartArea->SetDragMode(13);
}

void TSequenzerForm::PTool_DeleteBttnClick()
{
    if (!FSong)
        return;
    // The list is completed before the first notification goes out, so what an editor does in
    // response cannot disturb the walk over the selection.
    std::vector<std::pair<int, TPart*>> removed;
    // The key editor lets go of the parts before they leave the song.
    for (const TTrackPart& s : SelectedTrackParts(*FSong))
        removed.emplace_back(s.TrackNr, s.Part);
    for (const auto& [trackNr, part] : removed)
        FTape.NotifyPartChanged(part, trackNr, SequenzerFormToolsPartDeleted);
    auto step = DoSelectedPartsDelete(*FSong);
    if (!step)
        return;
    FTape.AddUndo(std::move(step));
    // The current part may be among those deleted, so the tape view is told that there is none
    // before the other views are refreshed.
    FTape.SetCurrentTrackPart(-1, nullptr);
    AfterPartsChanged({}, SequenzerFormToolsPartDeleted);
    // No selection is left after the deletion, so the count is skipped and all but Insert is
    // disabled.
    UpdatePartTool(false);
}

void TSequenzerForm::PTool_TransposeBttnClick()
{
    if (!FSong)
        return;
    const std::vector<TTrackPart> parts = SelectedTrackParts(*FSong);
    if (parts.empty())
        return;
    TTransponierenDlg dialog(this);
    // The list of keys is asked only when it has entries; an empty one gives the dialog key 0.
    dialog.SetupForKey(FSong->TuneList->Empty() ? 0 : FSong->TuneList->GetSongKey());
    dialog.move(QCursor::pos());
    // An undo step is added only after OK and only if the transposition returned one. The two
    // refreshes below run after Cancel too.
    if (dialog.exec() == QDialog::Accepted)
        if (auto step = DoPartsTranspose(*FSong, parts, dialog.GetSemitones()))
            FTape.AddUndo(std::move(step));
    FTape.RefreshEditors();
    FTape.RefreshScore();
}

void TSequenzerForm::PTool_InsNameBttnClick()
{
    if (!FSong || !FPartTool)
        return;
    // The rename takes bare parts, so the track numbers are dropped. All selected parts get the
    // same name within one undo step.
    std::vector<TPart*> parts;
    for (const TTrackPart& s : SelectedTrackParts(*FSong))
        parts.push_back(s.Part);
    if (parts.empty())
        return;
    if (auto step = DoPartsRename(*FSong, parts, FPartTool->PTool_NameEdit->text().toStdString()))
        FTape.AddUndo(std::move(step));
    FPartArea->SongChanged();
}

// ---- track operations

void TSequenzerForm::AfterTracksChanged()
{
    // Shared by import, insert and delete, which can change a whole track at once: list, part
    // area, mixer, event list and score layout all show track data.
    FTrackRoll->update();
    FPartArea->SongChanged();
    FTape.RefreshMixer();
    FTape.RebuildEventList();
    FTape.UpdateScoreLayout();
}

int TSequenzerForm::TrackForFile() const
{
    if (!FSong)
        return NoTrack;
    const int first = FSong->CountSelectedTracks().First;
    // Track 1 becomes NoTrack; any other value, including one that means nothing is selected, is
    // passed through.
    return first == RecordTrack ? NoTrack : first;
}

void TSequenzerForm::TTool_TrackBttnClick()
{
    if (!FSong)
        return;
    const int first = FSong->CountSelectedTracks().First;
    // Unlike TrackForFile this lets track 1 through. The call below needs its leading "::" because
    // the class has a member of the same name, which would otherwise hide the free function.
    if (first < 1)
        return;
    ::EditTrackProperties(FTape, first, this, false);
    FTrackRoll->update();
}

bool TSequenzerForm::ExportTrackTo(const QString& path)
{
    // The target is worked out here again, so the method also holds its rules when called without
    // the file dialog.
    const int trackNr = TrackForFile();
    if (!FSong || trackNr == NoTrack || path.isEmpty())
        return false;
    // Qt stacks override cursors, so each path out must restore this one exactly once. The failure
    // path does so before its message box, which would otherwise stand under the wait cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        SaveTrackFile(path.toStdString(), *FSong, trackNr);
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        ShowFileFailure(this, ffSaveFile, path.toStdString(), e);
        return false;
    }
    QApplication::restoreOverrideCursor();
    // Reached only after a successful save: the exported track is selected again and the palette
    // set for it.
    FTrackRoll->SelectTrack(trackNr);
    UpdateTrackTool(trackNr);
    FPartArea->SongChanged();
    return true;
}

bool TSequenzerForm::ImportTrackFrom(const QString& path)
{
    const int trackNr = TrackForFile();
    // The file name is checked before anything is opened, so a name that is not a track file's
    // ends here without a message.
    if (!FSong || trackNr == NoTrack || !IsTrackFileName(path.toStdString()))
        return false;
    std::unique_ptr<TUndoBasisObject> step;
    try {
        // Two kinds of failure are kept apart: an exception is reported with its cause, while a
        // null step means the content was not a track.
        step = DoTrackImport(*FSong, trackNr, path.toStdString());
    } catch (const std::exception& e) {
        ShowFileFailure(this, ffOpenFile, path.toStdString(), e);
        return false;
    }
    if (!step) {
        // Not a track file: nothing was read and nothing is recorded.
        ShowMessageBox(this, SequenzerFormToolsLang(SequenzerFormToolsCaptionInfo),
                       QFileInfo(path).fileName() + QStringLiteral(": no track file"), SequenzerFormToolsKindOk);
        return false;
    }
    FTape.AddUndo(std::move(step));
    FTrackRoll->RedrawTrackRow(trackNr);
    FPartArea->SongChanged();
    FTape.UpdateMixerAtPosition();
    // The slot is in use after the import, so the palette now offers the operations for a used
    // track and no longer Import.
    UpdateTrackToolIfShown(true, trackNr);
    AfterTracksChanged();
    return true;
}

void TSequenzerForm::Exportieren1Click()
{
    if (!FSong)
        return;
    const int first = FSong->CountSelectedTracks().First;
    // Only a suggestion made from the song's name and the track number; the dialog may replace it.
    QString name = QString::fromStdString(TrackExportName(FSong->SongName, first));
    int filterIndex = 0;
    if (!RunFileDialog(this, TrackExt(), QString::fromLatin1(TrackFilter), StartFolder(),
                       SequenzerFormToolsLang(ExportTitle) + QString::fromLatin1(TitleSuffix), name, filterIndex, false,
                       true, true, false))
        return;
    // Adds the extension if the user left it out. The comparison ignores case, so a name that
    // already has it in other letters does not get it twice.
    if (!name.endsWith(QStringLiteral(".") + TrackExt(), Qt::CaseInsensitive))
        name += QStringLiteral(".") + TrackExt();
    ExportTrackTo(name);
}

void TSequenzerForm::Importieren1Click()
{
    QString name;
    int filterIndex = 0;
    if (!RunFileDialog(this, TrackExt(), QString::fromLatin1(TrackFilter), StartFolder(),
                       SequenzerFormToolsLang(ImportTitle) + QString::fromLatin1(TitleSuffix), name, filterIndex, true,
                       false, true, true))
        return;
    // The track is chosen and the file checked in ImportTrackFrom, after the dialog has closed.
    ImportTrackFrom(name);
}

void TSequenzerForm::TTool_CopyBttnClick()
{
    // Emptied before any check, so a copy that cannot be made leaves no older track behind to be
    // inserted by mistake.
    ProgramGlobals().TrackClipboard.reset();
    if (!FSong)
        return;
    const TSelectedTracks selected = FSong->CountSelectedTracks();
    // Only a single selected track can be copied; with several, the clipboard stays empty.
    if (selected.Count != 1 || !FSong->Track(selected.First))
        return;
    // A full copy, so later changes to the track, or its deletion, do not reach the clipboard.
    ProgramGlobals().TrackClipboard = TTrackHeader::CreateCopy(*FSong->Track(selected.First));
    ProgramGlobals().TrackClipboardResolution = FSong->ppQTickerRes;
    if (FTrackTool)
        FTrackTool->TTool_InsertBttn->setEnabled(true);
}

void TSequenzerForm::TTool_InsertBttnClick()
{
    TTrackHeader* clip = ProgramGlobals().TrackClipboard.get();
    if (!FSong || !clip)
        return;
    // As with parts, a clip whose ticks count differently is refused with a message instead of
    // being converted.
    if (ProgramGlobals().TrackClipboardResolution != FSong->ppQTickerRes) {
        ShowMessageBoxIds(this, CaptionResolution, OtherResolution, SequenzerFormToolsKindOk);
        return;
    }
    const TSelectedTracks selected = FSong->CountSelectedTracks();
    if (selected.Count != 1)
        return;
    TTrackHeader* target = FSong->Track(selected.First);
    // The unused slot is tested first, so the part list is looked at only for a track in use. A
    // used track without parts may be overwritten; one with parts may not.
    if (!target->IsUnusedSlot() && !target->PartList->Empty()) {
        ShowMessageBoxIds(this, SequenzerFormToolsCaptionInfo, TrackHasParts, SequenzerFormToolsKindOk);
        return;
    }
    auto step = DoTrackCopyFrom(*FSong, selected.First, *clip);
    if (!step)
        return;
    FTape.AddUndo(std::move(step));
    AfterTracksChanged();
}

void TSequenzerForm::TTool_DeleteBttnClick()
{
    if (!FSong)
        return;
    const TSelectedTracks selected = FSong->CountSelectedTracks();
    const TTrackHeader* first = selected.First >= 1 ? FSong->Track(selected.First) : nullptr;
    // Refuses when no track is shown in the score, and when the only one shown is the first
    // selected track. With tracks 2 and 3 in the score, deleting 2 passes this test; with 2 alone
    // it does not.
    if (selected.ShownInScore == 0 ||
        (selected.ShownInScore == 1 && first && first->ShowInMainScore && first->Condition == 0)) {
        ShowMessageBoxIds(this, SequenzerFormToolsCaptionInfo, OnlyScoreTrack, SequenzerFormToolsKindOk);
        return;
    }
    // A single unused slot in the selection stops the whole deletion, not just its own share.
    if (selected.Count == 0 || selected.UnusedSlotSelected)
        return;
    // One step collects all the deletions, so a single undo brings every track back.
    auto step = TUndoBasisObject::CreateStep(acTrackDelete);
    int from = 0;
    for (int round = 0; round < selected.Count; ++round) {
        // Each search starts behind the track deleted last. With 3 and 5 selected, the search from
        // 1 finds 3, the one from 4 finds 5, and two rounds complete the count. A result below 1
        // ends the loop early.
        const int nr = FSong->NextSelectedTrack(from + 1);
        if (nr < 1)
            break;
        DoTrackDelete(*step, *FSong, nr);
        from = nr;
    }
    FTape.AddUndo(std::move(step));
    AfterTracksChanged();
    // The deleted tracks are no longer in use, so the palette is set as for no track.
    UpdateTrackTool(NoTrack);
}

void TSequenzerForm::TTool_TransposeBttnClick()
{
    if (!FSong)
        return;
    const int first = FSong->CountSelectedTracks().First;
    const TTrackHeader* track = first >= 1 ? FSong->Track(first) : nullptr;
    // An unused slot or a track without parts has nothing to transpose, so the dialog does not
    // open.
    if (!track || track->IsUnusedSlot() || track->PartList->Empty())
        return;
    TTransponierenDlg dialog(this);
    dialog.SetupForKey(FSong->TuneList->Empty() ? 0 : FSong->TuneList->GetSongKey());
    dialog.move(QCursor::pos());
    // Works on all parts of the first selected track, whether or not the parts are selected,
    // unlike the part palette's transpose.
    if (dialog.exec() == QDialog::Accepted)
        if (auto step = DoTrackPartsTranspose(*FSong, first, dialog.GetSemitones()))
            FTape.AddUndo(std::move(step));
    FTape.RefreshEditors();
    FTape.RefreshScore();
}
