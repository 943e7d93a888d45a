/*
 * Shows one of four views at a time in a child widget of the tape form: mixer strips, a tempo lane
 * with its scale, lyrics or chords. Switching frees the old view before the next is built, so
 * FMixer, FLane and FScale being null and FTextView being -1 tell what is alive, and calls meant
 * for a view that is not shown do nothing. Edits made in a view are handed to the tape, after
 * which the pane redraws or refills itself. The text views are flat copies of an event list:
 * FTextLines and FTicks belong to the last fill, and FLastFollowed points into the list, so both
 * must be renewed when the list is exchanged.
 */
#include "sequencer/TGlobalCtrlForm.h"

#include "actions/ActionCodes.h"
#include "base/FileIO.h"
#include "base/FontSettings.h"
#include "base/LanguageTexts.h"
#include "base/NotationFontRecords.h"
#include "base/ProgramSettings.h"
#include "base/QorErrors.h"
#include "base/SettingIds.h"
#include "base/ui/CaptionTexts.h"
#include "controls/C2_Canvas.h"
#include "controls/C2_PushButtons.h"
#include "controls/TQORMessageDlg.h"
#include "controls/qor_scl_2.h"
#include "devices/TInstrLib.h"
#include "engine/TMidiEngine.h"
#include "sequencer/KaraokeTextExport.h"
#include "sequencer/TCtrlMetric.h"
#include "sequencer/TCtrlRoll.h"
#include "sequencer/TCtrlScale.h"
#include "sequencer/TSequenzerForm.h"
#include "sequencer/TTempoFunktDlg.h"
#include "sequencer/TempoEdits.h"
#include "sequencer/TGlobalCtrlKaraokeTXT.h"
#include "shell/TTapeForm.h"
#include "songfiles/ChordTextTranspose.h"
#include "songfiles/SongTrackSettings.h"
#include "song/TStrCounterColl.h"
#include "song/TTapeSong.h"
#include "song/TTickerResolution.h"
#include "song/TUndoContainer.h"

#include <QFileDialog>
#include <QKeyEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>

#include <algorithm>

using namespace Mixer;

namespace {

constexpr uint32_t PaneColour = 0xD8DEE0;
constexpr int ButtonLeft = 2;
constexpr int LegendLeft = 175;
constexpr int LegendRight = 207;
constexpr int LegendTextX = 180;
constexpr int ChordFontSize = 22;
constexpr int LaneLeft = 255;
constexpr int ScaleLeft = 210;
constexpr int ScaleWidth = 45;
// The first argument of ReplaceGlobalCtrlRange: 1 goes with entries to put in, 2 with a range that
// is to be emptied.
constexpr int ReplaceRange = 1;
constexpr int DeleteRange = 2;
constexpr int FadeDialogGap = 20;
constexpr int TextFontSizeFactor = 6;
constexpr int KaraokeWindowShiftX = 10;
constexpr int KaraokeWindowLift = 150;
constexpr int ErrorCaption = 1200;
constexpr int WriteFailedText = 14650;

enum : int {
    MixerCaption = 6120,
    MixerHint = 6121,
    TempoCaption = 6122,
    TempoHint = 6123,
    KaraokeCaption = 6124,
    KaraokeHint = 6125,
    ChordsCaption = 6126,
    ChordsHint = 6127,
    UpHint = 6128,
    DownHint = 6129,
    SaveHint = 6132,
    FilterText = 6135,
    InfoCaption = 12150,
    NoRangeText = 12173,
};

// Bands of the legend column, the same as an unselected mixer strip.
struct TLegendBand {
    int From, To; // above the bottom edge; From 0x7FFF: the top
    uint32_t Colour;
};
// Heights count from the bottom edge, so the bands stay aligned with the lower end of the strips
// at any pane height. With a height of 400 the second band runs from y 19 (400 - 381) to y 140
// (400 - 260), and the first one fills 0 to 19.
constexpr TLegendBand LegendBands[] = {
    {0x7FFF, 381, 0xD8DEE0}, {381, 260, 0xABB4B8}, {260, 204, 0xC3CCD0}, {204, 140, 0xD8DEE0}, {140, 0, 0xC3CCD0},
};
struct TLegendText {
    const char* Text;
    int Height; // above the bottom edge
};
constexpr TLegendText LegendTexts[] = {{"Chs", 367},  {"Rev", 314},  {"Pan", 258}, {"Boost", 202}, {"Mute", 182},
                                       {"Solo", 162}, {"Inst", 138}, {"Chn", 118}, {"Vol", 78},    {"On", 23}};

QString Lang(int id) { return QString::fromStdString(GetLangText(id, ".E.")); }

// Reads a setting, or its built-in default while there are no program settings, so the pane can be
// built without them.
template <class S>
auto Read(const S& setting)
{
    if (ProgramSettings)
        return GetSetting(*ProgramSettings, setting);
    // The decltype operand is never evaluated, so the null pointer is not dereferenced here; it
    // only gives the default the same type as the other return, which the auto return type
    // requires.
    return decltype(GetSetting(*ProgramSettings, setting))(setting.Default);
}

void Write(const TIntSetting& setting, int value)
{
    if (ProgramSettings)
        ProgramSettings->SetInteger(setting.Id, value);
}

// Gives callers a library reference in every case. The stand-by object is static because a
// reference to it is returned and must outlive the call.
const TInstrLib& Library()
{
    static const TInstrLib none("", 1);
    const TInstrLib* library = DeviceLibrary();
    return library ? *library : none;
}

QPixmap Glyph(const char* name, qreal dpr) { return LoadSkinPiece(QLatin1String(name), dpr); }

// Negative sizes become 0. LayoutControls subtracts fixed margins from the pane size, and a pane
// 100 pixels wide would otherwise ask for a text window of 100 - 212 pixels.
void Place(QWidget* w, int x, int y, int width, int height)
{
    w->setGeometry(x, y, std::max(width, 0), std::max(height, 0));
}

} // namespace

// The order matters: BuildWidgets makes the buttons and the text window that ShowView and
// SetCaptions use. The layout is skipped here and comes with the first resize event.
TGlobalCtrlForm::TGlobalCtrlForm(TTapeForm& tape) : QWidget(&tape), FTape(tape)
{
    setObjectName(QStringLiteral("GlobalCtrlForm"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, ColourOfWord(PaneColour));
    setPalette(p);
    // The file dialog and the fade dialog are reached through function members, so they can be
    // replaced by something that answers without opening a modal window.
    ChooseTextFile = [](QWidget* owner, const QString& filter) {
        return QFileDialog::getSaveFileName(owner, QString(), QString(), filter);
    };
    RunFadeDialog = [](TTempoFunktDlg& dlg) { return dlg.exec() == QDialog::Accepted; };
    BuildWidgets();
    ShowView(Read(Setting::GlobalPaneShownView), true);
    SetCaptions();
    // The stored step is forced into 0 to 12 before use. SetCaptions has already labelled the
    // chords button with the earlier step, hence the second caption update.
    FTransposeStep = std::clamp(int(Read(Setting::ChordTransposeStep)), 0, 12);
    UpdateChordsCaption();
}

// The karaoke text window is reached through a global pointer. It is cleared only if the window
// belongs to this pane, so that no one finds a window whose pane is gone.
TGlobalCtrlForm::~TGlobalCtrlForm()
{
    if (GlobalCtrlKaraokeTXT && GlobalCtrlKaraokeTXT->Pane == this)
        GlobalCtrlKaraokeTXT = nullptr;
}

void TGlobalCtrlForm::BuildWidgets()
{
    // The group index decides how a button latches: the view buttons share group 1, while those in
    // group 0 are plain push buttons. SetFunctionButtons later changes the group of the insert and
    // delete buttons.
    const auto button = [this](TC2_SpeedBttn*& b, const char* name, int group) {
        b = new TC2_SpeedBttn(this);
        b->setObjectName(QLatin1String(name));
        b->SetGroupIndex(group);
    };
    button(MixerBttn, "MixerBttn", 1);
    button(TempoBttn, "TempoBttn", 1);
    button(KaraokeBttn, "KaraokeBttn", 1);
    button(ChordsBttn, "ChordsBttn", 1);
    button(GlobalBttn, "GlobalBttn", 1);
    // This button is never seen or clicked. It is a member of the view group that
    // SetActiveViewButton can press when none of the four views is meant.
    GlobalBttn->hide();
    GlobalBttn->setEnabled(false);
    button(Func_InsBtn, "Func_InsBtn", 0);
    button(Func_DelBtn, "Func_DelBtn", 0);
    button(Func_GridBtn, "Func_GridBtn", 0);
    button(UpTransposeBttn, "UpTransposeBttn", 0);
    button(DownTransposeBttn, "DownTransposeBttn", 0);
    button(SaveTextBttn, "SaveTextBttn", 0);
    UpTransposeBttn->setText(QStringLiteral("\u25B2"));
    DownTransposeBttn->setText(QStringLiteral("\u25BC"));
    SaveTextBttn->setText(QStringLiteral("..."));
    Func_GridBtn->setText(QStringLiteral("/"));
    const std::pair<TC2_SpeedBttn*, int> views[] = {
        {MixerBttn, gvMixer}, {TempoBttn, gvTempo}, {KaraokeBttn, gvKaraoke}, {ChordsBttn, gvChords}};
    // The init capture copies the view number into each lambda; a structured binding cannot be
    // captured by plain name before C++20.
    for (const auto& [b, view] : views)
        connect(b, &QAbstractButton::clicked, this, [this, view = view] { ViewButtonClick(view); });
    connect(UpTransposeBttn, &QAbstractButton::clicked, this, [this] { UpTransposeBttnClick(); });
    connect(DownTransposeBttn, &QAbstractButton::clicked, this, [this] { DownTransposeBttnClick(); });
    connect(Func_InsBtn, &QAbstractButton::clicked, this, [this] { Func_InsBtnClick(); });
    connect(Func_DelBtn, &QAbstractButton::clicked, this, [this] { Func_DelBtnClick(); });
    connect(Func_GridBtn, &QAbstractButton::clicked, this, [this] { Func_GridBtnClick(); });
    connect(SaveTextBttn, &QAbstractButton::clicked, this, [this] { SaveTextBttnClick(); });

    TextWin = new QPlainTextEdit(this);
    TextWin->setObjectName(QStringLiteral("TextWin"));
    TextWin->setReadOnly(true);
    TextWin->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    TextWin->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The selection stays visible without the focus.
    QPalette p = TextWin->palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
    TextWin->setPalette(p);
    // The text window is read-only, so keys do not change its text. The filter lets eventFilter
    // see them and turn some into edits of the lyrics.
    TextWin->installEventFilter(this);
    TextWin->hide();
}

// ---- captions

void TGlobalCtrlForm::SetCaptions()
{
    const struct {
        TC2_SpeedBttn* Button;
        int Caption, Hint;
    } views[] = {{MixerBttn, MixerCaption, MixerHint},
                 {TempoBttn, TempoCaption, TempoHint},
                 {KaraokeBttn, KaraokeCaption, KaraokeHint},
                 {ChordsBttn, ChordsCaption, ChordsHint}};
    for (const auto& v : views) {
        v.Button->setText(Lang(v.Caption));
        v.Button->setToolTip(Lang(v.Hint));
    }
    // The bare caption is kept apart from the button text, because UpdateChordsCaption appends the
    // transpose step to it again each time the step changes.
    FChordsCaptionBase = Lang(ChordsCaption);
    UpTransposeBttn->setToolTip(Lang(UpHint));
    DownTransposeBttn->setToolTip(Lang(DownHint));
    SaveTextBttn->setToolTip(WithDots(Lang(SaveHint)));
    FTextFilter = Lang(FilterText);
    // The loop above has set the chords button to the caption without its step; this puts the step
    // back.
    UpdateChordsCaption();
    if (GlobalCtrlKaraokeTXT && GlobalCtrlKaraokeTXT->Pane == this)
        GlobalCtrlKaraokeTXT->SetCaptions();
}

void TGlobalCtrlForm::UpdateChordsCaption()
{
    ChordsBttn->setText(FChordsCaptionBase + QLatin1Char(' ') + TransposeStepLabel(FTransposeStep));
}

// ---- views

int TGlobalCtrlForm::GetActiveView() const
{
    // The state is read from the buttons and not from FShownView. GlobalBttn has no branch, so
    // with only that one down the answer is gvNone.
    if (MixerBttn->Down())
        return gvMixer;
    if (TempoBttn->Down())
        return gvTempo;
    if (KaraokeBttn->Down())
        return gvKaraoke;
    if (ChordsBttn->Down())
        return gvChords;
    return gvNone;
}

// Presses the button only; the view itself is neither built nor freed. An unknown view number
// presses the hidden button.
void TGlobalCtrlForm::SetActiveViewButton(int view)
{
    switch (view) {
    case gvMixer: MixerBttn->SetDown(true); break;
    case gvTempo: TempoBttn->SetDown(true); break;
    case gvKaraoke: KaraokeBttn->SetDown(true); break;
    case gvChords: ChordsBttn->SetDown(true); break;
    default: GlobalBttn->SetDown(true); break;
    }
}

void TGlobalCtrlForm::ShowView(int view)
{
    // The pane made at creation what the setting names; the tape view then
    // only presses its button.
    if (view == FShownView)
        SetActiveViewButton(view);
    else
        ShowView(view, false);
}

// Stores the choice so that the next pane opens with it, then rebuilds the view even if it is
// already the shown one, unlike the one-argument ShowView.
void TGlobalCtrlForm::ViewButtonClick(int view)
{
    Write(Setting::GlobalPaneShownView, view);
    ShowView(view, false);
}

// Takes down whatever view is up and is safe to run when none is, since deleting null does
// nothing. The pointers are nulled at once because nearly every method that serves a view tests
// them. TextWin is only hidden, as both text views share it for the life of the pane.
void TGlobalCtrlForm::FreeViews()
{
    delete FMixer;
    FMixer = nullptr;
    delete FLane;
    FLane = nullptr;
    delete FScale;
    FScale = nullptr;
    TextWin->hide();
    for (TC2_SpeedBttn* b : {UpTransposeBttn, DownTransposeBttn, SaveTextBttn}) {
        b->setEnabled(false);
        b->setToolTipDuration(0);
    }
    Func_GridBtn->hide();
    // The followed entry belongs to the list of the view that is going away; without the reset the
    // next view could take it for already selected.
    FLastFollowed = nullptr;
    FTextView = -1;
}

// Gives the two shared buttons the role that fits the view: scrolling for the mixer, draw and
// erase tools otherwise.
void TGlobalCtrlForm::SetFunctionButtons(int view)
{
    const qreal dpr = devicePixelRatioF();
    const bool mixer = view == gvMixer;
    // In the mixer the two scroll the strips; elsewhere they latch as a pair.
    Func_InsBtn->SetGroupIndex(mixer ? 0 : 2);
    Func_DelBtn->SetGroupIndex(mixer ? 0 : 2);
    Func_InsBtn->SetGlyph(Glyph(mixer ? "BTTNRIGHT" : "BTTNEDIT", dpr));
    Func_DelBtn->SetGlyph(Glyph(mixer ? "BTTNTOLEFT" : "BTTNDEL", dpr));
    if (mixer) {
        // Leaving the tempo view can leave one of the pair latched. As plain buttons they must
        // both be up.
        Func_InsBtn->setChecked(false);
        Func_DelBtn->setChecked(false);
    } else {
        Func_InsBtn->SetDown(true);
    }
    Func_InsBtn->show();
    Func_DelBtn->show();
    Func_GridBtn->setVisible(!mixer);
}

// Builds a view from nothing. FreeViews runs first, so at most one of mixer, tempo lane and text
// view exists afterwards. The new widgets have no geometry until LayoutControls runs; a caller
// that passes skipLayout relies on a later resize to place them.
void TGlobalCtrlForm::ShowView(int view, bool skipLayout)
{
    FreeViews();
    switch (view) {
    case gvMixer:
        FMixer = new TMixerWin(this, MixerLeft, this);
        FMixer->SetSong(FSong);
        FMixer->show();
        MixerBttn->SetDown(true);
        SetFunctionButtons(view);
        break;
    case gvTempo:
        CreateTempoView();
        TempoBttn->SetDown(true);
        SetFunctionButtons(view);
        break;
    case gvKaraoke:
    case gvChords:
        Func_InsBtn->hide();
        Func_DelBtn->hide();
        Func_GridBtn->hide();
        ShowTextView(view);
        break;
    default:
        // Numbers outside the four views are stored as gvNone, so FShownView holds a known view
        // after every call.
        view = gvNone;
        SetFunctionButtons(gvNone);
        break;
    }
    FShownView = view;
    if (!skipLayout)
        LayoutControls();
    update();
}

// Places the button column at the left, the current view in the middle and the function buttons at
// the right edge. With a height of 119 a row is (119 - 14) / 5 = 21 pixels, so the four rows start
// at 0, 21, 42 and 63. The function buttons are (119 - 6) / 3 = 37 high and start at 0, 37 and 76.
void TGlobalCtrlForm::LayoutControls()
{
    const int W = width(), H = height();
    const int h = (H - 14) / 5;
    Place(MixerBttn, ButtonLeft, 0, 168, h);
    Place(TempoBttn, ButtonLeft, h, 168, h);
    Place(KaraokeBttn, ButtonLeft, 2 * h, 143, h);
    Place(SaveTextBttn, 145, 2 * h, 25, h);
    Place(UpTransposeBttn, ButtonLeft, 3 * h, 25, h);
    Place(ChordsBttn, ButtonLeft + 25, 3 * h, 118, h);
    Place(DownTransposeBttn, 145, 3 * h, 25, h);
    if (FTextView != -1)
        Place(TextWin, MixerLeft, 0, W - 212, H - 5);
    // The lane starts where the scale ends (210 + 45 = 255) and stops 25 pixels before the right
    // edge, which leaves room for the 20 pixel wide function buttons.
    if (FLane) {
        Place(FLane, LaneLeft, 0, W - 280, H);
        FLane->SetTempoMode();
    }
    if (FScale)
        Place(FScale, ScaleLeft, 0, ScaleWidth, H);
    // The mixer sets its own bounds without going through Place, so negative sizes are cut off
    // here.
    if (FMixer)
        FMixer->SetBoundsAndCount(MixerLeft, 0, std::max(W - 232, 0), std::max(H, 0));
    const int b = (H - 6) / 3;
    Place(Func_InsBtn, W - 20, 0, 20, b);
    Place(Func_DelBtn, W - 20, b, 20, b);
    Place(Func_GridBtn, W - 20, 2 * b + 2, 20, b);
    update();
}

void TGlobalCtrlForm::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    LayoutControls();
}

// The legend names the rows of the mixer strips, so without a mixer the column is filled in the
// pane colour and left empty.
void TGlobalCtrlForm::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    C2::PreparePainter(p);
    const int H = height();
    if (!FMixer) {
        C2::Fill(p, ColourOfWord(PaneColour), LegendLeft, 0, LegendRight, H);
        return;
    }
    for (const TLegendBand& b : LegendBands)
        C2::Fill(p, ColourOfWord(b.Colour), LegendLeft, b.From == 0x7FFF ? 0 : H - b.From, LegendRight, H - b.To);
    p.setPen(Qt::black);
    QFont f = font();
    f.setPixelSize(11);
    p.setFont(f);
    for (const TLegendText& t : LegendTexts)
        C2::TextOutTop(p, LegendTextX, H - t.Height, QLatin1String(t.Text));
}

// ---- what the tape view calls

void TGlobalCtrlForm::SetSong(TTapeSong* song)
{
    FSong = song;
    if (FMixer) {
        // The mixer values at tick 0 are brought up to date before the strips are given the song,
        // so that they start from these values.
        if (FSong)
            UpdateMixerValuesAt(*FSong, Library(), 0);
        FMixer->SetSong(FSong);
    }
    if (FLane)
        FLane->SetSong(FSong);
    // The scale takes its upper limit from the lane, so it is updated only after the lane has the
    // new song.
    if (FLane && FScale)
        FScale->SetTempoTop(FLane->TempoTop());
    if (FTextView != -1 && FSong) {
        // The rebuild may replace ExtraTexts by a new collection, so ShownList has to be asked
        // after it; a pointer taken earlier could be stale.
        if (FTextView == gvChords)
            RebuildChordCopy();
        if (TStrCounterColl* list = ShownList())
            FillTextView(*list);
    } else if (FTextView != -1) {
        TextWin->clear();
    }
}

// The range is only remembered here; Func_GridBtnClick uses it for the fade. A start of -1 stands
// for no marked range.
void TGlobalCtrlForm::SetRulerRange(int32_t fromTick, int32_t toTick)
{
    FRulerFrom = fromTick;
    FRulerTo = toTick;
}

void TGlobalCtrlForm::SetTempoRollFirstBar(int bar)
{
    if (FLane)
        FLane->SetFirstBar(bar);
}

void TGlobalCtrlForm::SetTempoRollZoom(int32_t ticksPerPixel)
{
    if (FLane)
        FLane->SetZoom(ticksPerPixel);
}

// Call this after any tempo change: the highest tempo may have moved, and the scale has to keep
// the same top as the lane or its numbers no longer match the curve.
void TGlobalCtrlForm::RefreshTempoRoll()
{
    if (FLane)
        FLane->update();
    if (FLane && FScale)
        FScale->SetTempoTop(FLane->TempoTop());
}

// The lane takes zoom, first bar and play position from the arrangement, so its bars line up with
// the tape from the start. Later changes arrive through SetTempoRollZoom, SetTempoRollFirstBar and
// FollowSongPosition. The scale comes last because it reads TempoTop from the finished lane.
void TGlobalCtrlForm::CreateTempoView()
{
    FLane = new TCtrlRoll(this);
    FLane->setObjectName(QStringLiteral("TempoRoll"));
    FLane->SetRollHost(this);
    FLane->SetZoom(TSequenzerForm::ZoomOfCode(Read(Setting::ArrangementZoom)));
    FLane->SetSong(FSong);
    FLane->show();
    FLane->SetTempoMode();
    FLane->SetFirstBar(FTape.GetFirstVisibleBar());
    FLane->ShowPlayCursor(FTape.GetPlayPosition());
    FScale = new TCtrlMetric(this);
    FScale->setObjectName(QStringLiteral("TempoScale"));
    FScale->show();
    FScale->SetScaleKind(TCtrlScale::Tempo);
    FScale->SetTempoTop(FLane->TempoTop());
}

// Turns the points of a mouse stroke into tempo entries and lets them replace what the song has in
// that range. A stroke that gives no entries leaves the song untouched. The song is changed first,
// then the tape and the lane redraw from it.
void TGlobalCtrlForm::ApplyDrawnTempo(const TMyPointList& points, int32_t firstTick, double pixelsPerBpm,
                                      double ticksPerPixel)
{
    const Tempo::TEntries entries = Tempo::ThinDrawnTempo(points, firstTick, pixelsPerBpm, ticksPerPixel);
    if (entries.empty())
        return;
    FTape.ReplaceGlobalCtrlRange(ReplaceRange, entries);
    FTape.RefreshAfterGlobalCtrlEdit(edGlobalPane);
    RefreshTempoRoll();
}

// The counterpart of ApplyDrawnTempo: the list only names the range to clear, and an empty one
// means there is nothing to do.
void TGlobalCtrlForm::EraseTempoRange(const TMyPointList& points, int32_t firstTick, double ticksPerPixel)
{
    const Tempo::TEntries range = Tempo::ErasedTempoRange(points, firstTick, ticksPerPixel);
    if (range.empty())
        return;
    FTape.ReplaceGlobalCtrlRange(DeleteRange, range);
    FTape.RefreshAfterGlobalCtrlEdit(edGlobalPane);
    RefreshTempoRoll();
}

void TGlobalCtrlForm::RedrawMixerStrips()
{
    if (FMixer)
        FMixer->RedrawAllStrips();
}

void TGlobalCtrlForm::RedrawMixerStrip(int trackNr, bool clearCurrent)
{
    if (FMixer)
        FMixer->RedrawStrip(trackNr, clearCurrent, false);
}

void TGlobalCtrlForm::DecayMeters()
{
    if (FMixer)
        FMixer->MeterDecay();
}

void TGlobalCtrlForm::ClearMeters()
{
    if (FMixer)
        FMixer->MeterReset();
}

void TGlobalCtrlForm::ShowInputLevel(int level)
{
    if (FMixer)
        FMixer->MeterInput(level);
}

void TGlobalCtrlForm::SetTrackMeter(int trackNr, int level)
{
    if (FMixer)
        FMixer->MeterRaise(trackNr, level);
}

void TGlobalCtrlForm::HighlightStrip(int trackNr)
{
    if (FMixer)
        FMixer->SetCurrentTrack(trackNr);
}

// Redraws just the control that shows the changed value. The first controller number of the track
// is the one on the fader; any other number is looked for among the knobs. The track number is
// checked before it is used as an index.
void TGlobalCtrlForm::MarkStripValue(int trackNr, int controller)
{
    if (!FMixer || !FSong || !TTapeSong::ValidTrack(trackNr))
        return;
    if (TMixerWin::GetControllerNumbers(*FSong->Track(trackNr))[0] == controller)
        FMixer->RedrawFaderOfTrack(trackNr);
    else
        FMixer->RedrawKnobOfController(trackNr, controller);
}

// ---- mixer services

void TGlobalCtrlForm::MixerTrackCommand(int command, int trackNr, bool flag)
{
    constexpr int LastCommand = 14;
    // Command 14 still reaches the tape, 15 and above are dropped without a message.
    if (command <= LastCommand)
        FTape.DoTrackCommand(command, trackNr, flag);
}

// Seeks to the current play position before the command runs, so the command finds the song
// positioned there.
void TGlobalCtrlForm::MixerTrackCommandAtPosition(int command, int trackNr)
{
    FTape.SeekTo(FTape.GetPlayPosition());
    FTape.DoTrackCommand(command, trackNr, true);
}

// The tape fills the undo step while it sets the value. A step that stayed empty is thrown away,
// so the user never has to undo a change that did not happen.
void TGlobalCtrlForm::MixerSetTrackCtrl(int trackNr, int controller, int value)
{
    auto step = std::make_unique<TUndoBasisObject>(acTrackControllerSet, 0, 0);
    FTape.SetTrackCtrlValue(*step, trackNr, value, controller);
    if (step->Count() > 0)
        FTape.AddUndo(std::move(step));
}

// Records the track as it is now, so this must be called before the mixer changes it. Unlike
// MixerSetTrackCtrl the step is added without looking at its count.
void TGlobalCtrlForm::MixerChannelUndo(int trackNr)
{
    auto step = std::make_unique<TUndoBasisObject>(acTrackSnapshot, 0, 0);
    FTape.RecordTrackForUndo(*step, trackNr);
    FTape.AddUndo(std::move(step));
}

TMidiEngine* TGlobalCtrlForm::MixerEngine() const { return FTape.Host() ? FTape.Host()->Engine() : nullptr; }

// The same button serves both views. No choice is needed, because FMixer and FLane never exist
// together.
void TGlobalCtrlForm::Func_InsBtnClick()
{
    if (FMixer)
        FMixer->ScrollRight();
    if (FLane)
        FLane->SetDrawTool();
}

void TGlobalCtrlForm::Func_DelBtnClick()
{
    if (FMixer)
        FMixer->ScrollLeft();
    if (FLane)
        FLane->SetEraseTool();
}

// Asks for start tempo, end tempo and step, and replaces the tempo entries of the marked range by
// the computed fade. Cancelling the dialog or an empty result changes nothing.
void TGlobalCtrlForm::Func_GridBtnClick()
{
    // The fade needs a marked range and the tempo lane.
    if (FRulerFrom == -1 || !FLane || !FSong) {
        ShowMessageBoxIds(this, InfoCaption, NoRangeText, 0);
        return;
    }
    TTempoFunktDlg dlg(this);
    dlg.Setup(*FSong, FRulerFrom, FRulerTo);
    // The right edge of the dialog lies 20 pixels left of the button and its lower edge 20 pixels
    // below the button's top. For a button at (980, 60) and a dialog of 300 by 200 the corner is
    // (660, -120) in pane coordinates.
    const QPoint at = mapToGlobal(
        QPoint(Func_GridBtn->x() - dlg.width() - FadeDialogGap, Func_GridBtn->y() - dlg.height() + FadeDialogGap));
    dlg.move(at);
    // The dialog runs its own event loop, in which the song can be taken away, so FSong is tested
    // again.
    if (!RunFadeDialog(dlg) || !FSong)
        return;
    const Tempo::TEntries entries =
        Tempo::TempoFade(FRulerFrom, FRulerTo, dlg.StartTempo(), dlg.EndTempo(), dlg.Step());
    if (entries.empty())
        return;
    FTape.ReplaceGlobalCtrlRange(ReplaceRange, entries);
    FTape.RefreshAfterGlobalCtrlEdit(edGlobalPane);
    RefreshTempoRoll();
}

// ---- text views

TStrCounterColl* TGlobalCtrlForm::ShownList() const
{
    // Returns the collection the text view was filled from: the lyrics themselves, but for chords
    // the display copy. Null means no song or no text view, and callers must expect it.
    if (!FSong)
        return nullptr;
    if (FTextView == gvKaraoke)
        return FSong->KaraokeList.get();
    if (FTextView == gvChords)
        return FSong->ExtraTexts.get();
    return nullptr;
}

void TGlobalCtrlForm::ApplyTextFont(int view)
{
    const bool karaoke = view == gvKaraoke;
    // Black on white holds as long as there are no settings to read.
    TColourPair colours{0, 0xFFFFFF};
    if (ProgramSettings)
        colours = ConfigGetColourPair(*ProgramSettings,
                                      karaoke ? Setting::KaraokeViewTextColour.Id : Setting::ChordViewTextColour.Id);
    QPalette p = TextWin->palette();
    p.setColor(QPalette::Text, ColourOfWord(colours.Foreground));
    p.setColor(QPalette::Base, ColourOfWord(colours.Background));
    TextWin->setPalette(p);
    QFont f = TextWin->font();
    if (karaoke) {
        f.setFamily(QString::fromStdString(Read(Setting::KaraokeViewFontName)));
        // The stored size is six times the point size: 72 gives 12 points. A stored value below 6
        // divides to 0, which is no usable font size, so the default is taken instead.
        const int size = Read(Setting::KaraokeViewFontSize) / TextFontSizeFactor;
        f.setPointSize(size > 0 ? size : Setting::KaraokeViewFontSize.Default / TextFontSizeFactor);
        f.setBold(Read(Setting::KaraokeViewBold));
        f.setItalic(Read(Setting::KaraokeViewItalic));
        f.setUnderline(Read(Setting::KaraokeViewUnderline));
    } else {
        f.setBold(Read(Setting::ChordViewBold));
        f.setItalic(Read(Setting::ChordViewItalic));
        f.setUnderline(Read(Setting::ChordViewUnderline));
        // The chord view always shows the chord symbol font.
        const std::string name =
            ChordFontSetting.Name.empty() ? std::string(Setting::ChordViewFontName.Default) : ChordFontSetting.Name;
        f.setFamily(QString::fromStdString(name));
        f.setPointSize(ChordFontSize);
    }
    TextWin->setFont(f);
}

// FTextView is set before the fill, because FillTextView uses it to decide whether the list is
// laid out as chords.
void TGlobalCtrlForm::ShowTextView(int view)
{
    TextWin->show();
    FTextView = view;
    ApplyTextFont(view);
    if (view == gvKaraoke) {
        KaraokeBttn->SetDown(true);
        SaveTextBttn->setEnabled(true);
        SaveTextBttn->setToolTipDuration(-1);
        if (FSong)
            FillTextView(*FSong->KaraokeList);
    } else {
        ChordsBttn->SetDown(true);
        for (TC2_SpeedBttn* b : {UpTransposeBttn, DownTransposeBttn}) {
            b->setEnabled(true);
            b->setToolTipDuration(-1);
        }
        UpdateChordsCaption();
        if (FSong) {
            RebuildChordCopy();
            FillTextView(*FSong->ExtraTexts);
        }
    }
}

// Rewrites the whole text and puts the caret at the start; callers that want to keep the caret
// save it before and restore it after. FTicks gets one tick per entry in list order, so an index
// into it is also an index into the list.
void TGlobalCtrlForm::FillTextView(TStrCounterColl& list)
{
    FTextLines = FillTextLines(list, FTextView == gvChords);
    FTicks.clear();
    for (int i = 0; i < list.Count(); ++i)
        FTicks.push_back(list[i]->Tick);
    TextWin->setPlainText(FTextLines.Text());
    QTextCursor c = TextWin->textCursor();
    c.setPosition(0);
    TextWin->setTextCursor(c);
    TextWin->ensureCursorVisible();
}

// Marks the event in the text. MemoPosition translates its place in the list's text into a place
// in the memo. Both ends are clamped, since QTextCursor rejects positions outside the document.
void TGlobalCtrlForm::SelectTextEvent(const TStrCounter& event)
{
    // The character count of a document includes the final paragraph separator, so the last valid
    // caret position is one less.
    const int end = TextWin->document()->characterCount() - 1;
    const int from = std::clamp(FTextLines.MemoPosition(event.Pos), 0, std::max(end, 0));
    const int length = int(QString::fromStdString(event.Text).size());
    QTextCursor c = TextWin->textCursor();
    c.setPosition(from);
    c.setPosition(std::min(from + length, std::max(end, 0)), QTextCursor::KeepAnchor);
    TextWin->setTextCursor(c);
    TextWin->ensureCursorVisible();
    // Only the address is kept. Whoever removes or exchanges entries must reset it, or a later
    // comparison works with a pointer to a freed entry.
    FLastFollowed = &event;
}

// Moves the play cursor of the tempo lane, or selects the lyric or chord at the position. While
// playing the engine names the current entry; when stopped, or if the engine has no valid index,
// the list is searched by tick.
void TGlobalCtrlForm::FollowSongPosition(int32_t tick, bool playing)
{
    if (FLane)
        FLane->MovePlayCursor(tick);
    if (FTextView == -1 || !FSong)
        return;
    TStrCounterColl* list = ShownList();
    if (!list)
        return;
    const TStrCounter* ev = nullptr;
    TMidiEngine* engine = playing ? MixerEngine() : nullptr;
    if (engine) {
        // The ticks are kept from the last fill: the chord copy keeps its
        // entries while the song plays.
        if (int(FTicks.size()) != list->Count()) {
            // A different count means that entries came or went since the last fill, and the
            // engine's index would then point at the wrong entry.
            FTicks.clear();
            for (int i = 0; i < list->Count(); ++i)
                FTicks.push_back((*list)[i]->Tick);
        }
        const int index = engine->EngineCurrentLyric(FTicks);
        if (index >= 0 && index < list->Count())
            ev = (*list)[index];
    }
    if (!ev) {
        TStrCounter* found = nullptr;
        int index = -1;
        FindTextAtOrBefore(*list, tick + 1, &found, false, index);
        ev = found;
    }
    // An entry that is already selected is left alone, so repeated calls within one syllable
    // neither scroll nor disturb the text.
    if (!ev || ev == FLastFollowed || ev->Text.empty())
        return;
    // A line break has nothing visible to select. The search starts one tick before it, so that
    // the text sung last stays marked.
    if (IsLineBreakEvent(*ev)) {
        TStrCounter* found = nullptr;
        int index = -1;
        if (FindTextAtOrBefore(*list, ev->Tick - 1, &found, false, index) > 0 && found)
            SelectTextEvent(*found);
        return;
    }
    SelectTextEvent(*ev);
}

// The key is only watched: the event goes on to the text window, so moving the caret and copying
// work as usual.
bool TGlobalCtrlForm::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == TextWin && e->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(e);
        TextWinKeyUp(key->key(), key->modifiers());
    }
    return QWidget::eventFilter(watched, e);
}

// Edits line breaks in the lyrics: Enter adds one before the syllable at the caret, Delete or a
// plain Backspace removes the one at the caret. Other keys, and deletion on anything but a line
// break, leave the lyrics as they are. The text is refilled from the list afterwards.
void TGlobalCtrlForm::TextWinKeyUp(int key, Qt::KeyboardModifiers shift)
{
    if (FTextView != gvKaraoke || !FSong)
        return;
    TStrCounterColl& lyrics = *FSong->KaraokeList;
    const int caret = TextWin->textCursor().position();
    TStrCounter* ev = FindLyricAtTextPos(lyrics, FTextLines.TextPosition(caret));
    if (!ev)
        return;
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    const bool plainBackspace =
        key == Qt::Key_Backspace && !(shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
    if (enter) {
        int32_t tick = ev->Tick;
        // The break goes a 32nd note ahead of the syllable so that it sorts before it. With 480
        // ticks to the quarter that is 60 ticks: a syllable at 1000 gets its break at 940, while
        // one at 40 keeps 40, because the tick must not become negative.
        const int32_t shiftBack = TickerResolution().Quarter / 8;
        if (tick >= shiftBack)
            tick -= shiftBack;
        auto lineBreak = TStrCounter::Create(tick, false, 0, 0, "\r");
        FTape.DoTextEventEdit(1, edGlobalPane, true, *lineBreak, nullptr, *lineBreak);
    } else if ((plainBackspace || key == Qt::Key_Delete) && IsLineBreakEvent(*ev)) {
        // The edit gets a copy, so its arguments do not depend on the list entry that is being
        // removed.
        const auto copy = TStrCounter::CreateCopy(*ev);
        FTape.DoTextEventEdit(2, edGlobalPane, true, *copy, nullptr, *copy);
    } else {
        return;
    }
    // The edit may have removed the followed entry, so the pointer must not be compared any more.
    FLastFollowed = nullptr;
    const int top = TextWin->verticalScrollBar()->value();
    const int page = TextWin->verticalScrollBar()->pageStep();
    FillTextView(lyrics);
    const auto lineStart = [this](int line) {
        const QTextBlock block = TextWin->document()->findBlockByNumber(std::max(line, 0));
        QTextCursor c = TextWin->textCursor();
        c.setPosition(block.isValid() ? block.position() : TextWin->document()->characterCount() - 1);
        TextWin->setTextCursor(c);
        TextWin->ensureCursorVisible();
    };
    lineStart(0);
    lineStart(top + page - 1);
    QTextCursor c = TextWin->textCursor();
    c.setPosition(std::clamp(caret + 1, 0, TextWin->document()->characterCount() - 1));
    TextWin->setTextCursor(c);
}

// The step is stored, the copy is built anew from the written chords and the text refilled.
// Because the rebuild starts from ChordList each time, steps do not add up in the copy.
void TGlobalCtrlForm::UpTransposeBttnClick()
{
    FTransposeStep = NextTransposeStep(FTransposeStep, +1);
    Write(Setting::ChordTransposeStep, FTransposeStep);
    UpdateChordsCaption();
    RebuildChordCopy();
    if (FSong && FTextView == gvChords)
        FillTextView(*FSong->ExtraTexts);
}

void TGlobalCtrlForm::DownTransposeBttnClick()
{
    FTransposeStep = NextTransposeStep(FTransposeStep, -1);
    Write(Setting::ChordTransposeStep, FTransposeStep);
    UpdateChordsCaption();
    RebuildChordCopy();
    if (FSong && FTextView == gvChords)
        FillTextView(*FSong->ExtraTexts);
}

// Brings ExtraTexts, the copy the chord view displays, up to date with ChordList and transposes
// it. ChordList itself is the source and is not written here.
void TGlobalCtrlForm::RebuildChordCopy()
{
    if (!FSong)
        return;
    TStrCounterColl& chords = *FSong->ChordList;
    TStrCounterColl& shown = *FSong->ExtraTexts;
    // Equal counts let the entries stay where they are and only their texts be renewed, so
    // FLastFollowed remains valid during playback.
    if (FTape.IsPlaying() && shown.Count() == chords.Count()) {
        // Keep the entries: the followed one may be among them.
        for (int i = 0; i < chords.Count(); ++i)
            shown[i]->Text = chords[i]->Text;
    } else {
        // The next line replaces the collection the pointer leads into.
        FLastFollowed = nullptr;
        FSong->ExtraTexts = TStrCounterColl::CreateCopy(chords);
    }
    // Step 0 shows the chords as written.  The display copy is never saved,
    // so spelling it anew does not make the song modified.
    if (FTransposeStep == 0)
        return;
    const bool modified = FSong->Modified;
    TransposeChordTexts(*FSong, FTransposeStep, 0, false, false, INT32_MAX);
    FSong->Modified = modified;
}

// The copy is rebuilt even if the chord view is not shown; the text is refilled only if it is. The
// caret returns to its old place, or to the end if the text became shorter.
void TGlobalCtrlForm::RefreshChordText()
{
    RebuildChordCopy();
    if (FTextView != gvChords || !FSong)
        return;
    const int caret = TextWin->textCursor().position();
    FillTextView(*FSong->ExtraTexts);
    QTextCursor c = TextWin->textCursor();
    c.setPosition(std::clamp(caret, 0, TextWin->document()->characterCount() - 1));
    TextWin->setTextCursor(c);
}

// Call this after the lyrics changed elsewhere. The followed entry is forgotten first, since it
// may no longer exist, and the next FollowSongPosition selects afresh.
void TGlobalCtrlForm::RefreshKaraokeText()
{
    if (FTextView != gvKaraoke || !FSong)
        return;
    const int caret = TextWin->textCursor().position();
    FLastFollowed = nullptr;
    FillTextView(*FSong->KaraokeList);
    QTextCursor c = TextWin->textCursor();
    c.setPosition(std::clamp(caret, 0, TextWin->document()->characterCount() - 1));
    TextWin->setTextCursor(c);
}

// ---- karaoke text window

void TGlobalCtrlForm::SaveTextBttnClick()
{
    // There is one such window for the whole program; it is made on first use and after that only
    // moved, shown and refilled.
    if (!GlobalCtrlKaraokeTXT) {
        auto* w = new TGlobalCtrlKaraokeTXT(this);
        w->Pane = this;
        connect(w, &TToolFormBaseDlg::OnBttnMessage, this,
                [this](TToolFormBaseDlg*, int, int code) { KaraokeTextWindowButton(code); });
        // The slot deletes the window that sends the signal. The queued connection lets the sender
        // finish before that happens.
        connect(
            w, &TToolFormBaseDlg::OnCloseToolDlg, this, [this] { CloseKaraokeTextWindow(); }, Qt::QueuedConnection);
        w->FitToButtons();
        GlobalCtrlKaraokeTXT = w;
    }
    TGlobalCtrlKaraokeTXT* w = GlobalCtrlKaraokeTXT;
    const QPoint at =
        mapToGlobal(QPoint(SaveTextBttn->x() + KaraokeWindowShiftX, SaveTextBttn->y() - KaraokeWindowLift));
    // Kept on the screen: near the lower edge the window would reach below it.
    QPoint place = at;
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        // The inner maximum keeps the upper limit from falling below the lower one, which
        // std::clamp requires, when the window is wider than the screen. On a screen from 0 to
        // 1919 a 600 pixel window asked to x 1500 goes to 1319.
        place.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - w->width())));
        place.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - w->height())));
    }
    w->move(place);
    w->show();
    w->raise();
    if (FSong)
        BuildKaraokeText(w->WriteChordsBttn->isChecked());
    else
        w->TextMemo->clear();
}

void TGlobalCtrlForm::BuildKaraokeText(bool withChords)
{
    if (!GlobalCtrlKaraokeTXT || !FSong)
        return;
    // The leading colons are needed: the member of the same name hides the free function that
    // composes the lines.
    GlobalCtrlKaraokeTXT->TextMemo->setPlainText(
        ::BuildKaraokeText(FSong->SongName, *FSong->KaraokeList, *FSong->ChordList, withChords)
            .join(QLatin1Char('\n')));
}

void TGlobalCtrlForm::KaraokeTextWindowButton(int code)
{
    if (!FSong || !GlobalCtrlKaraokeTXT)
        return;
    switch (code) {
    case TGlobalCtrlKaraokeTXT::ButtonRebuild:
        BuildKaraokeText(GlobalCtrlKaraokeTXT->WriteChordsBttn->isChecked());
        break;
    case TGlobalCtrlKaraokeTXT::ButtonSave: SaveKaraokeText(); break;
    case TGlobalCtrlKaraokeTXT::ButtonClose: CloseKaraokeTextWindow(); break;
    default: break;
    }
}

// Saves what stands in the memo, not a newly composed text, as UTF-8.
void TGlobalCtrlForm::SaveKaraokeText()
{
    QString path = ChooseTextFile(GlobalCtrlKaraokeTXT, FTextFilter + QStringLiteral(" (*.txt *.TXT)"));
    // An empty path means the dialog was cancelled. The window is tested again because it can be
    // closed while the dialog is open.
    if (path.isEmpty() || !GlobalCtrlKaraokeTXT)
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".txt");
    QStringList lines = GlobalCtrlKaraokeTXT->TextMemo->toPlainText().split(QLatin1Char('\n'));
    QByteArray bytes;
    // Every line gets its line feed, the last one too, so "a" and "b" are written as "a\nb\n".
    for (const QString& line : lines)
        bytes += line.toUtf8() + "\n";
    try {
        WriteFileAtomically(path.toStdString(), TBytes(bytes.begin(), bytes.end()));
    } catch (const EQorError&) {
        ShowMessageBox(this, Lang(ErrorCaption), Lang(WriteFailedText) + QLatin1Char('\n') + path, 0);
    }
}

// Closes the window only if it belongs to this pane. The global pointer is cleared before the
// delete, so code that runs during the destruction finds no window; a second call does nothing.
void TGlobalCtrlForm::CloseKaraokeTextWindow()
{
    if (!GlobalCtrlKaraokeTXT || GlobalCtrlKaraokeTXT->Pane != this)
        return;
    TGlobalCtrlKaraokeTXT* w = GlobalCtrlKaraokeTXT;
    GlobalCtrlKaraokeTXT = nullptr;
    delete w;
}

// Tool free events end here whatever they carry, but only the one that frees the tool window
// closes it.
bool TGlobalCtrlForm::event(QEvent* e)
{
    if (e->type() == TToolFreeEvent::Type) {
        if (static_cast<TToolFreeEvent*>(e)->LParam == TToolFreeEvent::FreeToolWindow)
            CloseKaraokeTextWindow();
        return true;
    }
    return QWidget::event(e);
}

// Registers how the tape gets its pane, so it has to run before a tape asks for one. The pane is
// created as a child of the tape, which therefore deletes it.
void InstallGlobalPane()
{
    TapeWindowFactories().GlobalPane = [](TTapeForm& tape) -> TGlobalPaneWindow* { return new TGlobalCtrlForm(tape); };
}
