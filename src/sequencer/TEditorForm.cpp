/*
 * Holds the note grid and the optional controller pane in one frame and carries requests and
 * reports between them, the song's view state and the host. SetSong is the central path: it
 * creates or frees the pane, loads the grid, binds the pane to the same part and zoom, then lays
 * the frame out. The view state in the song is shared by all of these, so part, track and pane
 * settings are written there before SetSong or BindPane runs. Edits from the panes go to the host,
 * by one set of calls for a style maker and another for the tape view. The grid and the pane may
 * both be absent, but the host is used without a check and must exist.
 */
#include "sequencer/TEditorForm.h"

#include "base/SettingIds.h"
#include "scorelayout/TMarkedList.h"
#include "sequencer/PaneSettings.h"
#include "sequencer/TGraficCtrlForm.h"
#include "sequencer/TMultiGridForm.h"
#include "shell/TTapeForm.h"
#include "song/TTapeSong.h"
#include "song/TTickerResolution.h"
#include "song/TTrackHeader.h"

#include <QMouseEvent>

#include <algorithm>

namespace {

// A stored resolution with the first number is rewritten to the second when the frame is built.
constexpr int DrumResolutionRetired = 6;
constexpr int DrumResolutionReplacement = 5;
constexpr double SonglessZoom = 9;
constexpr uint8_t NoteTrackType = 2;
constexpr uint8_t VelocityKind = 144;
// Where the pattern panel sits: below the quantise group of a note track,
// higher up beside a drum grid, whose group is shorter.
constexpr int PatternPanelTopNoteTrack = 212;
constexpr int PatternPanelTopOther = 114;
const QColor FrameColour(0xE0, 0xDE, 0xD8);
const QColor SplitterColour(0xA0, 0x9D, 0x94);

// The song window's tape view as the frame's host.
class TTapeEditorHost : public TEditorHost {
public:
    // Keeps only a reference, so the tape must outlive this host.
    explicit TTapeEditorHost(TTapeForm &tape) : FTape(tape) {}

    int32_t EnginePosition() const override { return FTape.GetPlayPosition(); }
    void SetSongPosition(int32_t tick) override { FTape.SetSongPosition(tick); }
    void SetLoopRangeFromArrangement(int32_t start, int32_t end) override
    {
        FTape.SetLoopRangeFromArrangement(start, end);
    }
    void SetActiveEditor(int code) override { FTape.SetActiveEditor(code); }
    void DeselectPart(int32_t track, TPart *part) override { FTape.DeselectPart(track, part); }
    void SeekTo(int32_t tick) override { FTape.SeekTo(tick); }
    void DoTrackCommand(int command, int32_t track, bool refresh) override
    {
        FTape.DoTrackCommand(command, track, refresh);
    }
    void SetStepInput(bool on) override { FTape.SetStepInput(on); }
    bool IsPlaying() const override { return FTape.IsPlaying(); }
    void ContinuePlay() override { FTape.ContinuePlay(); }
    void SelectEventsInEventList(TMarkedList &marks) override { FTape.SelectEventsInEventList(&marks); }
    void ClearEventListSelection() override { FTape.ClearEventListSelection(); }
    // The editor kind comes first here but last in the tape's call. The notes are moved into a
    // list on the heap whose ownership passes to the tape.
    void EditTrackEvents(int editorKind, int kind, TTapeSong *song, TNoteMsgList notes, TPart *part,
                         int32_t track) override
    {
        FTape.EditTrackEvents(kind, song, std::make_unique<TNoteEditList>(std::move(notes)), part, track, editorKind);
    }
    void ReplaceTrackEvents(int editorKind, TTapeSong *song, TNoteMsgList added, TNoteMsgList removed, TPart *part,
                            int32_t track) override
    {
        FTape.ReplaceTrackEvents(editorKind, song, std::make_unique<TNoteEditList>(std::move(added)),
                                 std::make_unique<TNoteEditList>(std::move(removed)), part, track);
    }
    // Reaches the tape under another name, EditControllerList, with the arguments in the same
    // order.
    void DoNoteListEdit(int operation, int editorKind, TTapeSong *song, const std::vector<TCtrlMsg> &records,
                        bool matchNumber, TPart *part, int32_t track) override
    {
        FTape.EditControllerList(operation, editorKind, song, records, matchNumber, part, track);
    }

private:
    TTapeForm &FTape;
};

int GridPatternPanelTop(const TTapeSong &song)
{
    // A track that does not exist gets the same place as one that is not a note track.
    const TTrackHeader *track = song.Track(song.ViewState.CurrentTrack);
    return track && track->TrackType == NoteTrackType ? PatternPanelTopNoteTrack : PatternPanelTopOther;
}

} // namespace

std::unique_ptr<TEditorHost> MakeTapeEditorHost(TTapeForm &tape) { return std::make_unique<TTapeEditorHost>(tape); }

// Must run before the tape asks its factories for a key editor. Each call of the factory makes a
// new frame with the tape as its parent and a host of its own.
void InstallEditorForm()
{
    TapeWindowFactories().KeyEditor = [](TTapeForm &tape) -> TKeyEditorWindow * {
        return new TEditorForm(&tape, MakeTapeEditorHost(tape));
    };
}

// Turns a stored choice into a zoom; a number outside 0 to 4 gives 1, the smallest value.
double TEditorForm::ZoomOfChoice(int choice)
{
    switch (choice) {
    case 0: return 6;
    case 1: return 4;
    case 2: return 3;
    case 3: return 2;
    case 4: return 1.5;
    default: return 1;
    }
}

TEditorForm::TEditorForm(QWidget *parent, std::unique_ptr<TEditorHost> host, TConfigFile *store)
    : QWidget(parent), FHost(std::move(host)), FStore(store)
{
    setObjectName(QStringLiteral("EditorForm"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, FrameColour);
    setPalette(pal);
    setAutoFillBackground(true);
    // Read before the first layout, because LayoutFrame writes the height back to the same
    // setting.
    FPaneHeight = GetSetting(Store(), Setting::ControllerPaneHeight);
    if (GetSetting(Store(), Setting::DrumGridResolution) == DrumResolutionRetired)
        Store().SetInteger(Setting::DrumGridResolution.Id, DrumResolutionReplacement);
    FSplitter = new QWidget(this);
    FSplitter->setObjectName(QStringLiteral("SplitterPanel"));
    FSplitter->setAutoFillBackground(true);
    QPalette sp = FSplitter->palette();
    sp.setColor(QPalette::Window, SplitterColour);
    FSplitter->setPalette(sp);
    FSplitter->setCursor(Qt::SplitVCursor);
    // The splitter is a plain widget without drag handling; its mouse moves are caught in
    // eventFilter.
    FSplitter->installEventFilter(this);
    FSplitter->hide();
}

TEditorForm::~TEditorForm() = default;

TConfigFile &TEditorForm::Store() const { return PaneStore(FStore); }

// ---- binding and layout

void TEditorForm::SetSong(TTapeSong *song) { SetSong(song, EnginePosition(), -1, -1, false); }

// The loop range and the style maker flag change places between this call and SetSong.
void TEditorForm::BindSong(TTapeSong *song, int32_t position, bool styleMaker, int32_t loopStart, int32_t loopEnd)
{
    SetSong(song, position, loopStart, loopEnd, styleMaker);
}

// Loads a song, or empties the grid when the song is null. A pane that already exists is then kept
// but not bound again.
void TEditorForm::SetSong(TTapeSong *song, int32_t position, int32_t loopStart, int32_t loopEnd, bool styleMaker)
{
    FSong = song;
    if (song) {
        // On the first song the pane is created before the grid and so stays unbound here; the
        // block after the grid's loading binds it.
        if (!song->ViewState.ControllerPaneOpen)
            FreeControllerPane();
        else if (!FPane)
            CreateControllerPane();
        if (!FGrid) {
            FGrid = new TMultiGridForm(this, this);
            FGrid->show();
        }
    }
    if (FGrid) {
        if (song) {
            TSongViewState &v = song->ViewState;
            song->CollectSelectedParts(v.CurrentPart, v.CurrentTrack);
            const TTrackHeader *track = song->Track(v.CurrentTrack);
            // Without a current track the zoom choice for note tracks applies.
            const bool noteTrack = v.CurrentTrack <= 0 || !track || track->TrackType == NoteTrackType;
            // Stored in the view state because BindPane later takes the pane's zoom from there. It
            // replaces a zoom that SetControllerZoom set earlier.
            v.EditorZoom = ZoomOfChoice(
                GetSetting(Store(), noteTrack ? Setting::NoteTrackZoomChoice : Setting::OtherTrackZoomChoice));
            FGrid->LoadSong(song, v.CurrentTrack, position, v.EditorZoom, v.CurrentPart);
        } else {
            double zoom = SonglessZoom;
            FGrid->LoadSong(nullptr, -1, position, zoom, nullptr);
        }
        FGrid->SetLoopRange(loopStart, loopEnd);
        // The pattern panel needs a real track, so track 0 or below leaves it alone.
        if (styleMaker && song && song->ViewState.CurrentTrack > 0)
            FGrid->ShowPatternPanel(GridPatternPanelTop(*song));
    }
    // Comes after the grid has loaded, since the pane and the splitter take their width from it.
    if (FPane && song && FGrid) {
        FPane->resize(FGrid->GetPaneWidth(), FPane->height());
        FPane->RestoreState(uint8_t(song->ViewState.ControllerPaneKind), song->ViewState.ControllerPaneSingleVolume);
        BindPane(0);
        // -1 stands for no marked note, the same value LastMarkedVelocity gives for an empty
        // selection.
        FPane->ShowMarkedNotes(-1);
        FSplitter->setGeometry(0, FSplitter->y(), FGrid->GetPaneWidth(), SplitterHeight);
    }
    if (FPane)
        FPane->SetLoopRange(loopStart, loopEnd);
    LayoutFrame();
}

// Prepares the view state for one pattern part and then loads it as a style maker song. A null
// song changes nothing.
void TEditorForm::SetStyleSong(TTapeSong *song, const TPatternSlots &patternSlots, int trackNo, TPart *part,
                               int32_t position)
{
    if (!song)
        return;
    // Leaves the given part as the only selected one in tracks 1 to TrackSlotCount; a null part
    // deselects them all.
    for (int n = 1; n <= TrackSlotCount; ++n)
        if (const TTrackHeader *t = song->Track(n); t && t->PartList)
            for (const auto &p : *t->PartList)
                p->Selected = p.get() == part;
    TSongViewState &v = song->ViewState;
    v.CurrentTrack = trackNo;
    v.CurrentPart = part;
    // Set before SetSong, which decides from this flag whether to create the pane and restores its
    // kind from the next two fields.
    v.ControllerPaneOpen = true;
    v.ControllerPaneKind = VelocityKind;
    v.ControllerPaneSingleVolume = false;
    SetSong(song, position, -1, -1, true);
    // Tracks count from 1 and the slot index from 0, so track 1 becomes 0.
    if (FGrid)
        FGrid->PatternSetup(patternSlots, trackNo - 1);
}

std::array<int, PatternBoxCount> TEditorForm::GetPatternChoice() const
{
    return FGrid ? FGrid->GetPatternChoice() : std::array<int, PatternBoxCount>{};
}

// The single place that passes the view state's track, part and zoom to the pane, so those must be
// current before it is called.
void TEditorForm::BindPane(int32_t position)
{
    if (!FPane || !FSong)
        return;
    TSongViewState &v = FSong->ViewState;
    FPane->Bind(FSong, v.CurrentTrack, position, v.EditorZoom, v.CurrentPart);
}

// Places the grid on top, the splitter below it and the pane at the bottom. With a height of 600
// and a pane height of 200 the grid gets 400, the splitter starts at 401 and the pane at 406 with
// a height of 191.
void TEditorForm::LayoutFrame()
{
    if (!FGrid)
        return;
    const int w = std::max(width() - 4, 1);
    // The flag alone is not enough: the view state can ask for a pane that has not been created
    // yet.
    const bool open = FSong && FSong->ViewState.ControllerPaneOpen && FPane;
    int gridHeight = height() - 1;
    if (open) {
        FPaneHeight = std::max(FPaneHeight, MinPaneHeight);
        // Stored at each layout with an open pane, so the height last used returns with the next
        // frame.
        Store().SetInteger(Setting::ControllerPaneHeight.Id, FPaneHeight);
        // A window lower than the pane height would give zero or less; the grid keeps at least one
        // pixel.
        gridHeight = std::max(height() - FPaneHeight, 1);
    }
    const QRect bounds(1, 1, w, std::max(gridHeight, 1));
    if (FGrid->geometry() != bounds)
        FGrid->setGeometry(bounds);
    FGrid->show();
    const int paneWidth = std::min(FGrid->GetPaneWidth(), w);
    if (open) {
        FPane->setGeometry(1, gridHeight + 6, std::max(paneWidth, 1), std::max(height() - gridHeight - 9, 1));
        FPane->show();
        FSplitter->setGeometry(0, gridHeight + 1, std::max(paneWidth, 1), SplitterHeight);
        FSplitter->show();
    }
    FSplitter->raise();
}

void TEditorForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    LayoutFrame();
}

void TEditorForm::SplitterMoved(int y)
{
    // The upper limit is never below the lower one, which std::clamp requires; in a very low
    // window both become MinGridHeight.
    const int top = std::clamp(y, MinGridHeight, std::max(height() - MinPaneHeight, MinGridHeight));
    // At a height of 600 a drag to 400 gives a pane height of 200, from which LayoutFrame works
    // out the grid's height again.
    FPaneHeight = height() - top;
    LayoutFrame();
}

bool TEditorForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == FSplitter && event->type() == QEvent::MouseMove) {
        auto *e = static_cast<QMouseEvent *>(event);
        // The position is relative to the splitter, so its own top is added: a splitter at 401
        // with the mouse at 10 means 411. Only the left button held alone drags.
        if (e->buttons() == Qt::LeftButton)
            SplitterMoved(FSplitter->y() + int(e->position().y()));
        // Moves over the splitter end here, also those that drag nothing.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// A press that reaches the frame makes this editor the active one before Qt's own handling.
void TEditorForm::mousePressEvent(QMouseEvent *event)
{
    ActivateKeyEditor();
    QWidget::mousePressEvent(event);
}

// ---- the controller pane

void TEditorForm::CreateControllerPane()
{
    FPane = new TGraficCtrlForm(this, this, FStore);
    FPane->setObjectName(QStringLiteral("GraficCtrlEditor"));
    // Before the grid exists there is nothing to line up with; SetSong binds the pane after
    // creating the grid.
    if (FGrid && FSong)
        BindPane(EnginePosition());
    FSplitter->show();
    FSplitter->raise();
}

void TEditorForm::FreeControllerPane()
{
    // Deleting a null pane does nothing, so callers need not check. The pointer must be cleared
    // because the other methods test it to see whether a pane exists.
    delete FPane;
    FPane = nullptr;
}

void TEditorForm::OpenControllerPane()
{
    if (!FSong)
        return;
    if (!FSong->ViewState.ControllerPaneOpen || !FPane) {
        FSong->ViewState.ControllerPaneOpen = true;
        // Only a newly created pane gets its kind from the view state; an existing one keeps what
        // it shows.
        if (!FPane) {
            CreateControllerPane();
            FPane->RestoreState(uint8_t(FSong->ViewState.ControllerPaneKind),
                                FSong->ViewState.ControllerPaneSingleVolume);
        }
    }
    FSplitter->show();
    LayoutFrame();
}

void TEditorForm::CloseControllerPane()
{
    if (!FSong)
        return;
    if (FSong->ViewState.ControllerPaneOpen) {
        // Must come before the pane is deleted, since the kind and the single volume setting are
        // read from it.
        SaveControllerPaneState();
        FreeControllerPane();
    }
    FSong->ViewState.ControllerPaneOpen = false;
    FSplitter->hide();
    LayoutFrame();
}

void TEditorForm::SaveControllerPaneState()
{
    if (!FPane || !FSong)
        return;
    uint8_t kind = VelocityKind;
    bool single = false;
    FPane->SaveState(kind, single);
    // Kind 0 is not stored, so the view state keeps the last usable kind for the next opening.
    if (kind == 0)
        return;
    FSong->ViewState.ControllerPaneKind = kind;
    FSong->ViewState.ControllerPaneSingleVolume = single;
}

// Binds the pane to no track and no part, leaving it open but without content; without a song the
// zoom is 1.
void TEditorForm::ClearControllerPane()
{
    if (FPane)
        FPane->Bind(FSong, -1, 0, FSong ? FSong->ViewState.EditorZoom : 1.0, nullptr);
}

void TEditorForm::RebindControllerPane()
{
    if (FGrid && FSong) {
        // The grid writes its part and track into the view state, from which BindPane reads them,
        // so the pane follows the grid.
        FGrid->GetCurrentPartAndTrack(FSong->ViewState.CurrentPart, FSong->ViewState.CurrentTrack);
        if (FSong->ViewState.ControllerPaneOpen && FPane) {
            BindPane(EnginePosition());
            // Only the left edge and the width change; the vertical place remains as LayoutFrame
            // or the splitter set it.
            FPane->setGeometry(1, FPane->y(), std::max(FGrid->GetPaneWidth(), 1), FPane->height());
            FPane->show();
            FSplitter->setGeometry(0, FSplitter->y(), std::max(FGrid->GetPaneWidth(), 1), SplitterHeight);
            FSplitter->show();
        }
    }
    FSplitter->raise();
}

void TEditorForm::SetControllerZoom(double zoom)
{
    // Stored even without a pane, so that one opened later is bound with the same zoom as the
    // grid.
    if (FSong)
        FSong->ViewState.EditorZoom = zoom;
    if (!FPane)
        return;
    FPane->SetZoom(zoom);
    if (FGrid) {
        FPane->resize(std::max(FGrid->GetPaneWidth(), 1), FPane->height());
        if (FSplitter->isVisible())
            FSplitter->resize(std::max(FGrid->GetPaneWidth(), 1), SplitterHeight);
    }
}

void TEditorForm::SetPaneFirstBar(int32_t bar)
{
    if (FPane)
        FPane->SetFirstBar(bar);
}

void TEditorForm::TellDrumKey(int key)
{
    if (FPane)
        FPane->TellDrumKey(key);
}

// ---- requests of the host

void TEditorForm::ShowPart(TPart *part, int trackNo, int32_t position)
{
    if (!FSong)
        return;
    FSong->ViewState.CurrentPart = part;
    FSong->ViewState.CurrentTrack = trackNo;
    SetSong(FSong, position, -1, -1, false);
}

void TEditorForm::DropPart(TPart *part, int trackNo)
{
    // With no current part there is nothing to drop. A null part still passes, which lets a caller
    // change the track and reload.
    if (!FSong || (!FSong->ViewState.CurrentPart && part))
        return;
    FSong->ViewState.CurrentPart = nullptr;
    FSong->ViewState.CurrentTrack = trackNo;
    SetSong(FSong, 0, -1, -1, false);
}

void TEditorForm::ReloadPanes(bool rebind)
{
    if (!FGrid)
        return;
    FGrid->ReloadAtPosition(EnginePosition());
    // Asked only after the grid has reloaded, because the reload can leave it without a part; the
    // pane then lets go of its part too.
    if (rebind && !FGrid->CurrentPart() && FPane)
        FPane->Bind(FSong, -1, 0, TickerResolution().Sixteenth, nullptr);
    if (FPane) {
        FPane->RepaintPane();
        FPane->resize(std::max(FGrid->GetPaneWidth(), 1), FPane->height());
        FSplitter->resize(std::max(FGrid->GetPaneWidth(), 1), SplitterHeight);
    }
}

// Only the grid is told whether to move by pages; the pane gets the tick alone.
void TEditorForm::FollowSongPosition(int32_t tick, bool page)
{
    if (FPane)
        FPane->FollowSongPosition(tick);
    if (FGrid)
        FGrid->FollowSongPosition(tick, page);
}

void TEditorForm::SetLoopRange(int32_t start, int32_t end)
{
    if (FGrid)
        FGrid->SetLoopRange(start, end);
    if (FPane)
        FPane->SetLoopRange(start, end);
}

void TEditorForm::MarkLoopRange(int32_t start, int32_t end) { SetLoopRange(start, end); }

void TEditorForm::RepaintPanesAfterEdit(int sourcePane, bool keepSelection)
{
    // The key grid has repainted itself after its own edit.
    if (FGrid && sourcePane != EditKindKeyGrid)
        FGrid->RepaintAfterEdit(keepSelection);
    // The pane is likewise left out after its own edit. An edit from any other source repaints
    // both.
    if (FPane && sourcePane != EditKindControllerPane)
        FPane->RepaintPane();
}

void TEditorForm::ApplyCaptions()
{
    if (FPane)
        FPane->SetLanguageTexts();
    if (FGrid)
        FGrid->SetLanguageTexts();
}

void TEditorForm::ActivateTitle() { ActivateGridTitle(); }
void TEditorForm::DeactivateTitle() { DeactivateGridTitle(); }
void TEditorForm::ActivateGridTitle()
{
    if (FGrid)
        FGrid->ActivateTitle();
}
void TEditorForm::DeactivateGridTitle()
{
    if (FGrid)
        FGrid->DeactivateTitle();
}
void TEditorForm::MouseWheel(int delta, QPoint globalPos)
{
    if (FGrid)
        FGrid->WheelScroll(delta, globalPos);
}
void TEditorForm::SelectNoteAt(int32_t tick, int key)
{
    if (FGrid)
        FGrid->SelectNoteAt(tick, key);
}
void TEditorForm::RepaintGridRuler()
{
    if (FGrid)
        FGrid->RepaintRuler();
}
void TEditorForm::GridKeyDown(int keyCode)
{
    if (FGrid)
        FGrid->GridKeyDown(keyCode);
}
void TEditorForm::ExecuteGridCommand(int code)
{
    if (FGrid)
        FGrid->ExecuteGridCommand(code);
}
void TEditorForm::RefreshTrackButtons()
{
    if (FGrid)
        FGrid->RefreshTrackButtons();
}
void TEditorForm::ReloadNoteNames()
{
    if (FGrid)
        FGrid->RefreshGridColours();
}
bool TEditorForm::ShowsPart() const { return FGrid && FGrid->CurrentPart() != nullptr; }
void TEditorForm::ClearStepNotes()
{
    if (FGrid)
        FGrid->ReleaseStepKeys();
}
// The list still belongs to the grid; null means there is no grid or the grid gave none.
const void *TEditorForm::GetMarkedList() const { return FGrid ? FGrid->VisibleMarkedList() : nullptr; }
// The note is placed at the engine's position at the moment of the call, not at one kept by the
// frame.
void TEditorForm::StepInputMessage(uint32_t packed, bool on)
{
    if (FGrid)
        FGrid->StepInput(packed, EnginePosition(), on);
}

// Backwards (Shift held) the position goes back, never below 0; forwards it
// goes on from the engine's position.
void TEditorForm::StepMove(int32_t ticks, bool backwards)
{
    // Going back 240 ticks from 100 gives 0 instead of -140; going forwards has no upper limit
    // here.
    const int32_t position = backwards ? std::max(EnginePosition() - ticks, int32_t(0)) : EnginePosition() + ticks;
    SetSongPosition(position, true);
    // Asks the engine again instead of using the computed tick, so the step notes follow the
    // position the host really reports.
    if (FGrid)
        FGrid->MoveStepNotesTo(EnginePosition());
}

// ---- reports of the panes

bool TEditorForm::HostIsStyleMaker() const { return FHost->IsStyleMaker(); }
int32_t TEditorForm::EnginePosition() const { return FHost->EnginePosition(); }

void TEditorForm::EditEvents(int kind, int sourcePane, TNoteMsgList notes, TPart *part, int32_t trackNo)
{
    EditEvents(kind, sourcePane, true, std::move(notes), part, trackNo);
}

// The unnamed flag has no effect; the shorter overload passes true only to reach this one.
void TEditorForm::EditEvents(int kind, int sourcePane, bool, TNoteMsgList notes, TPart *part, int32_t trackNo)
{
    // A style maker host gets the edit without a song, the tape host with the bound one. The notes
    // are moved, so the caller's list must not be used afterwards.
    if (FHost->IsStyleMaker())
        FHost->ApplyEventAction(kind, sourcePane, std::move(notes), part, trackNo);
    else
        FHost->EditTrackEvents(sourcePane, kind, FSong, std::move(notes), part, trackNo);
}

// Added and removed notes travel in one call, so the host receives the replacement as a single
// edit.
void TEditorForm::ReplaceEvents(int sourcePane, int32_t trackNo, TNoteMsgList added, TNoteMsgList removed, TPart *part)
{
    if (FHost->IsStyleMaker())
        FHost->ApplyEventReplace(sourcePane, trackNo, std::move(added), std::move(removed), part);
    else
        FHost->ReplaceTrackEvents(sourcePane, FSong, std::move(added), std::move(removed), part, trackNo);
}

// The first tick reaches only a style maker host; the other call has no place for it.
void TEditorForm::EditControllerList(int operation, int sourcePane, int32_t firstTick,
                                     const std::vector<TCtrlMsg> &records, bool matchNumber, TPart *part,
                                     int32_t trackNo)
{
    if (FHost->IsStyleMaker())
        FHost->ApplyValueEdit(operation, sourcePane, firstTick, records, matchNumber, part, trackNo);
    else
        FHost->DoNoteListEdit(operation, sourcePane, FSong, records, matchNumber, part, trackNo);
}

// Takes the last note in the order the grid collects them, -1 when nothing is marked or there is
// no grid.
int TEditorForm::LastMarkedVelocity()
{
    TNoteMsgList marked;
    if (!CollectMarkedNotes(marked) || marked.empty())
        return -1;
    return marked.back()->Velocity;
}

void TEditorForm::SelectionChanged(TMarkedList &marks)
{
    if (FHost->IsStyleMaker())
        FHost->TakeGridSelection(marks);
    else
        FHost->SelectEventsInEventList(marks);
    // The host hears of the selection first; the pane then gets one velocity for the whole
    // selection, that of its last note.
    if (FPane)
        FPane->ShowMarkedNotes(LastMarkedVelocity());
}

void TEditorForm::SelectionCleared()
{
    if (FHost->IsStyleMaker())
        FHost->ClearGridSelection();
    else
        FHost->ClearEventListSelection();
    if (FPane)
        FPane->ShowMarkedNotes(-1);
}

// The host's position is set before the panes scroll to it. Both receive the tick as given, not a
// position read back.
void TEditorForm::SetSongPosition(int32_t tick, bool page)
{
    FHost->SetSongPosition(tick);
    FollowSongPosition(tick, page);
}

// Unlike SetLoopRange this tells the host and the pane but not the grid.
void TEditorForm::SetLoopFromRuler(int32_t startTick, int32_t endTick)
{
    FHost->SetLoopRangeFromArrangement(startTick, endTick);
    if (FPane)
        FPane->SetLoopRange(startTick, endTick);
}

void TEditorForm::ContinueIfStopped()
{
    // While the song plays the call does nothing, so repeated reports do not start it again.
    if (!FHost->IsPlaying())
        FHost->ContinuePlay();
}

void TEditorForm::ActivateKeyEditor() { FHost->SetActiveEditor(edKeyEditor); }
void TEditorForm::DeselectPart(int32_t trackNo, TPart *part) { FHost->DeselectPart(trackNo, part); }

void TEditorForm::TrackCommand(int command, int32_t trackNo)
{
    FHost->SeekTo(EnginePosition());
    FHost->DoTrackCommand(command, trackNo, true);
}

void TEditorForm::SetStepInput(bool on) { FHost->SetStepInput(on); }
void TEditorForm::ShowGridMenu(int32_t x, int32_t y) { FHost->ShowGridMenu(x, y); }

// Without a grid the result is false and the caller's list stays as it was; the same holds for
// CollectPartNotes.
bool TEditorForm::CollectMarkedNotes(TNoteMsgList &notes) { return FGrid && FGrid->CollectMarkedNotes(notes); }
bool TEditorForm::CollectPartNotes(TNoteMsgList &notes) { return FGrid && FGrid->CollectPartNotes(notes); }
int TEditorForm::CurrentDrumKey() const { return FGrid ? FGrid->CurrentDrumKey() : -1; }
int TEditorForm::FirstMarkedKey() const { return FGrid ? FGrid->FirstMarkedKey() : -1; }

// Without a grid the result is -1 and neither tick nor length is written, so callers must test the
// result first.
int TEditorForm::SingleMarkedNote(int32_t &tick, int32_t &length) const
{
    return FGrid ? FGrid->SingleMarkedNote(tick, length) : -1;
}

void TEditorForm::SetInsertVelocity(int velocity)
{
    if (FGrid)
        FGrid->SetInsertVelocity(velocity);
}
