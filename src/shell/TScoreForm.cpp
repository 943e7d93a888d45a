#include "shell/TScoreForm.h"

#include "actions/ControllerActions.h"
#include "actions/PartActions.h"
#include "actions/PartRangeActions.h"
#include "actions/TrackActions.h"
#include "base/LanguageTexts.h"
#include "base/ProgramSettings.h"
#include "base/SettingIds.h"
#include "base/ProgramFolders.h"
#include "engine/TMidiEngine.h"
#include "scorelayout/ChordNames.h"
#include "scorelayout/LayoutIni.h"
#include "scorelayout/TPrintInfos.h"
#include "scorelayout/TPrintTrackObject.h"
#include "scorelayout/TScoreData.h"
#include "shell/TMV.h"
#include "shell/TSongForm.h"
#include "shell/WindowFactories.h"
#include "song/TAttributeList.h"
#include "song/TStrCounterColl.h"
#include "song/TTaktArtListe.h"
#include "song/TTapeSong.h"
#include "songfiles/SongLayouts.h"
#include "songfiles/TRegisterCollection.h"

#include <QShowEvent>

namespace {

constexpr int FirstText = 6000;
const QColor ScoreFormBackground(224, 222, 216);
constexpr int PanelHeightLoss = 5;
constexpr int ViewHeightLoss = 2;
constexpr const char *ArrangeRegisterName = "Arrange";
constexpr const char *RecordPartName = "Rec";

// What the chord page sets: how names are spelt and whether the chord font
// draws them.
struct TChordNaming {
    TChordNameStyle Style;
    bool ChordFont = Setting::ChordSymbolFont.Default;
    bool operator==(const TChordNaming &) const = default;
};

TChordNaming ChordNamingNow()
{
    if (!ProgramSettings)
        return {};
    return {ChordNameStyleFromSettings(*ProgramSettings), GetSetting(*ProgramSettings, Setting::ChordSymbolFont)};
}

} // namespace

TScoreForm::TScoreForm(QWidget *parent, int mode, TSongForm *songWindow, IScorePanelHost *panelHost)
    : QWidget(parent), FEmbedMode(mode), FSongWindow(songWindow), FPanelHost(panelHost)
{
    setObjectName(QStringLiteral("TScoreForm"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ScoreFormBackground);
    setPalette(pal);
    if (const TScoreEditorFactory &factory = ScoreEditorFactory())
        FEditor = factory(this, *this, mode);
    if (!FEditor)
        ThrowMissingWindowFactory("ScoreEditor");
    FEditor->Widget()->setParent(this);
    ApplyTexts();
}

TScoreForm::~TScoreForm()
{
    // The window is a child: it goes before the form's own members.
    FEditor.reset();
}

void TScoreForm::ApplyTexts()
{
    for (int i = 0; i < 3; ++i)
        FTexts[i] = GetLangText(FirstText + i, ".E.");
}

void TScoreForm::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    FEditor->Widget()->setGeometry(1, 1, width() - 1, height() - (InPanel() ? PanelHeightLoss : ViewHeightLoss));
}

void TScoreForm::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Keys reach the view through the main window's panel.
    if (FSongWindow)
        FSongWindow->FocusMainPanel();
}

// ---- binding and state

int TScoreForm::StoredLayoutIndex() const
{
    if (!FSong)
        return 0;
    const int index = InPanel() && !FScoreView ? FSong->ViewState.ScorePanelLayout : FSong->ViewState.ArrangeIndex1;
    const TRegisterCollection *registers = ArrangeListOf(*FSong);
    // A stored index beyond the registers shows the first layout.
    if (!registers || index < 0 || index >= registers->Count() || !registers->LayoutAt(index))
        return 0;
    return index;
}

void TScoreForm::SetSong(TTapeSong *song, bool scoreView, bool restore)
{
    FSong = song;
    FScoreView = scoreView;
    if (!song) {
        FEditor->SetSongAndRestoreTools(nullptr, 0, false);
        return;
    }
    song->ViewState.ScoreViewFlag = scoreView;
    if (scoreView)
        song->ViewState.ArrangeIndex1 = StoredLayoutIndex();
    FEditor->SetSongAndRestoreTools(song, scoreView ? song->ViewState.ArrangeIndex1 : StoredLayoutIndex(), restore);
}

void TScoreForm::SetSongForPanel(TTapeSong *song, bool flag, bool restore)
{
    if (song) {
        if (flag)
            song->ViewState.ArrangeIndex1 = 0;
        song->ViewState.ScorePanelLayout = 0;
    }
    SetSong(song, flag, restore);
}

void TScoreForm::StoreState()
{
    if (!FSong)
        return;
    FEditor->StoreToolState();
    FEditor->StorePageViewState();
}

void TScoreForm::LeaveState()
{
    StoreState();
    FEditor->StoreEditorState();
}

void TScoreForm::Resume()
{
    if (!FSong)
        return;
    FSong->ViewState.ScoreViewFlag = FScoreView;
    if (FSongWindow)
        FSongWindow->UpdateLayoutMenus(GetLayoutStaffCount(), GetLayoutIndex() > 0);
}

void TScoreForm::ApplyLanguage()
{
    ApplyTexts();
    FEditor->ApplyCaptions();
}

void TScoreForm::RefreshAfterOptions() { FEditor->ReadNoteGlyphSettings(); }

// ---- layouts

TScoreData *TScoreForm::GetLayout() const
{
    if (!FSong)
        return nullptr;
    const TRegisterCollection *registers = ArrangeListOf(*FSong);
    const int index = FSong->ViewState.ArrangeIndex1;
    if (FSong->ViewState.ScoreViewFlag && registers && index > 0 && index < registers->Count())
        if (TScoreData *layout = registers->LayoutAt(index))
            return layout;
    return GetScoreData(*FSong, 0);
}

int TScoreForm::GetLayoutIndex() const
{
    return FSong && FSong->ViewState.ScoreViewFlag ? FSong->ViewState.ArrangeIndex1 : -1;
}

void TScoreForm::ShowLayout(int index)
{
    if (!FSong)
        return;
    if (FSong->ViewState.ScoreViewFlag)
        FSong->ViewState.ArrangeIndex1 = index;
    else
        FSong->ViewState.ScorePanelLayout = index;
    FEditor->ShowLayout(index);
}

std::string TScoreForm::GetLayoutName() const
{
    const TRegisterCollection *registers = FSong ? ArrangeListOf(*FSong) : nullptr;
    const int index = FSong ? FSong->ViewState.ArrangeIndex1 : -1;
    if (!registers || index < 0 || index >= registers->Count())
        return {};
    const std::string &name = registers->Items(index)->Name;
    return name == ArrangeRegisterName ? FEditor->ArrangeName() : name;
}

void TScoreForm::RenameLayout(const std::string &name)
{
    TRegisterCollection *registers = FSong ? ArrangeListOf(*FSong) : nullptr;
    const int index = FSong ? FSong->ViewState.ArrangeIndex1 : -1;
    if (!FSong || !FSong->ViewState.ScoreViewFlag || !registers || index < 0 || index >= registers->Count())
        return;
    registers->Items(index)->Name = name;
    FSong->Modified = true;
    if (FSongWindow)
        FSongWindow->RefreshLayoutMenu();
}

int TScoreForm::CopyLayout(const std::string &name)
{
    TScoreData *layout = GetLayout();
    if (!FSong || !layout)
        return 0;
    FEditor->StorePageViewState();
    return AddLayoutCopy(*FSong, *layout, name, GetLayoutIndex() >= 0);
}

int TScoreForm::SplitLayout()
{
    TScoreData *layout = GetLayout();
    if (!FSong || !layout)
        return -1;
    FEditor->StorePageViewState();
    return SplitLayoutByStaff(*FSong, *layout, GetLayoutName());
}

bool TScoreForm::NewLayout(int layoutSet)
{
    // The score options dialog brings the new layout's settings and name;
    // without it nothing can be made.
    const auto &dialog = ScoreDialogs().NewLayout;
    TScoreData *first = FSong ? GetScoreData(*FSong, 0) : nullptr;
    if (!dialog || !FSong)
        return false;
    FEditor->StorePageViewState();
    auto layout = TScoreData::CreateDefault(stSongLayout, DefaultPrintInfos(), *ProgramSettings);
    if (layoutSet >= 0) {
        TStaffDefaults staff;
        LoadLayoutSet(DocumentsFolder + std::string(LayoutIniFileName), layoutSet, *layout, staff);
    }
    if (first)
        layout->PrintSection->Name = first->PrintSection->Name;
    // The tempo of a layout set's header texts is the song's.
    const std::string tempo = std::to_string(FSong->MasterTempo);
    for (std::string *text : {&layout->PrintSection->Ti1, &layout->PrintSection->Ti2, &layout->PrintSection->Ti3,
                              &layout->PrintSection->TeL1, &layout->PrintSection->TeL2, &layout->PrintSection->TeR1,
                              &layout->PrintSection->TeR2})
        if (const std::size_t at = text->find("120"); at != std::string::npos)
            text->replace(at, 3, tempo);
    std::string name = "NewArrange";
    if (!dialog(this, *FSong, *layout, name, TrackEditHost()) || layout->PrintSection->PrintTrackList->Empty())
        return false;
    TRegisterCollection &registers = EnsureArrangeList(*FSong);
    layout->PrintSection->PartNr = registers.Count();
    // Up to the bar before the one that starts after the song's last tick
    // (bars count from 1 in the time-signature list).
    const int32_t songEnd = FSong->GetSongEnd();
    const int32_t bars = songEnd == NoSongEnd ? 1 : FSong->TaktArtList->TickToBar(songEnd + 1) - 1;
    layout->FieldList->SetSingleRange(0, std::max(1, bars));
    registers.Add(std::make_unique<TRegisterObject>(name, std::move(layout), rtScoreLayout));
    FSong->Modified = true;
    return true;
}

TTrackEditHost TScoreForm::TrackEditHost()
{
    TTrackEditHost host;
    TSongForm *songWindow = FSongWindow;
    if (!songWindow)
        return host;
    host.RecordTrack = [songWindow](TUndoBasisObject &step, int trackNr) {
        songWindow->RecordTrackForUndo(step, trackNr);
    };
    host.DeleteTrack = [this](TUndoBasisObject &step, int trackNr) {
        if (FSong)
            DoTrackDelete(step, *FSong, trackNr);
    };
    // The dialog shows the values a track starts with, so they are set
    // there; a track without parts goes through the mixer's edit.
    host.SetControllerValue = [this, songWindow](TUndoBasisObject &step, int trackNr, int value, int controller) {
        if (!FSong || !DoTrackStartControllerSet(step, *FSong, trackNr, uint8_t(controller), uint8_t(value)))
            songWindow->SetTrackCtrlValue(step, trackNr, value, controller);
    };
    host.AddUndo = [this, songWindow](std::unique_ptr<TUndoBasisObject> step) {
        AddUndo(std::move(step));
        songWindow->RefreshTrackList();
    };
    return host;
}

int32_t TScoreForm::GetLayoutStartTick() const
{
    const TScoreData *layout = GetLayout();
    if (!FSong || !layout || layout->FieldList->Empty())
        return 0;
    return FSong->TaktArtList->BarToTick(layout->FieldList->FirstSongBar() + 1);
}

int32_t TScoreForm::GetLayoutEndTick() const
{
    const TScoreData *layout = GetLayout();
    if (!FSong || !layout || layout->FieldList->Empty())
        return -1;
    return FSong->TaktArtList->BarToTick(layout->FieldList->SongBarEnd() + 1) - 1;
}

bool TScoreForm::LayoutRange(int32_t &first, int32_t &last) const
{
    const TScoreData *layout = GetLayout();
    if (!layout || layout->FieldList->Empty())
        return false;
    first = GetLayoutStartTick();
    last = GetLayoutEndTick();
    return true;
}

int TScoreForm::GetLayoutStaffCount() const
{
    const TScoreData *layout = GetLayout();
    return layout ? layout->PrintSection->PrintTrackList->Count() : 1;
}

void TScoreForm::ResetTracksOutsideLayout()
{
    TScoreData *layout = GetLayout();
    if (!FSong || !layout || layout != GetScoreData(*FSong, 0))
        return;
    const TPrintTrackList &staves = *layout->PrintSection->PrintTrackList;
    for (int n = 1; n <= TrackSlotCount; ++n) {
        TTrackHeader *track = FSong->Track(n);
        if (track && track->PartList->Count() > 0 && !staves.HasTrackNr(n))
            track->ShowInMainScore = false;
    }
}

void TScoreForm::SyncLayoutWithSong()
{
    if (!FSong)
        return;
    TScoreData *layout = GetLayoutIndex() == -1 && InPanel() ? SequencerScoreOf(*FSong) : GetLayout();
    if (layout)
        layout->SyncWithSong(FSong->TrackList, true);
    FEditor->UpdateSnapValues();
}

// ---- selection

TScoreSelection TScoreForm::GetSelection() const { return FEditor->Selection(); }

bool TScoreForm::HasPanelMultiStaffSelection() const
{
    const TScoreSelection s = GetSelection();
    return GetLayoutIndex() == -1 && s.StaffIndex >= 0 && s.StaffCount > 1;
}

int TScoreForm::GetSelectedStaffCount() const { return GetSelection().StaffCount; }

int TScoreForm::GetStaffTrack(int staff) const { return FEditor->StaffTrack(staff); }

int TScoreForm::GetBarNumber() const { return FEditor->BarNumber(); }

bool TScoreForm::SelectedBarLoop(int32_t &first, int32_t &last) const
{
    const TScoreSelection s = GetSelection();
    if (!FSong || s.FirstBar < 0 || s.FirstBar == s.LastBar)
        return false;
    // Selected bars count from 0; the time-signature list from 1.
    first = FSong->TaktArtList->BarToTick(s.FirstBar + 1);
    last = FSong->TaktArtList->BarToTick(s.LastBar + 2) - 1;
    return true;
}

bool TScoreForm::HasRecordStart() const { return GetSelection().FirstBar >= 0; }

int TScoreForm::SelectedPrintTrack() const { return GetSelection().StaffIndex; }

bool TScoreForm::FindRecordTarget(TUndoBasisObject &step, TTapeSong &song, int32_t endBar, int32_t startBar,
                                  int32_t endTick, int32_t startTick, int staffIndex, TRecordTarget &target)
{
    TScoreData *layout = GetLayout();
    if (!layout || staffIndex < 0)
        return false;
    if (target.TrackNr == -1) {
        const TPrintTrackList &staves = *layout->PrintSection->PrintTrackList;
        if (staffIndex >= staves.Count())
            return false;
        target.TrackNr = staves.Items(staffIndex)->TrackNr;
        target.TrackKind = staves.Items(staffIndex)->KeyType;
    } else if (const TTrackHeader *track = song.Track(target.TrackNr)) {
        target.TrackKind = track->TrackType;
    }
    TTrackHeader *track = song.Track(target.TrackNr);
    if (!track)
        return false;
    TPart *start = nullptr;
    int startIndex = -1;
    if (!track->PartAtTick(startTick, &start, startIndex)) {
        // Bars count from 0 here, from 1 in the time-signature list.
        const TTaktArtListe &meters = *song.TaktArtList;
        const int32_t barCount = std::max(1, endBar - startBar + 1);
        DoNewPartInTrack(step, song, meters.BarToTick(startBar + 1), RecordPartName, barCount, startBar, target.TrackNr,
                         meters.BarToTick(startBar + barCount + 1) - 1);
        track = song.Track(target.TrackNr);
        if (!track || !track->PartAtTick(startTick, &start, startIndex))
            return false;
    }
    TPart *end = nullptr;
    int endIndex = -1;
    if (!track->PartAtTick(endTick, &end, endIndex)) {
        if (track->LastPartEndingBefore(endTick, &end, endIndex)) {
            const int32_t more = endBar - end->StartTaktNr - 1 - end->TaktNum;
            if (more > 0)
                DoPartResize(step, song, target.TrackNr, more, *end);
        } else {
            end = start;
            endIndex = startIndex;
        }
    }
    // The parts after the start part up to the end part join it one by one.
    for (int joined = startIndex + 1; end != start && joined <= endIndex; ++joined)
        if (DoPartJoinNext(step, song, target.TrackNr, startIndex + 1, startIndex) != 1)
            return false;
    target.Part = start;
    if (endBar > layout->FieldList->SongBarEnd() - 1)
        FEditor->ExtendLayoutToBar(endBar);
    return true;
}

// ---- transport and position

void TScoreForm::SetPlayCursor(int32_t tick, bool playing) { FEditor->SetPlayCursor(tick, playing); }

void TScoreForm::SeekTo(int32_t tick)
{
    if (!IsPlaying())
        FEditor->SetPlayCursor(tick, false);
    if (!InPanel() && FSongWindow)
        FSongWindow->RelocateTo(tick);
    // The panel's clicks move every view of the tape view.
    if (InPanel() && FPanelHost)
        FPanelHost->SetSongPosition(tick);
}

int32_t TScoreForm::EnginePosition() const
{
    TMidiEngine *engine = FSongWindow ? FSongWindow->Engine() : nullptr;
    return engine ? engine->EngineGetPosition() : 0;
}

void TScoreForm::SetSongPosition(int32_t tick)
{
    if (InPanel() && FPanelHost)
        FPanelHost->SetSongPosition(tick);
}

// ---- display

void TScoreForm::ZoomIn() { FEditor->ZoomIn(); }
void TScoreForm::ZoomOut() { FEditor->ZoomOut(); }
void TScoreForm::ShowCurrentPage() { FEditor->ShowCurrentPage(); }
void TScoreForm::RefreshView() { FEditor->RefreshView(); }
void TScoreForm::RefreshPanel() { FEditor->RefreshPanel(); }
void TScoreForm::RefreshAfterResolutionChange() { FEditor->RefreshAfterResolutionChange(); }
void TScoreForm::RefreshChords() { FEditor->RefreshChords(); }
void TScoreForm::RefreshDisplay() { FEditor->RefreshDisplay(); }
void TScoreForm::ShiftDisplayByBars(int bars) { FEditor->ShiftDisplayByBars(bars); }
void TScoreForm::RefreshByMask(uint32_t mask) { FEditor->RefreshByMask(mask); }
void TScoreForm::RefreshAll() { FEditor->RefreshAll(); }
void TScoreForm::Repaint() { FEditor->Repaint(); }
void TScoreForm::Relayout() { FEditor->Relayout(); }
void TScoreForm::RelayoutBars(int32_t firstBar, int32_t lastBar) { FEditor->RelayoutBars(firstBar, lastBar); }

// ---- keys and step entry

bool TScoreForm::KeyDown(int qtKey, Qt::KeyboardModifiers modifiers) { return FEditor->KeyDown(qtKey, modifiers); }
void TScoreForm::KeyUp(int qtKey, Qt::KeyboardModifiers modifiers) { FEditor->KeyUp(qtKey, modifiers); }
int TScoreForm::MapKey(int virtualKey, int command) const { return FEditor->MapKey(virtualKey, command); }
bool TScoreForm::IsEnteringText() const { return FEditor->IsEnteringText(); }
void TScoreForm::FinishText() { FEditor->FinishText(); }

void TScoreForm::Command(int index)
{
    constexpr int ContinueCommand = 1;
    if (index != ContinueCommand)
        FEditor->Command(index, false);
}

void TScoreForm::SelectNoteValue(int code) { FEditor->SelectNoteValue(code); }
void TScoreForm::SetStepLength(int32_t ticks, int code) { FEditor->SetStepLength(ticks, code); }
void TScoreForm::StepInputMessage(uint32_t packed, bool stepInput) { FEditor->StepInputMessage(packed, stepInput); }
void TScoreForm::ClearStepNotes() { FEditor->ClearStepNotes(); }
void TScoreForm::MouseWheel(int delta, QPoint globalPos) { FEditor->MouseWheel(delta, globalPos); }

// ---- panels and options

bool TScoreForm::HasPanels() const { return FEditor->HasPanels(); }

void TScoreForm::ShowToolPanel(bool on)
{
    FEditor->ShowToolPanel(on);
    ProgramSettings->SetBoolean(Setting::ScoreToolPanel.Id, on);
}

void TScoreForm::ShowLeftPanel(bool on)
{
    FEditor->ShowLeftPanel(on);
    ProgramSettings->SetBoolean(Setting::ScoreLeftPanel.Id, on);
}

bool TScoreForm::OpenScoreOptions(int page, int item)
{
    const auto &dialog = ScoreDialogs().Options;
    // The dialog edits the layout the window shows: in the tape view's
    // panel that is its own notation, not the song's score.
    int index = GetLayoutIndex();
    TScoreData *layout = FEditor->LayoutForOptions(index);
    if (!layout) {
        layout = GetLayout();
        index = GetLayoutIndex();
    }
    if (!dialog || !FSong || !layout)
        return FEditor->OpenScoreOptions(page);
    std::string name = GetLayoutName();
    const std::string before = name;
    bool changed = false;
    const TChordNaming naming = ChordNamingNow();
    const bool accepted = dialog(this, *FSong, *layout, index, page, item, InPanel(), name, changed, TrackEditHost());
    // The chord page writes the program's chord naming at its own OK, even
    // when the score options are then cancelled.
    if (FSongWindow && ChordNamingNow() != naming)
        FSongWindow->RefreshChordNames();
    if (!accepted)
        return false;
    if (name != before && !name.empty())
        RenameLayout(name);
    if (changed) {
        FSong->Modified = true;
        if (layout == GetLayout())
            ResetTracksOutsideLayout();
    }
    FEditor->ScoreOptionsApplied(changed);
    if (FSongWindow)
        FSongWindow->RefreshLayoutMenu();
    return true;
}

// ---- page output

int TScoreForm::GetPrintPageCount() const { return FEditor->PrintPageCount(); }
int TScoreForm::GetPrintFlag() const { return FEditor->PrintFlag(); }
bool TScoreForm::IsPrinting() const { return FEditor->IsPrinting(); }

// ---- requests of the window

void TScoreForm::AddUndo(std::unique_ptr<TUndoBasisObject> step)
{
    if (InPanel() && FPanelHost)
        FPanelHost->AddUndo(std::move(step));
    else if (FSongWindow)
        FSongWindow->AddUndo(FSong, std::move(step));
}

void TScoreForm::Undo()
{
    if (InPanel() && FPanelHost)
        FPanelHost->Undo();
    else if (FSongWindow)
        FSongWindow->UndoRedo(true);
}

void TScoreForm::UpdateEditMenu()
{
    if (InPanel() && FPanelHost)
        FPanelHost->UpdateEditMenu();
    else if (FSongWindow)
        FSongWindow->UpdateEditMenu();
}

void TScoreForm::EnableBeatMenus(bool on)
{
    if (InPanel() && FPanelHost)
        FPanelHost->EnableBeatMenus(on);
    else if (FSongWindow)
        FSongWindow->EnableBeatMenus(on);
}

void TScoreForm::SetStepInput(bool on)
{
    if (InPanel() && FPanelHost)
        FPanelHost->SetStepInput(on);
    else if (FSongWindow)
        FSongWindow->SetStepInput(on);
}

bool TScoreForm::IsPlaying() const
{
    if (InPanel() && FPanelHost)
        return FPanelHost->IsPlaying();
    return FSongWindow && FSongWindow->Playing;
}

void TScoreForm::OpenArrangeMenu(QPoint globalPos)
{
    if (FSongWindow)
        FSongWindow->OpenArrangeMenu(globalPos);
}

void TScoreForm::UpdateLayoutMenus(int voiceCount, bool deletable)
{
    if (FSongWindow)
        FSongWindow->UpdateLayoutMenus(voiceCount, deletable);
}

void TScoreForm::SelectTrack(int trackNr)
{
    if (InPanel() && FPanelHost)
        FPanelHost->SelectTrack(trackNr);
}

void TScoreForm::SetActiveEditor()
{
    if (InPanel() && FPanelHost)
        FPanelHost->SetActiveEditor();
}

void TScoreForm::RefreshPartViews()
{
    if (InPanel() && FPanelHost)
        FPanelHost->RefreshPartViews();
}

void TScoreForm::BarCommand(const char *item)
{
    // A score panel never runs the song window's bar commands.
    if (!InPanel() && FSongWindow)
        FSongWindow->RunMenuCommand(item);
}

void TScoreForm::MarkArrangementArea(int trackNr, int32_t firstBar, int kind, int barCount)
{
    if (InPanel() && FPanelHost)
        FPanelHost->MarkArrangementArea(trackNr, firstBar, kind, barCount);
}

void TScoreForm::CopyBars() { BarCommand("CopyMenu"); }
void TScoreForm::CutBars() { BarCommand("DeleteCopyMenu"); }
void TScoreForm::PasteBars() { BarCommand("InsertMenu"); }
void TScoreForm::DeleteBars() { BarCommand("DeleteBarsMenu"); }
void TScoreForm::InsertEmptyBars() { BarCommand("InsertEmptyBarsMenu"); }
