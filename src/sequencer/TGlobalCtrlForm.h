#pragma once
// The global pane of the tape view's lower panel: four views chosen by the
// buttons on its left and remembered in the settings: the mixer, the tempo
// lane, the karaoke text and the chord sequence.  Only one view exists at a
// time.  The pane passes the mixer's requests on to the tape view (track
// commands, controller values and channel changes with undo), relays the
// tape view's meter and redraw requests to the mixer and keeps the karaoke
// and chord texts in step with the song and the play position.

#include "sequencer/GlobalTextViews.h"
#include "sequencer/TCtrlRollHost.h"
#include "sequencer/TMixerWin.h"
#include "shell/TapeWindows.h"

#include <QEvent>
#include <QWidget>

#include <functional>
#include <vector>

class QPlainTextEdit;
class TC2_SpeedBttn;
class TCtrlMetric;
class TCtrlRoll;
class TTempoFunktDlg;
class TGlobalCtrlKaraokeTXT;
class TStrCounter;
class TStrCounterColl;
class TToolFormBaseDlg;

// A tool window asks its owner to free it (LParam 6); posted, so the
// window is freed after its own handler has returned.
class TToolFreeEvent : public QEvent {
public:
    static constexpr QEvent::Type Type = static_cast<QEvent::Type>(QEvent::User + 0x40C);
    static constexpr int FreeToolWindow = 6;
    explicit TToolFreeEvent(int lParam) : QEvent(Type), LParam(lParam) {}
    const int LParam;
};

class TGlobalCtrlForm : public QWidget, public TGlobalPaneWindow, public TMixerHost, public TCtrlRollHost {
    Q_OBJECT
public:
    static constexpr int MixerLeft = 211;

    explicit TGlobalCtrlForm(TTapeForm& tape);
    ~TGlobalCtrlForm() override;

    // ---- TTapeWindow / TGlobalPaneWindow
    QWidget* Widget() override { return this; }
    void SetSong(TTapeSong* song) override;
    void ApplyCaptions() override { SetCaptions(); }
    void FollowSongPosition(int32_t tick, bool playing) override;
    void SetTempoRollFirstBar(int bar) override;
    void SetRulerRange(int32_t fromTick, int32_t toTick) override;
    int GetActiveView() const override;
    void ShowView(int view) override;
    void SetTempoRollZoom(int32_t ticksPerPixel) override;
    void RedrawMixerStrips() override;
    void RedrawMixerStrip(int trackNr, bool clearCurrent) override;
    void RefreshChordText() override;
    void RefreshKaraokeText() override;
    void RefreshTempoRoll() override;
    void DecayMeters() override;
    void ClearMeters() override;
    void ShowInputLevel(int level) override;
    void SetTrackMeter(int trackNr, int level) override;
    void HighlightStrip(int trackNr) override;
    void MarkStripValue(int trackNr, int controller) override;

    // ---- the pane's own operations
    void ShowView(int view, bool skipLayout);
    void SetActiveViewButton(int view);
    void SetCaptions();
    void LayoutControls();
    void ShowTextView(int view);
    void FillTextView(TStrCounterColl& list);
    void RebuildChordCopy();
    void BuildKaraokeText(bool withChords);
    void KaraokeTextWindowButton(int code);
    void CloseKaraokeTextWindow();
    void HandleKey(int) {}

    // ---- TMixerHost
    void MixerTrackCommand(int command, int trackNr, bool flag) override;
    void MixerTrackCommandAtPosition(int command, int trackNr) override;
    void MixerSetTrackCtrl(int trackNr, int controller, int value) override;
    void MixerChannelUndo(int trackNr) override;
    TMidiEngine* MixerEngine() const override;

    // ---- the tempo view
    void CreateTempoView();
    void ApplyDrawnTempo(const TMyPointList& points, int32_t firstTick, double pixelsPerBpm,
                         double ticksPerPixel) override;
    void EraseTempoRange(const TMyPointList& points, int32_t firstTick, double ticksPerPixel) override;
    TCtrlRoll* TempoLane() const { return FLane; }
    TCtrlMetric* TempoScale() const { return FScale; }
    // Shows the fade dialog; true after OK.  Tests replace it.
    std::function<bool(TTempoFunktDlg&)> RunFadeDialog;

    // ---- handlers
    void ViewButtonClick(int view);
    void UpTransposeBttnClick();
    void DownTransposeBttnClick();
    void Func_InsBtnClick();
    void Func_DelBtnClick();
    void Func_GridBtnClick();
    void SaveTextBttnClick();
    void TextWinKeyUp(int key, Qt::KeyboardModifiers shift);

    // What the tests and the GUI rig look at.
    TMixerWin* Mixer() const { return FMixer; }
    QPlainTextEdit* TextWin = nullptr;
    TC2_SpeedBttn* MixerBttn = nullptr;
    TC2_SpeedBttn* TempoBttn = nullptr;
    TC2_SpeedBttn* KaraokeBttn = nullptr;
    TC2_SpeedBttn* ChordsBttn = nullptr;
    TC2_SpeedBttn* GlobalBttn = nullptr;
    TC2_SpeedBttn* Func_InsBtn = nullptr;
    TC2_SpeedBttn* Func_DelBtn = nullptr;
    TC2_SpeedBttn* Func_GridBtn = nullptr;
    TC2_SpeedBttn* UpTransposeBttn = nullptr;
    TC2_SpeedBttn* DownTransposeBttn = nullptr;
    TC2_SpeedBttn* SaveTextBttn = nullptr;
    int TextView() const { return FTextView; }
    int TransposeStep() const { return FTransposeStep; }
    const TTextViewLines& TextLines() const { return FTextLines; }
    const TStrCounter* LastFollowedEvent() const { return FLastFollowed; }
    int32_t RulerFrom() const { return FRulerFrom; }
    int32_t RulerTo() const { return FRulerTo; }
    TTapeSong* Song() const { return FSong; }
    // The file name the save dialog returns; empty when cancelled.  Tests
    // replace it.
    std::function<QString(QWidget*, const QString& filter)> ChooseTextFile;
    // Selects the event's text in the memo.
    void SelectTextEvent(const TStrCounter& event);

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void BuildWidgets();
    void FreeViews();
    void UpdateChordsCaption();
    void ApplyTextFont(int view);
    void SetFunctionButtons(int view);
    TStrCounterColl* ShownList() const;
    void RefillKeepingCaret();
    void SaveKaraokeText();

    TTapeForm& FTape;
    TTapeSong* FSong = nullptr;
    TMixerWin* FMixer = nullptr;
    TCtrlRoll* FLane = nullptr;
    TCtrlMetric* FScale = nullptr;
    int FShownView = gvNone;
    int FTextView = -1;
    int FTransposeStep = 0;
    int32_t FRulerFrom = -1;
    int32_t FRulerTo = -1;
    const TStrCounter* FLastFollowed = nullptr;
    TTextViewLines FTextLines;
    // The shown list's ticks, as the engine looks the played event up in them.
    std::vector<int32_t> FTicks;
    QString FChordsCaptionBase;
    QString FTextFilter;
};

// Installs the pane's factory for the tape view.
void InstallGlobalPane();
