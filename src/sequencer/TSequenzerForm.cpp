/*
 * Joins the ruler, track list, part area, scroll bars and tool palettes of the arrangement into
 * one frame and passes requests between them and the tape view. The child views call back into
 * this form as their host; it changes the song or asks the tape, files an undo step and then
 * refreshes the views concerned. Both scroll bars count from 0, while bars and rows count from 1,
 * so each crossing adds or takes 1. FSong may be null, and most song operations then return early.
 * SetSong must hand a new song to the children before zoom and scroll position are applied.
 */
#include "sequencer/TSequenzerForm.h"

#include "actions/ActionCodes.h"
#include "actions/PartActions.h"
#include "base/LanguageTexts.h"
#include "devices/TInstrLib.h"
#include "base/ProgramSettings.h"
#include "base/SettingIds.h"
#include "controls/TQORMessageDlg.h"
#include "sequencer/PartMoveCopy.h"
#include "sequencer/PartOperations.h"
#include "sequencer/TSeqPartToolDlg.h"
#include "sequencer/TSeqTrackToolDlg.h"
#include "shell/TrackMenu.h"
#include "sequencer/TBarRoll.h"
#include "sequencer/TPartRoll.h"
#include "shell/TTapeForm.h"
#include "song/TTaktArtListe.h"
#include "song/TTapeSong.h"
#include "song/TTickerResolution.h"
#include "song/TUndoContainer.h"

#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr int ArrangementCaption = 4015;
constexpr int ShowCtrlHint = 4016;
constexpr int ShowCtrlCaption = 16600;
constexpr int ShowGridCaption = 16601;
constexpr int ShowScoreCaption = 16602;
constexpr int ShowBandCaption = 16603;
constexpr int SetMasterDeltaCaption = 16604;
constexpr int ShowGridHint = 4017;
constexpr int ShowScoreHint = 4018;
constexpr int ShowBandHint = 4019;
constexpr int OpenSplitHint = 4020;
constexpr int CloseSplitHint = 4021;
constexpr int OpenEventHint = 4044;
constexpr int CloseEventHint = 4045;
// Messages of the part edits.
constexpr int CaptionInfo = 12150;
constexpr int CaptionQuestion = 12152;
constexpr int ReplaceOnePart = 4027;
constexpr int ReplaceParts = 4028;
constexpr int CannotMovePart = 4029;
constexpr int MoveThoseThatFit = 4030;
constexpr int CannotCopyParts = 4032;
constexpr int BarsNotFree = 4035;
constexpr int CannotMoveTrack = 4033;
constexpr int SetMasterDeltaHint = 4053;
constexpr int DeltaSliderLeft = 149;
constexpr int DeltaButtonWidth = 30;
// The controller a track's volume is written to when its device names none.
constexpr int VolumeController = 7;
constexpr int KindOk = 0;
constexpr int KindYesNo = 4;
// What the key editor is told of a part.
constexpr int PartDeleted = 2;
// This and PartDeleted travel through AfterPartsChanged to the tape's NotifyPartChanged as the
// kind of change.
constexpr int PartMoved = 3;
// The settings keep these codes instead of tick counts; ZoomOfCode and CodeOfZoom translate them
// with the current ticker resolution.
constexpr int ZoomQuarterCode = 96;
constexpr int ZoomEighthCode = 48;
constexpr int ZoomSixteenthCode = 24;
constexpr int ZoomThirtySecondCode = 12;
// Rows run from 1 to 64, so the vertical scroll bar runs from 0 to 63.
constexpr int LastTrack = 64;

const QColor ArrangementColour(0xE0, 0xDE, 0xD8);
const QColor ActiveTitle(0x9A, 0x54, 0x5F);
const QColor InactiveTitle(0x80, 0x80, 0x80);

QString Lang(int id, const char* def) { return QString::fromStdString(GetLangText(id, def)); }

QToolButton* MakeButton(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setAutoRaise(true);
    return b;
}

// Without program settings the setting's own default is used, so a form can be built before or
// without them.
int32_t ReadZoomCode()
{
    return ProgramSettings ? GetSetting(*ProgramSettings, Setting::ArrangementZoom) : Setting::ArrangementZoom.Default;
}

bool ReadTransparent()
{
    return ProgramSettings ? GetSetting(*ProgramSettings, Setting::PartAreaTransparent)
                           : Setting::PartAreaTransparent.Default;
}

} // namespace

// The order matters: the child views exist before the scroll bars are connected, because the
// scroll handlers use them, and LayOut comes last because it places every child. The pane buttons
// are connected to clicked, which setChecked does not raise, so SetLowerPaneButton can show a
// state without asking the tape to switch panes again.
TSequenzerForm::TSequenzerForm(TTapeForm& tape) : QFrame(&tape), FTape(tape)
{
    setObjectName(QStringLiteral("SequenzerEditor"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, ArrangementColour);
    setPalette(p);
    FTitle = new QLabel(this);
    FTitle->setObjectName(QStringLiteral("Title"));
    FTitle->setAutoFillBackground(true);
    FTitle->setIndent(4);
    ShowCtrlBttn = MakeButton(this, "ShowCtrlBttn", QStringLiteral("Mix"));
    ShowGridBttn = MakeButton(this, "ShowGridBttn", QStringLiteral("Grid"));
    ShowScoreBttn = MakeButton(this, "ShowScoreBttn", QStringLiteral("Score"));
    ShowBandBttn = MakeButton(this, "ShowBandBttn", QStringLiteral("Band"));
    for (QAbstractButton* b : {ShowCtrlBttn, ShowGridBttn, ShowScoreBttn, ShowBandBttn})
        b->setCheckable(true);
    ShowCtrlBttn->setChecked(true);
    OpenSplitBtn = MakeButton(this, "OpenSplitBtn", QStringLiteral("\u25B2"));
    CloseSplitBtn = MakeButton(this, "CloseSplitBtn", QStringLiteral("\u25BC"));
    OpenEventBtn = MakeButton(this, "OpenEventBtn", QStringLiteral("\u25C0"));
    CloseEventBtn = MakeButton(this, "CloseEventBtn", QStringLiteral("\u25B6"));
    SetMasterDeltaBtn = MakeButton(this, "SetMasterDeltaBtn", QStringLiteral("set"));
    SetMasterDeltaBtn->hide();

    FZoom = TickerResolution().Sixteenth;
    FRuler = new TBarRoll(this);
    FRuler->SetHost(this, RulerHostArrangement);
    FRuler->SetZoom(FZoom);
    FTrackRoll = new TTrackRoll(this);
    FTrackRoll->SetHost(this);
    FPartArea = new TPartRoll(this);
    FPartArea->SetHost(this);
    FPartArea->SetZoom(FZoom);
    FPartArea->SetTransparent(ReadTransparent());
    FHorz = new QScrollBar(Qt::Horizontal, this);
    FHorz->setObjectName(QStringLiteral("HorzScrollbar"));
    FVert = new QScrollBar(Qt::Vertical, this);
    FVert->setObjectName(QStringLiteral("VertScrollbar"));
    FVert->setRange(0, LastTrack - 1);

    connect(FHorz, &QScrollBar::valueChanged, this, [this](int v) { HorzScrolled(v); });
    connect(FVert, &QScrollBar::valueChanged, this, [this](int v) { VertScrolled(v); });
    connect(ShowCtrlBttn, &QAbstractButton::clicked, this, [this] { FTape.SetLowerPanelKind(lpGlobalPane); });
    connect(ShowGridBttn, &QAbstractButton::clicked, this, [this] { FTape.SetLowerPanelKind(lpKeyEditor); });
    connect(ShowScoreBttn, &QAbstractButton::clicked, this, [this] { FTape.SetLowerPanelKind(lpScorePanel); });
    connect(ShowBandBttn, &QAbstractButton::clicked, this, [this] { FTape.SetLowerPanelKind(lpBandForm); });
    connect(OpenSplitBtn, &QAbstractButton::clicked, this, [this] {
        // Only the split pair changes; the event list pair is passed back as it stands.
        // isVisibleTo(this) also gives the right answer while the form itself is hidden, where
        // isVisible would be false.
        ShowPanelButtons(CloseEventBtn->isVisibleTo(this), true);
        FTape.OpenLowerPanel(true);
    });
    connect(CloseSplitBtn, &QAbstractButton::clicked, this, [this] {
        ShowPanelButtons(CloseEventBtn->isVisibleTo(this), false);
        FTape.CloseLowerPanel(true);
    });
    connect(OpenEventBtn, &QAbstractButton::clicked, this, [this] { FTape.ShowEventList(true, true); });
    connect(CloseEventBtn, &QAbstractButton::clicked, this, [this] { FTape.HideEventList(true); });
    connect(SetMasterDeltaBtn, &QAbstractButton::clicked, this, [this] { SetMasterDeltaBtnClick(); });
    CreateMetaMarkerMenu();

    ShowPanelButtons(false, false);
    DeactivateTitle();
    ApplyCaptions();
    LayOut();
}

// Maps a stored code to ticks per pixel. Any code other than 24, 48 and 96 gives the thirty-second
// zoom, so a damaged setting still yields a usable value.
int32_t TSequenzerForm::ZoomOfCode(int32_t code)
{
    const TTickerResolution& r = TickerResolution();
    switch (code) {
    case ZoomSixteenthCode: return r.Sixteenth;
    case ZoomEighthCode: return r.Eighth;
    case ZoomQuarterCode: return r.Quarter;
    default: return r.ThirtySecond;
    }
}

// The reverse of ZoomOfCode; a tick count that matches no larger step is stored as 12.
int32_t TSequenzerForm::CodeOfZoom(int32_t ticksPerPixel)
{
    const TTickerResolution& r = TickerResolution();
    if (ticksPerPixel == r.Quarter)
        return ZoomQuarterCode;
    if (ticksPerPixel == r.Eighth)
        return ZoomEighthCode;
    if (ticksPerPixel == r.Sixteenth)
        return ZoomSixteenthCode;
    return ZoomThirtySecondCode;
}

// ---- layout and scrolling

void TSequenzerForm::LayOut()
{
    const int w = width();
    const int h = height();
    // The height is cut down to whole rows, so no row is shown in part, and stays at one row even
    // when the form is very low.
    const int r = std::max((h - 57) / RowHeight * RowHeight, RowHeight);
    const int areaWidth = std::max(w - RightMargin, 1);
    FTitle->setGeometry(0, 0, PartAreaLeft, 15);
    FTrackRoll->setGeometry(1, PartAreaTop, TrackListWidth, r);
    FRuler->setGeometry(PartAreaLeft, 1, areaWidth, RulerHeight);
    FPartArea->setGeometry(PartAreaLeft, PartAreaTop, areaWidth, r);
    FHorz->setGeometry(PartAreaLeft, r + 42, std::max(w - 272, 1), BarHeight);
    FVert->setGeometry(w - 17, PartAreaTop, 17, r);
    OpenEventBtn->setGeometry(w - 17, 0, 16, PartAreaTop);
    // Both event list buttons share one place, and ShowPanelButtons keeps exactly one of them
    // visible; the split buttons below work the same way.
    CloseEventBtn->setGeometry(w - 17, 0, 16, PartAreaTop);
    int left = 1;
    // The four pane buttons stand side by side, 51 wide from x = 1, so left ends at 205 and the
    // split buttons fill the rest up to the part area.
    for (QAbstractButton* b : {ShowCtrlBttn, ShowGridBttn, ShowScoreBttn, ShowBandBttn}) {
        b->setGeometry(left, r + 42, 51, BarHeight);
        left += 51;
    }
    // The hidden delta slider's place: the "set" button stands left of it.
    SetMasterDeltaBtn->setGeometry(DeltaSliderLeft - DeltaButtonWidth - 1, 16, DeltaButtonWidth, 22);
    // The split buttons end where the part area's scroll bar begins.
    OpenSplitBtn->setGeometry(left, r + 42, PartAreaLeft - left, BarHeight);
    CloseSplitBtn->setGeometry(left, r + 42, PartAreaLeft - left, BarHeight);
    // Both ranges are worked out from the part area's size, so they follow its setGeometry.
    UpdateVertRange();
    UpdateHorzRange();
}

void TSequenzerForm::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    LayOut();
}

void TSequenzerForm::UpdateHorzRange()
{
    if (!FSong)
        return;
    // setRange may clamp the value and raise valueChanged, which would enter HorzScrolled and come
    // back here. With the signals blocked, a caller that needs the views moved has to do it
    // itself.
    const QSignalBlocker block(FHorz);
    const int32_t visible = int32_t(std::trunc(double(FPartArea->width()) * FZoom));
    // The scroll bar counts bars, so a coarser zoom moves more bars per step: 24 ticks per pixel
    // give 4, and a very fine zoom still gives 1.
    const int step = std::max(int(std::lround(FZoom / 6.0)), 1);
    FHorz->setSingleStep(step);
    FHorz->setRange(0, FSong->BarCount);
    const int32_t lastBarTick = FSong->TaktArtList->BarToTick(FSong->BarCount);
    // The page is the visible share of the song in bars: 800 pixels at 24 ticks show 19200 ticks,
    // and in a song of 40 bars and 76800 ticks that is a quarter, so 10 bars. The test on
    // lastBarTick also keeps an empty song from dividing by zero.
    if (visible >= 2 && lastBarTick > 0)
        FHorz->setPageStep(std::max(int(double(visible) / lastBarTick * FSong->BarCount), 1));
    else
        FHorz->setPageStep(4 * step);
}

void TSequenzerForm::UpdateVertRange()
{
    const int rows = std::max(FPartArea->height() / RowHeight, 1);
    FVert->setPageStep(rows);
}

void TSequenzerForm::HorzScrolled(int position)
{
    if (!FSong)
        return;
    // Growth starts only at the right end and only while the new length stays below MaxSongBars.
    // UpdateHorzRange then raises the maximum without a signal, so the next scroll step has room
    // and this handler is not entered again.
    if (position >= FHorz->maximum() && FHorz->maximum() + GrowBars < MaxSongBars) {
        // The arrangement grows at its end while the user scrolls on.
        FSong->BarCount = FHorz->maximum() + GrowBars;
        UpdateHorzRange();
    }
    FPartArea->SetFirstBar(position + 1);
    FRuler->SetFirstBar(position + 1);
    FTape.ScrollGlobalCtrlToBar(position + 1);
}

// Scrolls to a bar counted from 1, lengthening the song when the bar lies beyond the scroll range;
// values below 1 are taken as 1.
void TSequenzerForm::SetFirstBar(int32_t bar)
{
    bar = std::max(bar, int32_t(1));
    if (FSong && bar - 1 > FHorz->maximum())
        FSong->BarCount = std::min(bar - 1, MaxSongBars);
    // The range has to be raised before setValue, which would otherwise clamp the new position to
    // the old maximum.
    UpdateHorzRange();
    FHorz->setValue(bar - 1);
    // setValue raises no signal when the value is unchanged, so the handler is called directly to
    // make sure the views are told the bar.
    HorzScrolled(bar - 1);
}

void TSequenzerForm::VertScrolled(int position)
{
    // The row is kept in the song as the user scrolls, and SetSong reads it back when the song is
    // shown again.
    if (FSong)
        FSong->ViewState.ArrangementRow = position + 1;
    FPartArea->SetFirstRow(position + 1);
    FTrackRoll->SetFirstRow(position + 1);
}

// The views follow through valueChanged. A row outside 1 to 64 goes to the nearest end, so row 70
// becomes value 63.
void TSequenzerForm::SetFirstRow(int row) { FVert->setValue(std::clamp(row, 1, LastTrack) - 1); }

void TSequenzerForm::MouseWheel(int delta, QPoint globalPos)
{
    const QPoint at = mapFromGlobal(globalPos);
    // The wheel works over one rectangle from the track list's left edge to the part area's right
    // edge; anywhere else it is ignored.
    const QRect over(FTrackRoll->x(), FPartArea->y(), FPartArea->x() + FPartArea->width() - FTrackRoll->x(),
                     FPartArea->height());
    if (!over.contains(at))
        return;
    // One event moves one row whatever the size of its delta: 120 goes one row up, -120 one row
    // down.
    FVert->setValue(std::clamp(FVert->value() + (delta < 1 ? 1 : -1), FVert->minimum(), FVert->maximum()));
}

void TSequenzerForm::wheelEvent(QWheelEvent* event)
{
    MouseWheel(event->angleDelta().y(), event->globalPosition().toPoint());
    event->accept();
}

void TSequenzerForm::mousePressEvent(QMouseEvent* event)
{
    QORFarbverlaufClick();
    QFrame::mousePressEvent(event);
}

// ---- the song and its view

void TSequenzerForm::SetSong(TTapeSong* song)
{
    FSong = song;
    if (song)
        ShowPanelButtons(song->ViewState.EventListOpen, song->ViewState.LowerPanelOpen);
    FRuler->SetSong(song);
    FTrackRoll->SetSong(song);
    FPartArea->SetSong(song);
    // The zoom comes from the program settings and not from the song, so it stays the same from
    // one song to the next.
    SetZoom(ZoomOfCode(ReadZoomCode()));
    const int row = song ? song->ViewState.ArrangementRow : 1;
    SetFirstRow(row - 1 < FVert->maximum() ? row : 1);
    UpdateHorzRange();
    FHorz->setValue(0);
    // The bar may already stand at 0, where setValue is silent; the direct call still sets the
    // ruler and part area to bar 1 for the new song.
    HorzScrolled(0);
    RestorePalettes();
    // A song without a delta already plays its own volumes: nothing is sent.
    SetMasterDeltaBtn->setVisible(song && song->MasterDelta != 0);
    if (song && song->MasterDelta != 0)
        ApplyVolumeDelta(song->MasterDelta);
}

// Brings both palettes to the state kept in the song, which includes closing one that the previous
// song had open.
void TSequenzerForm::RestorePalettes()
{
    if (!FSong)
        return;
    const TSongViewState& v = FSong->ViewState;
    if (v.PartToolShown)
        ShowPartTool(v.PartToolPlace.X, v.PartToolPlace.Y);
    else
        ClosePartTool();
    if (v.TrackToolShown) {
        ShowTrackTool(v.TrackToolPlace.X, v.TrackToolPlace.Y, 0);
    } else {
        CloseTrackTool();
    }
}

void TSequenzerForm::StoreViewState()
{
    if (!FSong)
        return;
    TSongViewState& v = FSong->ViewState;
    v.ArrangementViewSaved = true;
    v.ArrangementRow = FVert->value() + 1;
    // A palette counts as open while its pointer is set. The place is written only for an open
    // palette, so a closed one keeps the place it was last stored with.
    v.PartToolShown = FPartTool != nullptr;
    if (FPartTool)
        v.PartToolPlace = TViewPoint{FPartTool->x(), FPartTool->y()};
    v.TrackToolShown = FTrackTool != nullptr;
    if (FTrackTool)
        v.TrackToolPlace = TViewPoint{FTrackTool->x(), FTrackTool->y()};
}

// Zero and negative values are refused, since the zoom is the number of ticks one pixel covers.
// Calls from SetSong pass through here too and write the same setting back.
void TSequenzerForm::SetZoom(int32_t ticksPerPixel)
{
    if (ticksPerPixel <= 0)
        return;
    FZoom = ticksPerPixel;
    if (ProgramSettings)
        ProgramSettings->SetInteger(Setting::ArrangementZoom.Id, CodeOfZoom(ticksPerPixel));
    FRuler->SetZoom(ticksPerPixel);
    FPartArea->SetZoom(ticksPerPixel);
    // The visible tick count depends on FZoom, so the page and step sizes are renewed after the
    // change.
    UpdateHorzRange();
}

int TSequenzerForm::GetFirstVisibleBar() const { return FPartArea->GetFirstBar(); }

void TSequenzerForm::FollowSongPosition(int32_t tick, bool)
{
    // FollowStep answers with a bar above 0 when the view has to move. The scroll comes first, so
    // both cursors are then placed against the new first bar.
    if (const int32_t bar = FRuler->FollowStep(tick, FollowBars); bar > 0)
        SetFirstBar(bar);
    FRuler->MovePlayCursor(tick);
    FPartArea->MovePlayCursor(tick);
}

// ---- captions, title and pane buttons

void TSequenzerForm::ApplyCaptions()
{
    FTitle->setText(Lang(ArrangementCaption, "Arrangement"));
    ShowCtrlBttn->setToolTip(Lang(ShowCtrlHint, "Show controller editor"));
    ShowGridBttn->setToolTip(Lang(ShowGridHint, "Show key/drum grid"));
    ShowScoreBttn->setToolTip(Lang(ShowScoreHint, "Show score"));
    ShowBandBttn->setToolTip(Lang(ShowBandHint, "Show band window"));
    // The lower panes' and the delta's captions in the interface language.
    ShowCtrlBttn->setText(Lang(ShowCtrlCaption, "Mix"));
    ShowGridBttn->setText(Lang(ShowGridCaption, "Grid"));
    ShowScoreBttn->setText(Lang(ShowScoreCaption, "Score"));
    ShowBandBttn->setText(Lang(ShowBandCaption, "Band"));
    SetMasterDeltaBtn->setText(Lang(SetMasterDeltaCaption, "set"));
    OpenSplitBtn->setToolTip(Lang(OpenSplitHint, "Open split view"));
    CloseSplitBtn->setToolTip(Lang(CloseSplitHint, "Close split view"));
    OpenEventBtn->setToolTip(Lang(OpenEventHint, "Open event list"));
    CloseEventBtn->setToolTip(Lang(CloseEventHint, "Close event list"));
    SetMasterDeltaBtn->setToolTip(Lang(SetMasterDeltaHint, ".E."));
}

void TSequenzerForm::ActivateTitle()
{
    FTitleActive = true;
    QPalette p = FTitle->palette();
    p.setColor(QPalette::Window, ActiveTitle);
    p.setColor(QPalette::WindowText, Qt::white);
    FTitle->setPalette(p);
}

void TSequenzerForm::DeactivateTitle()
{
    FTitleActive = false;
    QPalette p = FTitle->palette();
    p.setColor(QPalette::Window, InactiveTitle);
    p.setColor(QPalette::WindowText, Qt::white);
    FTitle->setPalette(p);
}

// Marks the arrangement as the active editor, both in its own title and in the tape view. A mouse
// press on the frame and ActivateIfInactive both lead here.
void TSequenzerForm::QORFarbverlaufClick()
{
    ActivateTitle();
    FTape.SetActiveEditor(edArrangement);
}

void TSequenzerForm::ActivateIfInactive()
{
    // The flag keeps repeated calls from telling the tape view about an editor that is already
    // active.
    if (!FTitleActive)
        QORFarbverlaufClick();
}

void TSequenzerForm::ShowPanelButtons(bool eventListOpen, bool lowerPanelOpen)
{
    OpenEventBtn->setVisible(!eventListOpen);
    CloseEventBtn->setVisible(eventListOpen);
    OpenSplitBtn->setVisible(!lowerPanelOpen);
    CloseSplitBtn->setVisible(lowerPanelOpen);
}

// Two kinds share the grid button and two share the score button. A pane being chosen also means
// that the lower panel is open, hence the fixed true in the last call.
void TSequenzerForm::SetLowerPaneButton(int kind)
{
    ShowCtrlBttn->setChecked(kind == lpGlobalPane);
    ShowGridBttn->setChecked(kind == lpKeyEditor || kind == lpKeyEditorToo);
    ShowScoreBttn->setChecked(kind == lpScorePanel || kind == lpOther);
    ShowBandBttn->setChecked(kind == lpBandForm);
    ShowPanelButtons(CloseEventBtn->isVisibleTo(this), true);
}

// ---- redraws the tape view asks for

void TSequenzerForm::MarkBarsInPartArea(int32_t firstBar, int row, int kind, int barCount)
{
    FPartArea->SetMarkedBars(firstBar, row, kind, barCount);
}

void TSequenzerForm::MarkLoopRange(int32_t start, int32_t end) { FRuler->SetRange(start, end); }

void TSequenzerForm::MarkSongLoop(int on)
{
    // The loop limits belong to the tape view and are read afresh on each call; without a loop or
    // a song the ruler gets -1 for both ends.
    if (on && FSong)
        FRuler->SetRange(FTape.LoopStart, FTape.LoopEnd);
    else
        FRuler->SetRange(-1, -1);
}

void TSequenzerForm::RedrawTrackRow(int trackNr) { FTrackRoll->RedrawTrackRow(trackNr); }
void TSequenzerForm::RedrawTrackButtons() { FTrackRoll->update(); }
void TSequenzerForm::RedrawTrackVolumes() { FTrackRoll->update(); }
void TSequenzerForm::RedrawTrackVolume(int trackNr) { FTrackRoll->RedrawTrackRow(trackNr); }
void TSequenzerForm::RefreshPartSelection()
{
    if (FSong) {
        TPart* current = nullptr;
        int track = -1;
        // The part and track handed back are not used here; the part area is refreshed even
        // without a song.
        FSong->CollectSelectedParts(current, track);
    }
    FPartArea->SongChanged();
}

void TSequenzerForm::RefreshRuler() { FRuler->update(); }
void TSequenzerForm::RepaintPartArea() { FPartArea->SongChanged(); }
void TSequenzerForm::ReadPartAreaSettings() { FPartArea->ReadAreaSettings(); }
void TSequenzerForm::RedrawChangedParts(int) { FPartArea->SongChanged(); }

void TSequenzerForm::SelectTrackRow(int trackNr)
{
    if (!FSong)
        return;
    // The old marks are cleared first, so just the given track stays selected.
    FTrackRoll->DeselectAllTracks();
    FTrackRoll->SelectTrack(trackNr);
    // The track palette gets -1 for a missing track or an unused slot, the same rule as in
    // TrackSelected.
    UpdateTrackTool(FSong->Track(trackNr) && !FSong->Track(trackNr)->IsUnusedSlot() ? trackNr : -1);
}

void TSequenzerForm::DeselectPart(int trackNr, TPart* part)
{
    // With nothing selected the current part is left as it is; otherwise it is reset, even when
    // another part was the current one.
    if (!FSong || !part || FSong->CountSelectedParts() == 0)
        return;
    part->Selected = 0;
    FTape.SetCurrentTrackPart(-1, nullptr);
    FPartArea->SongChanged();
    (void)trackNr;
}

void TSequenzerForm::DecayTrackMeters() { FTrackRoll->DecayLevels(); }
void TSequenzerForm::ClearTrackMeters() { FTrackRoll->ClearLevels(); }

void TSequenzerForm::ShowInputLevel(int level)
{
    // The input level shows on track 1 and on the first selected track. NextSelectedTrack(0) gives
    // a number below 1 when no track is selected.
    FTrackRoll->SetLevel(1, level);
    if (FSong)
        if (const int selected = FSong->NextSelectedTrack(0); selected >= 1)
            FTrackRoll->SetLevel(selected, level);
}

void TSequenzerForm::SetTrackMeter(int trackNr, int level) { FTrackRoll->SetLevel(trackNr, level); }

// ---- the ruler

void TSequenzerForm::RulerSetPosition(int32_t tick)
{
    FTape.SetPositionFromArrangement(tick);
    FPartArea->MovePlayCursor(tick);
}

void TSequenzerForm::RulerSetLoop(int32_t startTick, int32_t endTick) { FTape.SetLoopRange(startTick, endTick); }

// ---- the track list

void TSequenzerForm::TrackSelected(int trackNr)
{
    if (!FSong)
        return;
    FTape.SelectTrackInViews(trackNr);
    // Choosing a track in the list drops the selection of parts.
    FPartArea->DeselectAllParts(false);
    const TTrackHeader* track = FSong->Track(trackNr);
    UpdateTrackTool(track && !track->IsUnusedSlot() ? trackNr : -1);
}

void TSequenzerForm::ShowTrackInViews(int trackNr) { FTape.SelectTrackInViews(trackNr); }

void TSequenzerForm::TrackCommand(int command, int trackNr)
{
    FTape.DoTrackCommand(command, trackNr, true);
    FTrackRoll->update();
}

void TSequenzerForm::SetTrackVolume(int trackNr, int volume)
{
    if (!FSong || !FSong->Track(trackNr))
        return;
    const TInstrLib* library = DeviceLibrary();
    // The device may place its volume on another controller, so the number is looked up by name;
    // without a device library it is 7.
    const int controller = library ? FSong->Track(trackNr)->ControllerNumberByName(*library, "Volume", VolumeController)
                                   : VolumeController;
    auto step = TUndoBasisObject::CreateStep(acTrackControllerSet);
    FTape.SetTrackCtrlValue(*step, trackNr, volume, controller);
    // The tape fills the step while it sets the value. An empty step is dropped, so undo does not
    // gain an entry that changes nothing.
    if (step->Count() > 0)
        FTape.AddUndo(std::move(step));
}

// Stores the track's present state as an undo step of its own, so it has to be called before the
// track is changed.
void TSequenzerForm::RecordTrackForUndo(int trackNr)
{
    auto step = TUndoBasisObject::CreateStep(acTrackSnapshot);
    FTape.RecordTrackForUndo(*step, trackNr);
    if (step->Count() > 0)
        FTape.AddUndo(std::move(step));
}

void TSequenzerForm::ShowTrackMenu(int trackNr, QPoint globalPos)
{
    if (!FSong || !FSong->Track(trackNr))
        return;
    ShowTrackTool(globalPos.x(), globalPos.y(), FSong->Track(trackNr)->IsUnusedSlot() ? -1 : trackNr);
}

// The member hides the free function of the same name, so the dialog is reached through the global
// scope. The track is selected and the views are renewed however the dialog ends.
void TSequenzerForm::EditTrackProperties(int trackNr, bool isNew)
{
    if (!FSong || !FSong->Track(trackNr))
        return;
    ::EditTrackProperties(FTape, trackNr, this, isNew);
    FTrackRoll->SelectTrack(trackNr, false, true);
    AfterTracksChanged();
}

void TSequenzerForm::MoveCopyTrack(int source, int target, bool copy)
{
    if (!FSong)
        return;
    auto step = DoTrackMoveCopy(*FSong, source, target, copy);
    // A null step means that the move or copy could not be done; the user is told, and neither the
    // undo list nor the views are touched.
    if (!step) {
        ShowMessageBoxIds(this, CaptionInfo, copy ? CannotCopyParts : CannotMoveTrack, KindOk);
        return;
    }
    FTape.AddUndo(std::move(step));
    AfterTracksChanged();
}

int32_t TSequenzerForm::PlayPosition() const { return FTape.GetPlayPosition(); }

// ---- the part area

void TSequenzerForm::TrackMarkChanged(int trackNr, bool selected)
{
    if (selected)
        FTrackRoll->SelectTrack(trackNr);
    else
        FTrackRoll->DeselectTrack(trackNr);
}

// The part palette is brought up to date in each case. toolOnly stops there; otherwise the song
// collects its selection again, and a given part becomes the current one, while null leaves the
// current part alone.
void TSequenzerForm::PartSelectionChanged(bool hasSelection, bool toolOnly, TPart* part)
{
    UpdatePartTool(hasSelection);
    if (toolOnly || !FSong)
        return;
    TPart* current = nullptr;
    int track = -1;
    FSong->CollectSelectedParts(current, track);
    if (part)
        FTape.SetCurrentTrackPart(FPartArea->GetCurrentTrack(), part);
}

void TSequenzerForm::OpenPartInKeyEditor(int trackNr, TPart* part)
{
    // The split buttons are switched only when the open button is showing, that is, while the
    // lower panel is closed.
    if (OpenSplitBtn->isVisible())
        ShowPanelButtons(CloseEventBtn->isVisibleTo(this), true);
    FTape.OpenPartInKeyEditor(trackNr, part);
}

void TSequenzerForm::ScrollScoreTo(int trackNr, int32_t bar)
{
    (void)trackNr;
    FTape.ScrollScoreTo(bar);
}

// Tells the tape about each changed part and then renews everything that shows parts. The list may
// be empty, as from NewPart; the views are renewed all the same.
void TSequenzerForm::AfterPartsChanged(const std::vector<std::pair<int, TPart*>>& changed, int changeKind)
{
    // Every changed part is reported, so the key editor never keeps a part
    // under a track it has left.
    for (const auto& [trackNr, part] : changed)
        FTape.NotifyPartChanged(part, trackNr, changeKind);
    FTrackRoll->update();
    FPartArea->SongChanged();
    FTape.RefreshMixer();
    FTape.RebuildEventList();
    FTape.UpdateScoreLayout();
}

// Checks the whole move before touching the song, asks the user where needed, and then makes one
// undo step for all selected parts. The offsets are relative, so every part shifts by the same
// number of tracks and bars.
void TSequenzerForm::MoveCopySelectedParts(int trackOffset, int32_t barOffset, bool copy)
{
    if (!FSong)
        return;
    int count = 0;
    const TMoveCopyCheck check = CheckSelectedPartsMoveCopy(*FSong, trackOffset, barOffset, copy, count);
    std::vector<std::pair<int, TPart*>> changed;
    std::unique_ptr<TUndoBasisObject> step;
    switch (check) {
    case TMoveCopyCheck::NoSelection: return;
    // The user must agree before parts are replaced; the wording follows count, which the check
    // filled in.
    case TMoveCopyCheck::AllCovered:
        if (ShowMessageBoxIds(this, CaptionQuestion, count == 1 ? ReplaceOnePart : ReplaceParts, KindYesNo) != mrMsgOk)
            return;
        step = DoSelectedPartsReplace(*FSong, trackOffset, barOffset, &changed);
        break;
    case TMoveCopyCheck::CopyBlocked: ShowMessageBoxIds(this, CaptionInfo, CannotCopyParts, KindOk); return;
    case TMoveCopyCheck::OneBlocked: ShowMessageBoxIds(this, CaptionInfo, CannotMovePart, KindOk); return;
    // A yes falls through to the plain move, which then deals with the parts that fit; any other
    // answer leaves the song unchanged.
    case TMoveCopyCheck::SomeBlocked:
        if (ShowMessageBoxIds(this, CaptionInfo, MoveThoseThatFit, KindYesNo) != mrMsgOk)
            return;
        [[fallthrough]];
    case TMoveCopyCheck::Free: step = DoSelectedPartsMoveCopy(*FSong, trackOffset, barOffset, copy, &changed); break;
    }
    // No step means nothing was changed, so there is nothing to undo or refresh.
    if (!step)
        return;
    FTape.AddUndo(std::move(step));
    // A replacement is reported as PartDeleted and every other outcome as PartMoved.
    AfterPartsChanged(changed, check == TMoveCopyCheck::AllCovered ? PartDeleted : PartMoved);
}

void TSequenzerForm::NewPart(int32_t startTick, int32_t endTick, int32_t barCount, int32_t firstBar, int trackNr)
{
    if (!FSong)
        return;
    // The range is tested before the undo step is created, so a refusal leaves no trace in the
    // song or the undo list.
    if (!FSong->IsTrackRangeFree(startTick, endTick, trackNr)) {
        ShowMessageBoxIds(this, CaptionInfo, BarsNotFree, KindOk);
        return;
    }
    auto step = TUndoBasisObject::CreateStep(acPartCreate);
    TPart* part = DoNewPartInTrack(*step, *FSong, startTick, NewPartName, barCount, firstBar, trackNr, endTick);
    // The step now belongs to the tape and must not be used below this line.
    FTape.AddUndo(std::move(step));
    AfterPartsChanged({}, PartMoved);
    if (part)
        FTape.SetCurrentTrackPart(trackNr, part);
    // With toolOnly set this only enables the palette's buttons; the current part has already been
    // set above.
    PartSelectionChanged(true, true, part);
}
