// The grid editor window: creation, layout, loading a song and a track,
// the tabs, the scroll bars and the host interface of the grids and the
// ruler.  The controls and step input are in TMultiGridFormControls.cpp.
#include "sequencer/TMultiGridForm.h"

#include "base/LanguageTexts.h"
#include "base/ProgramSettings.h"
#include "sequencer/GridWindowSettings.h"
#include "controls/C2_CaptionFit.h"
#include "controls/C2_Containers.h"
#include "controls/C2_PushButtons.h"
#include "controls/C2_TabControl.h"
#include "controls/C2_ToolBttns.h"
#include "controls/QOR_WinCtrl.h"
#include "controls/Qor_Scroll.h"
#include "devices/TInstrLib.h"
#include "engine/TrackConditions.h"
#include "sequencer/TBarRoll.h"
#include "sequencer/TDrumGrid.h"
#include "sequencer/TDrumList.h"
#include "sequencer/TKeyRoll.h"
#include "sequencer/TMultiGrid.h"
#include "song/TNoteCounterColl.h"
#include "song/TPart.h"
#include "song/TTaktArtListe.h"
#include "song/TTapeSong.h"
#include "song/TTrackHeader.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

const QColor GridWindowColour(0xE0, 0xDE, 0xD8);
const QColor TitleColour(0x9A, 0x54, 0x5F);
const QColor PanelBackground(0xE0, 0xDE, 0xD8);
const QColor ActiveTabColour(0xBE, 0xA3, 0xA1);
const QColor TabColour(0xDA, 0xD7, 0xD2);
const QColor BorderColour(0xA0, 0x9D, 0x94);
const QColor ScrollTrackColour(0xC8, 0xC6, 0xC0);
constexpr int TitleHeight = 15;
constexpr int TabStripHeight = 18;
constexpr int ScrollBarThickness = 17;
constexpr int CtrlButtonWidth = 90;
// The Open and Close buttons share this size and are put on the same spot by LayoutPanes, so only
// one of them may be shown at a time.
constexpr int CtrlButtonHeight = 16;
constexpr int DrumItemHeight = 14;
// Rows a note track with nothing remembered shows above its highest key.
constexpr int RowsAboveHighestKey = 4;
// Stands in for the highest key when a part holds no messages, so that an empty part still opens
// in the middle of the keys instead of at an end.
constexpr int EmptyPartKey = 47;
constexpr int NoPartVertPosition = 47;
constexpr uint8_t MultiGridFormNoteOnStatus = 0x90;
constexpr int NearestNotePreviewMs = 200;

// The quantise and resolution tools are drawn as text cells.
const QStringList QuantiseToolLabels{QStringLiteral("off"),  QStringLiteral("1/4"),  QStringLiteral("1/8"),
                                     QStringLiteral("1/8T"), QStringLiteral("1/16"), QStringLiteral("1/16T"),
                                     QStringLiteral("1/32"), QStringLiteral("1/32T")};
// The number from ReadKeyGridResolution goes straight to SetCheckedBttn, so the order of these
// labels is tied to the numbers kept in the settings. A label moved or inserted here would show
// another resolution for the same number.
const QStringList KeyResolutionLabels{QStringLiteral("1/8"), QStringLiteral("1/8T"), QStringLiteral("1/16"),
                                      QStringLiteral("1/16T"), QStringLiteral("1/32")};
const QStringList DrumResolutionLabels{QStringLiteral("1/8"),   QStringLiteral("1/8T"), QStringLiteral("1/16"),
                                       QStringLiteral("1/16T"), QStringLiteral("1/32"), QStringLiteral("1/32T")};
constexpr int ToolCellWidth = 36;
constexpr int ToolCellHeight = 18;
// The face and label pixmaps are filled with this colour first, and MakeToolButton names it to the
// button as the transparent one. It must differ from the fills, the border and the text colour
// used on them.
const QColor ToolTransparent(192, 192, 192);

QString Lang(int id, const char *def = ".E.") { return QString::fromStdString(GetLangText(id, def)); }

// Button faces: normal, highlighted, down, stacked.
QPixmap ToolFaces()
{
    QPixmap faces(ToolCellWidth, 3 * ToolCellHeight);
    faces.fill(ToolTransparent);
    QPainter p(&faces);
    const QColor fills[3] = {QColor(0xEC, 0xEA, 0xE6), QColor(0xF6, 0xF0, 0xF0), QColor(0xC9, 0xB4, 0xB3)};
    for (int s = 0; s < 3; ++s) {
        // The rectangle is one pixel short each way because drawRect with a one pixel pen reaches
        // one pixel beyond it: 35 by 17 here gives an outline that fills the 36 by 18 cell
        // exactly. The outline also covers the last row and column that fillRect leaves out.
        const QRect r(0, s * ToolCellHeight, ToolCellWidth - 1, ToolCellHeight - 1);
        p.fillRect(r, fills[s]);
        p.setPen(BorderColour);
        p.drawRect(r);
    }
    return faces;
}

QPixmap ToolLabels(const QStringList &labels, const QFont &font)
{
    // All labels lie side by side in one strip, label i starting at i * ToolCellWidth: eight
    // labels make a strip 288 pixels wide, and the fourth starts at 108.
    QPixmap cells(ToolCellWidth * int(labels.size()), ToolCellHeight);
    cells.fill(ToolTransparent);
    QPainter p(&cells);
    QFont f = font;
    f.setPixelSize(10);
    p.setFont(f);
    p.setPen(Qt::black);
    for (int i = 0; i < labels.size(); ++i)
        p.drawText(QRect(i * ToolCellWidth, 0, ToolCellWidth, ToolCellHeight), Qt::AlignCenter, labels[i]);
    return cells;
}

TC2_SingleToolBttn *MakeToolButton(QWidget *parent, const char *name, const QStringList &labels)
{
    auto *b = new TC2_SingleToolBttn(parent);
    b->setObjectName(QLatin1String(name));
    b->SetToolBttnKind(bkCheckBttn);
    b->SetAllowAllUp(false);
    b->SetTransparentColor(ToolTransparent);
    // The count of buttons and the count of columns are both the number of labels, which puts all
    // cells in one row. The label strip has to hold just as many cells.
    b->SetnBttn(int(labels.size()));
    b->SetnColl(int(labels.size()));
    b->SetBttnBitmap(ToolFaces());
    b->SetBitmap(ToolLabels(labels, parent->font()));
    b->Loaded();
    return b;
}

TC2_SpeedBttn *MakeToggle(QWidget *parent, const char *name, const QString &text, int group)
{
    auto *b = new TC2_SpeedBttn(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    // Each caller passes a group number of its own, 1 to 5. Together with all-up being allowed,
    // this lets each toggle go down and up without releasing another one.
    b->SetGroupIndex(group);
    b->SetAllowAllUp(true);
    return b;
}

TC2_SpeedBttn *MakePush(QWidget *parent, const char *name)
{
    auto *b = new TC2_SpeedBttn(parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

// Takes the highest first data byte over all messages in the list. The start value of -1 keeps key
// 0 apart from finding nothing; a part without a list or without messages gives EmptyPartKey.
int HighestKey(const TPart &part)
{
    int key = -1;
    if (part.Notes)
        for (int i = 0; i < part.Notes->Count(); ++i)
            for (const TMidiMsg &m : part.Notes->Items(i)->Messages)
                key = std::max(key, int(m.Data1));
    return key < 0 ? EmptyPartKey : key;
}

} // namespace

// The order matters: the grids exist before BuildControls, which hands the drum grid to the drum
// list, and BuildPatternPanel runs before SetLanguageTexts, which writes the title of the panel.
// LayoutPanes comes last since it places all of them.
TMultiGridForm::TMultiGridForm(QWidget *parent, TGridFrame *frame) : QWidget(parent), FFrame(frame)
{
    setObjectName(QStringLiteral("MultiGridForm"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, GridWindowColour);
    setPalette(p);

    FRuler = new TBarRoll(this);
    FRuler->setObjectName(QStringLiteral("GridRuler"));
    FRuler->SetHost(this, RulerHostGridWindow);
    FKeyStrip = new TKeyRoll(this);
    FKeyStrip->setObjectName(QStringLiteral("KeyRoll"));
    FKeyGrid = new TMultiGrid(this);
    FKeyGrid->SetHost(this);
    // Both grids get the same stored settings although only one is shown, so that changing between
    // a note track and a drum track does not change the look or the insert velocity.
    FKeyGrid->SetShowOtherParts(ReadGridSetting(Setting::GridShowOtherParts));
    FKeyGrid->SetBlackKeyColour(ReadGridSetting(Setting::GridBlackKeyColour));
    FKeyGrid->SetInsertVelocity(ReadGridSetting(Setting::NewNoteVelocity));
    FDrumGrid = new TDrumGrid(this);
    FDrumGrid->SetHost(this);
    FDrumGrid->SetShowOtherParts(ReadGridSetting(Setting::GridShowOtherParts));
    FDrumGrid->SetBlackKeyColour(ReadGridSetting(Setting::GridBlackKeyColour));
    FDrumGrid->SetInsertVelocity(ReadGridSetting(Setting::NewNoteVelocity));
    FDrumGrid->hide();
    BuildControls();
    BuildPatternPanel();

    DrumRoll->hide();
    SetLanguageTexts();
    LayoutPanes();
}

TMultiGridForm::~TMultiGridForm()
{
    // Sounds held by a press or by step recording end with the window.
    FKeyGrid->SetHost(nullptr);
    // The host is cleared before this call, so ending the held sound cannot call back into a form
    // that is being destroyed.
    FKeyGrid->EndHeldPreview();
    // The grids are child widgets, deleted by the QWidget destructor after the form's own members
    // are gone. Without this they would still hold a pointer to the form during that time.
    FDrumGrid->SetHost(nullptr);
}

void TMultiGridForm::BuildControls()
{
    QORFarbverlauf = new TQORFarbverlauf(this);
    QORFarbverlauf->setObjectName(QStringLiteral("QORFarbverlauf"));
    QORFarbverlauf->SetColor(TitleColour);
    QORFarbverlauf->ColorGradient = true;
    connect(QORFarbverlauf, &TQORFarbverlauf::OnClick, this, [this] { QORFarbverlaufClick(); });

    SoloBttn = MakeToggle(this, "SoloBttn", QStringLiteral("s"), 1);
    MuteBttn = MakeToggle(this, "MuteBttn", QStringLiteral("m"), 2);
    BoostBttn = MakeToggle(this, "BoostBttn", QStringLiteral("b"), 3);
    StepRecordingButton = MakeToggle(this, "StepRecordingButton", QString(), 4);
    connect(SoloBttn, &TC2_SpeedBttn::OnClick, this, [this] { SoloBttnClick(); });
    connect(MuteBttn, &TC2_SpeedBttn::OnClick, this, [this] { MuteBttnClick(); });
    connect(BoostBttn, &TC2_SpeedBttn::OnClick, this, [this] { BoostBttnClick(); });
    connect(StepRecordingButton, &TC2_SpeedBttn::OnClick, this, [this] { StepRecordingButtonClick(); });

    DrumRoll = new TDrumList(this);
    // The list reads its rows from the drum grid, so the grid has to be loaded before the list is
    // refilled; LoadDrumMode keeps to that order.
    DrumRoll->SetGrid(FDrumGrid);
    // The list scrolled by itself (keys, a drag past its edge): the scroll
    // bar, and with it the grid and the remembered row, follow.
    connect(DrumRoll, &TDrumList::TopRowChanged, this, [this](int row) {
        // On a note track the scroll bar counts key rows, and a row number from the hidden drum
        // list would move the keys.
        if (DrumMode())
            VertScrollbar->SetPosition(row);
    });
    connect(DrumRoll, &TDrumList::DrumKeyChosen, this, [this](int key) {
        if (FFrame)
            FFrame->TellDrumKey(key);
    });

    HorzScrollbar = new TALScrollBar(this);
    HorzScrollbar->setObjectName(QStringLiteral("HorzScrollbar"));
    HorzScrollbar->SetKind(sbHorizontal);
    VertScrollbar = new TALScrollBar(this);
    VertScrollbar->setObjectName(QStringLiteral("VertScrollbar"));
    VertScrollbar->SetKind(sbVertical);
    for (TALScrollBar *bar : {HorzScrollbar, VertScrollbar})
        bar->SetBarColor(ScrollTrackColour);
    connect(HorzScrollbar, &TAlCustomScrollBar::OnScroll, this,
            [this](TAlCustomScrollBar *, int, int &pos) { HorzScrollbarScroll(pos); });
    connect(VertScrollbar, &TAlCustomScrollBar::OnScroll, this,
            [this](TAlCustomScrollBar *, int, int &pos) { VertScrollbarScroll(pos); });

    TrackControl = new TC2_QORTabControl(this);
    TrackControl->setObjectName(QStringLiteral("TrackControl"));
    TrackControl->TabPosition = tpBottom;
    TrackControl->BackgroundColor = PanelBackground;
    TrackControl->ActivTabBorderColor = TitleColour;
    TrackControl->OverBorderColor = TitleColour;
    TrackControl->ActivTabColor = ActiveTabColour;
    TrackControl->OverColor = ActiveTabColour;
    TrackControl->TabColor = TabColour;
    TrackControl->TabWidth = TabWidth;
    connect(TrackControl, &TC2_QORTabControl::OnTabChanged, this, [this] { TrackControlTabChanged(); });
    connect(TrackControl, &TC2_QORTabControl::OnDblClick, this, [this] { TrackControlDblClick(); });

    OpenCtrlBtn = new TC2_BitBttn(this);
    OpenCtrlBtn->setObjectName(QStringLiteral("OpenCtrlBtn"));
    OpenCtrlBtn->setText(QStringLiteral("\u25BC"));
    CloseCtrlBtn = new TC2_BitBttn(this);
    CloseCtrlBtn->setObjectName(QStringLiteral("CloseCtrlBtn"));
    CloseCtrlBtn->setText(QStringLiteral("\u25B2"));
    // The form starts with only the Open button on their common place.
    CloseCtrlBtn->hide();
    connect(OpenCtrlBtn, &TC2_DialogBttn::OnClick, this, [this] { OpenCtrlBtnClick(); });
    connect(CloseCtrlBtn, &TC2_DialogBttn::OnClick, this, [this] { CloseCtrlBtnClick(); });

    QuantiseGroupBox = new TC2_QORGroupBox(this);
    QuantiseGroupBox->setObjectName(QStringLiteral("QuantiseGroupBox"));
    QuantiseGroupBox->SetBorderColor(BorderColour);
    // The buttons and labels below are children of this box, so their positions count from its
    // corner. The height of 153 is the one LoadKeyMode restores after a drum track has shrunk the
    // box to 49.
    QuantiseGroupBox->setGeometry(4, 20, 112, 153);
    QuantiseButton = MakePush(QuantiseGroupBox, "QuantiseButton");
    SwingQuantiseButton = MakePush(QuantiseGroupBox, "SwingQuantiseButton");
    AutoQuantiseButton = MakeToggle(QuantiseGroupBox, "AutoQuantiseButton", QString(), 5);
    NoteOnLabel = new QLabel(QuantiseGroupBox);
    NoteOnLabel->setObjectName(QStringLiteral("NoteOnLabel"));
    NoteOffLabel = new QLabel(QuantiseGroupBox);
    NoteOffLabel->setObjectName(QStringLiteral("NoteOffLabel"));
    QuantiseAnfangBttn = MakeToolButton(QuantiseGroupBox, "QuantiseAnfangBttn", QuantiseToolLabels);
    QuantiseLengthBttn = MakeToolButton(QuantiseGroupBox, "QuantiseLengthBttn", QuantiseToolLabels);
    for (QLabel *l : {NoteOnLabel, NoteOffLabel})
        l->setStyleSheet(QStringLiteral("font-size: 10px;"));
    NoteOnLabel->setGeometry(6, 16, 60, 14);
    QuantiseAnfangBttn->move(66, 14);
    NoteOffLabel->setGeometry(6, 38, 60, 14);
    QuantiseLengthBttn->move(66, 36);
    QuantiseButton->setGeometry(6, 70, 100, 20);
    SwingQuantiseButton->setGeometry(6, 94, 100, 20);
    AutoQuantiseButton->setGeometry(6, 118, 100, 20);
    connect(QuantiseButton, &TC2_SpeedBttn::OnClick, this, [this] { QuantiseButtonClick(); });
    connect(SwingQuantiseButton, &TC2_SpeedBttn::OnClick, this, [this] { SwingQuantiseButtonClick(); });
    connect(AutoQuantiseButton, &TC2_SpeedBttn::OnClick, this, [this] { AutoQuantiseButtonClick(); });
    connect(QuantiseAnfangBttn, &TC2_ToolBttnBase::OnClick, this, [this] { QuantiseAnfangBttnClick(); });
    connect(QuantiseLengthBttn, &TC2_ToolBttnBase::OnClick, this, [this] { QuantiseLengthBttnClick(); });

    KeyGridZoomBttn = MakeToolButton(this, "KeyGridZoomBttn", KeyResolutionLabels);
    DrumGridZoomBttn = MakeToolButton(this, "DrumGridZoomBttn", DrumResolutionLabels);
    DrumGridZoomBttn->hide();
    connect(KeyGridZoomBttn, &TC2_ToolBttnBase::OnClick, this, [this] { KeyGridZoomBttnClick(); });
    connect(DrumGridZoomBttn, &TC2_ToolBttnBase::OnClick, this, [this] { DrumGridZoomBttnClick(); });

    // These values must be in the buttons before the first track is loaded: LoadKeyMode asks
    // AutoQuantiseButton whether it is down and passes the answer to the key grid.
    AutoQuantiseButton->SetDown(ReadGridSetting(Setting::GridAutoQuantise));
    QuantiseAnfangBttn->SetCheckedBttn(ReadGridSetting(Setting::GridQuantiseStart));
    QuantiseLengthBttn->SetCheckedBttn(ReadGridSetting(Setting::GridQuantiseLength));
    KeyGridZoomBttn->SetCheckedBttn(ReadKeyGridResolution());
    DrumGridZoomBttn->SetCheckedBttn(ReadDrumGridResolution());
}

// Changes texts only and creates nothing, so it can run again after a change of language. All
// controls named here, the pattern panel included, must exist by then.
void TMultiGridForm::SetLanguageTexts()
{
    QuantiseGroupBox->setTitle(Lang(6152));
    QuantiseButton->setText(Lang(6152));
    SoloBttn->setToolTip(Lang(6153));
    MuteBttn->setToolTip(Lang(6178, "Mute"));
    BoostBttn->setToolTip(Lang(6179, "Boost"));
    SwingQuantiseButton->setText(Lang(6154));
    AutoQuantiseButton->setText(Lang(6155));
    StepRecordingButton->setToolTip(Lang(6156));
    OpenCtrlBtn->setToolTip(Lang(6167));
    CloseCtrlBtn->setToolTip(Lang(6168));
    NoteOnLabel->setText(Lang(6176));
    NoteOffLabel->setText(Lang(6177));
    KeyGridZoomBttn->setToolTip(Lang(6180));
    DrumGridZoomBttn->setToolTip(Lang(6180));
    BackgroundPanel->setTitle(Lang(6181));
    QuantiseAnfangBttn->SetHintList({});
    QuantiseLengthBttn->SetHintList({});
    // The panel beside the grid has a fixed width.
    ShrinkCaptionsToFit({QuantiseButton, SwingQuantiseButton, AutoQuantiseButton});
}

// ---- the visible grid

bool TMultiGridForm::DrumMode() const { return FTrackKind != NoteTrackType; }

// Chosen by the kind of the current track and not by which widget is showing, so FTrackKind has to
// be set before anything asks for the grid. The cast on one branch gives both branches a common
// pointer type.
TFirstGridWindow *TMultiGridForm::VisibleGrid() const
{
    return DrumMode() ? FDrumGrid : static_cast<TFirstGridWindow *>(FKeyGrid);
}

// ---- layout

void TMultiGridForm::SetVertRange(int maximum)
{
    // A range is no scroll: a position the new range clamps is not the
    // user's, and reported it would be remembered for the track being
    // loaded (the drum kit's top row from the last track's key rows).
    // Callers set the position themselves.
    const QSignalBlocker block(VertScrollbar);
    VertScrollbar->SetMin(0);
    // With more visible rows than there are to scroll, the computed maximum is negative; it
    // becomes 0 so that the range never turns upside down.
    VertScrollbar->SetMax(std::max(maximum, 0));
}

// Writes to the track in FTrack, so on a change of track it must be called while FTrack and
// FTrackKind still name the old one. FSong must not be null on a key track; the callers check that
// first.
void TMultiGridForm::RememberVertPosition(int row)
{
    // A drum track keeps the key of its top row, a key track the row.
    if (DrumMode())
        FDrumGrid->StoreScrollRow(FTrack, row);
    else if (TTrackHeader *track = FSong->Track(FTrack))
        track->SetScrollPosition(row);
}

void TMultiGridForm::SetHorzRange(int minimum, int maximum)
{
    // The end that widens the range is moved first, so the minimum is not above the maximum in
    // between. From 0..4 to 8..8 the maximum goes to 8 and then the minimum; from 8..8 to 0..3 the
    // minimum goes to 0 first.
    if (maximum >= HorzScrollbar->Max()) {
        HorzScrollbar->SetMax(maximum);
        HorzScrollbar->SetMin(minimum);
    } else {
        HorzScrollbar->SetMin(minimum);
        HorzScrollbar->SetMax(maximum);
    }
}

// The one place where the visible grid, the ruler and the frame's other pane get their first bar,
// which keeps them lined up. The bar is a bar of the song, not a scroll bar position, and it is
// also stored through the grid for later.
void TMultiGridForm::HandOnFirstBar(int32_t bar)
{
    TFirstGridWindow *grid = VisibleGrid();
    grid->SetFirstBar(bar);
    FRuler->SetFirstBar(bar);
    grid->StoreFirstBar(bar);
    if (FFrame)
        FFrame->SetPaneFirstBar(bar);
}

void TMultiGridForm::ScrollLegendTo(int32_t row)
{
    if (DrumMode())
        DrumRoll->ScrollToRow(row);
    else
        FKeyStrip->SetVertOffset(row);
}

// Works from the outside in: rows that fit, grid size, zoom, then the scroll range that follows
// from the zoom, and last the widgets placed below and beside the grid. Returns the grid's height
// in pixels. It runs after every load and resize and changes no notes.
int TMultiGridForm::LayoutPanes()
{
    const int clientHeight = height();
    if (!FPart) {
        FLastRow = LastKeyRow;
        FTrackKind = NoteTrackType;
        // The integer division keeps whole rows only, so no key is cut at the bottom edge; a
        // window lower than BottomSpace gives 0 rows.
        FVisibleRows = std::max((clientHeight - BottomSpace) / KeyRowPixels, 0);
        FGridHeight = FVisibleRows * KeyRowPixels;
        SetVertRange(LastKeyRow - FVisibleRows);
        // The comparison is strict: a maximum of 48 gives position 47, a maximum of 47 or less
        // gives 0.
        VertScrollbar->SetPosition(VertScrollbar->Max() > NoPartVertPosition ? NoPartVertPosition : 0);
        DrumRoll->hide();
        FKeyStrip->show();
        FKeyStrip->SetVertOffset(VertScrollbar->Position());
    } else if (DrumMode()) {
        FVisibleRows = std::max((clientHeight - BottomSpace) / DrumRowPixels, 0);
        FGridHeight = FVisibleRows * DrumRowPixels + 5;
    } else {
        FVisibleRows = std::max((clientHeight - BottomSpace) / KeyRowPixels, 0);
        FGridHeight = FVisibleRows * KeyRowPixels;
    }
    FGridWidth = GetPaneWidth() - SideWidth;
    // Has to come before CalcWindowsLength, because how many bars fit into the width depends on
    // the zoom.
    const bool zoomFitted = FitStyleMakerZoom();

    TFirstGridWindow *grid = VisibleGrid();
    int32_t firstBar = 0, currentBar = 0, scrollCount = 0;
    grid->CalcWindowsLength(FGridWidth, firstBar, currentBar, scrollCount);
    grid->setGeometry(GridLeft, GridTop, std::max(FGridWidth, 1), std::max(FGridHeight, 1));
    FKeyStrip->setGeometry(LegendLeft, GridTop, LegendWidth, std::max(FGridHeight - 1, 1));
    DrumRoll->setGeometry(LegendLeft, GridTop, LegendWidth, std::max(FGridHeight - 1, 1));
    // The list has just been given a new height, so it is put on the grid's top row again;
    // otherwise names and rows could stand side by side shifted.
    if (DrumMode())
        DrumRoll->ScrollToRow(FDrumGrid->GetVertOffset());

    if (FPart && scrollCount != -1) {
        // Position 0 of the scroll bar is the first bar of the part, which has the song number
        // StartTaktNr + 1. With StartTaktNr 4 and currentBar 7 the position is 2, and
        // HorzScrollbarScroll turns 2 back into bar 7.
        SetHorzRange(0, scrollCount);
        HorzScrollbar->SetPosition(currentBar - (FPart->StartTaktNr + 1));
        HandOnFirstBar(currentBar);
    } else if (firstBar == -1) {
        // Equal ends are the sign for nothing to scroll; further down they hide the bar.
        SetHorzRange(1, 1);
    } else {
        // The whole part fits: nothing to scroll.
        const QSignalBlocker block(HorzScrollbar);
        SetHorzRange(firstBar, firstBar);
        HandOnFirstBar(currentBar);
    }

    const int barTop = FGridHeight + GridTop;
    TrackControl->TabWidth = TabWidth;
    // Without a scroll bar the tabs get the whole width under the grid. With one, the strip is
    // only as wide as its tabs need and leaves the rest to the bar.
    if (HorzScrollbar->Min() == HorzScrollbar->Max()) {
        TrackControl->setGeometry(GridLeft + 1, barTop, FGridWidth + 1, TabStripHeight);
        HorzScrollbar->hide();
    } else {
        const int stripWidth = TrackControl->TabCount() * TabWidth + 20;
        TrackControl->setGeometry(GridLeft + 1, barTop, stripWidth, TabStripHeight);
        HorzScrollbar->setGeometry(stripWidth + 220, barTop, std::max(FGridWidth - 10 - stripWidth, 1),
                                   ScrollBarThickness);
        const int partBars = FPart ? FPart->TaktNum : 0;
        const int trackLength = HorzScrollbar->width() - 2 * HorzScrollbar->ButtonWidth();
        // The scroller takes the share of the track that the visible bars have in the part: 16
        // bars of which 12 can be scrolled leave 4 visible, so a track of 200 pixels gives 200 * 4
        // / 16 = 50. Where that share makes no sense, it is 5 pixels wide.
        HorzScrollbar->SetScrollerWidth(
            partBars - scrollCount > 0 && partBars > 0
                ? int(std::nearbyint(double(trackLength) * (partBars - scrollCount) / partBars))
                : 5);
        HorzScrollbar->show();
    }
    VertScrollbar->setGeometry(FGridWidth + GridLeft + 2, GridTop, ScrollBarThickness, std::max(FGridHeight, 1));
    // FLastRow is 0 for a kit with one sound and -1 for an empty one. The test avoids the division
    // by zero and a negative width; the scroller then keeps its last size.
    if (FVisibleRows > 0 && FLastRow > 0)
        VertScrollbar->SetScrollerWidth(int(std::nearbyint(
            double(VertScrollbar->height() - 2 * VertScrollbar->ButtonWidth()) * FVisibleRows / FLastRow)));
    FRuler->setGeometry(GridLeft, 1, std::max(FGridWidth, 1), TabStripHeight);
    OpenCtrlBtn->setGeometry(LegendLeft - 2, barTop, CtrlButtonWidth, CtrlButtonHeight);
    CloseCtrlBtn->setGeometry(LegendLeft - 2, barTop, CtrlButtonWidth, CtrlButtonHeight);
    PlaceTitle();
    // The controls beside the grid.
    SoloBttn->setGeometry(4, barTop - 64 > 180 ? 180 : std::max(barTop - 64, 176), 24, 20);
    // The remaining controls take their height from SoloBttn, whose top stays between 176 and 180:
    // a barTop of 300 gives 180, a barTop of 200 gives 176. Moving that one button therefore moves
    // the whole group.
    MuteBttn->setGeometry(30, SoloBttn->y(), 24, 20);
    BoostBttn->setGeometry(56, SoloBttn->y(), 24, 20);
    StepRecordingButton->setGeometry(82, SoloBttn->y(), 34, 20);
    KeyGridZoomBttn->move(4, SoloBttn->y() + 26);
    DrumGridZoomBttn->move(4, SoloBttn->y() + 26);
    PlacePatternPanel();
    // The frame is told last, when the grid, the ruler and the scroll range already agree on the
    // new zoom.
    if (zoomFitted && FFrame)
        FFrame->SetControllerZoom(FZoom);
    return FGridHeight;
}

// In the style maker, picks the smallest number of ticks per pixel at which the whole part still
// fits the grid's width, starting from the zoom of the resolution tool and never going above it.
// Returns true only when the zoom really changed, so that the caller informs the frame just then.
bool TMultiGridForm::FitStyleMakerZoom()
{
    if (!FStyleMakerMode || !FPart || !FSong || !FSong->TaktArtList || FToolZoom <= 0)
        return false;
    const TTaktArtListe &meters = *FSong->TaktArtList;
    const int32_t firstBar = FPart->StartTaktNr + 1;
    // Measured from bar line to bar line through the meter list, so that bars of different length
    // count with their real ticks.
    const double partTicks = meters.BarToTick(firstBar + FPart->TaktNum) - meters.BarToTick(firstBar);
    // With a tool zoom of 4, a part of 1920 ticks and a width of 800, a level of 3 covers 2400
    // ticks and is taken, while a level of 2 covers 1600 and is refused. As a level must lie below
    // the best one so far, the order of the table does not matter.
    double zoom = FToolZoom;
    // Only the ruler's own zooms: it draws its beats by the level.
    for (const double level : TBarRoll::LevelZooms())
        if (level > 0 && level < zoom && partTicks < double(FGridWidth) * level)
            zoom = level;
    // The grid is asked as well as FZoom, because after a load it may still hold another zoom than
    // the form.
    if (zoom == FZoom && zoom == VisibleGrid()->GetTicksPerPixel())
        return false;
    FZoom = zoom;
    VisibleGrid()->SetZoom(zoom);
    FRuler->SetZoom(zoom);
    return true;
}

void TMultiGridForm::PlaceTitle() { QORFarbverlauf->setGeometry(0, 2, GridLeft, TitleHeight); }

void TMultiGridForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    LayoutPanes();
    PlaceTitle();
}

// ---- loading

QString TMultiGridForm::TabLabel(int trackNo, const std::string &partName)
{
    // Gives labels such as 3/Bass. A longer text is cut to TabLabelLength characters and gets a
    // full stop, so a cut label is one character longer than the limit.
    QString label = QString::number(trackNo) + QLatin1Char('/') + QString::fromStdString(partName);
    if (label.size() > TabLabelLength)
        label = label.left(TabLabelLength) + QLatin1Char('.');
    return label;
}

// Rebuilds the tabs from the song's selected parts and shows the wanted part, or the first
// selected one if it is not among them. The zoom goes both ways: it comes in as the caller's and
// goes out as the one belonging to the loaded track's resolution.
void TMultiGridForm::LoadSong(TTapeSong *song, int32_t trackNo, int32_t position, double &zoom, TPart *part)
{
    FSong = song;
    TrackControl->ClearTabs();
    FPart = nullptr;
    // Not a valid track, so that with an empty selection LoadTrack returns without touching the
    // song.
    FTrack = -1;
    int current = 1;
    if (song && song->SelectedParts) {
        int index = 0;
        for (const auto &entry : *song->SelectedParts) {
            ++index;
            TrackControl->AddTab(TabLabel(entry->TrackNr, entry->Part ? entry->Part->PartName : std::string()));
            // The first entry is taken for the time being, and an exact match of track and part
            // replaces it later. Both are compared, so a part is found only on the track it was
            // asked for.
            if (index == 1 || (entry->TrackNr == trackNo && entry->Part == part)) {
                FPart = entry->Part;
                FTrack = entry->TrackNr;
                current = index;
            }
        }
    }
    // With no selected parts there is no tab, and current is still 1; the test keeps a missing tab
    // from being activated.
    if (current <= TrackControl->TabCount())
        TrackControl->SetActivTab(current);
    FZoom = zoom;
    if (!FPart) {
        FTrackKind = NoteTrackType;
        // Loading the key grid with a null part drops its hold on the part shown before.
        // FTrackKind is set first, so that VisibleGrid names the key grid from here on.
        FKeyGrid->LoadPart(song, trackNo, LastKeyRow, 0, FZoom, nullptr);
        FDrumGrid->hide();
        FKeyGrid->show();
    }
    LoadTrack();
    // Read after LoadTrack, which replaces FZoom by the zoom of the track's resolution. A further
    // change by LayoutPanes in the style maker reaches the frame through SetControllerZoom
    // instead.
    zoom = FZoom;
    // The ruler is set only now since it needs the final part and the zoom from LoadTrack; with
    // the earlier zoom its beats would not stand over those of the grid.
    FRuler->SetPartView(song, FPart, FZoom);
    FRuler->MovePlayCursor(position);
    VisibleGrid()->MovePlayCursor(position);
    LayoutPanes();
}

// For use after the song's contents changed. Part and track are copied first, because LoadSong
// resets both members.
void TMultiGridForm::ReloadAtPosition(int32_t position)
{
    TPart *part = FPart;
    const int32_t track = FTrack;
    // An edit may have removed the part, so the old pointer is looked up in its track before it is
    // used again. If it is gone, null is passed and LoadSong falls back to the first selected
    // part.
    const bool stillThere = FSong && part && FSong->TrackHasPart(track, part);
    double zoom = FZoom;
    LoadSong(FSong, track, position, zoom, stillThere ? part : nullptr);
}

void TMultiGridForm::LoadTrack()
{
    if (!FSong || !FPart || !TTapeSong::ValidTrack(FTrack))
        return;
    TTrackHeader *track = FSong->Track(FTrack);
    if (!track)
        return;
    // The song holds one solo track number, so the button is down for that track alone.
    SoloBttn->SetDown(FSong->SoloTrack == FTrack);
    // Either of the two condition bits shows the button down, not only NTC_Hide.
    MuteBttn->SetDown((track->Condition & (NTC_SoloHide | NTC_Hide)) != 0);
    // Must be set before the branch below: DrumMode, and through it VisibleGrid and the remembered
    // row, depend on it.
    FTrackKind = track->TrackType;
    if (DrumMode())
        LoadDrumMode();
    else
        LoadKeyMode();
}

void TMultiGridForm::LoadKeyMode()
{
    TTrackHeader *track = FSong->Track(FTrack);
    // A scroll position of -1 means that nothing was remembered yet. Rows count downwards from the
    // highest key, so a highest key of 60 gives row LastKeyRow - 60 - 4, and the note appears four
    // rows below the top; 0 is the lower limit.
    if (track->GetScrollPosition() == -1)
        track->SetScrollPosition(std::max(LastKeyRow - HighestKey(*FPart) - RowsAboveHighestKey, 0));
    FLastRow = LastKeyRow;
    FVisibleRows = std::max((height() - BottomSpace) / KeyRowPixels, 0);
    // The 1 lets the last row be reached: with 20 visible rows the maximum is LastKeyRow - 19,
    // which shows the rows up to LastKeyRow. VertScrollbarScroll uses the same limit.
    const int maximum = LastKeyRow - FVisibleRows + 1;
    SetVertRange(maximum);
    DrumRoll->hide();
    const int position = std::min(track->GetScrollPosition(), maximum);
    {
        // A reported position would run through VertScrollbarScroll before the grid has the part,
        // and would overwrite the track's remembered row with the one limited to this window's
        // height.
        const QSignalBlocker block(VertScrollbar);
        VertScrollbar->SetPosition(position);
    }
    FKeyStrip->show();
    FKeyStrip->SetVertOffset(position);
    QuantiseGroupBox->setFixedHeight(153);
    FDrumGrid->hide();
    StepRecordingButton->setVisible(!FStyleMakerMode);
    // FToolZoom keeps the zoom of the chosen resolution, while FZoom may be made smaller by
    // FitStyleMakerZoom. Keeping both lets a later layout start again from the tool's zoom when
    // the window grows or shrinks.
    FZoom = FToolZoom = FKeyGrid->SetResolution(ReadKeyGridResolution());
    KeyGridZoomBttn->SetCheckedBttn(ReadKeyGridResolution());
    DrumGridZoomBttn->hide();
    KeyGridZoomBttn->show();
    FKeyGrid->show();
    FKeyGrid->LoadPart(FSong, FTrack, maximum, position, FZoom, FPart);
    FKeyGrid->SetVertOffset(position);
    // A style pattern is a bar on the grid: in the style maker every drawn
    // note lands on the grid's step.
    FKeyGrid->SetAutoQuantise(FStyleMakerMode || AutoQuantiseButton->Down());
    for (QWidget *w : std::initializer_list<QWidget *>{QuantiseAnfangBttn, QuantiseLengthBttn, NoteOnLabel,
                                                       NoteOffLabel, SwingQuantiseButton, AutoQuantiseButton})
        w->show();
    FKeyGrid->SetQuantise(ReadGridSetting(Setting::GridQuantiseStart), ReadGridSetting(Setting::GridQuantiseLength));
    // Back to its place below the quantise tools; LoadDrumMode moves it up to 16 while those are
    // hidden.
    QuantiseButton->move(QuantiseButton->x(), 70);
    FKeyGrid->MovePlayCursor(FFrame ? FFrame->EnginePosition() : 0);
}

// The grid is loaded twice. The first call only lets it find the kit, from which the list is
// filled and the rows are counted; the second passes the real range and top row that follow from
// that count.
void TMultiGridForm::LoadDrumMode()
{
    TTrackHeader *track = FSong->Track(FTrack);
    // The grid resolves the track's kit; the list shows its rows.
    FDrumGrid->LoadPart(FSong, FTrack, 0, 0, FZoom, FPart);
    DrumRoll->Refill();
    const int count = DrumRoll->count();
    // The track remembers the key of its top row; that member's row is
    // shown at the top again, row 0 when the kit no longer holds it.
    int row = FDrumGrid->RememberedTopRow(*track);
    // The number of the last row, so -1 for an empty kit; code that divides by it or compares with
    // it has to allow for that.
    FLastRow = count - 1;
    FVisibleRows = std::max((height() - BottomSpace) / DrumRowPixels, 0);
    // The last row can be scrolled into view too.
    const int maximum = std::max(count - FVisibleRows, 0);
    SetVertRange(maximum);
    // The window may have become higher since the row was remembered: with 40 sounds, 15 visible
    // rows and row 30 remembered, the maximum is 25 and row 25 is shown on top.
    row = std::clamp(row, 0, maximum);
    {
        const QSignalBlocker block(VertScrollbar);
        VertScrollbar->SetPosition(row);
    }
    DrumRoll->show();
    FKeyStrip->hide();
    KeyGridZoomBttn->hide();
    DrumGridZoomBttn->show();
    DrumGridZoomBttn->SetCheckedBttn(ReadDrumGridResolution());
    // Leaves room for the Quantise button alone, which moves to 16 and ends at 36; the other
    // controls of the box are hidden for drums.
    QuantiseGroupBox->setFixedHeight(49);
    FKeyGrid->hide();
    FDrumGrid->show();
    StepRecordingButton->hide();
    FDrumGrid->LoadPart(FSong, FTrack, std::max(count - 1, 0), row, FZoom, FPart);
    FZoom = FToolZoom = DrumGridResolution(ReadDrumGridResolution());
    FDrumGrid->SetVertOffset(row);
    DrumRoll->ScrollToRow(row);
    for (QWidget *w : std::initializer_list<QWidget *>{QuantiseAnfangBttn, QuantiseLengthBttn, NoteOnLabel,
                                                       NoteOffLabel, SwingQuantiseButton, AutoQuantiseButton})
        w->hide();
    QuantiseButton->move(QuantiseButton->x(), 16);
    FDrumGrid->MovePlayCursor(FFrame ? FFrame->EnginePosition() : 0);
}

// ---- tabs

void TMultiGridForm::TrackControlTabChanged()
{
    if (!FSong || !FSong->SelectedParts)
        return;
    // Must stay before FTrack and FTrackKind change: the scroll bar still shows the row of the
    // track being left, and later it would be stored in the new one.
    RememberVertPosition(VertScrollbar->Position());
    const int n = TrackControl->ActivTab();
    if (n < 1 || n > FSong->SelectedParts->Count())
        return;
    // Tabs count from 1 and the list from 0. They match because LoadSong adds one tab for each
    // selected part in list order.
    const TSelListObject *entry = FSong->SelectedParts->Items(n - 1);
    FPart = entry->Part;
    FTrack = entry->TrackNr;
    LoadTrack();
    // After LoadTrack, as that may have changed FZoom.
    FRuler->SetPartView(FSong, FPart, FZoom);
    FRuler->MovePlayCursor(FFrame ? FFrame->EnginePosition() : 0);
    TrackControl->SetActivTab(n);
    LayoutPanes();
    // Last, so that the frame finds the new part, track and zoom when it asks for them.
    if (FFrame)
        FFrame->RebindControllerPane();
}

void TMultiGridForm::TrackControlDblClick()
{
    if (!FSong || !FSong->SelectedParts)
        return;
    // Deselecting can lead to a reload of this window, so the row is stored first. The tab itself
    // is not removed here; the frame is only asked to deselect the part.
    RememberVertPosition(VertScrollbar->Position());
    const int n = TrackControl->ActivTab();
    if (n < 1 || n > FSong->SelectedParts->Count() || !FFrame)
        return;
    const TSelListObject *entry = FSong->SelectedParts->Items(n - 1);
    FFrame->DeselectPart(entry->TrackNr, entry->Part);
}

// ---- scrolling

void TMultiGridForm::HorzScrollbarScroll(int position)
{
    if (!FPart || position > HorzScrollbar->Max())
        return;
    // The reverse of the sum in LayoutPanes: position 0 is the first bar of the part.
    HandOnFirstBar(position + FPart->StartTaktNr + 1);
}

void TMultiGridForm::VertScrollbarScroll(int position)
{
    // Without a part there is no track to remember a row for, so only the key strip follows the
    // bar.
    if (!FSong || !FPart) {
        FKeyStrip->SetVertOffset(position);
        return;
    }
    // Refuses a position that would show rows past the last one. With FLastRow 39 and 15 visible
    // rows, 25 is accepted and 26 is not. If all rows fit with room to spare, even 0 is refused,
    // as there is nothing to scroll.
    if (position + FVisibleRows > FLastRow + 1)
        return;
    ScrollLegendTo(position);
    VisibleGrid()->SetVertOffset(position);
    RememberVertPosition(position);
}

// Moves one row for each call and uses only the sign of delta, so a faster turn of the wheel does
// not give larger steps. A positive delta goes up, towards row 0.
void TMultiGridForm::WheelScroll(int delta, QPoint screenPoint)
{
    const QPoint p = mapFromGlobal(screenPoint);
    // QRect made from two points includes both corners, which is why 1 is taken off the height.
    // The area runs from the legend to the scroll bar, so the wheel does nothing over the controls
    // at the left.
    const QRect area(QPoint(LegendLeft, GridTop),
                     QPoint(VertScrollbar->geometry().right(), GridTop + std::max(FGridHeight - 1, 1) - 1));
    if (!area.contains(p))
        return;
    const int position =
        std::clamp(VertScrollbar->Position() + (delta > 0 ? -1 : 1), VertScrollbar->Min(), VertScrollbar->Max());
    VertScrollbarScroll(position);
    VertScrollbar->SetPosition(position);
}

void TMultiGridForm::GridScrollToBar(int32_t bar)
{
    if (!FPart)
        return;
    const int position = bar - FPart->StartTaktNr - 1;
    // A bar beyond the range is ignored, not moved to the last possible one.
    if (position > HorzScrollbar->Max())
        return;
    {
        // Blocked because the bar is handed on directly below; the scroll bar's own report would
        // do it a second time.
        const QSignalBlocker block(HorzScrollbar);
        HorzScrollbar->SetPosition(position);
    }
    HandOnFirstBar(bar);
}

void TMultiGridForm::GridScrollToRow(int32_t row)
{
    // Rows past the range are ignored as well. The grid, the legend and the remembered row are
    // then set here directly, with the scroll bar kept silent, so each is updated once.
    if (row > VertScrollbar->Max())
        return;
    {
        const QSignalBlocker block(VertScrollbar);
        VertScrollbar->SetPosition(row);
    }
    VisibleGrid()->SetVertOffset(row);
    ScrollLegendTo(row);
    if (FSong && FPart)
        RememberVertPosition(row);
}

void TMultiGridForm::FollowSongPosition(int32_t tick, bool page)
{
    // Scrolling follows only while the tick lies in the part, both ends included; outside it the
    // view stays where the user left it.
    if (FPart && tick >= FPart->PartStart && tick <= FPart->PartEnd) {
        const int32_t bar = FRuler->FollowBar(tick, page);
        // A bar of 0 is taken as no need to scroll, and a scroll bar with equal ends means that
        // the whole part is visible already.
        if (bar != 0 && HorzScrollbar->Max() > HorzScrollbar->Min()) {
            // The bar handed on is worked out again from the limited position. With StartTaktNr 4,
            // a maximum of 10 and bar 20, the position 15 becomes 10, and the grid and ruler start
            // at bar 15, in step with the scroll bar.
            const int position =
                std::clamp(int(bar - FPart->StartTaktNr - 1), HorzScrollbar->Min(), HorzScrollbar->Max());
            {
                const QSignalBlocker block(HorzScrollbar);
                HorzScrollbar->SetPosition(position);
            }
            HandOnFirstBar(position + FPart->StartTaktNr + 1);
        }
    }
    // The cursors move after the scrolling so that they are placed in the new view, and they move
    // for ticks outside the part too.
    FRuler->MovePlayCursor(tick);
    VisibleGrid()->MovePlayCursor(tick);
}

void TMultiGridForm::SetLoopRange(int32_t startTick, int32_t endTick) { FRuler->SetRange(startTick, endTick); }

void TMultiGridForm::RepaintRuler() { FRuler->update(); }

// ---- title

void TMultiGridForm::ActivateTitle() { QORFarbverlauf->SetActive(true); }
void TMultiGridForm::DeactivateTitle() { QORFarbverlauf->SetActive(false); }
bool TMultiGridForm::TitleActive() const { return QORFarbverlauf->Active(); }

void TMultiGridForm::QORFarbverlaufClick()
{
    ActivateTitle();
    if (FFrame)
        FFrame->ActivateKeyEditor();
}

// A press on a free area of the form, not taken by a child widget, counts as a click on the title
// and makes the key editor the active one.
void TMultiGridForm::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    QORFarbverlaufClick();
}

// ---- questions of the frame

void TMultiGridForm::GetCurrentPartAndTrack(TPart *&part, int32_t &track) const
{
    // Gives null and -1 while no part is loaded, so callers have to test the part before using it.
    part = FPart;
    track = FTrack;
}

void TMultiGridForm::RepaintAfterEdit(bool keepSelection) { VisibleGrid()->ClearMarksAndRepaint(keepSelection); }

void TMultiGridForm::GridKeyDown(int keyCode) { VisibleGrid()->KeyCommand(keyCode); }

void TMultiGridForm::SelectNoteAt(int32_t tick, int key)
{
    if (DrumMode())
        SelectDrumNoteAt(tick, key);
    else
        FKeyGrid->SelectNoteAt(tick, key);
}

void TMultiGridForm::SetInsertVelocity(int velocity)
{
    // Both grids are told, so that a later change to the other kind of track does not bring back
    // the old velocity.
    FKeyGrid->SetInsertVelocity(velocity);
    FDrumGrid->SetInsertVelocity(velocity);
}

// isHidden looks at the hide call made for drum tracks, not at whether the window is on the
// screen; isVisible would be false here for a window not shown yet.
int TMultiGridForm::FirstMarkedKey() const { return FKeyGrid->isHidden() ? 0 : FKeyGrid->FirstMarkedKey(); }

// Gives -1 unless a part on a drum track is loaded and the grid has found a drum map, so that the
// list's current row is not read for a key track.
int TMultiGridForm::CurrentDrumKey() const
{
    if (!FSong || !FPart || FTrack < 1 || !DrumMode() || !FDrumGrid->GetDrumMap())
        return -1;
    return DrumRoll->CurrentDrumKey();
}

int TMultiGridForm::SingleMarkedNote(int32_t &tick, int32_t &length) const
{
    return VisibleGrid()->GetSingleMarkedNote(tick, length);
}

// Adds copies of the notes to the end of the list and leaves what it already held. The result
// tells whether this call added any, which is why the size is noted first.
bool TMultiGridForm::CollectNotes(TNoteMsgList &list, bool markedOnly) const
{
    const TFirstGridWindow *grid = VisibleGrid();
    if (!FPart || !FPart->Notes)
        return false;
    const std::size_t before = list.size();
    // A note needs both its messages, since the length is the distance between them; one without a
    // note-off is left out without a report.
    auto copy = [&](const TMarkedNote &n) {
        if (n.OnMsg && n.OffMsg)
            list.push_back(std::make_unique<TNoteMsg>(n.Key(), 0, n.OnMsg->Attributes.get(), n.OnMsg->Flags,
                                                      n.Off - n.On, n.On, n.OffMsg->Data2, n.OnMsg->Data2));
    };
    if (markedOnly) {
        // A mark is looked up in the grid again for its two messages, and one that no longer leads
        // to a note is skipped.
        for (int i = 0; i < grid->Marks().Count(); ++i)
            if (TMarkedNote n; grid->ResolveMark(*grid->Marks().Items(i), n))
                copy(n);
    } else {
        TNoteCounterColl &notes = *FPart->Notes;
        for (int i = 0; i < notes.Count(); ++i) {
            TMidiCounter *entry = notes.Items(i);
            for (TMidiMsg &m : entry->Messages) {
                if (m.EventKind() != MultiGridFormNoteOnStatus)
                    continue;
                TMarkedNote n;
                n.On = entry->Tick;
                n.OnMsg = &m;
                // The search begins one tick after the note-on, because a note-off at the same
                // tick belongs to an earlier note of that key. A note-on at 480 is searched from
                // 481, and a note-off at 600 gives the length 120.
                if (notes.FindMsgFrom(0x80, m.Data1, entry->Tick + 1, n.Off, &n.OffMsg) == 1)
                    copy(n);
            }
        }
    }
    return list.size() > before;
}

bool TMultiGridForm::CollectMarkedNotes(TNoteMsgList &list) const { return CollectNotes(list, true); }
bool TMultiGridForm::CollectPartNotes(TNoteMsgList &list) const { return CollectNotes(list, false); }

// Returns the visible grid's own list, not a copy. After a change between key and drum tracks it
// is the list of the other grid, so the pointer should not be kept.
TMarkedList *TMultiGridForm::VisibleMarkedList() const { return &VisibleGrid()->Marks(); }

// ---- the host interface of the grids and the ruler

void TMultiGridForm::GridReplaceEvents(int editKind, int32_t trackNo, TNoteMsgList added, TNoteMsgList removed,
                                       TPart *part)
{
    // The lists own their notes and are moved on to the frame; without a frame they end here and
    // nothing is changed.
    if (FFrame)
        FFrame->ReplaceEvents(editKind, trackNo, std::move(added), std::move(removed), part);
}

void TMultiGridForm::GridEditEvents(int operation, int editKind, TOutDevice *device, TNoteMsgList notes, TPart *part,
                                    int32_t trackNo)
{
    // Read before the list is moved away below, since it cannot be relied on to hold notes
    // afterwards. An empty list gives -1, which also prevents the marking of a next note.
    const int32_t lastTick = notes.empty() ? -1 : notes.back()->Start;
    if (FFrame)
        FFrame->EditEvents(operation, editKind, std::move(notes), part, trackNo);
    // The key grid marks the next note so that Delete walks through the
    // part; in the drum grid a click removes a hit, and a hit of another
    // sound marked far away would be removed by the next Delete unseen.
    if (operation == GridEditDelete && editKind != EditKindDrumGrid && part && lastTick >= 0)
        MarkAndPreviewNearestNote(lastTick, device, trackNo);
}

// Looks for the first note-on from just before the deleted tick onwards and, if there is none, for
// the nearest one before it. The note found is marked, reported to the frame and sounded briefly.
void TMultiGridForm::MarkAndPreviewNearestNote(int32_t tick, TOutDevice *device, int32_t trackNo)
{
    if (!FPart || !FPart->Notes || !FSong)
        return;
    TNoteCounterColl &notes = *FPart->Notes;
    const TMidiMsg *found = nullptr;
    int32_t foundTick = 0;
    // The break leaves only the inner loop; the test of found in the outer condition ends the
    // search, and it keeps the backward loop from starting after a hit.
    for (int i = notes.FirstAtOrAfter(tick - 1); i < notes.Count() && !found; ++i)
        for (const TMidiMsg &m : notes.Items(i)->Messages)
            if (m.EventKind() == MultiGridFormNoteOnStatus) {
                found = &m;
                foundTick = notes.Items(i)->Tick;
                break;
            }
    // Starts at the last entry before tick + 2: after a deletion at 480 that is an entry at 481 or
    // earlier. The limit to Count covers a search that runs past the end of the list.
    for (int i = std::min(notes.FirstAtOrAfter(tick + 2), notes.Count()) - 1; i >= 0 && !found; --i)
        for (const TMidiMsg &m : notes.Items(i)->Messages)
            if (m.EventKind() == MultiGridFormNoteOnStatus) {
                found = &m;
                foundTick = notes.Items(i)->Tick;
                break;
            }
    // A missing device or an invalid track stops the marking as well as the sound.
    if (!found || !device || !TTapeSong::ValidTrack(trackNo))
        return;
    // Key and velocity are copied out because found points into the part's list and should not be
    // read after the calls below.
    const int key = found->Data1;
    const uint8_t velocity = found->Data2;
    // Ticks in the list count from the start of the part, and SelectNoteAt expects ticks of the
    // song: a part starting at 1920 with a note at 480 gives 2400.
    SelectNoteAt(FPart->PartStart + foundTick, key);
    if (FFrame)
        FFrame->SelectionChanged(VisibleGrid()->Marks());
    TTrackHeader *track = FSong->Track(trackNo);
    const TInstrLib *library = DeviceLibrary();
    // Comes after the marking, so a missing instrument library costs only the sound.
    if (track && library)
        track->PreviewNote(*library, device->DevPort, uint8_t(key), velocity, 0, NearestNotePreviewMs);
}

void TMultiGridForm::GridSelectionChanged(TMarkedList &marks)
{
    if (FFrame)
        FFrame->SelectionChanged(marks);
}

void TMultiGridForm::GridSelectionCleared()
{
    if (FFrame)
        FFrame->SelectionCleared();
}

void TMultiGridForm::GridRightClick(int32_t x, int32_t y)
{
    // The grid reports x from its own left edge; adding the grid's position turns it into the
    // form's coordinate.
    if (FFrame)
        FFrame->ShowGridMenu(x + VisibleGrid()->x(), y);
}

void TMultiGridForm::StepKeyReleased(int key) { FKeyStrip->ShowKey(false, key); }

void TMultiGridForm::RulerSetPosition(int32_t tick)
{
    // The song position is set first and the view follows at once, so a click on the ruler moves
    // the cursors without waiting for playback to report a position.
    if (FFrame)
        FFrame->SetSongPosition(tick, false);
    FollowSongPosition(tick, false);
}

void TMultiGridForm::RulerSetLoop(int32_t startTick, int32_t endTick)
{
    if (FFrame)
        FFrame->SetLoopFromRuler(startTick, endTick);
}

// The place of the double click is not used; it only asks the frame to continue when it is
// stopped, and only with a part loaded.
void TMultiGridForm::RulerDoubleClick(int32_t, int32_t)
{
    if (FSong && FPart && FFrame)
        FFrame->ContinueIfStopped();
}

// Required by the host interface; in this window the request does nothing.
void TMultiGridForm::ShowMetaMarkerMenu(int32_t, int32_t) {}
