/*
 * Lets the user edit named layouts, each with a paper size and a list of guide lines, and draws
 * the chosen layout in a small page preview. Choosing a layout fills the name and paper controls
 * and then picks its first line, which fills the line controls in turn. Edits go the other way: a
 * handler writes a control's value into the current layout or line and marks the library changed.
 * FLayout and FLine are plain pointers into the library copy, so they must be reset before use
 * once their target is deleted. List rows and library indices have to stay equal.
 */
#include "options/TOption_Helpline_Frame.h"

#include "base/PrintPageMetrics.h"
#include "base/ProgramFolders.h"
#include "base/QorErrors.h"
#include "base/TextHelpers.h"
#include "controls/TNumberField.h"
#include "controls/TPrintPaper.h"
#include "options/OptionWidgets.h"
#include "scorelayout/THelpLineLibrary.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include <algorithm>

namespace {

constexpr int OwnSizeItem = 0;
// A row of FormatItems, not an index into PaperSizes: row 2 is A4, whose PaperIndex is 1.
constexpr int A4Item = 2;
// Added to the position of a copied line so that the copy does not lie on top of its source.
constexpr int NewLineOffset = 10;
constexpr int NewLinePosition = 20;
constexpr int SketchMode = 4;

// The paper format list: "..." (the layout's own size), then the formats
// by their index into PaperSizes.
struct TFormatItem {
    const char* Name;
    // The -1 of the "..." row must not reach PaperSizes; ShowPaperSize handles that row before it
    // looks up a paper.
    int PaperIndex;
};
// StorePaper keeps the chosen row number in layoutidx, so reordering these rows would make
// existing layouts name another paper.
constexpr TFormatItem FormatItems[] = {{"...", -1}, {"A3", 2}, {"A4", 1}, {"A5", 0}, {"Letter", 3}, {"Legal", 4}};
constexpr int FormatItemCount = int(std::size(FormatItems));

// A notation line's position, in the notation's own units, either way.
constexpr int32_t NotationReach = 9999;

// The result is in the units StorePaper writes to a layout's width and height, the same ones
// MmText turns into text.
double MmValue(const QLineEdit* edit) { return double(TNumberField::Of(edit)->Value()); }

QString MmText(int32_t units) { return QString::fromStdString(PrintUnitsToMmText(units)); }

} // namespace

// The signals are connected after the widgets have their first values, so building the page runs
// none of the handlers.
TOption_Helpline_Frame::TOption_Helpline_Frame(QWidget* parent) : TOptionPage(parent)
{
    setObjectName(QStringLiteral("Option_Helpline_Frame"));
    HelplineLibraryBox = MakeGroup(this, "HelplineLibraryBox", 8, 4, 330, 214);
    QWidget* g = HelplineLibraryBox;
    HelpLineLayoutList = new QListWidget(g);
    HelpLineLayoutList->setObjectName(QStringLiteral("HelpLineLayoutList"));
    HelpLineLayoutList->setGeometry(10, 22, 130, 150);
    NameLabel = MakeLabel(g, "NameLabel", 148, 22, 170);
    HelpLineLayoutNameEdit = MakeEdit(g, "HelpLineLayoutNameEdit", 148, 40, 172);
    FormatLabel = MakeLabel(g, "FormatLabel", 148, 66, 80);
    HilfsLineFormatComboBox = new QComboBox(g);
    HilfsLineFormatComboBox->setObjectName(QStringLiteral("HilfsLineFormatComboBox"));
    HilfsLineFormatComboBox->setGeometry(232, 64, 88, 22);
    WidthLabel = MakeLabel(g, "WidthLabel", 148, 92, 80);
    HelplineBreiteEdit = MakeEdit(g, "HelplineBreiteEdit", 232, 90, 88);
    HeightLabel = MakeLabel(g, "HeightLabel", 148, 118, 80);
    HelplineHoeheEdit = MakeEdit(g, "HelplineHoeheEdit", 232, 116, 88);
    // Both fields are attached here, before the connects further down look them up with Of.
    for (QLineEdit* e : {HelplineBreiteEdit, HelplineHoeheEdit})
        TNumberField::Attach(e, TNumberField::TKind::Millimetres, MinPageSide, MaxPageSide);
    HL_HochCheck = MakeRadio(g, "HL_HochCheck", 148, 146, 84);
    HL_QuerCheck = MakeRadio(g, "HL_QuerCheck", 236, 146, 84);
    // ShowPaperSize reads this button even when no layout is chosen, so one of the pair has to be
    // checked from the start.
    HL_HochCheck->setChecked(true);
    InsertHelplineLayoutBttn = MakeButton(g, "InsertHelplineLayoutBttn", 10, 180, 64, 24);
    DeleteHelplineLayoutBttn = MakeButton(g, "DeleteHelplineLayoutBttn", 76, 180, 64, 24);

    HelplineLayoutListBox = MakeGroup(this, "HelplineLayoutListBox", 8, 224, 330, 228);
    g = HelplineLayoutListBox;
    HelpLineList = new QListWidget(g);
    HelpLineList->setObjectName(QStringLiteral("HelpLineList"));
    HelpLineList->setGeometry(10, 22, 150, 166);
    TieLabel = MakeLabel(g, "TieLabel", 168, 22, 150);
    HelplinePageRadioBttn = MakeRadio(g, "HelplinePageRadioBttn", 168, 40, 150);
    HelplineScoreRadioBttn = MakeRadio(g, "HelplineScoreRadioBttn", 168, 60, 150);
    HelplinePageRadioBttn->setChecked(true);
    HelplineXposLabel = MakeLabel(g, "HelplineXposLabel", 168, 84, 156);
    HelplineXPosEdit = MakeEdit(g, "HelplineXPosEdit", 168, 102, 80);
    // This is only the starting kind; ShowLine attaches the field again to suit the line it shows.
    TNumberField::Attach(HelplineXPosEdit, TNumberField::TKind::Millimetres, 0, MaxPageSide);
    // Qt makes radio buttons with the same parent exclude each other. Without a parent of their
    // own, these two would form one group with the page and score buttons, and only one of the
    // four could be checked.
    auto* orientation = new QWidget(g);
    orientation->setGeometry(168, 130, 160, 44);
    HelplineHorizontalRadioBttn = MakeRadio(orientation, "HelplineHorizontalRadioBttn", 0, 0, 150);
    HelplineVertikalRadioBttn = MakeRadio(orientation, "HelplineVertikalRadioBttn", 0, 20, 150);
    HelplineHorizontalRadioBttn->setChecked(true);
    ColourLabel = MakeLabel(g, "ColourLabel", 168, 180, 60);
    LineFarbePanel = MakeColourPanel(g, "LineFarbePanel", 232, 178, 56, 22);
    ersteFarbeBttn = MakeButton(g, "ersteFarbeBttn", 292, 178, 28, 22);
    ersteFarbeBttn->setText(QStringLiteral("..."));
    InsertHelplineBttn = MakeButton(g, "InsertHelplineBttn", 10, 194, 64, 24);
    DeleteHelplineBttn = MakeButton(g, "DeleteHelplineBttn", 76, 194, 64, 24);

    HelplinePrintPaper = new TPrintPaper(this);
    HelplinePrintPaper->setObjectName(QStringLiteral("HelplinePrintPaper"));
    HelplinePrintPaper->setGeometry(346, 12, 165, 440);

    // currentRowChanged also fires when code changes the row, which is why the methods below block
    // the list's signals while they refill it.
    connect(HelpLineLayoutList, &QListWidget::currentRowChanged, this, [this] { HelpLineLayoutListClick(); });
    // textEdited fires for typing but not for setText, so showing a layout's name does not write
    // it back or mark the library changed.
    connect(HelpLineLayoutNameEdit, &QLineEdit::textEdited, this, [this] { HelpLineLayoutNameEditKeyUp(); });
    connect(HilfsLineFormatComboBox, &QComboBox::activated, this, [this] { HilfsLineFormatComboBoxChange(); });
    for (QLineEdit* e : {HelplineBreiteEdit, HelplineHoeheEdit}) {
        connect(TNumberField::Of(e), &TNumberField::Edited, this, [this, e] { SizeEditKeyUp(e); });
        connect(e, &QLineEdit::editingFinished, this, [this] { SizeEditExit(); });
    }
    // clicked is not sent by setChecked, so the page can set its radio buttons to match a layout
    // or line without running these handlers.
    connect(HL_HochCheck, &QRadioButton::clicked, this, [this] { OrientationClick(true); });
    connect(HL_QuerCheck, &QRadioButton::clicked, this, [this] { OrientationClick(false); });
    connect(InsertHelplineLayoutBttn, &QPushButton::clicked, this, [this] { InsertHelplineLayoutBttnChange(); });
    connect(DeleteHelplineLayoutBttn, &QPushButton::clicked, this, [this] { DeleteHelplineLayoutBttnChange(); });
    connect(HelpLineList, &QListWidget::currentRowChanged, this, [this] { HelpLineListClick(); });
    connect(HelplineHorizontalRadioBttn, &QRadioButton::clicked, this, [this] { LineOrientationClick(false); });
    connect(HelplineVertikalRadioBttn, &QRadioButton::clicked, this, [this] { LineOrientationClick(true); });
    connect(HelplinePageRadioBttn, &QRadioButton::clicked, this, [this] { LineTieClick(false); });
    connect(HelplineScoreRadioBttn, &QRadioButton::clicked, this, [this] { LineTieClick(true); });
    connect(HelplineXPosEdit, &QLineEdit::editingFinished, this, [this] { HelplineXPosEditExit(); });
    connect(ersteFarbeBttn, &QPushButton::clicked, this, [this] { ersteFarbeBttnClick(); });
    connect(InsertHelplineBttn, &QPushButton::clicked, this, [this] { InsertHelplineBttnChange(); });
    connect(DeleteHelplineBttn, &QPushButton::clicked, this, [this] { DeleteHelplineBttnChange(); });
    RunColourPicker = [](QWidget* anchor, int32_t& colour) { return PickColourAt(anchor, colour); };
}

TOption_Helpline_Frame::~TOption_Helpline_Frame() = default;

void TOption_Helpline_Frame::ApplyLanguageTexts()
{
    HelplineLibraryBox->setTitle(Lang(1950));
    NameLabel->setText(LangColon(1951));
    FormatLabel->setText(LangColon(1952));
    WidthLabel->setText(LangColon(1953));
    HeightLabel->setText(LangColon(1954));
    HL_HochCheck->setText(Lang(1955));
    HL_QuerCheck->setText(Lang(1956));
    InsertHelplineLayoutBttn->setText(Lang(1957));
    DeleteHelplineLayoutBttn->setText(Lang(1958));
    HelplineLayoutListBox->setTitle(Lang(1959));
    TieLabel->setText(LangColon(1960));
    HelplinePageRadioBttn->setText(Lang(1961));
    HelplineScoreRadioBttn->setText(Lang(1962));
    HelplineXposLabel->setText(Lang(FLine && FLine->type == hltStaff ? 1964 : 1963));
    HelplineHorizontalRadioBttn->setText(Lang(1965));
    HelplineVertikalRadioBttn->setText(Lang(1966));
    ColourLabel->setText(LangColon(1967));
    InsertHelplineBttn->setText(Lang(1957));
    DeleteHelplineBttn->setText(Lang(1958));
    // Clearing and refilling the box moves its current index; the blocker keeps those passing
    // changes from being signalled.
    const QSignalBlocker quiet(HilfsLineFormatComboBox);
    HilfsLineFormatComboBox->clear();
    for (const TFormatItem& item : FormatItems)
        HilfsLineFormatComboBox->addItem(QString::fromLatin1(item.Name));
    // The refill loses the selection, so it is put back from the layout, or set to A4 when there
    // is none. ShowPaperSize reads this row and has to come after it.
    HilfsLineFormatComboBox->setCurrentIndex(FLayout ? FLayout->layoutidx : A4Item);
    ShowPaperSize();
    HelplinePrintPaper->SetInstruments(1, false);
    HelplinePrintPaper->SetPageModus(SketchMode, false);
}

// Rebuilds the layout list from the working copy. The copy is made on the first call only, so
// edits are still there when the user leaves the page and comes back.
void TOption_Helpline_Frame::ShowPage()
{
    FLayout = nullptr;
    FLine = nullptr;
    // This blocker lasts to the end of the method, so no row change reaches the click handler
    // while the list is half filled; ChooseLayoutRow calls the handler itself.
    const QSignalBlocker quiet(HelpLineLayoutList);
    HelpLineLayoutList->clear();
    if (!FLibrary) {
        const THelpLineLibrary* program = ProgramHelpLineLibrary();
        FLibrary = program ? THelpLineLibrary::CreateCopy(*program)
                           : std::make_unique<THelpLineLibrary>(DocumentsFolder + HelpLinesFileName);
        // Filling the new library must not count as an edit by the user.
        FLibrary->Changed = false;
    }
    for (int i = 0; i < FLibrary->Count(); ++i)
        HelpLineLayoutList->addItem(QString::fromStdString(FLibrary->Items(i)->Name));
    // With an empty list, row -1 sends HelpLineLayoutListClick down its branch for no layout.
    ChooseLayoutRow(HelpLineLayoutList->count() ? 0 : -1);
}

void TOption_Helpline_Frame::Modified()
{
    if (FLibrary)
        FLibrary->Changed = true;
}

// Selects the row silently and then calls the handler directly. It thus runs once even when the
// row number stays the same, as after deleting row 0, where another layout has moved into that
// row.
void TOption_Helpline_Frame::ChooseLayoutRow(int row)
{
    {
        const QSignalBlocker quiet(HelpLineLayoutList);
        HelpLineLayoutList->setCurrentRow(row);
    }
    HelpLineLayoutListClick();
}

void TOption_Helpline_Frame::HelpLineLayoutListClick()
{
    {
        const QSignalBlocker quiet(HelpLineList);
        HelpLineList->clear();
    }
    // The old line belongs to the layout being left, which may already have been deleted, so it is
    // dropped before anything can read it.
    FLine = nullptr;
    const int row = HelpLineLayoutList->currentRow();
    // Row -1 means nothing is selected. The preview is then emptied, while the name field keeps
    // its text, which the insert button uses for a new layout.
    if (!FLibrary || row < 0 || row >= FLibrary->Count()) {
        FLayout = nullptr;
        RedrawPreview();
        return;
    }
    FLayout = FLibrary->Items(row);
    HelpLineLayoutNameEdit->setText(QString::fromStdString(FLayout->Name));
    // The layout's own orientation, so that a sideways paper is not shown
    // (and then stored) upright because the buttons kept another layout's.
    (FLayout->orientation ? HL_HochCheck : HL_QuerCheck)->setChecked(true);
    // Only the display is clamped, not the layout: a layoutidx of 9 shows row 5, the last of the
    // six, and -3 shows row 0. Row and orientation must both be set before ShowPaperSize, which
    // reads them.
    HilfsLineFormatComboBox->setCurrentIndex(std::clamp(FLayout->layoutidx, 0, FormatItemCount - 1));
    ShowPaperSize();
    {
        const QSignalBlocker quiet(HelpLineList);
        for (int i = 0; i < FLayout->Count(); ++i)
            HelpLineList->addItem(QString::fromStdString(FLayout->Items(i)->DescriptionText()));
    }
    ChooseLineRow(HelpLineList->count() ? 0 : -1);
    RedrawPreview();
}

// Fills the size fields and the preview from the chosen format row and the orientation button. It
// writes nothing to the layout; that is left to StorePaper.
void TOption_Helpline_Frame::ShowPaperSize()
{
    const int item = HilfsLineFormatComboBox->currentIndex();
    QString width, height;
    // The own size is known only to the layout, so without one the fields stay as they are.
    if (item == OwnSizeItem) {
        if (!FLayout)
            return;
        width = MmText(FLayout->width);
        height = MmText(FLayout->height);
    } else {
        // A box with no current row (-1) falls back to row 1, A3, and a row past the end to A4, so
        // the index into PaperSizes comes from the table in each case.
        const int paper = item < 0                 ? FormatItems[1].PaperIndex
                          : item < FormatItemCount ? FormatItems[item].PaperIndex
                                                   : FormatItems[A4Item].PaperIndex;
        width = MmText(PaperSizes[std::size_t(paper)].Width);
        height = MmText(PaperSizes[std::size_t(paper)].Height);
    }
    width = QString::fromStdString(FilterDecimalText(width.toStdString()));
    height = QString::fromStdString(FilterDecimalText(height.toStdString()));
    HelplineBreiteEdit->setText(width);
    HelplineHoeheEdit->setText(height);
    const bool portrait = HL_HochCheck->isChecked();
    const double w = MmValue(HelplineBreiteEdit), h = MmValue(HelplineHoeheEdit);
    // The longer side goes upright for portrait and across for landscape. With portrait checked,
    // 297 by 210 becomes 210 by 297; a square page is left alone.
    if ((portrait && h < w) || (!portrait && h > w)) {
        HelplineBreiteEdit->setText(height);
        HelplineHoeheEdit->setText(width);
    }
    HelplinePrintPaper->SetPageSize(int(MmValue(HelplineBreiteEdit)), int(MmValue(HelplineHoeheEdit)), 1);
    HelplinePrintPaper->SetPageOrientation(portrait, true);
}

// Copies the paper controls into the current layout. The fields and the format row must already
// hold the wanted values, since they are read here as they stand.
void TOption_Helpline_Frame::StorePaper(bool portrait)
{
    if (!FLayout)
        return;
    HelplinePrintPaper->SetPageOrientation(portrait, true);
    FLayout->orientation = portrait;
    FLayout->width = TNumberField::Of(HelplineBreiteEdit)->Value();
    FLayout->height = TNumberField::Of(HelplineHoeheEdit)->Value();
    FLayout->layoutidx = HilfsLineFormatComboBox->currentIndex();
    FLayout->spare = 1; // the paper values were written here
    Modified();
}

// Renames the layout and its list row together as the user types. An empty or repeated name is
// taken as it is, because layouts are found by row and not by name.
void TOption_Helpline_Frame::HelpLineLayoutNameEditKeyUp()
{
    if (!FLayout)
        return;
    FLayout->Name = HelpLineLayoutNameEdit->text().toStdString();
    if (QListWidgetItem* row = HelpLineLayoutList->currentItem())
        row->setText(HelpLineLayoutNameEdit->text());
    Modified();
}

void TOption_Helpline_Frame::HilfsLineFormatComboBoxChange()
{
    // The fields must show the new format before they are stored; the other way round, the
    // previous paper's size would be saved under the new row. Choosing "..." after A5 keeps the A5
    // measures, because they were stored in the layout.
    ShowPaperSize();
    StorePaper(HL_HochCheck->isChecked());
}

// The field itself keeps to a decimal number as it is typed.
void TOption_Helpline_Frame::SizeEditKeyUp(QLineEdit*) { HilfsLineFormatComboBox->setCurrentIndex(OwnSizeItem); }

void TOption_Helpline_Frame::SizeEditExit()
{
    // Here storing comes first, because for an own size ShowPaperSize reads the layout back.
    // Showing first would replace the typed number with the old one.
    StorePaper(HL_HochCheck->isChecked());
    ShowPaperSize();
}

void TOption_Helpline_Frame::OrientationClick(bool portrait)
{
    const double w = MmValue(HelplineBreiteEdit), h = MmValue(HelplineHoeheEdit);
    // Clicking landscape on 210 by 297 swaps the texts to 297 by 210. The format row is not
    // touched, so an A4 layout stays A4.
    if ((portrait && w > h) || (!portrait && h > w)) {
        const QString width = HelplineBreiteEdit->text();
        HelplineBreiteEdit->setText(HelplineHoeheEdit->text());
        HelplineHoeheEdit->setText(width);
    }
    StorePaper(portrait);
}

// Adds a copy of the current layout, lines included, or an empty layout named from the name field,
// and selects it.
void TOption_Helpline_Frame::InsertHelplineLayoutBttnChange()
{
    if (!FLibrary)
        return;
    {
        const QSignalBlocker quiet(HelpLineList);
        HelpLineList->clear();
    }
    FLine = nullptr;
    auto layout = FLayout ? THelpLineLayout::CreateCopy(*FLayout)
                          : std::make_unique<THelpLineLayout>(HelpLineLayoutNameEdit->text().toStdString());
    // The suffix goes on in both cases, so copying "Score" gives "ScoreCopy" and copying that
    // gives "ScoreCopyCopy".
    layout->Name += "Copy";
    // The name has to be read before the move below, which leaves the pointer empty.
    const QString name = QString::fromStdString(layout->Name);
    FLibrary->Add(std::move(layout));
    HelpLineLayoutList->addItem(name);
    Modified();
    // The new row is the last in the list and must be the last in the library as well, since the
    // handler looks the layout up by row.
    ChooseLayoutRow(HelpLineLayoutList->count() - 1);
}

void TOption_Helpline_Frame::DeleteHelplineLayoutBttnChange()
{
    const int row = HelpLineLayoutList->currentRow();
    if (!FLibrary || row < 0 || row >= FLibrary->Count())
        return;
    // From here FLayout and FLine point at freed objects until ChooseLayoutRow sets them again;
    // nothing in between may use them.
    FLibrary->DeleteAndFree(row);
    {
        const QSignalBlocker quiet(HelpLineLayoutList);
        // takeItem hands the item over to the caller, so it must be deleted here. It can also move
        // the current row, hence the blocker.
        delete HelpLineLayoutList->takeItem(row);
    }
    Modified();
    // The layout that moved up is chosen, or the new last one: deleting row 2 of three selects row
    // 1, and deleting the only one gives -1.
    ChooseLayoutRow(std::min(row, HelpLineLayoutList->count() - 1));
}

void TOption_Helpline_Frame::ChooseLineRow(int row)
{
    {
        const QSignalBlocker quiet(HelpLineList);
        HelpLineList->setCurrentRow(row);
    }
    HelpLineListClick();
}

void TOption_Helpline_Frame::HelpLineListClick()
{
    const int row = HelpLineList->currentRow();
    // An invalid row or a missing layout gives a null line, which the line handlers take as
    // nothing to edit.
    FLine = FLayout && row >= 0 && row < FLayout->Count() ? FLayout->Items(row) : nullptr;
    ShowLine();
}

// Shows the current line in the controls and refreshes its row in the list. The edit handlers call
// it after a change, so the description in the list follows the line. Without a line the controls
// keep their last contents.
void TOption_Helpline_Frame::ShowLine()
{
    if (!FLine)
        return;
    const bool notation = FLine->type == hltStaff;
    (notation ? HelplineScoreRadioBttn : HelplinePageRadioBttn)->setChecked(true);
    HelplineXposLabel->setText(Lang(notation ? 1964 : 1963));
    // The kind and range are set before the value, because they decide how the number is shown: a
    // whole number from -9999 to 9999 for a notation line, millimetres from 0 for a page line.
    TNumberField* position =
        notation ? TNumberField::Attach(HelplineXPosEdit, TNumberField::TKind::Integer, -NotationReach, NotationReach)
                 : TNumberField::Attach(HelplineXPosEdit, TNumberField::TKind::Millimetres, 0, MaxPageSide);
    position->SetValue(FLine->pos);
    (FLine->alignment == hlaVertical ? HelplineVertikalRadioBttn : HelplineHorizontalRadioBttn)->setChecked(true);
    ShowColour(LineFarbePanel, int32_t(FLine->color));
    if (QListWidgetItem* item = HelpLineList->currentItem())
        item->setText(QString::fromStdString(FLine->DescriptionText()));
}

void TOption_Helpline_Frame::LineOrientationClick(bool vertical)
{
    if (!FLine)
        return;
    FLine->alignment = vertical ? hlaVertical : hlaHorizontal;
    Modified();
    ShowLine();
    RedrawPreview();
}

void TOption_Helpline_Frame::LineTieClick(bool notation)
{
    if (!FLine)
        return;
    // The number in pos is kept, and ShowLine then shows it in the other unit.
    FLine->type = notation ? hltStaff : hltPage;
    Modified();
    ShowLine();
    RedrawPreview();
}

void TOption_Helpline_Frame::HelplineXPosEditExit()
{
    if (!FLine)
        return;
    // The field still has the kind ShowLine gave it for this line, so the value comes back in the
    // unit that belongs to the line's type.
    FLine->pos = TNumberField::Of(HelplineXPosEdit)->Value();
    Modified();
    ShowLine();
    RedrawPreview();
}

void TOption_Helpline_Frame::ersteFarbeBttnClick()
{
    if (!FLine)
        return;
    // The picker works on a local copy, so a cancelled choice leaves both the line and the changed
    // flag as they were.
    int32_t colour = int32_t(FLine->color);
    if (!RunColourPicker(ersteFarbeBttn, colour))
        return;
    FLine->color = TLayoutColour(colour);
    Modified();
    ShowLine();
    RedrawPreview();
}

// Adds a line after the last one and selects it. With a line selected the new one is its copy,
// moved on by 10, so 20 becomes 30; otherwise it is a silver horizontal page line at 20.
void TOption_Helpline_Frame::InsertHelplineBttnChange()
{
    if (!FLayout)
        return;
    std::unique_ptr<THelpLine> line;
    if (FLine) {
        line = THelpLine::CreateCopy(*FLine);
        line->pos += NewLineOffset;
    } else {
        line = std::make_unique<THelpLine>();
        line->type = hltPage;
        line->alignment = hlaHorizontal;
        line->pos = NewLinePosition;
        line->color = LayoutSilver;
    }
    // Taken before the move, after which the pointer is empty.
    const QString text = QString::fromStdString(line->DescriptionText());
    FLayout->Add(std::move(line));
    {
        const QSignalBlocker quiet(HelpLineList);
        HelpLineList->addItem(text);
    }
    Modified();
    ChooseLineRow(HelpLineList->count() - 1);
    RedrawPreview();
}

void TOption_Helpline_Frame::DeleteHelplineBttnChange()
{
    const int row = HelpLineList->currentRow();
    if (!FLayout || !FLine || row < 0)
        return;
    FLayout->DeleteAndFree(row);
    {
        const QSignalBlocker quiet(HelpLineList);
        delete HelpLineList->takeItem(row);
    }
    // The line was freed above. ChooseLineRow sets the pointer again, to null if the list is now
    // empty.
    FLine = nullptr;
    Modified();
    ChooseLineRow(std::min(row, HelpLineList->count() - 1));
    RedrawPreview();
}

// Builds the preview's lines afresh from the layout. Without the clearing, each redraw would add
// the same lines again; with no layout, the preview ends up without lines.
void TOption_Helpline_Frame::RedrawPreview()
{
    HelplinePrintPaper->ClearHelpLines();
    if (FLayout)
        for (int i = 0; i < FLayout->Count(); ++i) {
            const THelpLine* line = FLayout->Items(i);
            HelplinePrintPaper->AddHelpLine(line->pos, line->alignment == hlaVertical, line->type == hltPage,
                                            TColor(line->color));
        }
    HelplinePrintPaper->update();
}
