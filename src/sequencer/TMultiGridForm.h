#pragma once
// The key editor of the tape view: the notes of one part of one track in
// the key grid (note tracks) or the drum grid (every other track), the bar
// ruler above, the key strip or drum list at the left, one tab per selected
// part below, scroll bars, and the quantise, resolution, track and
// step-recording controls.  It never talks to its host: every report of its
// grids, its ruler and its buttons leaves through the frame (TGridFrame),
// which hands it to the song window or the style maker.

#include "sequencer/PatternPanelSlots.h"
#include "sequencer/TGridFrame.h"
#include "sequencer/TGridHost.h"
#include "sequencer/TRulerHost.h"

#include <QWidget>

#include <algorithm>
#include <array>
#include <cstdint>

class QLabel;
class TALScrollBar;
class TAlCustomScrollBar;
class TBarRoll;
class TC2_BitBttn;
class TC2_ComboBox;
class TC2_QORGroupBox;
class TC2_QORTabControl;
class TC2_SingleToolBttn;
class TC2_SpeedBttn;
class TDrumGrid;
class TDrumList;
class TFirstGridWindow;
class TKeyRoll;
class TMultiGrid;
class TNoteMsg;
class TPart;
class TQORFarbverlauf;
class TTapeSong;

class TMultiGridForm : public QWidget, public TGridHost, public TRulerHost {
    Q_OBJECT
public:
    // Fixed geometry of the window's layout.
    static constexpr int GridLeft = 210;
    static constexpr int GridTop = 20;
    static constexpr int LegendLeft = 122;
    static constexpr int LegendWidth = 86;
    static constexpr int SideWidth = 229;
    static constexpr int BottomSpace = 40;
    static constexpr int KeyRowPixels = 8;
    static constexpr int DrumRowPixels = 14;
    static constexpr int TabWidth = 70;
    static constexpr int LastKeyRow = 127;
    // The track type of note tracks; every other type shows the drum grid.
    static constexpr uint8_t NoteTrackType = 2;
    // Tab labels longer than this are cut and get a "." appended.
    static constexpr int TabLabelLength = 8;
    // Hot-key commands of ExecuteGridCommand.
    static constexpr int CmdQuantise = 11;
    static constexpr int CmdUp = 28;
    static constexpr int CmdDown = 29;
    static constexpr int CmdRight = 30;
    static constexpr int CmdLeft = 31;
    // The most keys step recording holds at once.
    static constexpr int MaxHeldStepKeys = 128;

    TMultiGridForm(QWidget *parent, TGridFrame *frame);
    ~TMultiGridForm() override;

    // ---- what the frame calls
    // The zoom is read from the caller and the possibly changed zoom
    // written back.
    void LoadSong(TTapeSong *song, int32_t trackNo, int32_t position, double &zoom, TPart *part);
    void ReloadAtPosition(int32_t position);
    void LoadTrack();
    TPart *CurrentPart() const { return FPart; }
    int32_t CurrentTrack() const { return FTrack; }
    // From the form's own width, which a new geometry sets at once: the
    // grid width follows only with the resize event, which a form not yet
    // shown receives later, after the frame has placed the controller pane.
    int GetPaneWidth() const { return std::max(width() - SideWidth, 0) + SideWidth; }
    void GetCurrentPartAndTrack(TPart *&part, int32_t &track) const;
    int LayoutPanes();
    void FollowSongPosition(int32_t tick, bool page);
    void SetLoopRange(int32_t startTick, int32_t endTick);
    void ExecuteGridCommand(int code);
    void GridKeyDown(int keyCode);
    void RepaintAfterEdit(bool keepSelection);
    void RefreshTrackButtons();
    void RefreshGridColours();
    void ReleaseStepKeys();
    void MoveStepNotesTo(int32_t tick);
    // One incoming MIDI message (status in the low byte) at a tick.
    void StepInput(uint32_t message, int32_t tick, bool stepInputOn);
    void SetInsertVelocity(int velocity);
    void ActivateTitle();
    void DeactivateTitle();
    bool TitleActive() const;
    void RepaintRuler();
    void WheelScroll(int delta, QPoint screenPoint);
    void SelectNoteAt(int32_t tick, int key);
    void SetLanguageTexts();
    // The style maker's pattern panel: boxes for the instruments other
    // than slot index (style maker mode from then on for this window).
    void PatternSetup(const TPatternSlots &patternSlots, int index);
    // The item of each box in order: 0 "...", k the k-th pattern.
    std::array<int, PatternBoxCount> GetPatternChoice() const;
    // Shows the panel at that top and hides the step-record button.
    void ShowPatternPanel(int top);
    bool StyleMakerMode() const { return FStyleMakerMode; }
    // For the controller pane.
    int CurrentDrumKey() const;
    int FirstMarkedKey() const;
    int SingleMarkedNote(int32_t &tick, int32_t &length) const;
    bool CollectMarkedNotes(TNoteMsgList &list) const;
    bool CollectPartNotes(TNoteMsgList &list) const;
    TMarkedList *VisibleMarkedList() const;

    // ---- the grids and controls, for the frame and for tests
    TMultiGrid *KeyGrid() const { return FKeyGrid; }
    TDrumGrid *DrumGrid() const { return FDrumGrid; }
    TFirstGridWindow *VisibleGrid() const;
    bool DrumMode() const;
    TBarRoll *Ruler() const { return FRuler; }
    TKeyRoll *KeyStrip() const { return FKeyStrip; }
    TDrumList *DrumList() const { return DrumRoll; }
    TC2_QORTabControl *Tabs() const { return TrackControl; }
    TALScrollBar *HorzBar() const { return HorzScrollbar; }
    TALScrollBar *VertBar() const { return VertScrollbar; }
    TTapeSong *Song() const { return FSong; }
    double Zoom() const { return FZoom; }
    int VisibleRows() const { return FVisibleRows; }
    int LastRow() const { return FLastRow; }
    int GridHeight() const { return FGridHeight; }
    int GridWidth() const { return FGridWidth; }
    uint8_t TrackKind() const { return FTrackKind; }
    static QString TabLabel(int trackNo, const std::string &partName);

    // ---- the host interface of the grids and the ruler
    void GridReplaceEvents(int editKind, int32_t trackNo, TNoteMsgList added, TNoteMsgList removed,
                           TPart *part) override;
    void GridEditEvents(int operation, int editKind, TOutDevice *device, TNoteMsgList notes, TPart *part,
                        int32_t trackNo) override;
    void GridSelectionChanged(TMarkedList &marks) override;
    void GridSelectionCleared() override;
    void GridScrollToBar(int32_t bar) override;
    void GridScrollToRow(int32_t row) override;
    void GridRightClick(int32_t x, int32_t y) override;
    void StepKeyReleased(int key) override;
    void QORFarbverlaufClick() override;
    void RulerSetPosition(int32_t tick) override;
    void RulerSetLoop(int32_t startTick, int32_t endTick) override;
    void RulerDoubleClick(int32_t x, int32_t y) override;
    void ShowMetaMarkerMenu(int32_t x, int32_t y) override;

    // ---- controls (named as the handlers of the form)
    TQORFarbverlauf *QORFarbverlauf;
    TC2_SpeedBttn *SoloBttn;
    TC2_SpeedBttn *MuteBttn;
    TC2_SpeedBttn *BoostBttn;
    TC2_SpeedBttn *StepRecordingButton;
    TDrumList *DrumRoll;
    TALScrollBar *HorzScrollbar;
    TALScrollBar *VertScrollbar;
    TC2_QORTabControl *TrackControl;
    TC2_BitBttn *OpenCtrlBtn;
    TC2_BitBttn *CloseCtrlBtn;
    TC2_QORGroupBox *QuantiseGroupBox;
    QLabel *NoteOnLabel;
    QLabel *NoteOffLabel;
    TC2_SpeedBttn *QuantiseButton;
    TC2_SpeedBttn *SwingQuantiseButton;
    TC2_SpeedBttn *AutoQuantiseButton;
    TC2_SingleToolBttn *QuantiseAnfangBttn;
    TC2_SingleToolBttn *QuantiseLengthBttn;
    TC2_SingleToolBttn *KeyGridZoomBttn;
    TC2_SingleToolBttn *DrumGridZoomBttn;
    TC2_QORGroupBox *BackgroundPanel;
    std::array<QLabel *, PatternBoxCount> InstrLabels{};
    std::array<TC2_ComboBox *, PatternBoxCount> InstrPatternComboBoxes{};

    void QuantiseButtonClick();
    void SwingQuantiseButtonClick();
    void AutoQuantiseButtonClick();
    void QuantiseAnfangBttnClick();
    void QuantiseLengthBttnClick();
    void KeyGridZoomBttnClick();
    void DrumGridZoomBttnClick();
    void SoloBttnClick();
    void MuteBttnClick();
    void BoostBttnClick();
    void StepRecordingButtonClick();
    void OpenCtrlBtnClick();
    void CloseCtrlBtnClick();
    void TrackControlTabChanged();
    void TrackControlDblClick();
    void HorzScrollbarScroll(int position);
    void VertScrollbarScroll(int position);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void BuildControls();
    void BuildPatternPanel();
    void PlacePatternPanel();
    void LoadKeyMode();
    void LoadDrumMode();
    void PlaceTitle();
    void HandOnFirstBar(int32_t bar);
    // The style maker's bar at the finest ruler zoom whose width still fits
    // the grid's room, never coarser than the resolution tool's; true when
    // the zoom changed.
    bool FitStyleMakerZoom();
    void ScrollLegendTo(int32_t row);
    void SetVertRange(int maximum);
    // The track being shown remembers the vertical position.
    void RememberVertPosition(int row);
    void SetHorzRange(int minimum, int maximum);
    void MarkAndPreviewNearestNote(int32_t tick, TOutDevice *device, int32_t trackNo);
    void PreviewTimedNote(int key, int velocity);
    bool HasSongAndPart() const { return FSong && FPart && FTrack >= 1; }
    double DrumGridResolution(int tool);
    void SelectDrumNoteAt(int32_t tick, int key);
    void QuantiseDrumMarked(bool straight);
    void QuantiseVisibleGrid(bool straight);
    bool CollectNotes(TNoteMsgList &list, bool markedOnly) const;

    TGridFrame *FFrame;
    TTapeSong *FSong = nullptr;
    TPart *FPart = nullptr;
    int32_t FTrack = -1;
    uint8_t FTrackKind = NoteTrackType;
    double FZoom = 3.0;
    // The zoom the resolution tool gave, before the style maker's fit.
    double FToolZoom = 3.0;
    int FVisibleRows = 1;
    int FLastRow = LastKeyRow;
    int FGridHeight = 0;
    int FGridWidth = 0;
    bool FStyleMakerMode = false;
    // Where the style maker wants the pattern panel; -1 while not shown.
    int FPatternPanelTop = -1;

    TBarRoll *FRuler;
    TKeyRoll *FKeyStrip;
    TMultiGrid *FKeyGrid;
    TDrumGrid *FDrumGrid;
};
