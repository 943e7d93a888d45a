/*
 * Builds a narrow tool window from stacked boxes that hold grids of check buttons, and reports a
 * press as OnBttnMessage with the window, the grid's group and the button number. The constructor
 * makes the boxes with NewBox and the grids with NewGrid, then fills in the texts and stacks the
 * boxes. SetUpForLineView later swaps the work buttons and shrinks both boxes. Whatever changes a
 * box's height or place ends in ArrangeTools, which also sets the window's height.
 */
#include "scoreeditor/ui/TScoreLeftToolDlg.h"

#include "base/LanguageTexts.h"
#include "controls/C2_ToolBttns.h"
#include "controls/QOR_WinCtrl.h"
#include "scoreeditor/ui/ScorePalettePictures.h"

#include <QPainter>

namespace {

const QColor PanelColour(224, 222, 216);
const QColor HeaderColour(154, 84, 95);
constexpr int BoxWidth = 91;

// Marks of the left tool's buttons: view, work modes, display.
const char *const ViewMarks[] = {"\u25A1", "\u2261"};
const char *const WorkMarks[] = {"\u2196", "\u2194", "\u2195"};
// The first six open a page of the score options: arrangement, clefs,
// track, notes, titles, page layout; the last three are not available.
const char *const DisplayMarks[] = {"\u2630", "\u266F\u266D", "Tr", "\u266A", "T", "\u25AF", "\u2013", "\u2013", "\u2013"};

// The entries stand in button order, and each table is as long as its grid has buttons.
// LineWorkHints therefore has two entries, although LineEditorTool's bitmap is drawn from the
// three work marks.
constexpr int ViewHints[] = {5670, 5671};
constexpr int ScoreWorkHints[] = {5616, 5673, 5672};
constexpr int LineWorkHints[] = {5616, 5656};
constexpr int DisplayHints[] = {5674, 5679, 5678, 5675, 5677, 5676, 5680, 5681, 5682};

QString Lang(int id) { return QString::fromStdString(GetLangText(id, ".E.")); }

template <size_t N>
QStringList Hints(const int (&ids)[N])
{
    QStringList out;
    for (int id : ids)
        out << Lang(id);
    return out;
}

// Draws the marks side by side into one strip, one cell each. Three marks give a strip three cells
// wide, with the last mark centred in the cell that starts at 2 * PaletteCellWidth.
template <size_t N>
QPixmap Marks(const char *const (&marks)[N])
{
    QPixmap pm(static_cast<int>(N) * PaletteCellWidth, PaletteCellHeight);
    pm.fill(QColor(192, 192, 192));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    p.setFont(font);
    p.setPen(QColor(30, 30, 36));
    for (size_t i = 0; i < N; ++i)
        p.drawText(QRect(int(i) * PaletteCellWidth, 0, PaletteCellWidth, PaletteCellHeight), Qt::AlignCenter,
                   QString::fromUtf8(marks[i]));
    return pm;
}

} // namespace

TScoreLeftToolDlg::TScoreLeftToolDlg(QWidget *owner) : TToolFormBaseDlg(owner)
{
    setObjectName(QStringLiteral("ScoreLeftToolDlg"));
    setWindowTitle(QStringLiteral("ScoreTool"));
    FCaptionColor = HeaderColour;
    // The boxes start one pixel apart: 77 high from 0, then 100 high from 78, then the next from
    // 179.
    WorkModeTool = NewBox(77);
    WorkModeTool->setObjectName(QStringLiteral("WorkModeTool"));
    DarstellungsTool = NewBox(100);
    DarstellungsTool->setObjectName(QStringLiteral("DarstellungsTool"));
    DarstellungsTool->move(0, 78);
    // The event tools' box belongs to the window but is never shown: the
    // stacking passes over it.
    EventTool = NewBox(208);
    EventTool->setObjectName(QStringLiteral("EventTool"));
    EventTool->move(0, 179);
    EventTool->hide();
    ScoreEditorViewTool = NewGrid(WorkModeTool, {6, 20, 52, 25}, 2, 2, ViewGroup, "ScoreEditorViewTool");
    ScoreEditorViewTool->SetBitmap(Marks(ViewMarks));
    // Select, page margins, line margins.
    ScoreEditorTool = NewGrid(WorkModeTool, {6, 49, 78, 25}, 3, 3, WorkModeGroup, "ScoreEditorTool");
    ScoreEditorTool->SetBitmap(Marks(WorkMarks));
    // Overrides the false set in NewGrid, for this grid only.
    ScoreEditorTool->SetAllowAllUp(true);
    // Shares WorkModeGroup with ScoreEditorTool and lies over part of its box, so only one work
    // grid may be visible at a time; it stays hidden until SetUpForLineView.
    LineEditorTool = NewGrid(WorkModeTool, {6, 22, 51, 25}, 2, 2, WorkModeGroup, "LineEditorTool");
    LineEditorTool->SetBitmap(Marks(WorkMarks));
    LineEditorTool->hide();
    Bttn_Eigenschaften = NewGrid(DarstellungsTool, {6, 22, 78, 75}, 9, 3, DisplayGroup, "Bttn_Eigenschaften");
    Bttn_Eigenschaften->SetBitmap(Marks(DisplayMarks));
    for (TC2_MultiToolBttn *grid : {ScoreEditorViewTool, ScoreEditorTool, LineEditorTool, Bttn_Eigenschaften})
        grid->Loaded();
    SetCaptions();
    ArrangeTools();
}

TQORMenuToolBox *TScoreLeftToolDlg::NewBox(int openHeight)
{
    auto *box = new TQORMenuToolBox(LeftPanel);
    box->SetPanelType(ptTopMoveHeader);
    box->HeaderColor = HeaderColour;
    box->BorderColor = QColor(148, 157, 160);
    box->ClosedSize = 20;
    box->resize(BoxWidth, openHeight);
    // Comes after the resize, as in SetUpForLineView, so that it sees the new height.
    box->TakeOpenSize();
    QPalette pal = box->palette();
    pal.setColor(QPalette::Window, PanelColour);
    box->setPalette(pal);
    box->setAutoFillBackground(false);
    connect(box, &TQORMenuToolBox::OnItemMoved, this, [this](TQORMenuToolBox *) { ArrangeTools(); });
    return box;
}

TC2_MultiToolBttn *TScoreLeftToolDlg::NewGrid(QWidget *box, QRect bounds, int buttons, int columns, int group,
                                              const char *name)
{
    auto *grid = new TC2_MultiToolBttn(box);
    grid->setObjectName(QLatin1String(name));
    grid->SetToolBttnKind(bkCheckBttn);
    grid->SetAllowAllUp(false);
    grid->SetBttnBitmap(PaletteButtonFaces());
    grid->SetnBttn(buttons);
    grid->SetnColl(columns);
    grid->SetShowHint(true);
    grid->setGeometry(bounds);
    // The group is captured by value, so each grid keeps its own; the button number is passed on
    // unchanged.
    connect(grid, &TC2_MultiToolBttn::OnBttnChecked, this,
            [this, group](TC2_MultiToolBttn *, int button) { emit OnBttnMessage(this, group, button); });
    return grid;
}

void TScoreLeftToolDlg::SetCaptions()
{
    WorkModeTool->Caption = Lang(5690);
    DarstellungsTool->Caption = Lang(5691);
    EventTool->Caption = Lang(5692);
    ScoreEditorViewTool->SetHintList(Hints(ViewHints));
    ScoreEditorTool->SetHintList(Hints(ScoreWorkHints));
    LineEditorTool->SetHintList(Hints(LineWorkHints));
    Bttn_Eigenschaften->SetHintList(Hints(DisplayHints));
    update();
}

// Goes one way: nothing here brings the page view's grids or heights back.
void TScoreLeftToolDlg::SetUpForLineView()
{
    constexpr int WorkHeight = 50, DisplayHeight = 80, DisplayButtons = 6, DisplayGridHeight = 52;
    ScoreEditorViewTool->hide();
    ScoreEditorTool->hide();
    LineEditorTool->show();
    WorkModeTool->resize(WorkModeTool->width(), WorkHeight);
    WorkModeTool->TakeOpenSize();
    DarstellungsTool->resize(DarstellungsTool->width(), DisplayHeight);
    DarstellungsTool->TakeOpenSize();
    // Six buttons in three columns make two rows, 26 pixels each in a grid of 52; the nine buttons
    // before made three rows of 25.
    Bttn_Eigenschaften->SetnBttn(DisplayButtons);
    const QRect grid = Bttn_Eigenschaften->geometry();
    Bttn_Eigenschaften->setGeometry(grid.x(), grid.y(), grid.width(), DisplayGridHeight);
    DarstellungsTool->move(DarstellungsTool->x(), WorkModeTool->y() + WorkHeight + 1);
    ArrangeTools();
}

void TScoreLeftToolDlg::ArrangeTools()
{
    ArrangeMenuToolBoxes(LeftPanel, 1);
    // Reads the panel's height after the stacking call and keeps the window's width.
    resize(width(), LeftPanel->height() + 21);
}

// Qt hides a visible widget when its window flags change, so the caller has to show the window
// again afterwards.
void TScoreLeftToolDlg::SetDocked(bool docked)
{
    FDocked = docked;
    if (docked) {
        setWindowFlags(Qt::Widget);
    } else {
        setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    }
}

void TScoreLeftToolDlg::showEvent(QShowEvent *e)
{
    TToolFormBaseDlg::showEvent(e);
    // Buttons count from 1, so a result below 1 means none is checked yet. A view chosen earlier
    // survives hiding and showing.
    if (ScoreEditorViewTool->GetCheckedBttn() < 1)
        ScoreEditorViewTool->SetCheckedBttn(1);
}
