// The score window's set-up, panels, pages and what it passes on to the
// page view.  Palettes and commands are in the files beside this one.

#include "scoreeditor/ui/TScoreEditorForm.h"

#include "base/LanguageTexts.h"
#include "base/ProgramSettings.h"
#include "base/SettingIds.h"
#include "controls/C2_TabControl.h"
#include "controls/C2_ToolBttns.h"
#include "controls/QOR_WinCtrl.h"
#include "controls/TQORMessageDlg.h"
#include "scoreeditor/ui/ScorePalettePictures.h"
#include "scoreeditor/ui/TLineEditor.h"
#include "scoreeditor/ui/TScoreLeftToolDlg.h"
#include "scoreeditor/ui/TScorePageView.h"
#include "sequencer/TScoreTrackRoll.h"
#include "song/TTapeSong.h"
#include "songfiles/TRegisterCollection.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QScrollBar>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace {

const QColor FormColour(224, 222, 216);
const QColor HeaderColour(154, 84, 95);
const QColor TabColour(218, 215, 210);
const QColor ActiveTabColour(190, 163, 161);
constexpr int ToolPanelHeight = 80;
constexpr int LeftPanelWidth = 94;
// Width the left panel keeps while its tool window is floating or switched off. ArrangePanels then
// starts the page panel at x = 1 in place of 94.
constexpr int HiddenLeftPanelWidth = 1;
constexpr int TabHeight = 23;
constexpr int TabWidth = 48;
constexpr int ChooserWidth = 153;
// The multi-tool box is kept this far left of where it stands.
constexpr int SymbolsBoxOffset = 200;
constexpr int InfoCaption = 12150;
constexpr int NotAvailableText = 12224;
constexpr int MessageOk = 0;

// The two settings of one palette box: whether it is open, and its left edge. The left edge is
// kept without BoxOffset, so code that reads or writes it has to apply that offset itself.
struct TBoxSettings {
    TBoolSetting Open;
    TIntSetting Left;
};

// The default branch serves pbSymbols and also any value outside the enum, so the caller gets a
// usable pair in each case. A new box needs its own case here, or it would share the symbol box's
// settings and overwrite them.
TBoxSettings BoxSettings(TPaletteBox box)
{
    switch (box) {
    case pbNotes: return {Setting::ScoreNotesBoxOpen, Setting::ScoreNotesBoxLeft};
    case pbVoices: return {Setting::ScoreVoicesBoxOpen, Setting::ScoreVoicesBoxLeft};
    case pbText: return {Setting::ScoreTextBoxOpen, Setting::ScoreTextBoxLeft};
    case pbGraphics: return {Setting::ScoreGraphicsBoxOpen, Setting::ScoreGraphicsBoxLeft};
    default: return {Setting::ScoreSymbolsBoxOpen, Setting::ScoreSymbolsBoxLeft};
    }
}

// PlaceBoxesFromSettings adds this and StoreBoxPlaces takes it off again, so the two must stay in
// step. A stored 300 puts the symbol box at x = 500, and if it still stands there it is stored as
// 300 again; with only one side changed the box would wander by 200 at each start.
int BoxOffset(TPaletteBox box) { return box == pbSymbols ? SymbolsBoxOffset : 0; }

// The layout chooser opens the host's layout menu in place of a list.
class TArrangeChooser : public QComboBox {
public:
    TArrangeChooser(QWidget *parent, IScoreEditorHost &host, std::function<bool()> printing)
        : QComboBox(parent), FHost(host), FPrinting(std::move(printing))
    {
    }
    // The base class is not called, so the combo box's own list does not open. The menu point is
    // the lower left corner of the chooser in screen coordinates. While pages are being printed a
    // click does nothing.
    void showPopup() override
    {
        if (isEnabled() && !FPrinting())
            FHost.OpenArrangeMenu(mapToGlobal(rect().bottomLeft()));
    }

private:
    // Held by reference: the host has to outlive the chooser, and so the form that owns it.
    IScoreEditorHost &FHost;
    std::function<bool()> FPrinting;
};

// The register name of the song's own layout, shown under the window's name.
constexpr const char *ArrangeRegisterName = "Arrange";

QString Lang(int id) { return QString::fromStdString(GetLangText(id, ".E.")); }

// Builds one hint for each id, in the order of the ids. The predicate gets the zero-based position
// in the list, not the button number, which starts at 1. It may be left out: calling an empty
// std::function would throw, so it is tested first.
QStringList HintTexts(std::span<const int> ids, const std::function<bool(int)> &dots = {})
{
    QStringList out;
    for (size_t i = 0; i < ids.size(); ++i)
        out << Lang(ids[i]) + (dots && dots(int(i)) ? QStringLiteral("...") : QString());
    return out;
}

} // namespace

// The order of the build steps matters. The three panels come first because the palettes and the
// page area are made as their children, SetCaptions needs the finished grids, and SetViewMode
// comes last because it makes the view and the left tool window and then arranges everything built
// before.
TScoreEditorForm::TScoreEditorForm(QWidget *parent, IScoreEditorHost &host, int mode) : QWidget(parent), FHost(host)
{
    setObjectName(QStringLiteral("F_ScoreEditor"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, FormColour);
    setPalette(pal);
    setAutoFillBackground(true);
    FToolPanel = new QWidget(this);
    FToolPanel->setObjectName(QStringLiteral("ScoreToolPanel"));
    FLeftPanel = new QWidget(this);
    FLeftPanel->setObjectName(QStringLiteral("LeftPanel"));
    FPagePanel = new QWidget(this);
    FPagePanel->setObjectName(QStringLiteral("ScorePagePanel"));
    BuildToolPanel();
    BuildPageArea();
    SetCaptions();
    SetViewMode(mode);
}

TScoreEditorForm::~TScoreEditorForm()
{
    // The boxes are children of the tool panel and are destroyed by QWidget's destructor after
    // this body, so their positions can still be read here.
    StoreBoxPlaces();
    CloseTextTool();
    // The views go after us: what they report on the way is no longer ours.
    for (QObject *view : {static_cast<QObject *>(FPageView), static_cast<QObject *>(FLineView)})
        if (view)
            disconnect(view, nullptr, this, nullptr);
    // A floating tool window is no child of ours: it goes with us.
    delete FLeftTool;
    FLeftTool = nullptr;
}

// ---- set-up -------------------------------------------------------------------------

void TScoreEditorForm::BuildToolPanel()
{
    // One picture of the button faces, made for the screen's pixel ratio, is handed to all the
    // grids.
    const QPixmap faces = PaletteButtonFaces(devicePixelRatioF());
    // The box table is indexed by the enum value, so its rows have to stand in the order of
    // TPaletteBox. The same holds for the grid table and TPaletteGrid below.
    for (int b = 0; b < pbBoxCount; ++b) {
        const TPaletteBoxDef &def = PaletteBoxes()[size_t(b)];
        auto *box = new TQORMenuToolBox(FToolPanel);
        box->setObjectName(QLatin1String(def.Name));
        box->SetPanelType(ptLeftMoveHeader);
        box->HeaderColor = HeaderColour;
        box->BorderColor = QColor(148, 157, 160);
        box->ClosedSize = PaletteBoxClosed;
        box->resize(def.OpenWidth, PaletteBoxHeight);
        box->TakeOpenSize();
        connect(box, &TQORMenuToolBox::OnItemMoved, this, [this](TQORMenuToolBox *) { MenuToolMoved(); });
        FBoxes[size_t(b)] = box;
    }
    // Boxes are built before grids because each grid is made as a child of the box its table row
    // names. The symbol grid begins with the rows of palette 1 alone, and FSymbolRows notes that
    // these are drawn.
    for (int g = 0; g < pgGridCount; ++g) {
        const TPaletteGridDef &def = PaletteGrids()[size_t(g)];
        auto *grid = new TC2_MultiToolBttn(FBoxes[size_t(def.Box)]);
        grid->setObjectName(QLatin1String(def.Name));
        grid->SetToolBttnKind(def.Check ? bkCheckBttn : bkPushBttn);
        grid->SetAllowAllUp(def.AllUp);
        grid->SetBttnBitmap(faces);
        // The symbol palettes' rows are drawn as they are first shown.
        grid->SetBitmap(g == pgSymbols ? SymbolGridPicture(FSymbolRows = SymbolRowBit(1), devicePixelRatioF())
                                       : PaletteGridPicture(TPaletteGrid(g), devicePixelRatioF()));
        grid->SetnBttn(def.Buttons);
        grid->SetnColl(def.Columns);
        grid->SetShowHint(true);
        grid->Loaded();
        grid->setGeometry(def.Bounds);
        // g is captured by value: the loop variable is gone by the time a button is clicked.
        connect(grid, &TC2_MultiToolBttn::OnBttnChecked, this,
                [this, g](TC2_MultiToolBttn *, int button) { PaletteGridChecked(TPaletteGrid(g), button); });
        FGrids[size_t(g)] = grid;
    }
    BuildFreeTextControls();
    // The symbol grid serves several palettes in turn, so its button count is set here for palette
    // 1, to agree with the palette button lit on the next line. These are starting choices;
    // SetSongAndRestoreTools replaces them with what the song has stored.
    Grid(pgSymbols)->Setup(1, SymbolPaletteButtons(1), 1);
    Grid(pgPalettes)->SetCheckedBttn(1);
    Grid(pgNotes)->SetCheckedBttn(8);
    Grid(pgNoteHeads)->SetCheckedBttn(1);
    Grid(pgVoices)->SetCheckedBttn(1);
}

// Lays a text field between two buttons within a width of 208. The open button starts at x = 103
// and is 22 wide, the field starts at 103 + 22 + 1 = 126 and is 208 - 44 - 2 = 162 wide, and the
// library button starts at 103 + 208 - 22 = 289. That leaves one pixel free on either side of the
// field.
void TScoreEditorForm::BuildFreeTextControls()
{
    constexpr int Top = 54, Left = 103, Height = 21, ButtonWidth = 22, GridWidth = 208;
    QWidget *box = Box(pbSymbols);
    FSpurTextOpenBttn = new QToolButton(box);
    FSpurTextOpenBttn->setObjectName(QStringLiteral("SpurTextOpenBttn"));
    FSpurTextOpenBttn->setText(QStringLiteral("\u25BE"));
    FSpurTextOpenBttn->setGeometry(Left, Top, ButtonWidth, Height);
    FGraficLibraryBttn = new QToolButton(box);
    FGraficLibraryBttn->setObjectName(QStringLiteral("GraficLibraryBttn"));
    FGraficLibraryBttn->setText(QStringLiteral("\u2026"));
    FGraficLibraryBttn->setGeometry(Left + GridWidth - ButtonWidth, Top, ButtonWidth, Height);
    FSpurTextPanel = new QLabel(box);
    FSpurTextPanel->setObjectName(QStringLiteral("SpurTextPanel"));
    FSpurTextPanel->setFrameShape(QFrame::Box);
    FSpurTextPanel->setGeometry(Left + ButtonWidth + 1, Top, GridWidth - 2 * ButtonWidth - 2, Height);
    FFreeTextMenu = new QMenu(this);
    FFreeTextMenu->setObjectName(QStringLiteral("FreeSpurTextMenu"));
    // The macro entries are filled in each time the menu is about to appear, not when it is built,
    // so they follow changes made in between. The submenu may not exist, hence the test.
    connect(FFreeTextMenu, &QMenu::aboutToShow, this, [this] {
        if (FMacroMenu)
            FillMacroMenu();
    });
    connect(FSpurTextOpenBttn, &QToolButton::clicked, this, [this] {
        FFreeTextMenu->popup(FSpurTextOpenBttn->mapToGlobal(QPoint(0, FSpurTextOpenBttn->height() + 2)));
    });
    // The graphic library is no part of this program.
    connect(FGraficLibraryBttn, &QToolButton::clicked, this,
            [this] { ShowMessageBoxIds(this, InfoCaption, NotAvailableText, MessageOk); });
}

void TScoreEditorForm::BuildPageArea()
{
    // The chooser gets a function and not a value because printing starts and ends long after this
    // point; the question is asked at each click. Without a page view the answer is false.
    FArrangeChooser = new TArrangeChooser(FPagePanel, FHost, [this] { return IsPrinting(); });
    FArrangeChooser->setObjectName(QStringLiteral("ArrangeWahlComboBox"));
    FArrangeChooser->setGeometry(1, 0, ChooserWidth, TabHeight);
    FPageControl = new TC2_QORTabControl(FPagePanel);
    FPageControl->setObjectName(QStringLiteral("PageControl"));
    FPageControl->BackgroundColor = FormColour;
    FPageControl->TabColor = TabColour;
    FPageControl->TabBorderColor = HeaderColour;
    FPageControl->ActivTabColor = ActiveTabColour;
    FPageControl->ActivTabBorderColor = HeaderColour;
    FPageControl->OverBorderColor = HeaderColour;
    FPageControl->OverColor = ActiveTabColour;
    FPageControl->TabWidth = TabWidth;
    FPageControl->TabHeight = TabHeight;
    // The width of 200 is provisional: ArrangePanels keeps the x of 156 set here and stretches the
    // tabs to the panel's right edge.
    FPageControl->setGeometry(ChooserWidth + 3, 0, 200, TabHeight);
    // Tabs count from 1 and pages from 0, so tab 3 shows page index 2. SyncPages and SetPageCount
    // move the tabs with signals blocked and therefore do not come through here. The test covers
    // the time before a page view exists.
    connect(FPageControl, &TC2_QORTabControl::OnTabChanged, this, [this](TC2_QORTabControl *) {
        if (!FPageView)
            return;
        FPageView->ResetMarks();
        FPageView->ShowPageIndex(FPageControl->ActivTab() - 1);
    });
}

// Makes the view for the mode at its first use and keeps it afterwards, then brings panels,
// palettes and work mode into line with it. Asking for the mode already set changes nothing, so
// the user's current tool and box places survive such a call.
void TScoreEditorForm::SetViewMode(int mode)
{
    if (mode == FViewMode)
        return;
    FViewMode = mode;
    const bool pages = mode == emScoreView;
    if (mode == emScorePanel && !FLineView)
        BuildLineView();
    if (pages && !FPageView) {
        FPageView = new TScorePageView(FPagePanel, FHost);
        FPageView->SetViewMenuOpener([this](QPoint at) { ShowViewMenu(at); });
        connect(FPageView, &TScorePageView::ViewChanged, this, &TScoreEditorForm::SyncPages);
        connect(FPageView, &TScoreEditorBase::WorkModeChanged, this, &TScoreEditorForm::ShowWorkMode);
        connect(FPageView, &TScoreEditorBase::PageKeyInField, this, &TScoreEditorForm::PageKeyInField);
        // The form filters the page view's events from here on. The menus are built next because
        // SetMenus hands the form over to the view and expects them to be there.
        FPageView->installEventFilter(this);
        BuildViewMenu();
        BuildBarMenu();
        BuildObjectMenu();
        FPageView->SetMenus(this);
    }
    if (FPageView)
        FView = FPageView;
    else
        FView = FLineView;
    Box(pbGraphics)->setVisible(pages);
    FPageControl->setVisible(pages);
    FArrangeChooser->setVisible(pages);
    // Made after the view, since CreateLeftTool looks at FLineView to decide whether to set the
    // tool up for the line view. A later mode change keeps the tool that exists.
    if (!FLeftTool)
        CreateLeftTool(true);
    PlaceBoxesFromSettings();
    // There may be no settings store. Both panels are then shown.
    TConfigFile *settings = ProgramSettings.get();
    // The line view keeps its own choice of palettes and always shows its
    // left tools.
    FToolPanelShown = !settings || GetSetting(*settings, pages ? Setting::ScoreToolPanel : Setting::ScoreLineToolPanel);
    FLeftPanelShown = !pages || !settings || GetSetting(*settings, Setting::ScoreLeftPanel);
    FToolPanel->setVisible(FToolPanelShown);
    FLeftTool->setVisible(FLeftPanelShown);
    // Must follow PlaceBoxesFromSettings: the stored left edges serve here as the order of the
    // boxes, and this call then packs them side by side without gaps. It also closes the gap of a
    // graphics box hidden above.
    ArrangeToolBoxes();
    WorkModeButtons()->SetCheckedBttn(1);
    if (ActiveView())
        ActiveView()->SetWorkMode(swm_SelectMode);
    ArrangePanels();
}

// Makes the tool window either as part of the left panel or as a floating window. It is not shown
// here: setParent leaves a widget hidden, so each caller sets the visibility afterwards from
// FLeftPanelShown.
void TScoreEditorForm::CreateLeftTool(bool docked)
{
    FLeftTool = new TScoreLeftToolDlg(this);
    FLeftTool->SetDocked(docked);
    // Placed in the panel it is part of the window: its caption bar moves
    // nothing.
    FLeftTool->FCanMove = !docked;
    if (docked) {
        FLeftTool->setParent(FLeftPanel, Qt::Widget);
        // Docked, its frame's right column is the panel's last.
        FLeftTool->setGeometry(0, 0, LeftPanelWidth, FLeftTool->height());
    } else {
        // A floating tool opens five pixels in from the corner of the left panel, converted to
        // screen coordinates because it is a window of its own.
        FLeftTool->move(FLeftPanel->mapToGlobal(QPoint(5, 5)));
    }
    QPalette pal = FLeftTool->palette();
    pal.setColor(QPalette::Window, FormColour);
    FLeftTool->setPalette(pal);
    // Closing the tool switches between docked and floating, which deletes the very object that
    // sends this signal. The queued call lets the sender's handler return first; a direct call
    // would destroy the tool while its own code is still running. With the form as context, the
    // call is dropped if the form goes first.
    connect(FLeftTool, &TToolFormBaseDlg::OnCloseToolDlg, this, [this](TToolFormBaseDlg *) {
        QMetaObject::invokeMethod(this, [this] { ToggleLeftToolDock(); }, Qt::QueuedConnection);
    });
    // The signal gives group before button, while LeftToolCommand takes button before group. Both
    // are ints, so the compiler would not notice a mix-up.
    connect(FLeftTool, &TToolFormBaseDlg::OnBttnMessage, this,
            [this](TToolFormBaseDlg *, int group, int button) { LeftToolCommand(button, group); });
    if (FLineView)
        FLeftTool->SetUpForLineView();
}

// Replaces the tool window by a new one in the other state: a floating one comes back docked, a
// docked one floating. The panels are laid out again because the left panel changes between 94
// pixels and 1.
void TScoreEditorForm::ToggleLeftToolDock()
{
    const bool wasFloating = FLeftTool && !FLeftTool->Docked();
    delete FLeftTool;
    FLeftTool = nullptr;
    CreateLeftTool(wasFloating);
    FLeftTool->setVisible(FLeftPanelShown);
    ArrangePanels();
}

void TScoreEditorForm::ShowWorkMode()
{
    TScoreEditorBase *view = ActiveView();
    if (!FLeftTool || !view)
        return;
    // A drag or a rubber band under way keeps what the palettes show.
    if (view->ScreenWorkMode() == swm_MoveMode || view->ScreenWorkMode() == swm_FrameMode)
        return;
    // Done before the layer test below, so that the placing tool is also brought up to date in the
    // page-object layer.
    ShowPlacingTool(*view);
    // In the page-object layer the graphic palette shows the tool.
    constexpr uint8_t PageObjectLayer = 2;
    if (view->EditLayer() == PageObjectLayer)
        return;
    // The left tool window's work buttons and the note mode palette always
    // show the mode the view works in, whichever palette, key, undo or view
    // switch set it: this is the one place that shows it.
    constexpr int SelectButton = 1, PageMarginButton = 2, LineMarginButton = 3, NoButton = -1;
    constexpr int InsertButton = 1, StepButton = 2;
    // -1 stands for no button lit. The switch sets at most one of the two, so the work buttons and
    // the note mode palette do not show a mode at the same time: insert mode gives work = -1 and
    // noteMode = 1, which puts out the work button. swm_NoWorkMode puts out both.
    int work = NoButton, noteMode = NoButton;
    switch (view->ScreenWorkMode()) {
    case swm_SelectMode: work = SelectButton; break;
    case swm_MarginMode:
        work = view->ScreenMarginMode() == smm_GlobalMargin ? PageMarginButton
               : view->ScreenMarginMode() == smm_LineMargin ? LineMarginButton
                                                             : NoButton;
        break;
    case swm_InsertMode:
    case swm_TextMode: noteMode = InsertButton; break;
    case swm_StepMode: noteMode = StepButton; break;
    case swm_NoWorkMode: break;
    default: return; // a drag or a rubber band under way
    }
    // A grid that already shows the right button is left alone, so frequent mode signals cause no
    // needless repainting.
    for (auto [grid, button] : {std::pair{WorkModeButtons(), work}, std::pair{Grid(pgNoteMode), noteMode}}) {
        if (!grid || grid->GetCheckedBttn() == button)
            continue;
        grid->SetCheckedBttn(button);
        grid->FullRepaint();
    }
}

void TScoreEditorForm::LeftToolCommand(int button, int group)
{
    if (group == TScoreLeftToolDlg::DisplayGroup) {
        DisplayToolCommand(button);
        return;
    }
    // The view buttons switch nothing (the line view opens from the View
    // menu, as the hint says): the page view shown keeps its button lit.
    if (group == TScoreLeftToolDlg::ViewGroup) {
        constexpr int PageViewButton = 1;
        if (FLeftTool && FLeftTool->ScoreEditorViewTool->GetCheckedBttn() != PageViewButton) {
            FLeftTool->ScoreEditorViewTool->SetCheckedBttn(PageViewButton);
            FLeftTool->ScoreEditorViewTool->FullRepaint();
        }
        return;
    }
    TScoreEditorBase *view = ActiveView();
    if (group != TScoreLeftToolDlg::WorkModeGroup || !view)
        return;
    // In the line view the host is told that this editor is the active one before the command acts
    // on it.
    if (FLineView)
        FHost.SetActiveEditor();
    constexpr int SelectButton = 1, PageMarginButton = 2, LineMarginButton = 3;
    switch (button) {
    case SelectButton:
        ChangeMode();
        view->SetWorkMode(swm_SelectMode);
        break;
    case PageMarginButton:
        // A click on the page margin button while that mode is on changes nothing and returns
        // before ChangeMode, so the mode under way is not ended and begun again.
        if (view->ScreenMarginMode() == smm_GlobalMargin)
            return;
        ChangeMode();
        view->SetMarginMode(smm_GlobalMargin, true);
        // In the line view the staff list's handles set the staves' spacings.
        if (FTrackRoll)
            FTrackRoll->SetEditMode(true);
        break;
    case LineMarginButton:
        // The line view's tool has no third button: its lines are
        // corrected in the page view.
        if (!FPageView)
            return;
        ChangeMode();
        view->SetMarginMode(smm_LineMargin, true);
        break;
    default: return;
    }
    // Reached after any of the three work buttons has taken effect: a work mode and a note mode
    // exclude each other, so the note mode palette goes dark.
    Grid(pgNoteMode)->SetCheckedBttn(-1);
    Grid(pgNoteMode)->FullRepaint();
}

void TScoreEditorForm::DisplayToolCommand(int button)
{
    // Buttons 1-6 are the score options' pages; 7-9 have no feature here.
    constexpr int OptionPages = 6;
    // Buttons count from 1 and option pages from 0: button 1 opens page 0 and button 6 page 5.
    // Button 0 or 7 gets the message.
    if (button < 1 || button > OptionPages) {
        ShowMessageBoxIds(this, InfoCaption, NotAvailableText, MessageOk);
        return;
    }
    if (!FLineView) {
        FHost.OpenScoreOptions(button - 1);
        return;
    }
    // The dialog replaces the print section the marks, the step staff and
    // the bar selection point into, and its own steps lay the line out
    // again before it returns: they go first.
    FHost.SetActiveEditor();
    FLineView->ResetMarks();
    FLineView->ForgetStepNotes();
    FHost.OpenScoreOptions(button - 1);
    FHost.SetActiveEditor();
    FTrackRoll->update();
}

// Can be called again when the language changes: it sets the texts anew on what exists and skips
// what is not built yet. During construction there is no left tool and no view menu, so those two
// parts are passed over.
void TScoreEditorForm::SetCaptions()
{
    for (int b = 0; b < pbBoxCount; ++b) {
        FBoxes[size_t(b)]->Caption = Lang(PaletteBoxes()[size_t(b)].CaptionId);
        FBoxes[size_t(b)]->update();
    }
    // The symbol grid is left out because its hints depend on the palette chosen. They come from
    // FHintLists, filled below.
    for (int g = 0; g < pgGridCount; ++g)
        if (g != pgSymbols)
            Grid(TPaletteGrid(g))
                ->SetHintList(HintTexts(GridHintIds(TPaletteGrid(g)),
                                        [g](int n) { return GridHintHasDots(TPaletteGrid(g), n); }));
    for (int list = 1; list <= HintListCount; ++list)
        FHintLists[size_t(list - 1)] = HintTexts(HintListIds(list));
    // Lists are stored from index 0, palettes count from 1. With no palette button lit the value
    // is -1, which max lifts to 1, and list 0 is used.
    Grid(pgSymbols)->SetHintList(FHintLists[size_t(std::max(Grid(pgPalettes)->GetCheckedBttn(), 1) - 1)]);
    if (FLeftTool)
        FLeftTool->SetCaptions();
    RebuildFreeTextMenu();
    // FViewMenu stands for the whole group: SetViewMode builds these menus together with the page
    // view. They are built anew because their texts are set when they are made.
    if (FViewMenu) {
        delete FViewMenu;
        delete FBarMenu;
        delete FObjectMenu;
        delete FHiddenBarsMenu;
        BuildViewMenu();
        BuildBarMenu();
        BuildObjectMenu();
    }
}

// ---- panels and palette boxes -------------------------------------------------------------

void TScoreEditorForm::PlaceBoxesFromSettings()
{
    TConfigFile *settings = ProgramSettings.get();
    for (int b = 0; b < pbBoxCount; ++b) {
        const TBoxSettings s = BoxSettings(TPaletteBox(b));
        TQORMenuToolBox *box = FBoxes[size_t(b)];
        const int left = (settings ? GetSetting(*settings, s.Left) : s.Left.Default) + BoxOffset(TPaletteBox(b));
        box->move(left, 0);
        if (settings && !GetSetting(*settings, s.Open))
            box->CloseTool();
    }
}

// Packs the visible boxes from the left in the order of their present x, with one pixel between
// them: widths of 100 and 60 give x = 0 and x = 101. Dropping a box elsewhere thus changes the
// order.
void TScoreEditorForm::ArrangeToolBoxes()
{
    std::vector<TQORMenuToolBox *> boxes;
    for (QObject *child : FToolPanel->children()) {
        auto *box = qobject_cast<TQORMenuToolBox *>(child);
        if (!box)
            continue;
        // Inserts before the first box that stands strictly further right, so boxes with the same
        // x keep the order in which the panel lists them. All are collected before any is moved,
        // since moving changes the x they are sorted by.
        auto at = std::find_if(boxes.begin(), boxes.end(), [box](auto *b) { return b->x() > box->x(); });
        boxes.insert(at, box);
    }
    int x = 0;
    for (TQORMenuToolBox *box : boxes) {
        // A hidden box takes no room and keeps its old x.
        if (box->isHidden())
            continue;
        box->move(x, 0);
        x += box->width() + 1;
    }
}

// Runs on a box's OnItemMoved signal. Only the open states are stored here, for all the boxes; the
// left edges are stored by StoreBoxPlaces when the form is destroyed.
void TScoreEditorForm::MenuToolMoved()
{
    ArrangeToolBoxes();
    if (TConfigFile *settings = ProgramSettings.get())
        for (int b = 0; b < pbBoxCount; ++b)
            settings->SetBoolean(BoxSettings(TPaletteBox(b)).Open.Id, FBoxes[size_t(b)]->IsToolOpen());
}

void TScoreEditorForm::StoreBoxPlaces() const
{
    TConfigFile *settings = ProgramSettings.get();
    if (!settings)
        return;
    // A box hidden by the view mode is not packed, so its x means nothing for the order and the
    // stored place is kept. isHidden asks about the box itself: it stays false when just the panel
    // or the window is not visible, so a switched-off tool panel does not stop the storing.
    for (int b = 0; b < pbBoxCount; ++b)
        if (!FBoxes[size_t(b)]->isHidden())
            settings->SetInteger(BoxSettings(TPaletteBox(b)).Left.Id, FBoxes[size_t(b)]->x() - BoxOffset(TPaletteBox(b)));
}

// The one place that divides up the window; code that changes a panel's visibility or docking
// calls it afterwards. At 1000 by 700 with both panels shown, the page panel stands at 94, 80 and
// measures 906 by 620, the tabs are 906 - 156 - 2 = 748 wide, and the page view starts at y = 24
// with a height of 596. The max calls keep sizes from going negative in a very small window.
void TScoreEditorForm::ArrangePanels()
{
    const int top = FToolPanelShown ? ToolPanelHeight : 0;
    FToolPanel->setGeometry(0, 0, width(), ToolPanelHeight);
    const bool docked = FLeftTool && FLeftTool->Docked();
    const int left = docked && FLeftPanelShown ? LeftPanelWidth : HiddenLeftPanelWidth;
    FLeftPanel->setGeometry(0, top, left, std::max(0, height() - top));
    FPagePanel->setGeometry(left, top, std::max(0, width() - left), std::max(0, height() - top));
    const int pw = FPagePanel->width(), ph = FPagePanel->height();
    FPageControl->setGeometry(FPageControl->x(), 0, std::max(0, pw - FPageControl->x() - 2), TabHeight);
    if (FPageView)
        FPageView->setGeometry(0, TabHeight + 1, pw, std::max(0, ph - TabHeight - 1));
    ArrangeLineView();
}

void TScoreEditorForm::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    ArrangePanels();
}

void TScoreEditorForm::ShowToolPanel(bool on)
{
    FToolPanelShown = on;
    FToolPanel->setVisible(on);
    ArrangePanels();
}

// The flag is kept apart from the widget's own visibility because ArrangePanels takes the panel's
// width from it and ToggleLeftToolDock applies it to the new tool window.
void TScoreEditorForm::ShowLeftPanel(bool on)
{
    FLeftPanelShown = on;
    if (FLeftTool)
        FLeftTool->setVisible(on);
    ArrangePanels();
}

// ---- song, layouts and pages ----------------------------------------------------------------

bool TScoreEditorForm::HasView() const { return FView != nullptr; }

// Gives the song to the views and then sets the palettes from the tool state kept in the song. The
// palette part needs a page view and a song; with a null song the palettes stay as they are.
void TScoreEditorForm::SetSongAndRestoreTools(TTapeSong *song, int layoutIndex, bool restore)
{
    FSong = song;
    if (FLineView)
        SetLineSongAndRestoreTools(song);
    if (!FPageView)
        return;
    FPageView->SetSongAndRestoreTools(song, layoutIndex, restore);
    // No page count equals -1, so SyncPages rebuilds the tabs even if the new song has as many
    // pages as the last one.
    FShownPageCount = -1;
    SyncPages();
    ShowLayoutName();
    if (!song)
        return;
    const TSongViewState &state = song->ViewState;
    // The numbers come from the song and may not fit the palettes. A palette, note head or voice
    // out of range falls back to button 1, whereas the note value is clamped to the nearest
    // button: 0 becomes the first, a number too high the last.
    const int palette = state.SymbolPalette >= 1 && state.SymbolPalette <= SymbolPaletteCount ? state.SymbolPalette : 1;
    Grid(pgPalettes)->SetCheckedBttn(palette);
    PaletteChosen(palette);
    const int noteValue = std::clamp(state.NoteValueButton, 1, Grid(pgNotes)->nBttn());
    Grid(pgNotes)->SetCheckedBttn(noteValue);
    const int head = state.NoteHeadButton >= 1 && state.NoteHeadButton <= Grid(pgNoteHeads)->nBttn() ? state.NoteHeadButton : 1;
    Grid(pgNoteHeads)->SetCheckedBttn(head);
    FPageView->SelectNoteHeadTool(head);
    const int voice = state.VoiceButton >= 1 && state.VoiceButton <= Grid(pgVoices)->nBttn() ? state.VoiceButton : 1;
    VoiceButton(voice);
    FAccordion1 = state.AccordionTool1 == 2 ? 2 : 1;
    FAccordion2 = state.AccordionTool2 == 2 ? 2 : 1;
    // Of the stored work modes only select mode comes back as itself. Any other, such as margin or
    // step mode, leads to insert mode with the stored note value.
    if (state.WorkMode == swm_SelectMode) {
        FLeftTool->ScoreEditorTool->SetCheckedBttn(1);
        Grid(pgNoteMode)->SetCheckedBttn(-1);
        Grid(pgNoteMode)->FullRepaint();
        FPageView->SetWorkMode(swm_SelectMode);
    } else {
        Grid(pgNoteMode)->SetCheckedBttn(1);
        FLeftTool->ScoreEditorTool->SetCheckedBttn(-1);
        FLeftTool->ScoreEditorTool->FullRepaint();
        FPageView->SetNoteValue(noteValue, false);
        FPageView->SetWorkMode(swm_InsertMode);
    }
    ShowWorkMode();
}

// Writes what SetSongAndRestoreTools reads back, so a field added to one belongs in the other.
// With no button lit a grid gives -1; max turns that into 1, and so no missing choice is stored.
void TScoreEditorForm::StoreToolStateInSong()
{
    if (!FSong || !FPageView)
        return;
    TSongViewState &state = FSong->ViewState;
    state.WorkMode = FPageView->ScreenWorkMode();
    // The note value is the view's: the palette shows it only while notes
    // are placed.
    state.NoteValueButton = std::clamp(FPageView->NoteValue(), 1, Grid(pgNotes)->nBttn());
    state.NoteHeadButton = std::max(Grid(pgNoteHeads)->GetCheckedBttn(), 1);
    state.VoiceButton = std::max(Grid(pgVoices)->GetCheckedBttn(), 1);
    state.SymbolPalette = std::max(Grid(pgPalettes)->GetCheckedBttn(), 1);
    state.AccordionTool1 = FAccordion1;
    state.AccordionTool2 = FAccordion2;
}

void TScoreEditorForm::StorePageViewState()
{
    if (FPageView)
        FPageView->StoreViewState();
}

void TScoreEditorForm::RestorePageViewState()
{
    if (FPageView)
        FPageView->RestoreViewState();
}

void TScoreEditorForm::StoreEditorState()
{
    StoreToolStateInSong();
    StorePageViewState();
}

void TScoreEditorForm::SwitchArrangement(int index)
{
    if (!FPageView)
        return;
    FPageView->SelectArrangement(index);
    ShowLayoutName();
}

void TScoreEditorForm::ShowLayout(int layoutIndex)
{
    if (!FPageView)
        return;
    FPageView->ShowLayout(layoutIndex);
    ShowLayoutName();
}

std::string TScoreEditorForm::ArrangeName() const { return FPageView ? FPageView->ArrangeName() : "Arrange"; }

// The chooser holds a single entry, the name of the layout shown, since its list does not open. A
// register with the reserved name shows the page view's arrangement name instead. Without a song
// or with an index out of range the entry is empty.
void TScoreEditorForm::ShowLayoutName()
{
    const TRegisterCollection *registers = FSong ? ArrangeListOf(*FSong) : nullptr;
    const int index = FPageView ? FPageView->LayoutIndex() : -1;
    std::string name;
    if (registers && index >= 0 && index < registers->Count()) {
        name = registers->Items(index)->Name;
        if (name == ArrangeRegisterName)
            name = ArrangeName();
    }
    FArrangeChooser->clear();
    FArrangeChooser->addItem(QString::fromStdString(name));
}

// Brings the tabs in line with the page view and runs at each ViewChanged. The tabs are rebuilt
// only if the page count has changed.
void TScoreEditorForm::SyncPages()
{
    if (!FPageView)
        return;
    const int count = FPageView->LaidOutPageCount();
    if (count != FShownPageCount) {
        FShownPageCount = count;
        SetPageCount(count, true);
    }
    const int tab = FPageView->PageIndex() + 1;
    if (count > 0 && FPageControl->ActivTab() != tab) {
        // Without the blocker the tab change would go back to the page view, reset its marks and
        // show the page again, though the view itself had reported that page.
        const QSignalBlocker quiet(FPageControl);
        FPageControl->SetActivTab(tab);
    }
}

// With keep set, no tab is chosen here: SyncPages passes true and lights the right one itself.
// Without it the former tab is lit again, or the last one if there are now fewer: tab 7 of a
// layout cut to 5 pages becomes tab 5. The former tab is read before the tabs are cleared.
void TScoreEditorForm::SetPageCount(int count, bool keep)
{
    const int before = FPageControl->ActivTab();
    const QSignalBlocker quiet(FPageControl);
    FPageControl->ClearTabs();
    for (int n = 1; n <= count; ++n)
        FPageControl->AddTab(QString::number(n));
    if (!keep && count > 0)
        FPageControl->SetActivTab(std::min(before, count));
}

// Takes a page index from 0 and returns the index the view shows afterwards. An argument of -1, an
// index past the last tab, or a form without a page view changes nothing and gives the number of
// tabs instead, so the result has two meanings.
int TScoreEditorForm::ShowPage(int n)
{
    const int tabs = FPageControl->TabCount();
    if (n == -1 || n >= tabs || !FPageView)
        return tabs;
    FPageControl->SetActivTab(n + 1);
    FPageView->ShowPageIndex(n);
    return FPageView->PageIndex();
}

// Scrolls up by one screen, and from the top edge goes to the bottom of the page before. At 300
// with a step of 500 the first call stops at 0 and the next changes the page, so no part of a page
// is skipped.
void TScoreEditorForm::PageUp()
{
    if (FPageView) {
        QScrollBar *bar = FPageView->VerticalBar();
        if (bar->value() > 0) {
            bar->setValue(std::max(bar->value() - bar->pageStep(), 0));
        } else if (FPageView->PageIndex() > 0) {
            ShowPage(FPageView->PageIndex() - 1);
            // maximum is read after ShowPage, since the scroll range can differ from page to page.
            bar->setValue(bar->maximum());
        }
    }
    // The text field no longer lies over its text: in both views it goes.
    if (ActiveView())
        ActiveView()->CloseInPlaceEdit(true);
}

void TScoreEditorForm::PageDown()
{
    if (FPageView) {
        QScrollBar *bar = FPageView->VerticalBar();
        if (bar->value() < bar->maximum()) {
            // Stops at the end of the page first; the next call then turns to the top of the
            // following page. On the last page nothing moves.
            bar->setValue(std::min(bar->value() + bar->pageStep(), bar->maximum()));
        } else if (FPageView->PageIndex() + 1 < FPageView->PrintPageCount()) {
            ShowPage(FPageView->PageIndex() + 1);
            bar->setValue(0);
        }
    }
    if (ActiveView())
        ActiveView()->CloseInPlaceEdit(true);
}

// ---- passed on to the page view ---------------------------------------------------------------

void TScoreEditorForm::ReadNoteGlyphSettings()
{
    if (FPageView)
        FPageView->ReadNoteGlyphSettings();
}

// Without a page view these give neutral answers: an empty selection, track -1 and bar 1. Callers
// need not ask first which view the form has.
TScoreSelection TScoreEditorForm::Selection() const { return FPageView ? FPageView->Selection() : TScoreSelection{}; }
int TScoreEditorForm::StaffTrack(int staff) const { return FPageView ? FPageView->StaffTrack(staff) : -1; }
int TScoreEditorForm::BarNumber() const { return FPageView ? FPageView->BarNumber() : 1; }

void TScoreEditorForm::SetPlayCursor(int32_t tick, bool playing)
{
    if (FLineView)
        FLineView->FollowPosition(tick, playing);
    if (FPageView)
        FPageView->SetPlayCursor(tick, playing);
}

void TScoreEditorForm::ZoomIn()
{
    if (FLineView)
        ZoomLineView(true);
    if (FPageView)
        FPageView->ZoomIn();
}

void TScoreEditorForm::ZoomOut()
{
    if (FLineView)
        ZoomLineView(false);
    if (FPageView)
        FPageView->ZoomOut();
}

void TScoreEditorForm::ShowCurrentPage()
{
    if (FPageView)
        FPageView->ShowCurrentPage();
}

void TScoreEditorForm::Repaint()
{
    if (FLineView)
        FLineView->update();
    if (FPageView)
        FPageView->Repaint();
}

void TScoreEditorForm::RefreshView()
{
    if (FLineView)
        FLineView->update();
    if (FPageView)
        FPageView->RefreshView();
}

void TScoreEditorForm::Relayout()
{
    if (FLineView)
        RefreshLineView();
    if (FPageView)
        FPageView->Relayout();
}

// RefreshLineView takes no range, so the line view is refreshed as a whole even when only a few
// bars have changed.
void TScoreEditorForm::RelayoutBars(int32_t firstBar, int32_t lastBar)
{
    if (FLineView)
        RefreshLineView();
    if (FPageView)
        FPageView->RelayoutBars(firstBar, lastBar);
}

void TScoreEditorForm::RefreshByMask(uint32_t mask)
{
    if (FPageView)
        FPageView->RefreshByMask(mask);
}

void TScoreEditorForm::RefreshAll()
{
    if (FLineView)
        RefreshLineView();
    if (FPageView)
        FPageView->RefreshAll();
}

void TScoreEditorForm::ScoreOptionsApplied(bool layoutChanged)
{
    if (!FView)
        return;
    // FView is told first, whichever kind it is; the line view then has its own further step.
    FView->LayoutOptionsApplied(layoutChanged);
    if (FLineView)
        LineViewOptionsApplied(layoutChanged);
}

// index is written in every case. With no view it is -1 and the result is null, so the caller has
// to test before using either.
TScoreData *TScoreEditorForm::LayoutForOptions(int &index) const
{
    index = FView ? FView->ShownLayoutIndex() : -1;
    return FView ? FView->ShownLayout() : nullptr;
}

void TScoreEditorForm::RefreshPanel()
{
    if (FPageView)
        FPageView->RefreshPanel();
}

void TScoreEditorForm::RefreshAfterResolutionChange()
{
    if (FPageView)
        FPageView->RefreshAfterResolutionChange();
}

void TScoreEditorForm::RefreshChords()
{
    if (FPageView)
        FPageView->RefreshChords();
}

void TScoreEditorForm::RefreshDisplay()
{
    if (FPageView)
        FPageView->RefreshDisplay();
}

void TScoreEditorForm::ShiftDisplayByBars(int bars)
{
    if (FPageView)
        FPageView->ShiftDisplayByBars(bars);
}

void TScoreEditorForm::ExtendLayoutToBar(int32_t lastBar)
{
    if (FPageView)
        FPageView->ExtendLayoutToBar(lastBar);
}

void TScoreEditorForm::UpdateSnapValues()
{
    if (FPageView)
        FPageView->UpdateSnapValues();
}

bool TScoreEditorForm::IsEnteringText() const { return ActiveView() && ActiveView()->IsInPlaceEditOpen(); }

void TScoreEditorForm::FinishText()
{
    if (ActiveView())
        ActiveView()->CommitInPlaceEdit();
}

void TScoreEditorForm::SelectNoteValue(int code)
{
    // The song window's note-value codes are the note palette's buttons: the
    // key does what a click on the button does.
    if (!ActiveView() || code < 1 || code > Grid(pgNotes)->nBttn())
        return;
    Grid(pgNotes)->SetCheckedBttn(code);
    NoteValueButton(code);
}

// The second argument is ignored. The modifier keys are read from the application at the time of
// the call, because no key event is passed in.
void TScoreEditorForm::SetStepLength(int32_t ticks, int)
{
    // The song window's note codes are no palette buttons: the palette
    // keeps its note value.
    constexpr int NoNoteButton = -1;
    if (ActiveView())
        ActiveView()->StepAdvance(ticks, NoNoteButton, QGuiApplication::keyboardModifiers());
}

void TScoreEditorForm::StepInputMessage(uint32_t packed, bool stepInput)
{
    if (ActiveView())
        ActiveView()->StepInputMidi(packed, stepInput);
}

void TScoreEditorForm::ClearStepNotes()
{
    if (ActiveView())
        ActiveView()->ForgetStepNotes();
}

void TScoreEditorForm::TakeBackShownNotes()
{
    if (FPageView)
        FPageView->TakeBackShownNotes();
    if (FLineView)
        FLineView->TakeShownNotesOut();
}

void TScoreEditorForm::MouseWheel(int delta, QPoint globalPos)
{
    if (FLineView)
        LineViewWheel(delta);
    if (FPageView)
        FPageView->MouseWheel(delta, globalPos);
}

bool TScoreEditorForm::OpenScoreOptions(int page) { return FPageView && FPageView->OpenScoreOptions(page); }
int TScoreEditorForm::PrintPageCount() const { return FPageView ? FPageView->PrintPageCount() : 0; }
int TScoreEditorForm::PrintFlag() const { return FPageView ? FPageView->PrintFlag() : 1; }
int TScoreEditorForm::CurrentPage() const { return FPageView ? FPageView->CurrentPage() : 0; }

// Printing is a sequence held in the page view: BeginPrinting, PrintPage for the pages,
// EndPrinting. A form without a page view reports 0 pages and passes nothing on.
void TScoreEditorForm::BeginPrinting(const TPrintPageSetup &printerSetup)
{
    if (FPageView)
        FPageView->BeginPrinting(printerSetup);
}

void TScoreEditorForm::PrintPage(TQOR_Canvas &canvas, int pageIndex)
{
    if (FPageView)
        FPageView->PrintPage(canvas, pageIndex);
}

void TScoreEditorForm::EndPrinting()
{
    if (FPageView)
        FPageView->EndPrinting();
}

bool TScoreEditorForm::IsPrinting() const { return FPageView && FPageView->IsPrinting(); }
int TScoreEditorForm::ExportPdf(const QString &fileName) { return FPageView ? FPageView->ExportPdf(fileName) : 0; }
