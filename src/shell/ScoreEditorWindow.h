#pragma once
// The score editor window as the shell sees it.  The shell sits below the
// score editor: the score view (TScoreForm) drives the window through
// IScoreEditorWindow and the window reaches its host through
// IScoreEditorHost.  The score editor library installs a factory at start
// (a missing one stops the start, WindowFactories.h); the shell's tests
// install a fake that records what it was asked.

#include "song/TTrackEditHost.h"

#include <QPoint>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QMenu;
class TQOR_Canvas;
class TScoreData;
class TTapeSong;
class TUndoBasisObject;
struct TPrintPageSetup;
struct TPrintRange;

// Where the window sits: the tape view's score panel (line editor) or the
// song window's score view (page editor).
enum TScoreEmbedMode : int { emScorePanel = 3, emScoreView = 4 };

struct TScoreSelection {
    int FirstBar = -1; // -1: no bar selected
    int LastBar = -1;
    int StaffCount = 0;
    int StaffIndex = -1;
};

// What the window asks of its host; the score view routes each request by
// its mode to the tape view or the song window.
class IScoreEditorHost {
public:
    virtual ~IScoreEditorHost() = default;
    virtual void AddUndo(std::unique_ptr<TUndoBasisObject> step) = 0;
    virtual void Undo() = 0;
    virtual void UpdateEditMenu() = 0;
    virtual void EnableBeatMenus(bool on) = 0;
    virtual void SetStepInput(bool on) = 0;
    virtual bool IsPlaying() const = 0;
    // The score-layout popup of the main window at a screen point.
    virtual void OpenArrangeMenu(QPoint globalPos) = 0;
    virtual void UpdateLayoutMenus(int voiceCount, bool deletable) = 0;
    // Only for the tape view's panel.
    virtual void SelectTrack(int trackNr) = 0;
    virtual void SetActiveEditor() = 0;
    virtual void RefreshPartViews() = 0;
    // Bar commands, only for the song window's score view.
    virtual void CopyBars() = 0;
    virtual void CutBars() = 0;
    virtual void PasteBars() = 0;
    virtual void DeleteBars() = 0;
    virtual void InsertEmptyBars() = 0;
    // The play position moves to the tick (a click into the score).
    virtual void SeekTo(int32_t tick) = 0;
    // The MIDI engine's song position; a host without an engine stands at 0.
    virtual int32_t EnginePosition() const { return 0; }
    // The score options dialog on a page (0-5) for the shown layout, with
    // the staff (its index in the print tracks) chosen on the staff pages
    // when item is not -1; false when it was cancelled or the host has none.
    virtual bool OpenScoreOptions(int page, int item = -1) { return false; }
    // The panel's line view shows barCount bars from firstBar: the
    // arrangement marks them (kind 2) from the track's row; firstBar -1
    // takes the mark away.  Only for the tape view's panel.
    virtual void MarkArrangementArea(int trackNr, int32_t firstBar, int kind, int barCount) {}
};

// The tape view's side of its score panel (mode 3): what the panel's
// window asks that only the tape view can answer.
class IScorePanelHost {
public:
    virtual ~IScorePanelHost() = default;
    virtual void AddUndo(std::unique_ptr<TUndoBasisObject> step) = 0;
    virtual void Undo() = 0;
    virtual void UpdateEditMenu() = 0;
    virtual void EnableBeatMenus(bool on) = 0;
    virtual void SetStepInput(bool on) = 0;
    virtual bool IsPlaying() const = 0;
    virtual void SelectTrack(int trackNr) = 0;
    virtual void SetActiveEditor() = 0;
    virtual void RefreshPartViews() = 0;
    // Every view of the tape view moves to the tick.
    virtual void SetSongPosition(int32_t tick) = 0;
    virtual void MarkArrangementArea(int trackNr, int32_t firstBar, int kind, int barCount) = 0;
};

// What the shell asks of the window.
class IScoreEditorWindow {
public:
    virtual ~IScoreEditorWindow() = default;
    virtual QWidget *Widget() = 0;

    // Binding and state kept in the song.
    virtual void SetSongAndRestoreTools(TTapeSong *song, int layoutIndex, bool restore) = 0;
    virtual void ShowLayout(int layoutIndex) = 0;
    // The name the window keeps for the layout named "Arrange".
    virtual std::string ArrangeName() const = 0;
    virtual void StoreToolState() = 0;
    virtual void StorePageViewState() = 0;
    virtual void StoreEditorState() = 0;
    virtual void ApplyCaptions() = 0;
    virtual void ReadNoteGlyphSettings() = 0;

    // Selection.
    virtual TScoreSelection Selection() const = 0;
    virtual int StaffTrack(int staff) const = 0;
    virtual int BarNumber() const = 0;

    // Display.
    virtual void SetPlayCursor(int32_t tick, bool playing) = 0;
    virtual void ZoomIn() = 0;
    virtual void ZoomOut() = 0;
    virtual void ShowCurrentPage() = 0;
    virtual void Repaint() = 0;
    virtual void RefreshView() = 0;
    virtual void Relayout() = 0;
    virtual void RelayoutBars(int32_t firstBar, int32_t lastBar) = 0;
    virtual void RefreshByMask(uint32_t mask) = 0;
    virtual void RefreshAll() = 0;
    virtual void RefreshPanel() = 0;
    virtual void RefreshAfterResolutionChange() = 0;
    virtual void RefreshChords() = 0;
    virtual void RefreshDisplay() = 0;
    virtual void ShiftDisplayByBars(int bars) = 0;
    // The layout grows to show recorded bars up to lastBar (0-based).
    virtual void ExtendLayoutToBar(int32_t lastBar) = 0;
    virtual void UpdateSnapValues() = 0;

    // Keys, step entry and wheel.
    virtual bool KeyDown(int qtKey, Qt::KeyboardModifiers modifiers) = 0;
    virtual void KeyUp(int qtKey, Qt::KeyboardModifiers modifiers) = 0;
    virtual int MapKey(int virtualKey, int command) const = 0;
    virtual bool IsEnteringText() const = 0;
    virtual void FinishText() = 0;
    virtual void Command(int index, bool shift) = 0;
    virtual void SelectNoteValue(int code) = 0;
    virtual void SetStepLength(int32_t ticks, int code) = 0;
    virtual void StepInputMessage(uint32_t packed, bool stepInput) = 0;
    virtual void ClearStepNotes() = 0;
    // Before the song window undoes or redoes a step: the notes the window
    // shows in the song for a gesture under way (the note being placed,
    // held step keys) leave it, so that the undo takes none of them for a
    // note of the song.
    virtual void TakeBackShownNotes() {}
    virtual void MouseWheel(int delta, QPoint globalPos) = 0;

    // Panels and options; HasPanels is false for a window without them.
    virtual bool HasPanels() const = 0;
    virtual void ShowToolPanel(bool on) = 0;
    virtual void ShowLeftPanel(bool on) = 0;
    virtual bool OpenScoreOptions(int page) = 0;
    // The score options dialog closed with OK: the marks go (they may point
    // into the print section the dialog replaced); a changed layout is laid
    // out anew with its page size, margins and note size, and the page
    // shown stays shown (the last one when it no longer exists).
    virtual void ScoreOptionsApplied(bool layoutChanged) = 0;
    // The layout the window's view shows, which its score options edit,
    // with its index among the song's layouts (-1: the tape view's own
    // notation); none when the window shows none.
    virtual TScoreData *LayoutForOptions(int &index) const
    {
        index = -1;
        return nullptr;
    }

    // Page output.  Printing uses a page output of its own, made for the
    // printer's page metrics between BeginPrinting and EndPrinting.
    virtual int PrintPageCount() const = 0;
    virtual int PrintFlag() const = 0;
    virtual int CurrentPage() const = 0;
    virtual void BeginPrinting(const TPrintPageSetup &printerSetup) = 0;
    virtual void PrintPage(TQOR_Canvas &canvas, int pageIndex) = 0;
    virtual void EndPrinting() = 0;
    virtual bool IsPrinting() const = 0;
    // The shown layout as a PDF file; the page count written.  Throws the
    // file error of the writer.
    virtual int ExportPdf(const QString &fileName) = 0;
};

using TScoreEditorFactory =
    std::function<std::unique_ptr<IScoreEditorWindow>(QWidget *parent, IScoreEditorHost &host, int mode)>;
void SetScoreEditorFactory(TScoreEditorFactory factory);
const TScoreEditorFactory &ScoreEditorFactory();

// The score editor's dialogs that the main window opens.  Each is empty
// until the score editor installs it; the commands then stay disabled.
struct TScoreDialogs {
    // The print dialog: printMode false is printer setup.  In print mode
    // the range is shown and, on OK, read back for the page count.  True on
    // OK.
    std::function<bool(QWidget *owner, bool printMode, TPrintRange &range, int pageCount)> Printer;
    // The layout order dialog: true when it changed the song's layouts.
    std::function<bool(QWidget *owner, TTapeSong &song)> SortLayouts;
    // The score options dialog for a new layout: true on OK, with the name;
    // changed track settings go through the track host.
    std::function<bool(QWidget *owner, TTapeSong &song, TScoreData &layout, std::string &name,
                       const TTrackEditHost &tracks)>
        NewLayout;
    // The score options dialog on a page for a layout of the song: true on
    // OK, with the layout's name and whether the layout changed; a changed
    // song key and changed track settings go through the track host.
    // item is the staff chosen on the staff pages, -1 for the dialog's own.
    std::function<bool(QWidget *owner, TTapeSong &song, TScoreData &layout, int layoutIndex, int page, int item,
                       bool lineScore, std::string &name, bool &layoutChanged, const TTrackEditHost &tracks)>
        Options;
    // Several layouts of the song into one PDF, the file name proposed:
    // true when a file was written.
    std::function<bool(QWidget *owner, TTapeSong &song, const QString &proposal)> PdfPatch;
};
TScoreDialogs &ScoreDialogs();
