#pragma once
// The style maker: edits one bar-long pattern of one style instrument at a
// time in the grid editor, sets the pattern's codes and its notes' chord
// flags, plays the bar in a loop with patterns of the other instruments,
// and makes, loads and saves band styles.  The working song and the style
// copy live in TStyleMakerModel; edits of the working song become undo
// steps of the song window (routed to the working song while open).

#include "sequencer/TGridHost.h"
#include "shell/WindowPlacement.h"
#include "song/TCtrlMsg.h"
#include "styles/TStyleMakerModel.h"
#include "styles/TStylePreview.h"

#include <QDialog>
#include <QEvent>

#include <array>
#include <functional>
#include <memory>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTimer;
class TConfigFile;
class TEditorForm;
class TEventForm;
class TMarkedList;
class TLEDComponent;
class TMidiEngine;
class TPreviewPoster;
class TTapeForm;
class TUndoBasisObject;

class TStyleMakerDlg : public QDialog {
    Q_OBJECT
public:
    // tape: where the working song's edits and undo go (none: edits stay
    // unrecorded); engine: where the preview sounds (none: silent).
    TStyleMakerDlg(QWidget *parent, TTapeForm *tape, TMidiEngine *engine, TConfigFile *store);
    ~TStyleMakerDlg() override;

    void LoadStyle(const TStyleObject &style);
    TStyleMakerModel &Model() { return FModel; }
    TStylePreview &Preview() { return *FPreview; }
    TEditorForm *Editor() const { return FEditor; }
    TEventForm *EventList() const { return FEventList; }

    // The stored place when it lies on one of the monitors, else maximised
    // from 0, 0.
    static TPlacement PlacementOnMonitors(const TStoredPlacement &stored, const QList<QRect> &monitors);

    // Save As asks here for the file; tests answer without a dialog.
    using TAskFileName = std::function<bool(QString &fileName)>;
    void SetAskFileName(TAskFileName ask) { FAskFileName = std::move(ask); }

    // ---- edits of the hosted grid editor and event list: each one undo
    // step of the working song through the song window, then both views
    // and the buttons follow.
    void ApplyEventAction(int kind, int sourcePane, TNoteMsgList notes, TPart *part, int32_t track);
    bool ApplyEventReplace(int sourcePane, int32_t track, TNoteMsgList added, TNoteMsgList removed, TPart *part);
    void ApplyValueEdit(int operation, int sourcePane, const std::vector<TCtrlMsg> &records, bool matchNumber,
                        TPart *part, int32_t track);
    // A step the event list made itself (an unpaired note message removed).
    void AddUndoStep(std::unique_ptr<TUndoBasisObject> step);
    // The grid's selection shown in the event list, and its note's flags.
    void NoteSelectionChanged(TMarkedList &marks);
    void ClearNoteSelection();
    // A note row chosen in the event list: marked in the grid too.
    void ShowNoteInEditor(int32_t tick, int key);

    // ---- commands
    void ChooseInstrument(int row);
    void ChoosePattern(int row);
    void SetNoteFlagBit(int bit, bool value);
    void Play();
    void Stop();
    void Continue();
    void SetTempo(int tempo, bool restart);
    void UndoRedo(bool undo);
    void CopyBarIntoClipboard();
    bool ClipboardFits() const;
    void InsertBarFromClipboard();
    // The grid's menu: copy the bar, insert the clipboard's bar.
    void ShowGridMenu();
    void NewStyle(int meterIndex);
    bool LoadStyleFile(const std::string &path);
    bool Save();
    bool SaveStyleAs();
    // Yes saves, No drops the changes, Cancel keeps the dialog as it is.
    bool AskSaveChanges();
    void SetUndoButtons(bool undo, bool redo);
    void RefreshEditor();
    // The style instrument dialog on the style's own instruments; OK takes
    // its copy over.
    void EditStyleInstruments();
    // The tempo dialog under the tempo button; OK restarts at its tempo.
    void ChooseTempo();
    // The preview's error log to the clipboard, and the log emptied.
    void CopyErrorLog();

    // ---- components (named as the form's)
    QListWidget *StyleInstrumentListe;
    QPushButton *EditStyleInstrumentBttn;
    QPushButton *ToClipboardBttn;
    QPushButton *TempoBttn;
    QPushButton *HelpBtn;
    QListWidget *PatternList;
    QListWidget *GenerierBereichList;
    QListWidget *AnwendungsList;
    QListWidget *ChordRhythmList;
    QLabel *ChordRhythmLabel;
    QSpinBox *PriorityScroll;
    QPushButton *InsNewPatternBttn;
    QPushButton *InsCopyPatternBttn;
    QPushButton *DeletePatternBttn;
    QRadioButton *ActChordCheck;
    QRadioButton *NextChordCheck;
    QRadioButton *diatonicCheck;
    QRadioButton *chromaticCheck;
    QRadioButton *chordCheck;
    QRadioButton *singleNoteCheck;
    QComboBox *ActChordBox;
    QComboBox *NextChordBox;
    QComboBox *NextChordDelta;
    QPushButton *ChordHarmoniseBttn;
    QPushButton *NoteToNextChordBttn;
    QPushButton *UndoBttn;
    QPushButton *RedoBttn;
    QPushButton *StopBttn;
    QPushButton *PlayBttn;
    QPushButton *ContinueBttn;
    QLabel *TempoPanel;
    QLabel *BarPosLabel;
    QLabel *TimePosLabel;
    std::array<TLEDComponent *, StyleMakerTracks> LEDInstr{};
    QPushButton *SaveStyleBtn;
    QPushButton *SaveStyleAsBtn;
    QPushButton *LoadStyleBtn;
    QPushButton *NewStyleBtn;
    QPushButton *OkBtn;

protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    // Delete and the hot keys go to the grid unless a list or field of the
    // dialog has the focus.
    bool KeysGoToGrid() const;
    void BuildControls();
    QWidget *BuildPatternGroup();
    QWidget *BuildNoteGroup();
    QWidget *BuildPreviewGroup();
    QWidget *BuildFileGroup();
    void SetCaptions();
    void FillInstrumentList();
    void FillPatternList();
    void ShowPatternCodes();
    void FillApplicationList();
    void UpdatePatternKind();
    void BindEditor();
    void EnableChordControls();
    void ShowNoteFlags();
    void PreviewMessage(int code, int32_t value);
    // The preview's position as bar:beat:ticks and as minutes:seconds:ms.
    void ShowPosition(int32_t tick);
    void PreviewActivity(uint32_t low);
    void PatternListCommand(int row);
    void MarkModified();
    void AfterEdit();
    void StoreSettings();
    void ShowFileError(int captionId, int textId);
    void ShowLoadMenu();
    void ShowNewMenu();

    TTapeForm *FTape;
    TMidiEngine *FEngine;
    TConfigFile *FStore;
    TStyleMakerModel FModel;
    QLabel *FRangeLabel = nullptr;
    QLabel *FApplicationLabel = nullptr;
    QLabel *FPriorityLabel = nullptr;
    QGroupBox *FPatternGroup = nullptr;
    QGroupBox *FNoteGroup = nullptr;
    std::unique_ptr<TPreviewSink> FSink;
    std::unique_ptr<TPreviewPoster> FPoster;
    std::unique_ptr<TStylePreview> FPreview;
    TEditorForm *FEditor = nullptr;
    TEventForm *FEventList = nullptr;
    QTimer *FTimer = nullptr;
    TAskFileName FAskFileName;
    int FPreviewTempo = StyleMakerDefaultTempo;
    int32_t FPreviewStart = 0;
    bool FPlaying = false;
    int FDragX = -1;
    int FDragTempo = StyleMakerDefaultTempo;
    bool FFilling = false;
    bool FClosed = false;
};
