#pragma once
// The event list ("EventEditor"): the events of the selected parts and the
// song's own events as rows in position order, eight filter boxes, a row
// count, and a tool panel that shows the current row (position, value and
// three sliders) and edits, inserts, copies and deletes rows.
//
// The rows are a model behind a list view with uniform 13-pixel rows and
// multiple selection; a row's texts are made when it is painted.  Every
// change goes to the host (TEventListHost), which applies it with undo and
// calls RefreshKeepingSelection; only the multiple deletion builds its undo
// step here.

#include "sequencer/EventRowTexts.h"
#include "sequencer/EventRows.h"
#include "sequencer/TEventListHost.h"
#include "sequencer/TEventRowView.h"
#include "sequencer/TEventToolDlg.h"
#include "shell/TapeWindows.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QFrame;
class TEventDlg;
class TEventRowDelegate;
class TEventRowModel;
class TMarkedList;
class TTapeSong;

class TEventForm : public QWidget, public TEventListWindow {
    Q_OBJECT
public:
    // The host is not owned and outlives the list.
    TEventForm(QWidget* parent, TEventListHost* host);
    ~TEventForm() override;
    // A host the list owns from then on.
    void OwnHost(std::unique_ptr<TEventListHost> host);

    // ---- TEventListWindow
    QWidget* Widget() override { return this; }
    void SetSong(TTapeSong* song) override;
    void ApplyCaptions() override { SetCaptions(); }
    void ActivateTitle() override;
    void DeactivateTitle() override;
    void MouseWheel(int delta, QPoint global) override { MouseWheelScroll(delta, global); }
    void FollowSongPosition(int32_t tick, bool) override { FollowSongPosition(tick); }
    void LoadFilterSettings() override;
    void SaveFilterSettings() override;
    void RebuildList(int, TPart*) override { RebuildList(); }
    void RefreshList() override { RefreshKeepingSelection(); }
    void RefreshWithMarks(const void* marks) override;
    void RebuildAndScrollTop() override { RebuildFromTop(); }
    void SelectMarkedEvents(const void* marks) override;
    void ClearSelection() override;
    void HandleKeyPress(int key) override;
    bool HasEditFocus() const override { return IsEditingValue(); }
    void UpdateButtons() override { UpdateCountAndToolButtons(); }

    // ---- operations of the hosts
    void SetCaptions();
    void RebuildList();
    void RebuildFromTop();
    void RefreshKeepingSelection();
    void FollowSongPosition(int32_t tick);
    void SetStyleMode();
    // Returns the key, or 0 when it was swallowed.
    int HandleKeyChar(int key);
    void MouseWheelScroll(int delta, QPoint global);
    bool IsEditingValue() const;
    void ShowMarkedDetails();
    void ShowRowDetails(int row);
    void UpdateCountAndToolButtons();

    // ---- rows (tests read them)
    const TEventRows& Rows() const { return FRowCache.Rows(); }
    int RowCount() const { return int(FRowCache.Rows().size()); }
    int ItemIndex() const;
    void SetItemIndex(int row);
    void SelectRow(int row, bool on = true);
    std::vector<int> SelectedRows() const;
    bool HasCurrentRow() const;
    TRowTexts RowTexts(int row) const;
    const TEventTexts& Texts() const { return FTexts; }
    TEventRowView* ListBox() const { return FListBox; }
    int32_t CopyIncrement() const { return FCopyIncrement; }
    void SetCopyIncrement(int32_t ticks) { FCopyIncrement = ticks; }
    TTapeSong* Song() const { return FSong; }
    TEventFilters Filters() const;
    QString TrackLabel() const;
    QString CountLabel() const;

    // ---- editing (TEventFormEditing.cpp)
    void DelEventBtnClick();
    void BuildMultiUndoObject();
    void EditEventBtnClick();
    // Inserts an event of the palette button's kind (1..11).
    void InsertRequest(int button);
    void CopySpeedClick();
    void CopyIncBttnClick();
    void InsertEventSpeedClick();
    void EventListBoxClick();
    void EventListBoxDblClick();
    void ApplyPositionInput();
    void ApplyFunctionInput();
    void ApplySliderRelease(int slider);
    void PitchZeroBttnClick();
    void ClearDetails();
    // Clamps a part tick into the part; ticks absolute.
    int32_t ClampToPart(const TPart& part, int32_t tick) const;
    // Change operations (positions absolute).
    void ReplaceNote(const TEditObj& row, int32_t offTick, int offVelocity, int velocity, int key, int32_t length,
                     int32_t position);
    void ApplyTextEventChange(int32_t tick, const std::string& text, bool chord, const TStrCounter& old);
    void ApplyMetaChange(const TEditObj& row, const TMetaStrCounter& oldEvent, TMetaStrCounter& newEvent);
    void ApplyPitchBendChange(const TEditObj& row, int value, int32_t position);
    void ApplyProgramChange(const TEditObj& row, int32_t position, int program, int32_t bank, int rangeCode);
    void ApplyChannelChange(const TEditObj& row, int32_t position, int data1, int data2, bool controllers);
    TEventToolDlg* Palette() const { return FPalette; }
    void ClosePalette();
    bool StyleMode() const { return FStyleMode; }

    // The widgets, by their names.
    QCheckBox* NotenOnBox = nullptr;
    QCheckBox* PrgChgOnBox = nullptr;
    QCheckBox* TextOnBox = nullptr;
    QCheckBox* ChordsOnBox = nullptr;
    QCheckBox* CtrlOnBox = nullptr;
    QCheckBox* PitchOnBox = nullptr;
    QCheckBox* SysexOnBox = nullptr;
    QCheckBox* GlobalOnBox = nullptr;
    QPushButton* InsertEventSpeed = nullptr;
    QPushButton* CopySpeed = nullptr;
    QPushButton* CopyIncBttn = nullptr;
    QPushButton* DeleteSpeed = nullptr;
    QPushButton* EditSpeed = nullptr;
    QLineEdit* PosEdit1 = nullptr;
    QLineEdit* PosEdit2 = nullptr;
    QLineEdit* PosEdit3 = nullptr;
    QPushButton* PositionBttn = nullptr;
    QLabel* LabelEditFunction = nullptr;
    QLineEdit* EditFunction = nullptr;
    QPushButton* FunctionBttn = nullptr;
    QSlider* ScrollFunction[3] = {};
    QLabel* LabelFunction[3] = {};
    QPushButton* PitchZeroBttn = nullptr;
    QPushButton* InsMSBBttn = nullptr;
    QPushButton* InsLSBBttn = nullptr;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void BuildWidgets();
    // The filter boxes stand in rows, each as wide as its caption in the
    // interface language, as many in a row as the width holds.
    void PlaceFilterBoxes();
    void LayoutForm();
    void BuildToolPanel();
    void BuildRows();
    // The rows shown chosen, as the events they show.
    struct TRowChoice {
        std::optional<TEditObj> Current;
        std::vector<TEditObj> Selected;
    };
    TRowChoice TakeChoice() const;
    void RestoreChoice(const TRowChoice& choice);
    void FilterChanged();
    void Activate();
    void ShowDetailsOf(const TEditObj& row);
    void ShowNoteDetails(const TEditObj& row);
    void ShowChannelDetails(const TEditObj& row);
    void ShowPosition(int32_t tick, bool first, bool all);
    void ShowValueField(bool shown, const QString& label, const QString& text, bool editable);
    void ShowSlider(int slider, bool shown, int min, int max, int value, const QString& label);
    void SetEditButtons(bool on);
    void EnableRowButtons(const TEditObj& row);
    // The count stands after the track label, further right when a long
    // track label would run into it.
    void PlaceCountLabel();
    void ReselectAfterChange(int32_t tick, uint8_t kind, uint8_t status);
    // The same for a note (by its key) or a controller (by its number).
    void ReselectAfterChange(int32_t tick, uint8_t kind, uint8_t status, uint8_t data1);
    void ReselectRow(int row);
    int32_t MaxPosition() const;
    void OpenDialogFor(int row);
    void EditNote(TEventDlg& dlg, const TEditObj& row, int& result);
    void DeleteRow(int index);
    void InsertAt(int kind, uint8_t status);
    void PlaceDialog(QWidget& dlg);
    void AuditionRow(const TEditObj& row);
    bool RowOk(int row) const { return row >= 0 && row < int(FRowCache.Rows().size()); }

    std::unique_ptr<TEventListHost> FOwnedHost;
    TEventListHost* FHost;
    TTapeSong* FSong = nullptr;
    TEventRowCache FRowCache;
    std::unique_ptr<TMarkedList> FMarks;
    std::vector<int> FMarkRows;
    TEventTexts FTexts;
    TEventRowModel* FModel = nullptr;
    TEventRowView* FListBox = nullptr;
    TEventRowDelegate* FRowPainter = nullptr;
    QLabel* FTitle = nullptr;
    QFrame* FInfoPanel = nullptr;
    int FFilterBottom = 0;
    QLabel* FTrackLabel = nullptr;
    QLabel* FCountLabel = nullptr;
    QFrame* FToolPanel = nullptr;
    QString FCountPrefix;
    int FFollowIndex = -1;
    int32_t FCopyIncrement = 0;
    bool FStyleMode = false;
    bool FPlaceDialog = true;
    bool FShowDetails = true;
    bool FDoubleClick = false;
    bool FTitleActive = false;
    int FPartCount = 0;
    int FFirstTrack = -1;
    QPointer<TEventToolDlg> FPalette;
};

// The copy increment as setting 1889 holds it, the 32nd note at the current
// resolution when it holds none.
int32_t ReadCopyIncrement();
void WriteCopyIncrement(int32_t ticks);

// Installs the event list as the tape view's event-list window.
void InstallEventList();
