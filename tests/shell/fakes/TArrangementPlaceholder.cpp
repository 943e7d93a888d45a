/*
 * Builds a panel with a title bar, a row of buttons and a list of used tracks, and ties it to the
 * tape form in both directions. Clicks go out through FTape. The form's own calls come back
 * through the overrides, which switch the buttons or pass the work to FList. Rows are filled from
 * the song given to SetSong and later read again from FTape.Song(), so no song pointer is kept
 * here.
 */
#include "fakes/TArrangementPlaceholder.h"

#include "actions/ActionCodes.h"
#include "actions/ControllerActions.h"
#include "actions/TrackActions.h"
#include "base/LanguageTexts.h"
#include "devices/TInstrLib.h"
#include "engine/TrackConditions.h"
#include "shell/TTapeForm.h"
#include "shell/TapeHost.h"
#include "shell/TrackMenu.h"
#include "fakes/TUsedTrackList.h"
#include "song/TTapeSong.h"
#include "song/TUndoContainer.h"

#include <QBoxLayout>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

namespace {

// Text ids for GetLangText. ApplyCaptions pairs each with its English wording.
constexpr int ArrangementCaption = 4015;
constexpr int ShowCtrlHint = 4016;
constexpr int ShowGridHint = 4017;
constexpr int ShowBandHint = 4019;
constexpr int OpenSplitHint = 4020;
constexpr int CloseSplitHint = 4021;
constexpr int OpenEventHint = 4044;
constexpr int CloseEventHint = 4045;

QString Lang(int id, const char* def) { return QString::fromStdString(GetLangText(id, def)); }

// The button gets its parent directly because the row is not yet part of a widget's layout when it
// is filled, so the layout could not supply one.
QToolButton* MakeButton(QWidget* parent, QBoxLayout* row, const char* name, const QString& text)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setAutoRaise(true);
    row->addWidget(b);
    return b;
}

} // namespace

TArrangementPlaceholder::TArrangementPlaceholder(TTapeForm& tape)
    : TTitledPlaceholder(QStringLiteral("SequenzerForm"), &tape), FTape(tape)
{
    // The cast relies on the base constructor, which has already installed a QVBoxLayout holding
    // the title at index 0 and a stretch at index 1.
    auto* outer = static_cast<QVBoxLayout*>(layout());
    auto* row = new QHBoxLayout;
    row->setContentsMargins(2, 1, 2, 1);
    OpenEventBtn = MakeButton(this, row, "OpenEventBtn", QStringLiteral("\u25C0"));
    CloseEventBtn = MakeButton(this, row, "CloseEventBtn", QStringLiteral("\u25B6"));
    OpenSplitBtn = MakeButton(this, row, "OpenSplitBtn", QStringLiteral("\u25B2"));
    CloseSplitBtn = MakeButton(this, row, "CloseSplitBtn", QStringLiteral("\u25BC"));
    ShowCtrlBttn = MakeButton(this, row, "ShowCtrlBttn", QStringLiteral("Mix"));
    ShowGridBttn = MakeButton(this, row, "ShowGridBttn", QStringLiteral("Grid"));
    ShowBandBttn = MakeButton(this, row, "ShowBandBttn", QStringLiteral("Band"));
    // A click toggles a checkable button by itself. SetLowerPaneButton sets all three from the
    // kind, which also clears the one checked before.
    for (QAbstractButton* b : {ShowCtrlBttn, ShowGridBttn, ShowBandBttn})
        b->setCheckable(true);
    row->addStretch(1);
    // Index 1 lies just below the title and pushes the frame's stretch to 2; the list then takes 2
    // and the stretch ends up at 3, where RemoveStretch finds it.
    outer->insertLayout(1, row);
    FList = new TUsedTrackList(this);
    FList->setContextMenuPolicy(Qt::CustomContextMenu);
    outer->insertWidget(2, FList, 1);
    RemoveStretch(); // the list fills instead

    connect(OpenEventBtn, &QAbstractButton::clicked, this, [this] { FTape.ShowEventList(true, true); });
    connect(CloseEventBtn, &QAbstractButton::clicked, this, [this] { FTape.HideEventList(true); });
    connect(OpenSplitBtn, &QAbstractButton::clicked, this, [this] { OpenSplitBtnClick(); });
    connect(CloseSplitBtn, &QAbstractButton::clicked, this, [this] { FTape.CloseLowerPanel(true); });
    connect(ShowCtrlBttn, &QAbstractButton::clicked, this, [this] { FTape.SetLowerPanelKind(0); });
    connect(ShowGridBttn, &QAbstractButton::clicked, this, [this] { FTape.SetLowerPanelKind(1); });
    connect(ShowBandBttn, &QAbstractButton::clicked, this, [this] { FTape.SetLowerPanelKind(5); });
    // The position arrives in viewport coordinates, which is what itemAt expects and why the
    // viewport maps it to the screen. Below the last row there is no item and so no menu.
    connect(FList, &QWidget::customContextMenuRequested, this, [this](QPoint at) {
        QTreeWidgetItem* item = FList->itemAt(at);
        if (!item)
            return;
        QMenu* menu = MakeTrackMenu(item->data(0, Qt::UserRole).toInt(), this);
        // popup() returns at once, so the menu must outlive this handler. It frees itself when it
        // closes instead of piling up under its parent.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(FList->viewport()->mapToGlobal(at));
    });
    // Clicking the arrangement makes it the active editor.
    connect(FList, &QTreeWidget::itemPressed, this, [this] {
        ActivateTitle();
        FTape.SetActiveEditor(edArrangement);
    });
    // This records itself, so Calls already holds "ApplyCaptions" when the constructor ends.
    // ShowPanelButtons adds nothing.
    ApplyCaptions();
    ShowPanelButtons(false, false);
}

void TArrangementPlaceholder::OpenSplitBtnClick()
{
    Record("OpenSplitBtnClick");
    ShowPanelButtons(!OpenEventBtn->isVisible(), true);
    FTape.OpenLowerPanel(true);
}

// Without a song the list is emptied and the buttons stay as they were.
void TArrangementPlaceholder::SetSong(TTapeSong* song)
{
    Record("SetSong");
    FList->ShowSong(song);
    if (song)
        ShowPanelButtons(song->ViewState.EventListOpen, song->ViewState.LowerPanelOpen);
}

// Only sets texts, so it can run again at any time. The title showed the window name passed to the
// base class until the first call.
void TArrangementPlaceholder::ApplyCaptions()
{
    Record("ApplyCaptions");
    FTitle->setText(Lang(ArrangementCaption, "Arrangement"));
    ShowCtrlBttn->setToolTip(Lang(ShowCtrlHint, "Show controller editor"));
    ShowGridBttn->setToolTip(Lang(ShowGridHint, "Show key/drum grid"));
    ShowBandBttn->setToolTip(Lang(ShowBandHint, "Show band window"));
    OpenSplitBtn->setToolTip(Lang(OpenSplitHint, "Open split view"));
    CloseSplitBtn->setToolTip(Lang(CloseSplitHint, "Close split view"));
    OpenEventBtn->setToolTip(Lang(OpenEventHint, "Open event list"));
    CloseEventBtn->setToolTip(Lang(CloseEventHint, "Close event list"));
    FList->ApplyCaptions();
}

// Each pair shows one button at a time: (true, false) leaves CloseEventBtn and OpenSplitBtn.
// Unlike most overrides here it does not record its name.
void TArrangementPlaceholder::ShowPanelButtons(bool eventListOpen, bool lowerPanelOpen)
{
    OpenEventBtn->setVisible(!eventListOpen);
    CloseEventBtn->setVisible(eventListOpen);
    OpenSplitBtn->setVisible(!lowerPanelOpen);
    CloseSplitBtn->setVisible(lowerPanelOpen);
}

void TArrangementPlaceholder::SetLowerPaneButton(int kind)
{
    Record("SetLowerPaneButton");
    // A kind that matches none of the tests leaves all three unchecked.
    ShowCtrlBttn->setChecked(kind == lpGlobalPane);
    ShowGridBttn->setChecked(kind == lpKeyEditor || kind == lpKeyEditorToo);
    ShowBandBttn->setChecked(kind == lpBandForm);
    // isVisibleTo tells whether the button would show along with this panel, so the event list's
    // state is kept even while the panel itself is hidden.
    ShowPanelButtons(CloseEventBtn->isVisibleTo(this), true);
}

// Rebuilds every row, which also zeroes the meters and drops the current row. RedrawTrackRow keeps
// both but cannot add or remove a track.
void TArrangementPlaceholder::RefreshTrackList()
{
    Record("RefreshTrackList");
    FList->ShowSong(FTape.Song());
}

void TArrangementPlaceholder::RedrawTrackRow(int trackNr)
{
    Record("RedrawTrackRow");
    FList->ShowTrack(FTape.Song(), trackNr);
}

// Visits every slot because a solo on one track changes the state of the others. Slots without a
// row are passed over.
void TArrangementPlaceholder::RedrawTrackButtons()
{
    Record("RedrawTrackButtons");
    for (int nr = 1; nr <= TrackSlotCount; ++nr)
        FList->ShowTrack(FTape.Song(), nr);
}

void TArrangementPlaceholder::DecayTrackMeters() { FList->DecayLevels(); }
void TArrangementPlaceholder::ClearTrackMeters() { FList->ClearLevels(); }

// Feeds track 1 and also the current row's track. If that is track 1 as well, the same level is
// simply set twice.
void TArrangementPlaceholder::ShowInputLevel(int level)
{
    FList->SetLevel(1, level);
    if (QTreeWidgetItem* item = FList->currentItem())
        FList->SetLevel(item->data(0, Qt::UserRole).toInt(), level);
}

void TArrangementPlaceholder::SetTrackMeter(int trackNr, int level) { FList->SetLevel(trackNr, level); }

void TArrangementPlaceholder::MouseWheel(int delta, QPoint globalPos) { FList->RouteWheel(delta, globalPos); }

// An unlisted track leaves the current row alone. The row chosen here is the one ShowInputLevel
// feeds next.
void TArrangementPlaceholder::SelectTrackRow(int trackNr)
{
    Record("SelectTrackRow");
    const int row = FList->RowOfTrack(trackNr);
    if (row >= 0)
        FList->setCurrentItem(FList->topLevelItem(row));
}

QMenu* TArrangementPlaceholder::MakeTrackMenu(int trackNr, QWidget* parent)
{
    // The leading :: is needed, as the member of the same name would otherwise hide the free
    // function.
    return ::MakeTrackMenu(FTape, trackNr, parent);
}

void TArrangementPlaceholder::EditTrackProperties(int trackNr)
{
    // A missing song or track gives null, and the last argument below is then false.
    const TTrackHeader* t = FTape.Song() ? FTape.Song()->Track(trackNr) : nullptr;
    ::EditTrackProperties(FTape, trackNr, window(), t && t->IsUnusedSlot());
}
