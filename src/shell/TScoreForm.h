#pragma once
// The score view: it hosts the score editor window, as the song window's
// score view (mode 4, page editor) or as the score panel of the tape view
// (mode 3, line editor).  It binds the window to the song and one of the
// song's score layouts, gives the song window and the tape view a narrow
// set of operations on it, and passes the window's requests to its host:
// the tape view in mode 3, the song window otherwise.

#include "shell/ScoreEditorWindow.h"
#include "shell/UndoRefresh.h"

#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>

class TPart;
class TScoreData;
class TSongForm;
class TTapeSong;
class TUndoBasisObject;

// What FindRecordTarget hands back.
struct TRecordTarget {
    int TrackNr = -1;
    int TrackKind = 0;
    TPart *Part = nullptr;
};

class TScoreForm : public QWidget, public TScoreRefreshTarget, private IScoreEditorHost {
    Q_OBJECT
public:
    // songWindow: the song window (always asked for the song-wide
    // services); panelHost: the tape view in mode 3.
    TScoreForm(QWidget *parent, int mode, TSongForm *songWindow, IScorePanelHost *panelHost = nullptr);
    ~TScoreForm() override;

    int EmbedMode() const { return FEmbedMode; }
    IScoreEditorWindow *Editor() const { return FEditor.get(); }
    static constexpr int PanelHeight = 110;

    // ---- binding and state
    void SetSong(TTapeSong *song, bool scoreView, bool restore = true);
    void SetSongForPanel(TTapeSong *song, bool flag, bool restore = true);
    TTapeSong *Song() const { return FSong; }
    void StoreState();
    void LeaveState();
    // Shown again over the song it was left with, its layout as it was.
    void Resume();
    void ApplyLanguage();
    void RefreshAfterOptions();

    // ---- layouts
    TScoreData *GetLayout() const;
    int GetLayoutIndex() const;
    void ShowLayout(int index);
    std::string GetLayoutName() const;
    void RenameLayout(const std::string &name);
    // The new register's index; 0 when nothing was copied.
    int CopyLayout(const std::string &name);
    // One new layout per staff of the shown one; the first new layout's
    // register index, -1 when nothing was made.
    int SplitLayout();
    // True when a layout was added.
    bool NewLayout(int layoutSet);
    int32_t GetLayoutStartTick() const;
    int32_t GetLayoutEndTick() const;
    // The first and last tick of the layout's bar fields; false without them.
    bool LayoutRange(int32_t &first, int32_t &last) const;
    void ResetTracksOutsideLayout();
    void SyncLayoutWithSong();
    int GetLayoutStaffCount() const;

    // ---- selection
    TScoreSelection GetSelection() const;
    bool HasPanelMultiStaffSelection() const;
    int GetSelectedStaffCount() const;
    int GetStaffTrack(int staff) const;
    int GetBarNumber() const;
    // A selection over several bars: its ticks as a loop; false without one.
    bool SelectedBarLoop(int32_t &first, int32_t &last) const;
    bool HasRecordStart() const;
    int SelectedPrintTrack() const;
    // Where a recording lands (the staff's track and its part), made with
    // undo where needed; false when there is none.
    bool FindRecordTarget(TUndoBasisObject &step, TTapeSong &song, int32_t endBar, int32_t startBar, int32_t endTick,
                          int32_t startTick, int staffIndex, TRecordTarget &target);

    // ---- transport and position
    void SetPlayCursor(int32_t tick, bool playing);
    void SeekTo(int32_t tick) override;
    int32_t EnginePosition() const override;
    void SetSongPosition(int32_t tick);

    // ---- display
    void ZoomIn();
    void ZoomOut();
    void ShowCurrentPage();
    void RefreshView();
    void RefreshPanel();
    void RefreshAfterResolutionChange();
    void RefreshChords();
    void RefreshDisplay();
    void ShiftDisplayByBars(int bars);

    // ---- keys and step entry
    bool KeyDown(int qtKey, Qt::KeyboardModifiers modifiers);
    void KeyUp(int qtKey, Qt::KeyboardModifiers modifiers);
    int MapKey(int virtualKey, int command) const;
    bool IsEnteringText() const;
    void FinishText();
    void Command(int index);
    void SelectNoteValue(int code);
    void SetStepLength(int32_t ticks, int code);
    void StepInputMessage(uint32_t packed, bool stepInput);
    void ClearStepNotes();
    void MouseWheel(int delta, QPoint globalPos);

    // ---- panels and options
    bool HasPanels() const;
    void ShowToolPanel(bool on);
    void ShowLeftPanel(bool on);
    bool OpenScoreOptions(int page, int item = -1) override;

    // ---- page output
    int GetPrintPageCount() const;
    int GetPrintFlag() const;
    bool IsPrinting() const;

    // TScoreRefreshTarget.
    void RefreshByMask(uint32_t mask) override;
    void RefreshAll() override;
    void Repaint() override;
    void Relayout() override;
    void RelayoutBars(int32_t firstBar, int32_t lastBar) override;

protected:
    void resizeEvent(QResizeEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    // IScoreEditorHost.
    void AddUndo(std::unique_ptr<TUndoBasisObject> step) override;
    void Undo() override;
    void UpdateEditMenu() override;
    void EnableBeatMenus(bool on) override;
    void SetStepInput(bool on) override;
    bool IsPlaying() const override;
    void OpenArrangeMenu(QPoint globalPos) override;
    void UpdateLayoutMenus(int voiceCount, bool deletable) override;
    void SelectTrack(int trackNr) override;
    void SetActiveEditor() override;
    void RefreshPartViews() override;
    void CopyBars() override;
    void CutBars() override;
    void PasteBars() override;
    void DeleteBars() override;
    void InsertEmptyBars() override;
    void MarkArrangementArea(int trackNr, int32_t firstBar, int kind, int barCount) override;

    bool InPanel() const { return FEmbedMode == emScorePanel; }
    // The song window's track edits for the score options' track settings.
    TTrackEditHost TrackEditHost();
    void BarCommand(const char *item);
    void ApplyTexts();
    // The score-view layout index the song keeps, inside the registers.
    int StoredLayoutIndex() const;

    int FEmbedMode;
    TSongForm *FSongWindow;
    IScorePanelHost *FPanelHost;
    std::unique_ptr<IScoreEditorWindow> FEditor;
    TTapeSong *FSong = nullptr;
    bool FScoreView = false;
    std::string FTexts[3];
};
