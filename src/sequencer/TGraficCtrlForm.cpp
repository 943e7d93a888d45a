/*
 * Shows one kind of data of a part below the notes, as a value lane or as a score strip, and turns
 * drawing, sliders and dialogs into edits. Bind() sets song, track and part and finds out whether
 * the track plays a drum set; the kind buttons then choose what the lane shows and which tools are
 * enabled. The lane calls back with drawn points, which become note copies or controller records
 * with ticks relative to the part. The pane does not change the part's lists itself: EditNotes()
 * and EditList() hand the changes to the frame.
 */
#include "sequencer/TGraficCtrlForm.h"

#include "actions/ControllerShapes.h"
#include "actions/VelocityCompressor.h"
#include "base/CheckedMath.h"
#include "base/LanguageTexts.h"
#include "base/SettingIds.h"
#include "controls/C2_PushButtons.h"
#include "controls/D_CtrlWahl.h"
#include "controls/TQORMessageDlg.h"
#include "controls/qor_scl.h"
#include "devices/TInstrLib.h"
#include "devices/ui/DevicePictures.h"
#include "engraving/TFixScoreEditor.h"
#include "sequencer/PaneSettings.h"
#include "sequencer/TCompressorFuncDlg.h"
#include "sequencer/TCtrlFunkDlg.h"
#include "sequencer/TCtrlMetric.h"
#include "sequencer/TCtrlRoll.h"
#include "song/ControllerChoice.h"
#include "song/QOR_Midi.h"
#include "song/TMidiCounterColl.h"
#include "song/TNoteCounterColl.h"
#include "song/TPart.h"
#include "song/TTapeSong.h"
#include "song/TTickerResolution.h"
#include "song/TTrackHeader.h"

#include <QLabel>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr uint8_t KindVelocity = CtrlDataVelocity;
constexpr uint8_t KindPoly = CtrlDataPolyPressure;
constexpr uint8_t KindChannel = CtrlDataChannelPressure;
constexpr uint8_t KindPitch = CtrlDataPitchBend;
constexpr uint8_t NoteOnStatus = 0x90;
constexpr uint8_t NoteOffStatus = 0x80;
constexpr uint8_t ControlChange = 0xB0;
constexpr uint8_t ScaleLinear = 1;
constexpr uint8_t ScaleBipolar4 = 4;
constexpr uint8_t ScaleBipolar5 = 5;
constexpr uint8_t ScalePitch = 6;
constexpr uint8_t ScaleOffset24 = 9;
constexpr int VolumeController = 7;
constexpr int DefaultPolyKey = 60;
// Velocity stops at 1 because a MIDI note-on with velocity 0 counts as a note-off.
constexpr int LowestVelocity = 1, HighestVelocity = 127;
constexpr int DeltaLimit = 50;
constexpr int DataByteMax = 127;
constexpr int GraficCtrlFormInfoCaption = 12150, GraficCtrlFormNoRangeText = 12173, NotOneNoteText = 12223,
              NoNotesText = 12241;
constexpr int LeftColumn = 2, KindButtonWidth = 120, NarrowButton = 22, WideButtonLeft = 23, WideButton = 99;
constexpr int GraficCtrlFormScaleLeft = 172, GraficCtrlFormScaleWidth = 38, GraficCtrlFormLaneLeft = 210,
              LaneRightMargin = 232, FunctionWidth = 20;
const QColor GraficCtrlFormPaneColour(0xE0, 0xDE, 0xD8);

QString Text(int id) { return QString::fromStdString(GetLangText(id, MissingTextMarker)); }

// The five kind buttons share group 1 and the draw and erase buttons group 2. The single-key and
// pressure switches each get a group of their own with allowAllUp, so that they can be released
// again.
TC2_SpeedBttn *KindButton(QWidget *parent, const char *name, int group, bool allowAllUp = false)
{
    auto *b = new TC2_SpeedBttn(parent);
    b->setObjectName(QLatin1String(name));
    b->SetGroupIndex(group);
    b->SetAllowAllUp(allowAllUp);
    return b;
}

} // namespace

TGraficCtrlForm::TGraficCtrlForm(QWidget *owner, TCtrlPaneFrame *frame, TConfigFile *store)
    : QWidget(owner), FFrame(frame), FStore(store)
{
    FormCreate();
}

TGraficCtrlForm::~TGraficCtrlForm() = default;

TConfigFile &TGraficCtrlForm::Store() const { return PaneStore(FStore); }
// An assigned library wins over the general one. The result can still be null, so callers test it
// before use.
TInstrLib *TGraficCtrlForm::Library() const { return FLibrary ? FLibrary : DeviceLibrary(); }

// Creates the controls in code, connects them and leaves the kind buttons disabled until Bind()
// brings a part. The lane and its scale have to exist before the first resize, because
// resizeEvent() uses them without a test.
void TGraficCtrlForm::FormCreate()
{
    setObjectName(QStringLiteral("GraficCtrlEditor"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, GraficCtrlFormPaneColour);
    setPalette(pal);
    setAutoFillBackground(true);
    NotenBttn = KindButton(this, "NotenBttn", 1);
    KeyVolBttn = KindButton(this, "KeyVolBttn", 1);
    PitchBttn = KindButton(this, "PitchBttn", 1);
    CtrlBttn = KindButton(this, "CtrlBttn", 1);
    KeyPressBttn = KindButton(this, "KeyPressBttn", 1);
    EinzelVolBttn = KindButton(this, "EinzelVolBttn", 3, true);
    EinzelVolBttn->setText(QStringLiteral("1"));
    ChangePressureBtn = KindButton(this, "ChangePressureBtn", 4, true);
    ChangePressureBtn->setText(QStringLiteral("P"));
    ChangeCtrlBttn = new TC2_TextBttn(QStringLiteral("..."), this);
    ChangeCtrlBttn->setObjectName(QStringLiteral("ChangeCtrlBttn"));
    Func_InsBtn = KindButton(this, "Func_InsBtn", 2);
    Func_InsBtn->setText(QStringLiteral("+"));
    Func_DelBtn = KindButton(this, "Func_DelBtn", 2);
    Func_DelBtn->setText(QStringLiteral("-"));
    Func_InsBtn->SetDown(true);
    Func_GridBtn = KindButton(this, "Func_GridBtn", 0);
    Func_GridBtn->setText(QStringLiteral("~"));
    Func_CompressorBtn = KindButton(this, "Func_CompressorBtn", 0);
    Func_CompressorBtn->setText(QStringLiteral("C"));
    Func_CompressorBtn->hide();
    InsertVelScroller = new TScrollComponent(this);
    InsertVelScroller->setObjectName(QStringLiteral("InsertVelScroller"));
    InsertVelScroller->SetScrollKind(gkVerticalBar);
    InsertVelScroller->SetMaxValue(HighestVelocity);
    InsertVelScroller->SetMinValue(LowestVelocity);
    DeltaScroller = new TScrollComponent(this);
    DeltaScroller->setObjectName(QStringLiteral("DeltaScroller"));
    DeltaScroller->SetScrollKind(gkVerticalBar);
    DeltaScroller->SetMaxValue(DeltaLimit);
    DeltaScroller->SetMinValue(-DeltaLimit);
    InsVolLabel = new QLabel(QStringLiteral("Vel."), this);
    DeltaVolScrollerLabel = new QLabel(QStringLiteral("%"), this);
    FMetric = new TCtrlMetric(this);
    FLane = new TCtrlRoll(this);
    FLane->setObjectName(QStringLiteral("CtrlLane"));
    // The pane is the lane's host: strokes drawn or erased in the lane come back through the
    // ApplyDrawn functions and EraseControllerRange().
    FLane->SetRollHost(this);
    FLane->SetDataKind(KindVelocity, -1, ScaleLinear);
    FStrip = new TFixScoreEditor(this);
    FStrip->SetSettings(FStore);
    FStrip->hide();

    connect(NotenBttn, &QAbstractButton::clicked, this, &TGraficCtrlForm::NotenBttnClick);
    connect(KeyVolBttn, &QAbstractButton::clicked, this, &TGraficCtrlForm::KeyVolBttnClick);
    connect(PitchBttn, &QAbstractButton::clicked, this, &TGraficCtrlForm::PitchBttnClick);
    connect(CtrlBttn, &QAbstractButton::clicked, this, &TGraficCtrlForm::CtrlBttnClick);
    connect(KeyPressBttn, &QAbstractButton::clicked, this, &TGraficCtrlForm::KeyPressBttnClick);
    connect(ChangeCtrlBttn, &QAbstractButton::clicked, this, &TGraficCtrlForm::ChangeCtrlBttnClick);
    connect(ChangePressureBtn, &QAbstractButton::clicked, this, &TGraficCtrlForm::ChangePressureBtnClick);
    connect(EinzelVolBttn, &QAbstractButton::clicked, this, &TGraficCtrlForm::EinzelVolBttnClick);
    connect(Func_InsBtn, &QAbstractButton::clicked, this, &TGraficCtrlForm::Func_InsBtnClick);
    connect(Func_DelBtn, &QAbstractButton::clicked, this, &TGraficCtrlForm::Func_DelBtnClick);
    connect(Func_GridBtn, &QAbstractButton::clicked, this, &TGraficCtrlForm::Func_GridBtnClick);
    connect(Func_CompressorBtn, &QAbstractButton::clicked, this, &TGraficCtrlForm::Func_CompressorBtnClick);
    // Both sliders act on mouse release, so one drag makes one edit and not one for each value
    // passed on the way.
    connect(InsertVelScroller, &TScrollComponent::OnMouseUp, this, &TGraficCtrlForm::InsertVelScrollerMouseUp);
    connect(DeltaScroller, &TScrollComponent::OnMouseUp, this, &TGraficCtrlForm::DeltaScrollerMouseUp);

    EnableFunctionButtons(false, false);
    SetLanguageTexts();
    InsertVelScroller->SetValue(GetSetting(Store(), Setting::NewNoteVelocity));
    DeltaScroller->SetValue(0);
    KindButtonsEnabled(false);
    resize(10, 10);
}

void TGraficCtrlForm::SetLanguageTexts()
{
    NotenBttn->setToolTip(Text(6100));
    KeyVolBttn->setToolTip(Text(6101));
    EinzelVolBttn->setToolTip(Text(6102));
    PitchBttn->setToolTip(Text(6103));
    CtrlBttn->setToolTip(Text(6104));
    ChangeCtrlBttn->setToolTip(Text(6105));
    KeyPressBttn->setToolTip(Text(6106));
    ChangePressureBtn->setToolTip(Text(6107));
    Func_InsBtn->setToolTip(Text(6108));
    Func_DelBtn->setToolTip(Text(6109));
    Func_GridBtn->setToolTip(Text(6110));
    DeltaScroller->setToolTip(Text(6117));
    NotenBttn->setText(Text(6111));
    KeyVolBttn->setText(Text(6112));
    PitchBttn->setText(Text(6113));
    FChannelPressureCaption = Text(6114);
    FPolyPressureCaption = Text(6115);
    // The caption names the pressure kind the switch selects, so it has to be chosen again
    // whenever the texts are reloaded.
    KeyPressBttn->setText(ChangePressureBtn->Down() ? FPolyPressureCaption : FChannelPressureCaption);
    FInsertHint = Text(6116);
    FMarkedHint = Text(6118);
    InsertVelScroller->setToolTip(FInsertHint);
    // Filled only while empty, so that a change of language does not overwrite the controller name
    // that Bind() or the picker has put there.
    if (CtrlBttn->text().isEmpty())
        CtrlBttn->setText(QStringLiteral("Ctrl %1").arg(GetSetting(Store(), Setting::ControllerPaneController)));
}

// Places everything from the current size. The kind buttons take five equal rows: at a height of
// 200 each is 40 high and they start at 0, 40, 80, 120 and 160.
void TGraficCtrlForm::resizeEvent(QResizeEvent *e)
{
    const int w = width(), h = height(), row = h / 5;
    NotenBttn->setGeometry(LeftColumn, 0, KindButtonWidth, row);
    EinzelVolBttn->setGeometry(LeftColumn, row, NarrowButton, row);
    KeyVolBttn->setGeometry(WideButtonLeft, row, WideButton, row);
    PitchBttn->setGeometry(LeftColumn, 2 * row, KindButtonWidth, row);
    ChangeCtrlBttn->setGeometry(LeftColumn, 3 * row, NarrowButton, row);
    CtrlBttn->setGeometry(WideButtonLeft, 3 * row, WideButton, row);
    ChangePressureBtn->setGeometry(LeftColumn, 4 * row, NarrowButton, row);
    KeyPressBttn->setGeometry(WideButtonLeft, 4 * row, WideButton, row);
    FMetric->setGeometry(GraficCtrlFormScaleLeft, 0, GraficCtrlFormScaleWidth, h);
    // The margin of 232 is the lane's left edge, 210, plus 20 for the function buttons and a gap
    // of 2. At a width of 800 the lane is 568 wide and ends at 778, with the buttons from 780. The
    // lower limit of 1 matters for a narrow pane: the first size, 10 by 10, would give -222.
    FLane->setGeometry(GraficCtrlFormLaneLeft, 0, std::max(w - LaneRightMargin, 1), h);
    FStrip->SetBoundsAndRebind(GraficCtrlFormLaneLeft, 0, std::max(w - LaneRightMargin, 1), h);
    const int k = (h - 2) / 3;
    Func_InsBtn->setGeometry(w - FunctionWidth, 0, FunctionWidth, k);
    Func_DelBtn->setGeometry(w - FunctionWidth, k, FunctionWidth, k);
    Func_GridBtn->setGeometry(w - FunctionWidth, 2 * k, FunctionWidth, k);
    // Takes the same rectangle as the grid button; EnableFunctionButtons() shows just one of the
    // two.
    Func_CompressorBtn->setGeometry(w - FunctionWidth, 2 * k, FunctionWidth, k);
    const int sliderTop = 16;
    // right() is the last column inside the button, so 1 is added to get its edge: the first
    // slider starts at 124 and the second at 146, which ends at 166, before the scale at 172.
    const int sliderLeft = NotenBttn->geometry().right() + 1 + 2;
    InsertVelScroller->setGeometry(sliderLeft, sliderTop, 20, std::max(h - sliderTop, 1));
    InsVolLabel->setGeometry(sliderLeft + 2, 0, 24, 14);
    const int deltaLeft = InsertVelScroller->geometry().right() + 1 + 2;
    DeltaScroller->setGeometry(deltaLeft, sliderTop, 20, std::max(h - sliderTop, 1));
    DeltaVolScrollerLabel->setGeometry(deltaLeft + 5, 0, 16, 14);
    FLane->RecalcLayout();
    QWidget::resizeEvent(e);
}

// Each slider goes with its label and the lane with its scale. The score strip is not touched
// here: ShowLane() hides it and NotenBttnClick() shows it.
void TGraficCtrlForm::ShowSliders(bool velocitySlider, bool percentSlider, bool lane)
{
    InsertVelScroller->setVisible(velocitySlider);
    InsVolLabel->setVisible(velocitySlider);
    DeltaScroller->setVisible(percentSlider);
    DeltaVolScrollerLabel->setVisible(percentSlider);
    FLane->setVisible(lane);
    FMetric->setVisible(lane);
}

// The velocity lane swaps the curve button for the compressor. It passes enable as false, which
// also locks draw and erase, since notes are not inserted or deleted from this lane.
void TGraficCtrlForm::EnableFunctionButtons(bool enable, bool velocity)
{
    Func_InsBtn->setEnabled(enable);
    Func_DelBtn->setEnabled(enable);
    Func_CompressorBtn->setEnabled(velocity);
    Func_CompressorBtn->setVisible(velocity);
    Func_GridBtn->setVisible(!velocity);
    Func_GridBtn->setEnabled(!velocity && enable);
}

void TGraficCtrlForm::KindButtonsEnabled(bool enabled)
{
    for (QWidget *b : std::initializer_list<QWidget *>{NotenBttn, KeyVolBttn, EinzelVolBttn, PitchBttn, CtrlBttn,
                                                       ChangeCtrlBttn, KeyPressBttn, ChangePressureBtn})
        b->setEnabled(enabled);
}

// The kind is written to the settings at once, so the stored value follows each click on a kind
// button.
void TGraficCtrlForm::SetKind(uint8_t kind)
{
    FDataKind = kind;
    Store().SetInteger(Setting::ControllerPaneKind.Id, kind);
}

// Lane and scale must get the same scale kind, otherwise the figures beside the lane would not
// match the values drawn in it. A key filter of -1 stands for no filter.
void TGraficCtrlForm::ShowLane(uint8_t kind, int32_t keyFilter, uint8_t scaleKind)
{
    FStrip->hide();
    FLane->SetDataKind(kind, keyFilter, scaleKind);
    FMetric->SetScaleKind(scaleKind);
}

// Finds the output device behind the track's instrument. The return value is true only for a
// result up to rrWave together with a device; result keeps the exact outcome, which Bind() needs
// to recognise a drum set. With no track, instrument or library, result is rrNoDevice and the
// device null.
bool TGraficCtrlForm::ResolveDevice(int &result, TOutDevice **device) const
{
    *device = nullptr;
    result = rrNoDevice;
    const TTrackHeader *track = FSong ? FSong->Track(FTrack) : nullptr;
    const TInstrLib *library = Library();
    if (!track || !track->Instrument || !library)
        return false;
    ResolvedInstrument resolved;
    result = library->ResolveInstrDef(*track->Instrument, resolved);
    *device = resolved.Device;
    return result <= rrWave && resolved.Device;
}

// ---- data kinds

void TGraficCtrlForm::NotenBttnClick()
{
    // RestoreState() calls the click handlers directly, without a mouse click, so each handler
    // presses its own button.
    NotenBttn->SetDown(true);
    SetKind(PaneKindNotes);
    ShowSliders(false, false, false);
    // The strip is bound again before it appears, with the pane's current song, part and zoom.
    FStrip->SetTrackView(FSong, FTrack, FPart, FZoom);
    FStrip->show();
    ChangeCtrlBttn->setEnabled(false);
    EinzelVolBttn->setEnabled(false);
    ChangePressureBtn->setEnabled(false);
    EnableFunctionButtons(false, false);
}

void TGraficCtrlForm::KeyVolBttnClick()
{
    KeyVolBttn->SetDown(true);
    SetKind(KindVelocity);
    ShowSliders(true, true, true);
    ShowLane(KindVelocity, SingleKey(), ScaleLinear);
    // Draw and erase are locked for velocities, so an erase tool left over from another kind could
    // not be switched off by the user. Lane and button are therefore both set back to drawing.
    FLane->SetDrawTool();
    Func_InsBtn->SetDown(true);
    // Showing a single key is offered for drum sets only, where each key is an instrument of its
    // own.
    EinzelVolBttn->setEnabled(FInstrumentMode == InstrumentDrums);
    ChangePressureBtn->setEnabled(false);
    ChangeCtrlBttn->setEnabled(false);
    EnableFunctionButtons(false, true);
}

void TGraficCtrlForm::PitchBttnClick()
{
    PitchBttn->SetDown(true);
    SetKind(KindPitch);
    ShowSliders(false, false, true);
    ShowLane(KindPitch, -1, ScalePitch);
    EinzelVolBttn->setEnabled(false);
    ChangePressureBtn->setEnabled(false);
    ChangeCtrlBttn->setEnabled(false);
    EnableFunctionButtons(true, false);
}

void TGraficCtrlForm::CtrlBttnClick()
{
    CtrlBttn->SetDown(true);
    SetKind(PaneKindController);
    ShowSliders(false, false, true);
    const int number = GetSetting(Store(), Setting::ControllerPaneController);
    // The setting is an int while a controller number is a MIDI data byte, so it is limited to 0
    // to 127 before the cast.
    uint8_t shown = uint8_t(std::clamp(number, 0, DataByteMax));
    uint8_t scale = ScaleLinear;
    if (FSong && FTrack >= 0) {
        int result = 0;
        TOutDevice *device = nullptr;
        // The device's definition supplies the scale. If the device cannot be resolved or does not
        // know the number, the lane falls back to controller 0 on the linear scale; with no song
        // or track the stored number stays.
        const TController *c = ResolveDevice(result, &device) ? device->FindControllerByNumber(shown) : nullptr;
        if (c)
            scale = c->GetRange();
        else
            shown = 0;
    }
    ShowLane(shown, -1, scale);
    ChangeCtrlBttn->setEnabled(true);
    ChangePressureBtn->setEnabled(false);
    EnableFunctionButtons(true, false);
}

void TGraficCtrlForm::KeyPressBttnClick()
{
    KeyPressBttn->SetDown(true);
    // One button serves both pressure kinds, and the switch beside it decides which. The switch
    // must therefore be set before this handler runs, as RestoreState() does.
    const uint8_t kind = ChangePressureBtn->Down() ? KindPoly : KindChannel;
    SetKind(kind);
    ShowSliders(false, false, true);
    ShowLane(kind, -1, ScaleLinear);
    ChangePressureBtn->setEnabled(true);
    EinzelVolBttn->setEnabled(false);
    ChangeCtrlBttn->setEnabled(false);
    EnableFunctionButtons(true, false);
}

void TGraficCtrlForm::ChangePressureBtnClick()
{
    // isVisibleTo() asks whether the lane would show if the pane did, so the test also works while
    // the pane itself is hidden. In the score view there is no lane to switch.
    if (!FLane->isVisibleTo(this))
        return;
    const bool poly = ChangePressureBtn->Down();
    FDataKind = poly ? KindPoly : KindChannel;
    KeyPressBttn->setText(poly ? FPolyPressureCaption : FChannelPressureCaption);
    ShowLane(FDataKind, -1, ScaleLinear);
}

void TGraficCtrlForm::EinzelVolBttnClick()
{
    if (FInstrumentMode != InstrumentDrums || !FLane->isVisibleTo(this))
        return;
    // The condition covers both parts: the frame's drum key is used only with the switch down and
    // a frame present, otherwise -1 shows all keys.
    FLane->SetKeyFilter(EinzelVolBttn->Down() && FFrame ? FFrame->CurrentDrumKey() : -1);
}

// Lets the user pick the controller for the lane. The choice goes into the settings and
// CtrlBttnClick() reads it back from there, so it has to be stored before that call.
void TGraficCtrlForm::ChangeCtrlBttnClick()
{
    if (!FSong || FTrack < 0 || !Library())
        return;
    const int current = GetSetting(Store(), Setting::ControllerPaneController);
    const TControllerRows rows = ControllerRowsForTrack(*Library(), FSong, FTrack, current);
    TControllerWahlDlg picker(this);
    std::vector<TControllerPickRow> shown;
    for (const TControllerRow &r : rows.Rows) {
        // A temporary controller with the row's range is built only to get its picture for the
        // list.
        TController c(r.Name, r.Number);
        c.SetRange(r.Range);
        shown.push_back({QString::fromStdString(r.Name), r.Number, CreateSymbolBitmap(c)});
    }
    picker.FillList(std::move(shown), rows.Chosen);
    const QPoint below = CtrlBttn->mapToGlobal(QPoint(0, 0));
    // Subtracting the picker's height puts its lower edge level with the top of the controller
    // button.
    picker.move(below.x() + 40, below.y() - picker.height());
    int chosen = -1;
    // A replacement for the dialog returns the controller number itself. In both cases a negative
    // number means nothing was chosen, and settings and caption stay as they were.
    if (RunPicker) {
        chosen = RunPicker(&picker);
    } else if (picker.exec() == 1) {
        chosen = picker.SelectedNumber();
    }
    if (chosen < 0)
        return;
    Store().SetInteger(Setting::ControllerPaneController.Id, chosen);
    // The number may come from RunPicker without a row being selected in the dialog, so the name
    // is looked up by number and cut to the same short length.
    QString name = picker.SelectedShortName();
    for (const TControllerPickRow &r : picker.Rows())
        if (r.Number == chosen)
            name = r.Name.left(TControllerWahlDlg::ShortNameLength);
    CtrlBttn->setText(name);
    CtrlBttnClick();
}

void TGraficCtrlForm::Func_InsBtnClick() { FLane->SetDrawTool(); }
void TGraficCtrlForm::Func_DelBtnClick() { FLane->SetEraseTool(); }

// ---- binding

void TGraficCtrlForm::Bind(TTapeSong *song, int32_t track, int32_t position, double zoom, TPart *part)
{
    FSong = song;
    FTrack = track;
    FZoom = zoom;
    FPart = part;
    // Starts as a normal instrument, so that a drum set on the previous track has no effect when
    // this one cannot be resolved.
    FInstrumentMode = InstrumentNormal;
    if (song && track >= 0 && part) {
        KindButtonsEnabled(true);
        int result = 0;
        TOutDevice *device = nullptr;
        if (ResolveDevice(result, &device)) {
            FInstrumentMode = result == rrDrumSet ? InstrumentDrums : InstrumentNormal;
            const int number = GetSetting(Store(), Setting::ControllerPaneController);
            if (const TController *c = device->FindControllerByNumber(uint8_t(std::clamp(number, 0, DataByteMax))))
                CtrlBttn->setText(QString::fromStdString(c->Name));
        }
    } else {
        KindButtonsEnabled(false);
    }
    // Lane and strip are bound even without a part, so that they do not hold on to the previous
    // one. The tool and filter calls that follow work on the new binding.
    FLane->LoadPart(song, track, 0, 0, zoom, part);
    const bool drums = FInstrumentMode == InstrumentDrums;
    EinzelVolBttn->setEnabled(drums && song && part);
    FLane->SetKeyFilter(drums && FFrame ? FFrame->CurrentDrumKey() : -1);
    FLane->RecalcLayout();
    FLane->ShowPlayCursor(position);
    FStrip->SetTrackView(song, track, part, zoom);
    FStrip->SetPlayCursor(position);
}

// Checks after a change to the song whether the shown part is still in its track. The loop only
// compares pointers and never looks into FPart, because the part may already have been deleted. If
// it is gone, the pane is bound to no track and no part, which disables the kind buttons.
void TGraficCtrlForm::Rebind()
{
    bool belongs = false;
    if (FSong && FPart)
        if (const TTrackHeader *t = FSong->Track(FTrack))
            for (int i = 0; t->PartList && i < t->PartList->Count(); ++i)
                belongs = belongs || t->PartList->Items(i) == FPart;
    if (belongs)
        Bind(FSong, FTrack, 0, FZoom, FPart);
    else
        Bind(FSong, -1, 0, FZoom, nullptr);
}

void TGraficCtrlForm::RestoreState(uint8_t kind, bool singleVolume)
{
    // Nothing to do when the kind is already shown; the single-key switch is not changed in that
    // case either.
    if (kind == FDataKind)
        return;
    switch (kind) {
    case KindVelocity:
        if (singleVolume) {
            // Pressed before KeyVolBttnClick(), which asks SingleKey() for the lane's filter and
            // so depends on the switch.
            EinzelVolBttn->SetDown(true);
            EinzelVolBttnClick();
        }
        KeyVolBttnClick();
        break;
    case KindPoly:
        ChangePressureBtn->SetDown(true);
        KeyPressBttn->setText(FPolyPressureCaption);
        KeyPressBttnClick();
        break;
    case PaneKindController: CtrlBttnClick(); break;
    case KindChannel:
        // The switch is set first because KeyPressBttnClick() derives the pressure kind from it.
        ChangePressureBtn->SetDown(false);
        KeyPressBttn->setText(FChannelPressureCaption);
        KeyPressBttnClick();
        break;
    case KindPitch: PitchBttnClick(); break;
    case PaneKindNotes: NotenBttnClick(); break;
    default: break;
    }
}

void TGraficCtrlForm::SaveState(uint8_t &kind, bool &singleVolume) const
{
    kind = FDataKind;
    singleVolume = EinzelVolBttn->Down();
}

void TGraficCtrlForm::FollowSongPosition(int32_t tick)
{
    // Only the view on show follows the song, which spares the hidden one a cursor update at each
    // step.
    if (FLane->isVisibleTo(this))
        FLane->MovePlayCursor(tick);
    if (FStrip->isVisibleTo(this))
        FStrip->SetPlayCursor(tick);
}

void TGraficCtrlForm::SetLoopRange(int32_t start, int32_t end)
{
    // Song ticks, not part ticks. They are used by the curve dialog, which takes a negative start
    // or two equal ends as no range.
    FLoopStart = start;
    FLoopEnd = end;
}

void TGraficCtrlForm::SetFirstBar(int32_t bar)
{
    FLane->SetFirstBar(bar);
    FStrip->SetFirstBar(bar);
}

void TGraficCtrlForm::SetZoom(double zoom)
{
    FZoom = zoom;
    FLane->SetZoom(zoom);
    FStrip->SetZoom(FStrip->isVisibleTo(this), zoom);
}

void TGraficCtrlForm::ShowMarkedNotes(int lastMarkedVelocity)
{
    // The velocity slider has two uses, and the tooltip tells which applies. With marked notes it
    // shows the velocity passed in; a negative value means no note is marked, and it returns to
    // the velocity for new notes. InsertVelScrollerMouseUp() makes the same distinction.
    if (lastMarkedVelocity >= 0) {
        InsertVelScroller->SetValue(lastMarkedVelocity);
        InsertVelScroller->setToolTip(FMarkedHint);
    } else {
        InsertVelScroller->SetValue(GetSetting(Store(), Setting::NewNoteVelocity));
        InsertVelScroller->setToolTip(FInsertHint);
    }
}

void TGraficCtrlForm::TellDrumKey(int key)
{
    // A new drum key matters only while the lane is limited to one key; otherwise the filter must
    // stay as it is.
    if (FInstrumentMode == InstrumentDrums && FLane->isVisibleTo(this) && EinzelVolBttn->Down())
        FLane->SetKeyFilter(key);
}

void TGraficCtrlForm::RepaintPane()
{
    if (FLane->isVisibleTo(this))
        FLane->update();
    if (FStrip->isVisibleTo(this))
        FStrip->Relayout();
}

// ---- edits

int TGraficCtrlForm::SingleKey() const
{
    // Returns the key the velocity lane is limited to, or -1 for all keys. It takes a drum set,
    // the pressed switch and a frame to get a key.
    return FInstrumentMode == InstrumentDrums && EinzelVolBttn->Down() && FFrame ? FFrame->CurrentDrumKey() : -1;
}

// Hands changed note copies to the frame and gives up their ownership. The two sliders keep the
// marks so that the same notes can be adjusted again; drawn velocities and the compressor do not.
void TGraficCtrlForm::EditNotes(TNoteMsgList notes, bool keepMarks)
{
    if (notes.empty() || !FFrame)
        return;
    FFrame->EditEvents(NoteEditChange, EditKindControllerPane, keepMarks, std::move(notes), FPart, FTrack);
    FLane->update();
}

void TGraficCtrlForm::EditList(int operation, const std::vector<TCtrlMsg> &records, bool matchNumber)
{
    // The empty test must come first, since front() is read below for the tick at which the edit
    // starts.
    if (records.empty() || !FFrame)
        return;
    FFrame->EditControllerList(operation, EditKindControllerPane, records.front().Tick, records, matchNumber, FPart,
                               FTrack);
    // The host skips the pane that made an edit; the lane shows the new list.
    FLane->update();
}

// Collects copies of the note-ons from tick from to tick to, both included and relative to the
// part; key -1 takes all keys. Callers may change the copies freely, because the part itself
// changes only through EditNotes().
void TGraficCtrlForm::NoteOnsOfPart(int32_t from, int32_t to, int key, TNoteMsgList &notes) const
{
    if (!FPart || !FPart->Notes)
        return;
    TNoteCounterColl &list = *FPart->Notes;
    for (int i = list.FirstAtOrAfter(from); i < list.Count(); ++i) {
        TMidiCounter *entry = list.Items(i);
        // The list is in tick order, so nothing later can fall into the range.
        if (entry->Tick > to)
            break;
        for (TMidiMsg &m : entry->Messages) {
            if (m.EventKind() != NoteOnStatus || (key >= 0 && m.Data1 != key))
                continue;
            int32_t offTick = entry->Tick;
            TMidiMsg *off = nullptr;
            // The search for the note-off begins one tick after the note-on. A note-on at 480 with
            // its note-off at 600 gets length 120; without a match, length and release velocity
            // are 0.
            const bool found = list.FindMsgFrom(NoteOffStatus, m.Data1, entry->Tick + 1, offTick, &off) == 1 && off;
            notes.push_back(std::make_unique<TNoteMsg>(m.Data1, -1, m.Attributes.get(), m.Flags,
                                                       found ? offTick - entry->Tick : 0, entry->Tick,
                                                       found ? off->Data2 : 0, m.Data2));
        }
    }
}

void TGraficCtrlForm::ApplyDrawnVelocities(const TMyPointList &points, int32_t firstTick, int32_t keyFilter,
                                           double pixelsPerValue, double ticksPerPixel)
{
    if (!FPart || points.empty())
        return;
    // A note's stick is two columns wide from the note's column: the notes
    // whose stick meets a drawn column change, the tick range is only widened
    // enough to find them (a stroke of one column lies within one column's
    // ticks, where the note's own tick may fall just outside).
    const int32_t from = PointTick({points.front().X - 2, 0}, firstTick, ticksPerPixel) - FPart->PartStart;
    const int32_t to = PointTick({points.back().X + 1, 0}, firstTick, ticksPerPixel) - FPart->PartStart;
    TNoteMsgList found, changed;
    NoteOnsOfPart(from, to, keyFilter, found);
    for (auto &note : found) {
        const int32_t column = FLane->PartEventColumn(note->Start);
        // For a stroke over columns 100 to 110, notes at columns 99 to 110 pass. The one at 99
        // counts because its stick also covers column 100.
        if (column < points.front().X - 1 || column > points.back().X)
            continue;
        // Takes the first point at or to the right of the note's column, which relies on the
        // points being in order of X. The note at column 99 thus gets the value drawn at 100.
        const auto point = std::find_if(points.begin(), points.end(), [&](const TMyPoint &p) { return p.X >= column; });
        if (point == points.end())
            continue;
        note->Velocity = uint8_t(std::clamp(PointValue(*point, pixelsPerValue), LowestVelocity, HighestVelocity));
        changed.push_back(std::move(note));
    }
    EditNotes(std::move(changed), false);
}

void TGraficCtrlForm::ApplyDrawnChannelValues(const TMyPointList &points, int32_t firstTick, uint8_t dataKind,
                                              double pixelsPerValue, double ticksPerPixel)
{
    if (!FPart || points.empty())
        return;
    int key = DefaultPolyKey;
    if (dataKind == KindPoly) {
        // Poly pressure needs a key: the current drum key if the single-key switch is down,
        // otherwise the first marked note's key. When neither gives one, key 60 is used.
        key = EinzelVolBttn->Down() && FFrame ? FFrame->CurrentDrumKey() : FFrame ? FFrame->FirstMarkedKey() : -1;
        if (key < 0)
            key = DefaultPolyKey;
    }
    std::vector<shapes::TDrawnRecord> drawn;
    for (const TMyPoint &p : points) {
        const int32_t tick = PointTick(p, firstTick, ticksPerPixel) - FPart->PartStart;
        const int32_t value = PointValue(p, pixelsPerValue);
        if (dataKind == KindPitch) {
            const TCtrlMsg r = shapes::PitchRecord(tick, value);
            // The second member is the value used for thinning, measured from the centre. Data2
            // carries the upper seven bits: Data1 5 and Data2 70 give 5 + 70 * 128 = 8965, less
            // the centre.
            drawn.push_back({r, int32_t(r.Data1) + int32_t(r.Data2) * 128 - shapes::PitchCentre});
            continue;
        }
        const auto v = uint8_t(std::clamp(value, 0, DataByteMax));
        // The last argument is the first data byte. Channel pressure has its value there, while
        // poly pressure has the key there and the value in the second byte.
        const TCtrlMsg r = dataKind == KindChannel
                               ? TCtrlMsg(dataKind, shapes::EditInsert, tick, 255, 255, 0, v)
                               : TCtrlMsg(dataKind, shapes::EditInsert, tick, 255, 255, v, uint8_t(key));
        drawn.push_back({r, v});
    }
    const bool pitch = dataKind == KindPitch;
    // A stroke yields a record for each point, so it is thinned by tick and value step before the
    // edit. Pitch has its own steps because its values span a far wider range than 0 to 127.
    const std::vector<TCtrlMsg> kept = shapes::ThinDrawnRecords(
        drawn, GetSetting(Store(), pitch ? Setting::DrawnPitchTickStep : Setting::DrawnControllerTickStep),
        GetSetting(Store(), pitch ? Setting::DrawnPitchValueStep : Setting::DrawnControllerValueStep));
    EditList(CtrlListInsert, kept, false);
}

void TGraficCtrlForm::ApplyDrawnControllers(const TMyPointList &points, int32_t firstTick, uint8_t scaleKind,
                                            uint8_t controller, double pixelsPerValue, double ticksPerPixel)
{
    if (!FPart || points.empty())
        return;
    // Both bipolar scales are drawn around the middle of the lane.
    const int offset = scaleKind == ScaleBipolar4 || scaleKind == ScaleBipolar5 ? 64
                       : scaleKind == ScaleOffset24                             ? 24
                                                                                : 0;
    std::vector<shapes::TDrawnRecord> drawn;
    for (const TMyPoint &p : points) {
        const int32_t tick = PointTick(p, firstTick, ticksPerPixel) - FPart->PartStart;
        // The offset is added before limiting: on a bipolar scale a drawn -10 becomes 54, and 70
        // becomes 134 and is cut to 127.
        const int32_t value = std::clamp(PointValue(p, pixelsPerValue) + offset, 0, DataByteMax);
        drawn.push_back(
            {TCtrlMsg(ControlChange, shapes::EditInsert, tick, 255, 255, uint8_t(value), controller), value});
    }
    const std::vector<TCtrlMsg> kept =
        shapes::ThinDrawnRecords(drawn, GetSetting(Store(), Setting::DrawnControllerTickStep),
                                 GetSetting(Store(), Setting::DrawnControllerValueStep));
    // All controllers share one status byte, so the number has to be matched too; otherwise the
    // edit could not tell the drawn controller from others.
    EditList(CtrlListInsert, kept, true);
}

void TGraficCtrlForm::EraseControllerRange(const TMyPointList &points, int32_t firstTick, uint8_t data1, uint8_t status,
                                           double ticksPerPixel)
{
    // The velocity lane shows notes, and erasing there must not remove them.
    if (!FPart || points.empty() || status == NoteOnStatus || status == KindVelocity)
        return;
    const int32_t from = PointTick(points.front(), firstTick, ticksPerPixel) - FPart->PartStart;
    const int32_t to = PointTick(points.back(), firstTick, ticksPerPixel) - FPart->PartStart;
    constexpr uint8_t EditDelete = 2;
    // The two records only mark the ends of the range, so they differ in nothing but the tick. The
    // first and last point serve as ends because the points run from left to right.
    const std::vector<TCtrlMsg> records = {TCtrlMsg(status, EditDelete, from, 255, 255, 0, data1),
                                           TCtrlMsg(status, EditDelete, to, 255, 255, 0, data1)};
    EditList(CtrlListDeleteRange, records, status == ControlChange);
}

void TGraficCtrlForm::InsertVelScrollerMouseUp()
{
    if (!FFrame)
        return;
    TNoteMsgList marked;
    FFrame->CollectMarkedNotes(marked);
    const int v = InsertVelScroller->GetValue();
    // With no marked notes the slider sets the velocity for new notes, both in the frame and in
    // the settings. Otherwise all marked notes get the same value.
    if (marked.empty()) {
        FFrame->SetInsertVelocity(v);
        Store().SetInteger(Setting::NewNoteVelocity.Id, v);
        return;
    }
    for (auto &n : marked)
        n->Velocity = uint8_t(v);
    EditNotes(std::move(marked), true);
}

void TGraficCtrlForm::DeltaScrollerMouseUp()
{
    int key = -1;
    if (FInstrumentMode == InstrumentDrums && EinzelVolBttn->Down()) {
        EinzelVolBttn->setEnabled(true);
        key = FFrame ? FFrame->CurrentDrumKey() : -1;
    }
    const int p = DeltaScroller->GetValue();
    if (!FPart || p == 0 || !FFrame)
        return;
    const double factor = p / 100.0;
    TNoteMsgList notes;
    FFrame->CollectMarkedNotes(notes);
    // Marked notes come first and are taken whatever their key. Only without any does the change
    // apply to the whole part, limited to the drum key if single-key display is on.
    if (notes.empty())
        NoteOnsOfPart(0, std::numeric_limits<int32_t>::max(), key, notes);
    for (auto &n : notes) {
        // The share is cut to a whole number before it is added or taken off, so both directions
        // move equally far. A velocity of 90 at 15 percent moves by 13, to 103 or 77; 100 at plus
        // 50 percent would be 150 and stops at 127.
        const int d = int(std::trunc(std::fabs(factor) * n->Velocity));
        const int v = factor > 0 ? n->Velocity + d : n->Velocity - d;
        n->Velocity = uint8_t(std::clamp(v, LowestVelocity, HighestVelocity));
    }
    EditNotes(std::move(notes), true);
}

// ---- the two dialogs

bool TGraficCtrlForm::Run(QDialog &dialog)
{
    // A replacement set from outside answers for the dialog, so the code after it can run without
    // a user.
    if (RunDialog)
        return RunDialog(dialog);
    return dialog.exec() == QDialog::Accepted;
}

void TGraficCtrlForm::Message(int textId) { ShowMessageBox(this, Text(GraficCtrlFormInfoCaption), Text(textId), 0); }

void TGraficCtrlForm::Func_CompressorBtnClick()
{
    if (!FFrame)
        return;
    // Declared before the dialog, which holds a pointer to it, so the list outlives the dialog.
    // The dialog fills it through the two collectors.
    TNoteMsgList list;
    TCompressorFuncDlg dialog(this, FStore);
    dialog.SetNoteList(&list);
    dialog.SetCollectors([this](TNoteMsgList &l) { FFrame->CollectMarkedNotes(l); },
                         [this](TNoteMsgList &l) { FFrame->CollectPartNotes(l); });
    if (!Run(dialog))
        return;
    // Accepting the dialog does not mean there were notes, so an empty selection gets a message
    // instead of an empty edit.
    if (list.empty()) {
        Message(NoNotesText);
        return;
    }
    const int minimum = dialog.MinScroll->GetValue(), maximum = dialog.MaxScroll->GetValue();
    const TCompressorMode mode = dialog.Mode();
    for (auto &n : list)
        n->Velocity = CompressedVelocity(mode, n->Velocity, minimum, maximum, dialog.Span());
    EditNotes(std::move(list), false);
}

// Finds the value in force at the loop start, which the curve dialog offers as its starting point.
// Kinds other than controllers begin at 0.
int TGraficCtrlForm::CurveStartValue() const
{
    if (!FSong || !FPart || FDataKind != PaneKindController)
        return 0;
    const uint8_t number = FLane->GetDataKind();
    // Volume is asked from the track, which takes the instrument library into account and is not
    // limited to the controllers stored in this part.
    if (number == VolumeController) {
        TTrackHeader *track = FSong->Track(FTrack);
        return track && Library() ? track->GetVolumeAtTick(*Library(), FLoopStart) : 0;
    }
    int value = 0;
    if (!FPart->Ctrls)
        return value;
    // The limit is relative to the part and lies one tick after the loop start: with the loop at
    // 960 and the part at 480 it is 481, still included. Later matches overwrite earlier ones, so
    // the last value up to there counts, or 0 if there is none.
    const int32_t last = FLoopStart + 1 - FPart->PartStart;
    for (int i = 0; i < FPart->Ctrls->Count(); ++i) {
        const TMidiCounter *entry = FPart->Ctrls->Items(i);
        if (entry->Tick > last)
            break;
        for (const TMidiMsg &m : entry->Messages)
            if (StatusType(m.Status) == ControlChange && m.Data1 == number)
                value = m.Data2;
    }
    return value;
}

// Opens the curve dialog in one of two ways. Controllers and pressure get a curve across the loop
// range; pitch bend gets a glide or an ornament fitted to a single marked note.
void TGraficCtrlForm::Func_GridBtnClick()
{
    if (!FFrame || !FPart)
        return;
    TCtrlFunkDlg dialog(this, FStore);
    const QPoint button = Func_GridBtn->mapToGlobal(QPoint(0, 0));
    dialog.move(button.x() - 20 - dialog.width(), button.y() + 20 - dialog.height());
    if (FDataKind != KindPitch) {
        if (FLoopStart < 0 || FLoopStart == FLoopEnd) {
            Message(GraficCtrlFormNoRangeText);
            return;
        }
        dialog.SetupCurve(CurveStartValue());
        if (!Run(dialog))
            return;
        // The shape starts from the stored setting, and GetCurveValues() then receives all three
        // variables to fill in.
        int start = 0, end = 0, shape = GetSetting(Store(), Setting::CurveShape);
        dialog.GetCurveValues(start, end, shape);
        shapes::TCurveRequest r;
        r.Shape = shape;
        r.StartValue = start;
        r.EndValue = end;
        r.LoopStart = FLoopStart;
        r.LoopEnd = FLoopEnd;
        r.PartStart = FPart->PartStart;
        r.StepSetting = GetSetting(Store(), Setting::DrawnControllerTickStep);
        // The pane's controller kind is not a MIDI status, so 0xB0 replaces it; the pressure kinds
        // are used as they are. The controller number comes from the lane, which shows what is
        // really being edited.
        r.Status = FDataKind == PaneKindController ? ControlChange : FDataKind;
        r.Controller = FLane->GetDataKind();
        EditList(CtrlListInsert, shapes::GenerateCurve(r), r.Status == ControlChange);
        return;
    }
    int32_t tick = 0, length = 0;
    // Pitch shapes need the start and length of exactly one note. A negative key means there is no
    // such note, and the user is told so.
    const int key = FFrame->SingleMarkedNote(tick, length);
    if (key < 0) {
        Message(NotOneNoteText);
        return;
    }
    const bool ornament = GetSetting(Store(), Setting::PitchShapePage) == 1;
    if (ornament)
        dialog.SetupOrnament(key);
    else
        dialog.SetupGlide(key);
    if (!Run(dialog))
        return;
    // The page is read again after the dialog because the user may have switched between glide and
    // ornament. The values themselves are loaded from the settings and not from the dialog.
    Store().SetInteger(Setting::PitchShapePage.Id, dialog.Page());
    std::vector<TCtrlMsg> list;
    if (dialog.Page() == 1)
        list = shapes::GenerateOrnament(shapes::LoadOrnament(Store(), TickerResolution().Quarter), tick, length);
    else if (const shapes::TGlide glide = shapes::LoadGlide(Store()); glide.Shape != 0)
        list = shapes::GenerateGlide(glide, tick, length, FLane->PartLength());
    // A glide of shape 0 leaves the list empty, and EditList() then makes no edit.
    EditList(CtrlListInsert, list, false);
}
