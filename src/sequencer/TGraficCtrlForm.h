#pragma once
// The controller pane of the key editor: below the grid window, on the same
// bars, it shows one kind of data of the current part (note velocities,
// pressure, one controller, pitch bend) in a controller lane, or the notes
// as a notation strip.  The user draws or erases values in the lane, sets
// velocities with two sliders, and opens the velocity compressor and the
// shape generator.  Every edit leaves through the frame (TCtrlPaneFrame) as
// one undo step of the host.

#include "sequencer/TCtrlPaneFrame.h"
#include "sequencer/TCtrlRollHost.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>

class QDialog;
class QLabel;
class TC2_SpeedBttn;
class TC2_TextBttn;
class TConfigFile;
class TCtrlMetric;
class TCtrlRoll;
class TFixScoreEditor;
class TInstrLib;
class TOutDevice;
class TPart;
class TScrollComponent;
class TTapeSong;

// Data kinds of the pane (the lane's kinds, and the notes view).
constexpr uint8_t PaneKindNotes = 243;
constexpr uint8_t PaneKindController = 176;

class TGraficCtrlForm : public QWidget, public TCtrlRollHost {
    Q_OBJECT
public:
    static constexpr int InstrumentNormal = 1;
    static constexpr int InstrumentDrums = 2;

    TGraficCtrlForm(QWidget *owner, TCtrlPaneFrame *frame, TConfigFile *store = nullptr);
    ~TGraficCtrlForm() override;

    // The device library the pane resolves instruments through (the
    // program's when none is set).
    void SetLibrary(TInstrLib *library) { FLibrary = library; }

    // ---- the frame's requests
    void Bind(TTapeSong *song, int32_t track, int32_t position, double zoom, TPart *part);
    void Rebind();
    void RestoreState(uint8_t kind, bool singleVolume);
    void SaveState(uint8_t &kind, bool &singleVolume) const;
    void FollowSongPosition(int32_t tick);
    void SetLoopRange(int32_t start, int32_t end);
    void SetFirstBar(int32_t bar);
    void SetZoom(double zoom);
    // The velocity of the last marked note, or -1 when none is marked.
    void ShowMarkedNotes(int lastMarkedVelocity);
    void TellDrumKey(int key);
    void RepaintPane();
    void SetLanguageTexts();

    // ---- the lane's reports
    void ApplyDrawnVelocities(const TMyPointList &points, int32_t firstTick, int32_t keyFilter, double pixelsPerValue,
                              double ticksPerPixel) override;
    void ApplyDrawnChannelValues(const TMyPointList &points, int32_t firstTick, uint8_t dataKind, double pixelsPerValue,
                                 double ticksPerPixel) override;
    void ApplyDrawnControllers(const TMyPointList &points, int32_t firstTick, uint8_t scaleKind, uint8_t controller,
                               double pixelsPerValue, double ticksPerPixel) override;
    void EraseControllerRange(const TMyPointList &points, int32_t firstTick, uint8_t data1, uint8_t status,
                              double ticksPerPixel) override;

    // ---- button handlers
    void NotenBttnClick();
    void KeyVolBttnClick();
    void PitchBttnClick();
    void CtrlBttnClick();
    void KeyPressBttnClick();
    void ChangeCtrlBttnClick();
    void ChangePressureBtnClick();
    void EinzelVolBttnClick();
    void Func_InsBtnClick();
    void Func_DelBtnClick();
    void Func_GridBtnClick();
    void Func_CompressorBtnClick();
    void InsertVelScrollerMouseUp();
    void DeltaScrollerMouseUp();
    void EnableFunctionButtons(bool enable, bool velocity);
    void ShowSliders(bool velocitySlider, bool percentSlider, bool lane);

    uint8_t DataKind() const { return FDataKind; }
    int InstrumentMode() const { return FInstrumentMode; }
    int32_t Track() const { return FTrack; }
    TPart *Part() const { return FPart; }
    int32_t LoopStart() const { return FLoopStart; }
    int32_t LoopEnd() const { return FLoopEnd; }
    TCtrlRoll *Lane() const { return FLane; }
    TCtrlMetric *Metric() const { return FMetric; }
    TFixScoreEditor *Strip() const { return FStrip; }

    TC2_SpeedBttn *NotenBttn = nullptr;
    TC2_SpeedBttn *KeyVolBttn = nullptr;
    TC2_SpeedBttn *EinzelVolBttn = nullptr;
    TC2_SpeedBttn *PitchBttn = nullptr;
    TC2_SpeedBttn *CtrlBttn = nullptr;
    TC2_TextBttn *ChangeCtrlBttn = nullptr;
    TC2_SpeedBttn *KeyPressBttn = nullptr;
    TC2_SpeedBttn *ChangePressureBtn = nullptr;
    TC2_SpeedBttn *Func_InsBtn = nullptr;
    TC2_SpeedBttn *Func_DelBtn = nullptr;
    TC2_SpeedBttn *Func_GridBtn = nullptr;
    TC2_SpeedBttn *Func_CompressorBtn = nullptr;
    TScrollComponent *InsertVelScroller = nullptr;
    TScrollComponent *DeltaScroller = nullptr;
    QLabel *InsVolLabel = nullptr;
    QLabel *DeltaVolScrollerLabel = nullptr;

    // The controller picker's answer in tests: the chosen number, or -1 to
    // cancel; unset, the picker is shown.
    std::function<int(QWidget *picker)> RunPicker;
    // The two dialogs' answers in tests: called on the prepared dialog
    // instead of showing it; returns whether OK was chosen.
    std::function<bool(QDialog &)> RunDialog;

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    void FormCreate();
    TConfigFile &Store() const;
    TInstrLib *Library() const;
    void SetKind(uint8_t kind);
    void KindButtonsEnabled(bool enabled);
    void ShowLane(uint8_t kind, int32_t keyFilter, uint8_t scaleKind);
    int SingleKey() const;
    bool ResolveDevice(int &result, TOutDevice **device) const;
    void NoteOnsOfPart(int32_t from, int32_t to, int key, TNoteMsgList &notes) const;
    int CurveStartValue() const;
    void EditNotes(TNoteMsgList notes, bool keepMarks);
    void EditList(int operation, const std::vector<TCtrlMsg> &records, bool matchNumber);
    bool Run(QDialog &dialog);
    void Message(int textId);

    TCtrlPaneFrame *FFrame;
    TConfigFile *FStore;
    TInstrLib *FLibrary = nullptr;
    TCtrlRoll *FLane = nullptr;
    TCtrlMetric *FMetric = nullptr;
    TFixScoreEditor *FStrip = nullptr;
    TTapeSong *FSong = nullptr;
    int32_t FTrack = -1;
    TPart *FPart = nullptr;
    double FZoom = 1.0;
    uint8_t FDataKind = 0;
    int FInstrumentMode = InstrumentNormal;
    int32_t FLoopStart = -1;
    int32_t FLoopEnd = -1;
    QString FChannelPressureCaption;
    QString FPolyPressureCaption;
    QString FInsertHint;
    QString FMarkedHint;
};
