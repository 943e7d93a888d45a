// The score window's line-view half (view mode 3, the tape view's lower
// panel): the staff list at the left, the line view beside it, a bar
// scroll bar under it and a staff scroll bar at its right.  Scroll bars,
// staff list and line view stay in step; every press, scroll and palette
// click makes the pane the tape view's active editor.

#include "scoreeditor/ui/TScoreEditorForm.h"

#include "base/ProgramSettings.h"
#include "controls/C2_ToolBttns.h"
#include "controls/QOR_WinCtrl.h"
#include "controls/TQORMessageDlg.h"
#include "scoreeditor/ui/TLineEditor.h"
#include "scoreeditor/ui/TScoreEditor.h"
#include "scoreeditor/ui/TScorePageView.h"
#include "scoreeditor/ui/TScoreTextToolDlg.h"
#include "scoreeditor/ui/TScoreLeftToolDlg.h"
#include "base/LanguageTexts.h"
#include "sequencer/TScoreTrackRoll.h"
#include "songfiles/SongLayouts.h"
#include "song/TTapeSong.h"
#include "song/TTickerResolution.h"
#include "song/TUndoContainer.h"

#include <QActionGroup>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>

namespace {

constexpr int TrackRollWidth = 60;
constexpr int BarThumb = 20;
constexpr int ColumnsLargeStep = 8;
constexpr int RowsLargeStep = 3;
constexpr int LineViewButton = 1;
constexpr int InfoCaption = 12150, NotInLineViewText = 12244;
constexpr int MessageOk = 0;

// The staff list's requests, passed to the window's host and the line view.
class TLineTrackRollHost : public TScoreTrackRollHost {
public:
    // Both references must outlive this object. The window keeps it in FTrackRollHost, and the
    // staff list sees it only as a plain pointer.
    TLineTrackRollHost(IScoreEditorHost &host, TScoreEditorForm &window) : FHost(host), FWindow(window) {}
    void ActivatePane() override { FHost.SetActiveEditor(); }
    void HighlightTrack(int trackNr) override { FHost.SelectTrack(trackNr); }
    void AddUndo(std::unique_ptr<TUndoBasisObject> step) override { FHost.AddUndo(std::move(step)); }
    void RelayoutLineView() override { FWindow.RestackLineView(); }

private:
    IScoreEditorHost &FHost;
    TScoreEditorForm &FWindow;
};

} // namespace

// Null as long as there is no FView, so the palette handlers test the result before they do
// anything with it.
TScoreEditorBase *TScoreEditorForm::ActiveView() const { return FView ? &FView->Editing() : nullptr; }

TScoreData *TScoreEditorForm::ActiveLayout() const { return FView ? FView->ShownLayout() : nullptr; }

// True means the request was refused and the user has already been told, so the caller has to
// return at once. It answers false when there is no line view, or when the line view has no layout
// of its own.
bool TScoreEditorForm::LineViewRefuses()
{
    if (!FLineView || !FLineView->OwnLayout())
        return false;
    ShowMessageBoxIds(this, InfoCaption, NotInLineViewText, MessageOk);
    return true;
}

// Builds the staff list, the line view and both scroll bars inside FPagePanel, then wires them
// together. FLineView's null test is how the other methods tell whether this half of the window
// exists, so they do nothing before this has run.
void TScoreEditorForm::BuildLineView()
{
    FTrackRoll = new TScoreTrackRoll(FPagePanel);
    FTrackRoll->setObjectName(QStringLiteral("ScoreTrackRoll"));
    FLineView = new TLineEditor(FPagePanel, FHost);
    connect(FLineView, &TScoreEditorBase::WorkModeChanged, this, &TScoreEditorForm::ShowWorkMode);
    connect(FLineView, &TScoreEditorBase::PageKeyInField, this, &TScoreEditorForm::PageKeyInField);
    FTrackRollHost = std::make_shared<TLineTrackRollHost>(FHost, *this);
    // The list gets the bare pointer while FTrackRollHost keeps the object alive. Resetting that
    // member while the list still uses it would leave the list with a dangling host.
    FTrackRoll->SetHost(FTrackRollHost.get());
    FLineHBar = new QScrollBar(Qt::Horizontal, FPagePanel);
    FLineHBar->setObjectName(QStringLiteral("LineViewHScroll"));
    FLineVBar = new QScrollBar(Qt::Vertical, FPagePanel);
    FLineVBar->setObjectName(QStringLiteral("LineViewVScroll"));
    // Runs when the value changes while signals are on, as when the user drags the bar. The
    // methods below that set a bar's value themselves block its signals first, so they neither
    // come back here nor make the pane active by accident.
    connect(FLineHBar, &QScrollBar::valueChanged, this, [this](int column) {
        FHost.SetActiveEditor();
        FLineView->SetFirstBar(column);
    });
    // Goes through SetLineViewTopRow, so that the staff list and the song's stored row follow
    // along with the view.
    connect(FLineVBar, &QScrollBar::valueChanged, this, [this](int row) {
        FHost.SetActiveEditor();
        SetLineViewTopRow(row);
    });
    TLineViewCallbacks callbacks;
    callbacks.ScrollRanges = [this](int rows, int columns, int top) { SetLineViewScrollRanges(rows, columns, top); };
    // The view reports a column it already shows, so only the scroll bar is moved. Calling
    // SetLineViewColumn here would send the same column back to the view.
    callbacks.ColumnChanged = [this](int column) { SetLineViewColumnChecked(column); };
    callbacks.Activated = [this] { FHost.SetActiveEditor(); };
    callbacks.ViewMenu = [this](QPoint at) { ShowViewMenu(at); };
    callbacks.SyllablePlaced = [this] { SyllablePlaced(); };
    callbacks.Wheel = [this](int delta) { LineViewWheel(delta); };
    FLineView->SetCallbacks(std::move(callbacks));
    BuildLineViewMenu();
}

// Can be called again: the old menu is deleted and a new one is filled from the table. The entries
// form one exclusive group, so choosing a grid unchecks the one before.
void TScoreEditorForm::BuildLineViewMenu()
{
    // The snap grid of the ruler, its pointer guide and its clicks.
    struct TSnapEntry {
        const char *Name;
        int TextId;
        // A pointer to the member rather than a tick count, so the value is read from the
        // resolution at each click and not fixed when the menu is built.
        uint16_t TTickerResolution::*Ticks;
    };
    static constexpr TSnapEntry Entries[] = {
        {"Snap4tel", 5635, &TTickerResolution::Quarter},
        {"Snap4telT", 5636, &TTickerResolution::QuarterTriplet},
        {"Snap8tel", 5637, &TTickerResolution::Eighth},
        {"Snap8telT", 5638, &TTickerResolution::EighthTriplet},
        {"Snap16tel", 5639, &TTickerResolution::Sixteenth},
        {"Snap16telT", 5640, &TTickerResolution::SixteenthTriplet},
        {"Snap32tel", 5641, &TTickerResolution::ThirtySecond},
    };
    // An index into Entries counted from 0, so 2 is Snap8tel, the plain eighth. Reordering the
    // table means changing this too.
    constexpr int CheckedAtStart = 2;
    delete FLineMenu;
    FLineMenu = new QMenu(this);
    FLineMenu->setObjectName(QStringLiteral("LinePopupMenu"));
    // The group is a child of the menu, as are the actions, so deleting FLineMenu on a rebuild
    // takes them all along with their connections.
    auto *group = new QActionGroup(FLineMenu);
    for (const TSnapEntry &e : Entries) {
        QAction *item = FLineMenu->addAction(QString::fromStdString(GetLangText(e.TextId, ".E.")));
        item->setObjectName(QLatin1String(e.Name));
        item->setCheckable(true);
        group->addAction(item);
        connect(item, &QAction::triggered, this, [this, ticks = e.Ticks] {
            if (FLineView)
                FLineView->SetSnap(TickerResolution().*ticks);
        });
    }
    // setChecked emits toggled and not triggered, so marking the entry here does not call SetSnap.
    FLineMenu->actions()[CheckedAtStart]->setChecked(true);
}

// Lays the four widgets out by hand from the panel's present size, so it has to run again whenever
// that size changes.
void TScoreEditorForm::ArrangeLineView()
{
    if (!FLineView)
        return;
    const int pw = FPagePanel->width(), ph = FPagePanel->height();
    const int bar = FLineHBar->sizeHint().height(), side = FLineVBar->sizeHint().width();
    // The staff list starts where the view's line does, below its ruler.
    const int lineTop = TLineEditor::LineTopPixels;
    // The max with 0 keeps a very small panel from giving negative sizes. In a panel of 800 by 400
    // with scroll bars 16 thick, the view starts at x 60 and is 724 wide and 384 high, the staff
    // bar stands at x 784 and the bar scroll bar at y 384.
    FTrackRoll->setGeometry(0, lineTop, TrackRollWidth, std::max(0, ph - bar - lineTop));
    FLineView->setGeometry(TrackRollWidth, 0, std::max(0, pw - TrackRollWidth - side), std::max(0, ph - bar));
    FLineVBar->setGeometry(pw - side, 0, side, std::max(0, ph - bar));
    FLineHBar->setGeometry(TrackRollWidth, ph - bar, std::max(0, pw - TrackRollWidth - side), bar);
}

void TScoreEditorForm::SetLineSongAndRestoreTools(TTapeSong *song)
{
    // The line view lets go of the layout before anything else sees it.
    FLineView->RestoreLayoutFields();
    Box(pbGraphics)->hide();
    // Without a song both panes are emptied and the palettes keep their present state, since there
    // is no view state to read.
    if (!song) {
        FLineView->SetSongAndLayout(nullptr, -1, 0);
        FTrackRoll->SetSongAndLayout(nullptr, nullptr, -1, 0);
        return;
    }
    TSongViewState &state = song->ViewState;
    // The stored numbers are clamped before use because they come from the song: a palette of 0
    // becomes 1, and one past the last becomes the last.
    const int palette = std::clamp(state.SymbolPalette, 1, int(SymbolPaletteCount));
    Grid(pgPalettes)->SetCheckedBttn(palette);
    PaletteChosen(palette);
    // Embedded in the tape view: no voices or graphics box.  The symbol
    // palettes stay: their stretched symbols and macros are placed here too.
    Box(pbVoices)->hide();
    ArrangeToolBoxes();
    Grid(pgNotes)->SetCheckedBttn(std::clamp(state.NoteValueButton, 1, Grid(pgNotes)->nBttn()));
    // Takes the value from the grid, so the view places exactly the note value the palette shows
    // as pressed.
    FLineView->SetNoteValue(Grid(pgNotes)->GetCheckedBttn(), false);
    // Only select mode is restored as such. Each other stored mode, step entry and text included,
    // comes back as insert mode, and the two button groups below are set to match.
    FLineView->SetWorkMode(state.WorkMode == swm_SelectMode ? swm_SelectMode : swm_InsertMode);
    Grid(pgNoteMode)->SetCheckedBttn(state.WorkMode == swm_SelectMode ? -1 : 1);
    FLeftTool->LineEditorTool->SetCheckedBttn(state.WorkMode == swm_SelectMode ? LineViewButton : -1);
    // The view takes the song before the top row is clamped and before Layout() is handed to the
    // staff list, so both use what belongs to the new song. With a staff bar maximum of 5, a
    // stored row 9 becomes 5.
    FLineView->SetSongAndLayout(song, -1, 0);
    const int top = std::clamp(state.LineViewTopRow, 0, std::max(FLineVBar->maximum(), 0));
    state.LineViewTopRow = top;
    FTrackRoll->SetSongAndLayout(song, FLineView->Layout(), -1, top);
    SetLineViewTopRow(top);
}

// Passing -1 for columns leaves the bar scroll bar as it is and renews only the staff bar. Any
// other count puts the bar scroll bar back to column 0.
void TScoreEditorForm::SetLineViewScrollRanges(int rows, int columns, int topRow)
{
    // Without the blockers, setRange and setValue could emit valueChanged, which would make this
    // pane active and scroll the view while it is still reporting its ranges.
    const QSignalBlocker quietH(FLineHBar), quietV(FLineVBar);
    if (columns != -1) {
        FLineHBar->setRange(0, std::max(columns, 0));
        FLineHBar->setValue(0);
        FLineHBar->setPageStep(BarThumb);
        FLineHBar->setSingleStep(1);
        FLineHBar->setPageStep(ColumnsLargeStep);
    }
    // A row out of range goes to the first row, not to the nearest. With 5 rows, topRow 5 is kept
    // but 7 becomes 0.
    if (topRow < 0 || topRow > rows)
        topRow = 0;
    FLineVBar->setRange(0, std::max(rows, 0));
    FLineVBar->setValue(topRow);
    FLineVBar->setSingleStep(1);
    FLineVBar->setPageStep(RowsLargeStep);
}

// Moves both the scroll bar and the view, unlike SetLineViewColumnChecked, which moves the bar
// alone and ignores columns out of range.
void TScoreEditorForm::SetLineViewColumn(int x)
{
    if (!FLineView)
        return;
    // The range grows to admit the column instead of cutting it off: column 30 with a maximum of
    // 20 raises the maximum to 31.
    if (x > FLineHBar->maximum())
        FLineHBar->setMaximum(x + 1);
    x = std::max(x, FLineHBar->minimum());
    const QSignalBlocker quiet(FLineHBar);
    FLineHBar->setValue(x);
    FLineView->SetFirstBar(x);
}

void TScoreEditorForm::SetLineViewColumnChecked(int x)
{
    if (!FLineView || x < FLineHBar->minimum() || x > FLineHBar->maximum())
        return;
    const QSignalBlocker quiet(FLineHBar);
    FLineHBar->setValue(x);
}

// The common path for the scroll bar, the wheel and a newly set song. It keeps four things equal:
// the bar's value, the row stored in the song, the staff list's top and the view's top staff.
void TScoreEditorForm::SetLineViewTopRow(int row)
{
    if (!FLineView)
        return;
    const QSignalBlocker quiet(FLineVBar);
    FLineVBar->setValue(row);
    // Reads the value back because the scroll bar clamps what it is given. Row 9 on a bar that
    // ends at 5 is stored and shown as 5, and using row directly would let the panes drift apart.
    if (FSong)
        FSong->ViewState.LineViewTopRow = FLineVBar->value();
    FTrackRoll->SetSongAndLayout(FSong, FLineView->Layout(), -1, FLineVBar->value());
    FLineView->SetTopStaff(FLineVBar->value());
}

int TScoreEditorForm::GetLineViewTopRow() const { return FLineVBar ? FLineVBar->value() : 0; }

void TScoreEditorForm::RefreshLineView()
{
    if (!FLineView)
        return;
    FLineView->AfterWidthChange();
    FTrackRoll->update();
    FHost.RefreshPartViews();
}

// The staff list exists only beside a line view, but the host is told of the track in either case.
void TScoreEditorForm::SelectTrack(int trackNr)
{
    if (FTrackRoll)
        FTrackRoll->SetHighlightedTrack(trackNr);
    FHost.SelectTrack(trackNr);
}

// List and view must take each step together, otherwise the staff list's rows would no longer
// match the staves beside them.
void TScoreEditorForm::ZoomLineView(bool in)
{
    if (!FLineView)
        return;
    if (in) {
        FLineView->ZoomIn();
        FTrackRoll->ZoomIn();
    } else {
        FLineView->ZoomOut();
        FTrackRoll->ZoomOut();
    }
}

void TScoreEditorForm::RestackLineView()
{
    if (!FLineView)
        return;
    FLineView->AfterLayoutChange();
    // A syllable placed before the change cannot be stepped back any more.
    if (FTextTool)
        FTextTool->UndoLyricsBtn->setEnabled(false);
}

// Each wheel event moves one staff, however large delta is; a negative delta goes down the list.
void TScoreEditorForm::LineViewWheel(int delta)
{
    if (!FLineView || delta == 0)
        return;
    FHost.SetActiveEditor();
    const int row = std::clamp(FLineVBar->value() + (delta < 0 ? 1 : -1), 0, FLineVBar->maximum());
    // At either end the clamp gives back the present row and nothing is laid out again. At row 0
    // with a delta of 120, the wanted row -1 becomes 0.
    if (row != FLineVBar->value())
        SetLineViewTopRow(row);
}

// Does nothing unless the layout changed. The staves are copied to the tracks before the staff
// list and the other part views are refreshed, so these draw from the new settings.
void TScoreEditorForm::LineViewOptionsApplied(bool layoutChanged)
{
    if (!FLineView || !FSong || !layoutChanged)
        return;
    // The tape view's notation keeps its staves' settings in the tracks
    // (the dialog recorded them in its undo step); the staves' types stay
    // as the dialog set them.
    CopyLayoutStavesToTracks(*FSong);
    FSong->Modified = true;
    const int top = std::clamp(FLineView->TopStaffRow(), 0, std::max(FLineVBar->maximum(), 0));
    FTrackRoll->SetSongAndLayout(FSong, FLineView->Layout(), -1, top);
    // The scroll bar counts from 0, so a first shown bar of 5 puts it at 4. A result outside its
    // range is ignored.
    SetLineViewColumnChecked(FLineView->FirstShownBar() - 1);
    FTrackRoll->update();
    FHost.RefreshPartViews();
}
