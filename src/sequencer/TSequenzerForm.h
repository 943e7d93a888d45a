#pragma once
// The arrangement window: the upper pane of the tape view.  It puts the bar
// ruler above the part area, the track list beside it, scroll bars in bars
// and tracks, the title bar and the buttons that choose, open and close
// the lower pane and the event list.  It carries out what the part area's
// gestures ask (moving and copying parts, new parts) as undo steps handed
// to the tape view, and keeps its view state (top row) in the song.

#include "sequencer/TPartRollHost.h"
#include "sequencer/TRulerHost.h"
#include "sequencer/TTrackRoll.h"
#include "shell/TapeWindows.h"

#include <QFrame>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QAbstractButton;
class QAction;
class QLabel;
class QMenu;
class TMetaStrCounter;
class QScrollBar;
class TBarRoll;
class TPartRoll;
class TSeqPartToolDlg;
class TSeqTrackToolDlg;
class TTapeForm;

class TSequenzerForm : public QFrame,
                       public TArrangementWindow,
                       public TRulerHost,
                       public TPartRollHost,
                       public TTrackRollHost {
    Q_OBJECT
public:
    // Fixed geometry of the window's layout table.
    static constexpr int TrackListWidth = 252;
    static constexpr int PartAreaLeft = 255;
    static constexpr int PartAreaTop = 40;
    static constexpr int RulerHeight = 38;
    static constexpr int BarHeight = 17;
    static constexpr int RightMargin = 274;
    static constexpr int RowHeight = 19;
    static constexpr int GrowBars = 11;
    static constexpr int FollowBars = 16;

    explicit TSequenzerForm(TTapeForm& tape);

    // Zoom codes of the setting: ticks per pixel at 96 ticks per quarter.
    static int32_t ZoomOfCode(int32_t code);
    static int32_t CodeOfZoom(int32_t ticksPerPixel);

    TBarRoll* Ruler() const { return FRuler; }
    TPartRoll* PartArea() const { return FPartArea; }
    TTrackRoll* TrackRoll() const { return FTrackRoll; }
    QScrollBar* HorzScrollbar() const { return FHorz; }
    QScrollBar* VertScrollbar() const { return FVert; }
    void SetFirstRow(int row) override;

    // TTapeWindow
    QWidget* Widget() override { return this; }
    void SetSong(TTapeSong* song) override;
    void StoreViewState() override;
    void ApplyCaptions() override;
    void ActivateTitle() override;
    void DeactivateTitle() override;
    void MouseWheel(int delta, QPoint globalPos) override;
    void FollowSongPosition(int32_t tick, bool page) override;
    // TArrangementWindow
    int32_t GetZoom() const override { return FZoom; }
    void SetZoom(int32_t ticksPerPixel) override;
    int GetFirstVisibleBar() const override;
    void ShowPanelButtons(bool eventListOpen, bool lowerPanelOpen) override;
    void SetLowerPaneButton(int kind) override;
    void MarkBarsInPartArea(int32_t firstBar, int row, int kind, int barCount) override;
    void MarkLoopRange(int32_t start, int32_t end) override;
    void MarkSongLoop(int on) override;
    void RedrawTrackRow(int trackNr) override;
    void RedrawTrackButtons() override;
    void RedrawTrackVolumes() override;
    void RedrawTrackVolume(int trackNr) override;
    void RefreshTrackList() override;
    void RefreshPartSelection() override;
    void RefreshRuler() override;
    void RepaintPartArea() override;
    void ReadPartAreaSettings() override;
    void RedrawChangedParts(int) override;
    void SelectTrackRow(int trackNr) override;
    void DeselectPart(int trackNr, TPart* part) override;
    void DecayTrackMeters() override;
    void ClearTrackMeters() override;
    void ShowInputLevel(int level) override;
    void SetTrackMeter(int trackNr, int level) override;
    void ShowTools(bool visible) override { SetToolsVisible(visible); }
    void EnableMasterDeltaButton() override;
    void DisableMasterDeltaButton() override;
    // After a boost changed: every used track's volume at the play position
    // under the master delta and the boosts, sent to its device.
    void RecomputeBoostVolumes() override;

    // ---- the master volume delta (percent, -99..100)
    // Every used track plays its volume at the play position changed by
    // the delta; the "set" button shows while it is not 0.
    void ApplyVolumeDelta(int32_t delta);
    // Makes the song's delta part of the tracks' volumes as one undo step.
    void SetMasterDeltaBtnClick();

    // ---- the palettes
    void ShowPartTool(int32_t screenX, int32_t screenY) override;
    void ShowTrackTool(int32_t screenX, int32_t screenY, int trackNr);
    void ClosePartTool();
    void CloseTrackTool();
    void PartToolMessage(int code);
    void TrackToolMessage(int code);
    void UpdatePartTool(bool hasSelection);
    void UpdateTrackTool(int trackNr);
    void UpdateTrackToolIfShown(bool used, int trackNr) override;
    void SetToolsVisible(bool visible);
    TSeqPartToolDlg* PartTool() const { return FPartTool; }
    TSeqTrackToolDlg* TrackTool() const { return FTrackTool; }

    // ---- part operations of the palette
    void PTool_CutBttnClick();
    // Splits the one selected part at the bar line nearest the song
    // position, as cut does.
    void PTool_SplitBttnClick();
    // The accompaniment generator and the harmoniser are not offered for
    // parts: the same notice as in the score editor's bar menu.
    void PTool_GeneratorBttnClick();
    void PTool_HarmoniserBttnClick();
    // The owner of a message that answers a part palette button: the
    // palette while it is shown, so that the box stands over it.
    QWidget* PartToolOrThis();
    void p_ToolTransparentBttnClick();
    void PTool_CopyBttnClick();
    void PTool_InsertBttnClick();
    void PTool_DeleteBttnClick();
    void PTool_TransposeBttnClick();
    void PTool_InsNameBttnClick();

    // ---- track operations of the palette
    void TTool_TrackBttnClick();
    void Exportieren1Click();
    void Importieren1Click();
    void TTool_CopyBttnClick();
    void TTool_InsertBttnClick();
    void TTool_DeleteBttnClick();
    void TTool_TransposeBttnClick();
    // The file parts of export and import, past the file dialogs.  False
    // when nothing was written or read.
    bool ExportTrackTo(const QString& path);
    bool ImportTrackFrom(const QString& path);

    // ---- marker texts of the song on the ruler, at the play position;
    // nothing happens while the song plays.
    void InsertMetaMarkerClick();
    void EditMetaMarkerClick();
    void DeleteMetaMarkerClick();
    QMenu* MetaMarkerMenu;
    QAction* InsertMetaMarker;
    QAction* EditMetaMarker;
    QAction* DeleteMetaMarker;

    // TRulerHost
    void RulerSetPosition(int32_t tick) override;
    void RulerSetLoop(int32_t startTick, int32_t endTick) override;
    void RulerDoubleClick(int32_t x, int32_t y) override;
    void ShowMetaMarkerMenu(int32_t x, int32_t y) override;
    void QORFarbverlaufClick() override;
    // TPartRollHost
    void MoveCopySelectedParts(int trackOffset, int32_t barOffset, bool copy) override;
    void ChangeSelectedPartsLength(int32_t barOffset) override;
    void PastePartClip(int trackNr, int32_t bar) override;
    void NewPart(int32_t startTick, int32_t endTick, int32_t barCount, int32_t firstBar, int trackNr) override;
    void PartSelectionChanged(bool hasSelection, bool toolOnly, TPart* part) override;
    void TrackMarkChanged(int trackNr, bool selected) override;
    void OpenPartInKeyEditor(int trackNr, TPart* part) override;
    void ScrollScoreTo(int trackNr, int32_t bar) override;
    void SetFirstBar(int32_t bar) override;
    void ActivateIfInactive() override;
    // TTrackRollHost
    void TrackSelected(int trackNr) override;
    void ShowTrackInViews(int trackNr) override;
    void TrackCommand(int command, int trackNr) override;
    void SetTrackVolume(int trackNr, int volume) override;
    void RecordTrackForUndo(int trackNr) override;
    void ShowTrackMenu(int trackNr, QPoint globalPos) override;
    void EditTrackProperties(int trackNr, bool isNew) override;
    void MoveCopyTrack(int source, int target, bool copy) override;
    int32_t PlayPosition() const override;

    QAbstractButton* ShowCtrlBttn;
    QAbstractButton* ShowGridBttn;
    QAbstractButton* ShowScoreBttn;
    QAbstractButton* ShowBandBttn;
    QAbstractButton* OpenSplitBtn;
    QAbstractButton* CloseSplitBtn;
    QAbstractButton* OpenEventBtn;
    QAbstractButton* CloseEventBtn;
    QAbstractButton* SetMasterDeltaBtn;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void LayOut();
    void UpdateHorzRange();
    void UpdateVertRange();
    void HorzScrolled(int position);
    void VertScrolled(int position);
    void AfterPartsChanged(const std::vector<std::pair<int, TPart*>>& changed, int changeKind);
    void AfterTracksChanged();
    void RestorePalettes();
    void CreateMetaMarkerMenu();
    // Sets the menu's captions and states for the marker nearest to the
    // play position.
    void UpdateMetaMarkerMenu();
    // The marker nearest to the play position, null without one.
    TMetaStrCounter* NearestMarker() const;
    // A marker at the tick with the text, as the event values dialog
    // returns it after OK; null on Cancel.
    std::unique_ptr<TMetaStrCounter> EditMarkerInDialog(int32_t tick, const std::string& text);
    // The first selected track when it may go to or come from a track
    // file: not the record track; -1 otherwise.
    int TrackForFile() const;

    TTapeForm& FTape;
    TTapeSong* FSong = nullptr;
    int32_t FZoom = 0;
    bool FTitleActive = false;
    QLabel* FTitle;
    TBarRoll* FRuler;
    TTrackRoll* FTrackRoll;
    TPartRoll* FPartArea;
    QScrollBar* FHorz;
    QScrollBar* FVert;
    TSeqPartToolDlg* FPartTool = nullptr;
    TSeqTrackToolDlg* FTrackTool = nullptr;
};
