/*
 * Lets the user pick a guitar chord by root, family and fingering. The first two lists index a
 * table of chord cells loaded by OpenLibrary, and the third shows the cell they select, one
 * diagram per row. A click on root or family rebuilds the third list, and the chosen entry is read
 * back from the table through Selected. Until a library is loaded the third list is not filled,
 * and the getters return empty strings.
 */
#include "scorelayout/ui/TGitiDlg.h"

#include "base/QorErrors.h"
#include "base/ui/HelpPages.h"
#include "controls/C2_PushButtons.h"
#include "controls/qor_scl_2.h"
#include "devices/ui/DeviceDlgCommon.h"
#include "devices/ui/TOwnerDrawList.h"
#include "drawing/QorCanvas.h"
#include "scorelayout/ui/GuitarDiagram.h"

#include <QLabel>
#include <QPainter>

namespace {

constexpr int TextCaption = 7500;
constexpr int TextRoot = 7501;
constexpr int TextFamily = 7502;
constexpr int TextChord = 7503;
constexpr int TextNoLibrary = 7504;
constexpr int TextMajor = 7505;
constexpr int TextMinor = 7506;
constexpr int TextExtensions = 7507;
constexpr int TextMajorSeventh = 7508;
constexpr int TextSuspended = 7509;
constexpr int TextPower = 8870;
constexpr int TextMajorSlash = 8871;
constexpr int TextDiminished = 8872;
constexpr int TextMinorSlash = 8873;
const QString HelpTopic = QStringLiteral("?334g,a3,a34");

// The lists end at 28 + 330 = 358 and the buttons start at 380, so a change of either height has
// to keep that gap.
constexpr int FormWidth = 520;
constexpr int FormHeight = 420;
constexpr int ListTop = 28;
constexpr int ListHeight = 330;
constexpr int RowHeight = 18;
// Tall enough for the name near the top and a diagram whose baseline lies 80 below the row's top.
// The grid glyph and all marks are placed relative to that baseline.
constexpr int FingeringRowHeight = 100;

// Colours of the fingering rows ($00BBGGRR in the program's tables).
const QColor FingeringBack{224, 222, 216};     // 0xD8DEE0
const QColor FingeringSelected{128, 128, 128}; // 0x808080
const QColor FingeringLine{160, 157, 148};     // 0x949DA0
const QColor ListHighlight{208, 204, 195};     // 0xC3CCD0
constexpr TColor DiagramColour = 0x000000;
constexpr int NameX = 5, NameY = 15;
constexpr int DiagramX = 20, DiagramY = 80;
constexpr double DiagramScale = 0.45;
constexpr int NameFontSize = 9;
constexpr int TransparentText = 1; // background mode: the row shows through

// The row number is used directly as the first index of the chord table, so the order must match
// the table's roots.
const QStringList RootNames = {"C", "C#/Db", "D", "D#/Eb", "E", "F", "F#/Gb", "G", "G#/Ab", "A", "A#/Bb", "B/H"};

// The row number is the second index of the chord table. The eight major, suspended and power
// entries take 0 to 7 and the five minor and diminished ones 8 to 12, so reordering the labels
// would show the wrong chords.
QStringList FamilyLabels()
{
    const QString maj = DevDlg::Text(TextMajor), min = DevDlg::Text(TextMinor);
    return {maj + "3",
            maj + "4",
            maj + "7",
            maj + "7 " + DevDlg::Text(TextExtensions),
            DevDlg::Text(TextMajorSeventh) + "7",
            DevDlg::Text(TextSuspended) + "4",
            DevDlg::Text(TextPower),
            DevDlg::Text(TextMajorSlash),
            min + "3",
            min + "4",
            min + "7",
            DevDlg::Text(TextDiminished),
            DevDlg::Text(TextMinorSlash)};
}

TOwnerDrawList *TextList(QWidget *parent, const QStringList &rows, const QRect &r)
{
    auto *list = new TOwnerDrawList(parent, RowHeight);
    list->setGeometry(r);
    list->SetRows(rows);
    // The callback captures the list by plain pointer, which holds because the list itself keeps
    // the callback. A row without an item is drawn as empty text.
    list->SetDrawRow([list](QPainter &p, const QRect &rect, bool selected, int row) {
        DrawListItemText(p, selected, rect, list->item(row) ? list->item(row)->text() : QString(), ListHighlight,
                         Qt::white);
    });
    // Starts on the first row, so a table cell is already chosen before the first click.
    list->SetItemIndex(0);
    return list;
}

} // namespace

TGitiDlg::TGitiDlg(QWidget *owner) : QDialog(owner)
{
    DevDlg::SetupForm(this, TextCaption, FormWidth, FormHeight);
    // Ends in a colon and a blank because OpenLibrary appends the path or the note about a missing
    // library.
    setWindowTitle(DevDlg::Text(TextCaption) + QStringLiteral(": "));
    Grundton = DevDlg::MakeLabel(this, DevDlg::Text(TextRoot), QRect(10, 8, 90, 16));
    Akkordtyp = DevDlg::MakeLabel(this, DevDlg::Text(TextFamily), QRect(110, 8, 190, 16));
    Akkord = DevDlg::MakeLabel(this, DevDlg::Text(TextChord), QRect(310, 8, 200, 16));
    TonartBox = TextList(this, RootNames, QRect(10, ListTop, 90, ListHeight));
    TonartBox->setObjectName(QStringLiteral("TonartBox"));
    FamilienBox = TextList(this, FamilyLabels(), QRect(110, ListTop, 190, ListHeight));
    FamilienBox->setObjectName(QStringLiteral("FamilienBox"));
    AkkordBox = new TOwnerDrawList(this, FingeringRowHeight);
    AkkordBox->setObjectName(QStringLiteral("AkkordBox"));
    AkkordBox->setGeometry(310, ListTop, 200, ListHeight);
    // The rows paint themselves from the chord table of the dialog, so the callback needs this and
    // not just the list.
    AkkordBox->SetDrawRow(
        [this](QPainter &p, const QRect &r, bool selected, int row) { AkkordBoxDrawItem(p, r, selected, row); });
    // Fills OKBtn and CancelBtn, so it has to run before the modal result is set. The help button
    // is not handed back and is looked up by its object name.
    DevDlg::MakeOkCancelHelp(this, FormWidth - 265, FormHeight - 40, HelpTopic, &OKBtn, &CancelBtn);
    OKBtn->SetModalResult(DevDlg::mrOk);
    HelpBtn = findChild<TC2_TextBttn *>(QStringLiteral("HelpBtn"));
    connect(TonartBox, &TOwnerDrawList::OnClick, this, &TGitiDlg::TonartBoxClick);
    connect(FamilienBox, &TOwnerDrawList::OnClick, this, &TGitiDlg::FamilienBoxClick);
    connect(AkkordBox, &QListWidget::itemDoubleClicked, this, &TGitiDlg::AkkordBoxDblClick);
}

// The table holds its chords by pointer, and they are released here together with the dialog.
// Pointers obtained from Selected end with it.
TGitiDlg::~TGitiDlg() { FreeGuitarChordTable(FTable); }

void TGitiDlg::OpenLibrary(const std::string &path)
{
    const QString caption = windowTitle();
    // Only EQorError is treated as a damaged library. Other exceptions leave the method.
    try {
        FLoaded = LoadGuitarChordTable(path, FTable);
    } catch (const EQorError &) {
        // A damaged file counts as none: the placeholder table.
        LoadGuitarChordTable(std::string(), FTable);
        FLoaded = false;
    }
    if (FLoaded)
        setWindowTitle(caption + QLatin1Char(' ') + QString::fromStdString(path));
    else
        setWindowTitle(caption + DevDlg::Text(TextNoLibrary));
    // Runs after FLoaded is set, because BuildAkkordBox returns at once without a library.
    BuildAkkordBox(0);
}

void TGitiDlg::BuildAkkordBox(int index)
{
    if (!FLoaded)
        return;
    // A list without a current row reports a negative index, which counts as the first row here.
    const int root = std::max(0, TonartBox->ItemIndex());
    const int family = std::max(0, FamilienBox->ItemIndex());
    const auto &cell = FTable[std::size_t(root)][std::size_t(family)];
    QStringList rows;
    for (const auto &g : cell)
        rows << QString::fromStdString(g->Name);
    AkkordBox->SetRows(rows);
    // An index beyond the new cell falls back to the first chord: 5 in a cell of 3 becomes 0.
    AkkordBox->SetItemIndex(index < cell.Count() ? index : 0);
    AkkordBox->viewport()->update();
}

// A new root or family always restarts at the first chord, since the old row number belongs to a
// different cell.
void TGitiDlg::TonartBoxClick() { BuildAkkordBox(0); }
void TGitiDlg::FamilienBoxClick() { BuildAkkordBox(0); }
// Closes with the same result as the OK button, so the caller needs no separate case for a double
// click.
void TGitiDlg::AkkordBoxDblClick() { done(DevDlg::mrOk); }
void TGitiDlg::HelpBtnClick() { ShowHelpTopic(HelpTopic); }

// Unlike the drawing code, a missing root or family row is not replaced by the first one: any
// index out of range gives null. The result points into the table and is not owned by the caller.
const TGitiObject *TGitiDlg::Selected() const
{
    if (!FLoaded)
        return nullptr;
    const int root = TonartBox->ItemIndex(), family = FamilienBox->ItemIndex(), i = AkkordBox->ItemIndex();
    if (root < 0 || root >= GuitarRootCount || family < 0 || family >= GuitarFamilyCount)
        return nullptr;
    const auto &cell = FTable[std::size_t(root)][std::size_t(family)];
    return i >= 0 && i < cell.Count() ? cell[i] : nullptr;
}

std::string TGitiDlg::GetSelectedChordCode() const
{
    const TGitiObject *g = Selected();
    return g ? g->ChordCode() : std::string();
}

std::string TGitiDlg::GetSelectedChordName() const
{
    const TGitiObject *g = Selected();
    return g ? g->Name : std::string();
}

// Paints the background and the right and bottom separators first, so a row stays clean even when
// there is no chord to show in it.
void TGitiDlg::AkkordBoxDrawItem(QPainter &p, const QRect &r, bool selected, int index)
{
    p.fillRect(r, selected ? FingeringSelected : FingeringBack);
    p.setPen(FingeringLine);
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    p.drawLine(r.right(), r.top(), r.right(), r.bottom());
    if (!FLoaded)
        return;
    // The chord is looked up by the current root and family and not taken from the row's text. The
    // range check below covers a repaint with a row number that the newly chosen cell does not
    // have.
    const int root = std::max(0, TonartBox->ItemIndex()), family = std::max(0, FamilienBox->ItemIndex());
    const auto &cell = FTable[std::size_t(root)][std::size_t(family)];
    if (index < 0 || index >= cell.Count())
        return;
    const TGitiObject &g = *cell[index];
    TQorDC dc(&p);
    TScreen_Canvas surface(&dc);
    surface.SetFont(QStringLiteral("Arial"), NameFontSize, DiagramColour, 0);
    surface.SetTextAlign(TA_BOTTOM | TA_LEFT);
    surface.SetBkMode(TransparentText);
    surface.TextOut(r.left() + NameX, r.top() + NameY, QString::fromStdString(g.Name));
    // No chord text is passed, so the stored grid, position and fingering are used as they are. At
    // scale 0.45 a fret numeral ends 4 pixels left of the diagram's x, which the indent of 20
    // leaves room for.
    DrawGuitarDiagram(surface, r.left() + DiagramX, r.top() + DiagramY, DiagramScale, DiagramColour, g.Fingering,
                      g.Position, g.Grid);
}
