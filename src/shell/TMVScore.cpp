// The main window's score commands: the score-layout popup, copying,
// deleting and ordering layouts, printing and the PDF export.
#include "shell/TMV.h"

#include "base/LanguageTexts.h"
#include "base/PrintPageMetrics.h"
#include "base/ProgramFolders.h"
#include "base/QorErrors.h"
#include "base/ui/FileDialogs.h"
#include "base/ui/PrinterMetrics.h"
#include "controls/C2_PushButtons.h"
#include "controls/TQORMessageDlg.h"
#include "scorelayout/LayoutIni.h"
#include "shell/CommandReadiness.h"
#include "shell/MainMenuTable.h"
#include "shell/ScoreEditorWindow.h"
#include "shell/ScorePrinting.h"
#include "shell/TRenameDlg.h"
#include "shell/TScoreForm.h"
#include "shell/TSongForm.h"
#include "song/ProgramGlobals.h"
#include "song/TTapeSong.h"
#include "songfiles/TRegisterCollection.h"

#include <QAbstractButton>
#include <QAction>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPrinterInfo>

namespace {

constexpr int MessageCaptionInfo = 12150;
constexpr int NoPrinterText = 12181;
constexpr int LayoutLockedText = 12213;
constexpr int CopyLayoutNameKind = 1;
constexpr const char *PrintJobTitle = "Melvado 6";

// One row of the popup's fixed part. A null Name makes a separator, whose other two values are not
// used.
struct TFixedItem {
    const char *Name; // nullptr: a separator
    int TextId;
    bool Ready; // the command works today
};

// Below the song's layouts, in this order.
constexpr TFixedItem FixedItems[] = {
    {nullptr, 0, true},
    {"neuerAuszugMenu", 1154, true},
    {"ArrangesplittenMenu", 1151, true},
    {"ArrangekopierenMenu", 1155, true},
    {"ArrangelschenMenu", 1156, true},
    {nullptr, 0, true},
    {"SortScoreLayout", 1157, true},
    {"writePDF_PatchMenu", 1158, true},
};

// Here the fallback is always ".E."; the fixed items carry no default text of their own.
QString LangText(int id) { return QString::fromStdString(GetLangText(id, ".E.")); }

// Gives the layout's index in the song's register collection, which can differ from its place in
// the menu, and -1 for a null item. Use it for layout items only: a fixed item carries no data and
// would read as 0, the same as the first register.
int RegisterOf(const QAction *item) { return item ? item->data().toInt() : -1; }

} // namespace

// Creates the popup with its fixed items only; RebuildLayoutMenu later puts the song's layouts in
// front of them. The items go into FItems, where ApplyScoreMenuTexts looks them up without a null
// test, so this must run before the first ApplyLanguageTexts.
void TMV::BuildScoreMenu()
{
    FScoreMenu = new QMenu(this);
    FScoreMenu->setObjectName(QStringLiteral("ScoreMenu"));
    for (const TFixedItem &def : FixedItems) {
        QAction *item = def.Name ? FScoreMenu->addAction(QString()) : FScoreMenu->addSeparator();
        if (!def.Name)
            continue;
        item->setObjectName(QLatin1String(def.Name));
        SetCommandReady(item, def.Ready);
        item->setEnabled(def.Ready);
        FItems.insert(item->objectName(), item);
    }
    // Separators count too, because LayoutItems takes this number off the full list of actions.
    // The eight rows give 8, so a menu with 11 actions holds 3 layouts. An item added to the end
    // of the menu outside the table would break that sum.
    FScoreMenuFixed = int(std::size(FixedItems));
}

void TMV::ApplyScoreMenuTexts()
{
    for (const TFixedItem &def : FixedItems)
        if (def.Name)
            FItems.value(QLatin1String(def.Name))->setText(WithDots(LangText(def.TextId)));
}

// Connects the score commands and gives the replaceable functions ChooseLayoutName, ChoosePdfFile,
// PrintJobSource and HasPrinter their defaults. One that is already set is kept. The commands call
// them without testing, so this has to run before any of those commands can be used.
void TMV::ConnectScoreCommands()
{
    // The menu reports each triggered action, the fixed items included, so only layout items are
    // passed on. Connecting the menu and not its items means that RebuildLayoutMenu can replace
    // the items without connecting anything again.
    connect(FScoreMenu, &QMenu::triggered, this, [this](QAction *item) {
        if (LayoutItems().contains(item))
            ScoreMenuClick(item);
    });
    auto onItem = [this](const char *name, auto &&slot) {
        connect(MenuItem(QLatin1String(name)), &QAction::triggered, this, slot);
    };
    onItem("ArrangekopierenMenu", [this] { CopyLayoutClick(); });
    onItem("ArrangesplittenMenu", [this] { SplitLayoutClick(); });
    onItem("Layoutkopieren", [this] { CopyLayoutClick(); });
    onItem("ArrangelschenMenu", [this] { DeleteLayoutClick(); });
    onItem("LayoutDelete", [this] { DeleteLayoutClick(); });
    onItem("SortScoreLayout", [this] { SortLayoutsClick(); });
    // Without layout sets the item has no sub-menu and makes a layout from
    // the program's defaults.
    auto newLayout = [this] {
        if (FSongWindow && !FSongWindow->Playing)
            FSongWindow->NewLayout(-1);
    };
    onItem("NeuePartiturMenu", newLayout);
    // The score options items open the dialog on their page.
    const std::pair<const char *, int> optionItems[] = {{"Einstellungen", 0},       {"KeyTransponieren", 1},
                                                        {"Spureinstellungen", 2},   {"Notendarstellung", 3},
                                                        {"TitelTexte", 4},          {"Seiteneinstellungen", 5}};
    // The page number is copied into the lambda, as the table ends with this method.
    for (const auto &[name, page] : optionItems)
        onItem(name, [this, page = page] {
            if (FSongWindow && !FSongWindow->Playing)
                FSongWindow->OpenScoreOptions(page);
        });
    onItem("neuerAuszugMenu", newLayout);
    onItem("MenuDrucken", [this] { PrintClick(); });
    onItem("DruckerEinstellung", [this] { PrinterSetupClick(); });
    onItem("ExportPDF", [this] { ExportPdfClick(); });
    onItem("writePDF_PatchMenu", [this] { PdfPatchClick(); });
    connect(Button(tbShowPrint), &QAbstractButton::clicked, this, [this] { PrintClick(); });
    // The score button rebuilds the popup for the view it shows.
    connect(Button(tbShowScore), &QAbstractButton::clicked, this, [this] { RebuildLayoutMenu(); });
    onItem("ViewMenuToolTop", [this](bool on) {
        if (FSongWindow)
            FSongWindow->ShowScoreToolPanel(on);
    });
    onItem("ViewMenuToolLeft", [this](bool on) {
        if (FSongWindow)
            FSongWindow->ShowScoreLeftPanel(on);
    });

    // An empty name stands for a cancelled dialog, and CopyLayoutClick stops on it. The proposal
    // is selected so that typing replaces it.
    if (!ChooseLayoutName)
        ChooseLayoutName = [this](const QString &proposal) {
            TRenameDlg dlg(this);
            dlg.Setup(CopyLayoutNameKind, QString());
            dlg.Edit->setText(proposal);
            dlg.Edit->selectAll();
            dlg.move(QCursor::pos());
            return dlg.exec() == QDialog::Accepted ? dlg.Name() : QString();
        };
    // The dialog changes name in place, so it starts as the proposal and ends as the chosen file.
    // Cancelling gives an empty string, on which ExportPdfClick stops.
    if (!ChoosePdfFile)
        ChoosePdfFile = [this](const QString &proposal) {
            QString name = proposal;
            int filter = 1;
            const QFileInfo info(proposal);
            const bool ok = RunFileDialog(this, QStringLiteral("pdf"), QStringLiteral("PDF|*.pdf"), info.absolutePath(),
                                          QString::fromStdString(SaveDialogTitle) + QStringLiteral(" - PDF"), name,
                                          filter, false, true, false, false);
            return ok ? name : QString();
        };
    // The printer is looked up at each call, so a job goes to the one chosen by then and not to
    // the one set at program start.
    if (!PrintJobSource)
        PrintJobSource = [] { return CreatePrinterJob(ProgramPrinterInfo().printerName(), QString()); };
    if (!HasPrinter)
        HasPrinter = [] { return !QPrinterInfo::availablePrinters().isEmpty(); };
}

// The layouts stand in front of the fixed items, so cutting the fixed count off the end leaves
// just them. The list is a copy: callers may remove actions from the menu while walking it.
QList<QAction *> TMV::LayoutItems() const
{
    QList<QAction *> items = FScoreMenu->actions();
    items.resize(std::max<qsizetype>(0, items.size() - FScoreMenuFixed));
    return items;
}

QAction *TMV::CheckedLayoutItem() const
{
    for (QAction *item : LayoutItems())
        if (item->isChecked())
            return item;
    return nullptr;
}

// Makes the popup match the song: new layout items, the sub-menu of layout sets, what is enabled,
// and the check mark. The old layout items are deleted, so a pointer to one must not be kept
// across this call; callers fetch LayoutItems again afterwards.
void TMV::RebuildLayoutMenu()
{
    for (QAction *item : LayoutItems()) {
        FScoreMenu->removeAction(item);
        delete item;
    }
    TTapeSong *song = FSongWindow ? FSongWindow->Song() : nullptr;
    QAction *newLayout = MenuItem(QStringLiteral("neuerAuszugMenu"));
    // Done before the song is tested, so without a song no old sub-menu stays behind. If there was
    // none, the pointer is null and the delete does nothing.
    delete newLayout->menu();
    if (!song)
        return;
    std::vector<std::string> sets;
    ListLayoutSetNames(DocumentsFolder + std::string(LayoutIniFileName), sets);
    if (!sets.empty())
        newLayout->setMenu(NewLayoutSetMenu(FScoreMenu, sets));
    // With the old layouts gone, this is the first fixed item. Inserting each layout before it
    // keeps them in register order.
    QAction *first = FScoreMenu->actions().value(0);
    int layouts = 0;
    if (const TRegisterCollection *registers = ArrangeListOf(*song))
        for (int i = 0; i < registers->Count(); ++i) {
            // Registers without a layout get no item, which is why each item stores its index. If
            // register 1 of three has no layout, the two items carry 0 and 2.
            if (!registers->LayoutAt(i))
                continue;
            auto *item = new QAction(QString::fromStdString(registers->Items(i)->Name), FScoreMenu);
            item->setObjectName(QStringLiteral("ScoreLayoutItem%1").arg(i));
            item->setData(i);
            item->setCheckable(true);
            FScoreMenu->insertAction(first, item);
            ++layouts;
        }
    auto enable = [this](const char *name, bool on) {
        QAction *item = MenuItem(QLatin1String(name));
        item->setEnabled(on);
    };
    enable("SortScoreLayout", layouts > 1 && ScoreDialogs().SortLayouts);
    // During playback the item is visible but disabled, even with a single layout. Otherwise it is
    // hidden unless there are at least two layouts, and enabled only if its dialog is available as
    // well.
    const bool patch = FSongWindow->Playing || layouts > 1;
    MenuItem(QStringLiteral("writePDF_PatchMenu"))->setVisible(patch);
    enable("writePDF_PatchMenu", layouts > 1 && !FSongWindow->Playing && ScoreDialogs().PdfPatch);
    // A negative index means that no layout is shown, so none is checked.
    const int shown = FSongWindow->GetLayoutIndex();
    if (shown < 0)
        return;
    // Starts from the first layout in case the shown index no longer has an item; value(0) gives
    // null if the song has no layouts.
    QList<QAction *> items = LayoutItems();
    QAction *current = items.value(0);
    for (QAction *item : items)
        if (RegisterOf(item) == shown)
            current = item;
    if (!current)
        return;
    current->setChecked(true);
    // Reached with a different index only when the first layout stood in for a missing one. The
    // window then has to follow the check mark.
    if (RegisterOf(current) != shown)
        FSongWindow->ShowLayout(RegisterOf(current));
}

// The way to switch layouts by choice, used by the popup and by the methods that show a new or
// neighbouring layout. It refuses during playback, and a real change empties the undo lists.
void TMV::ScoreMenuClick(QAction *item)
{
    if (!FSongWindow || FSongWindow->Playing || !item)
        return;
    // Qt has already toggled the clicked item by now, so a refused change must restore its mark.
    // With layout 0 shown, a click on layout 2 is unchecked again, and a click on layout 0 is
    // checked again.
    if (!FSongWindow->CanChangeLayout()) {
        ShowMessageBoxIds(this, MessageCaptionInfo, LayoutLockedText, 0);
        // The check mark stays where it was.
        item->setChecked(RegisterOf(item) == FSongWindow->GetLayoutIndex());
        return;
    }
    const int index = RegisterOf(item);
    const bool wasShown = index == FSongWindow->GetLayoutIndex();
    // The items form no exclusive group, so the marks are set by hand. This comes before the
    // return below because a click on the layout already shown has just unchecked it.
    for (QAction *other : LayoutItems())
        other->setChecked(other == item);
    // Choosing the layout already shown leaves the undo lists alone.
    if (wasShown)
        return;
    FSongWindow->ShowLayout(index);
    // Undo records name layouts by index: another layout may not take them.
    if (TTapeSong *song = FSongWindow->Song())
        song->Undo->Clear();
    FSongWindow->UpdateUndoMenus();
}

void TMV::ShowLayout(int registerIndex)
{
    // After an undo: the layout it changed is shown without emptying the
    // undo lists that the undo itself walks.
    if (!FSongWindow)
        return;
    // Only the marks are moved; the items are not rebuilt, so the menu must already match the
    // song's registers.
    for (QAction *item : LayoutItems())
        item->setChecked(RegisterOf(item) == registerIndex);
    FSongWindow->ShowLayout(registerIndex);
}

void TMV::ShowLastLayout()
{
    const QList<QAction *> items = LayoutItems();
    if (!items.isEmpty())
        ScoreMenuClick(items.last());
}

// Shows the layout whose item stands before the given register's. With items for registers 0, 2
// and 5, an index of 5 shows 2. The search starts at the second item because the first has none
// before it; for that one, or for an unknown index, nothing happens.
void TMV::ShowLayoutBefore(int registerIndex)
{
    const QList<QAction *> items = LayoutItems();
    for (qsizetype i = 1; i < items.size(); ++i)
        if (RegisterOf(items[i]) == registerIndex)
            ScoreMenuClick(items[i - 1]);
}

void TMV::UpdateLayoutItems(int voiceCount, bool deletable)
{
    // A layout of one staff has nothing to split.
    if (QAction *split = MenuItem(QStringLiteral("ArrangesplittenMenu")))
        split->setEnabled(voiceCount > 1);
    // Deleting is offered in the main menu and in the popup, and both items must agree.
    for (const char *name : {"LayoutDelete", "ArrangelschenMenu"})
        if (QAction *item = MenuItem(QLatin1String(name)))
            item->setEnabled(deletable);
}

void TMV::PopupScoreMenu(QPoint globalPos)
{
    // Rebuilt on each opening, so layouts added or renamed since the last time are listed
    // correctly.
    RebuildLayoutMenu();
    FScoreMenu->popup(globalPos);
}

// Does for the main menu's item what RebuildLayoutMenu does for the popup's. Without any layout
// sets the item stays a plain command, and its click makes a layout from the defaults.
void TMV::FillNewLayoutMenu()
{
    QAction *item = MenuItem(QStringLiteral("NeuePartiturMenu"));
    delete item->menu();
    std::vector<std::string> sets;
    ListLayoutSetNames(DocumentsFolder + std::string(LayoutIniFileName), sets);
    if (sets.empty())
        return;
    QMenu *sub = NewLayoutSetMenu(this, sets);
    sub->setObjectName(QStringLiteral("NeuePartiturSubMenu"));
    item->setMenu(sub);
}

// One item per layout set; each makes a new layout from its set.
QMenu *TMV::NewLayoutSetMenu(QWidget *parent, const std::vector<std::string> &sets)
{
    auto *sub = new QMenu(parent);
    for (std::size_t i = 0; i < sets.size(); ++i) {
        QAction *set = sub->addAction(QString::fromStdString(sets[i]));
        set->setEnabled(bool(ScoreDialogs().NewLayout));
        // The set's position in the list is captured by value and passed as the set number, so the
        // items must keep the order in which the names were read. The plain command passes -1
        // instead.
        connect(set, &QAction::triggered, this, [this, i] {
            if (FSongWindow && !FSongWindow->Playing)
                FSongWindow->NewLayout(int(i));
        });
    }
    return sub;
}

void TMV::CopyLayoutClick()
{
    if (!FSongWindow || FSongWindow->Playing || !FSongWindow->HasScoreView())
        return;
    // Proposes the current name with a 1 added, so "Piano" becomes "Piano1".
    const QString name = ChooseLayoutName(QString::fromStdString(FSongWindow->GetLayoutName()) + QLatin1Char('1'));
    if (name.isEmpty())
        return;
    const int index = FSongWindow->CopyLayout(name.toStdString());
    // The copy has no item until the menu is rebuilt, so this comes before the search below.
    RebuildLayoutMenu();
    if (index == TSongForm::NothingCopied)
        return;
    // Goes through ScoreMenuClick, so showing the copy also empties the undo lists.
    for (QAction *item : LayoutItems())
        if (RegisterOf(item) == index)
            ScoreMenuClick(item);
}

void TMV::SplitLayoutClick()
{
    if (!FSongWindow || FSongWindow->Playing || !FSongWindow->HasScoreView())
        return;
    // Returns the register index of the first new layout or NothingSplit. The menu is rebuilt in
    // both cases before the result is looked at.
    const int first = FSongWindow->SplitLayout();
    RebuildLayoutMenu();
    if (first == TSongForm::NothingSplit)
        return;
    // The first of the new layouts is shown.
    for (QAction *item : LayoutItems())
        if (RegisterOf(item) == first)
            ScoreMenuClick(item);
}

void TMV::DeleteLayoutClick()
{
    if (FSongWindow && !FSongWindow->Playing)
        FSongWindow->DeleteLayout();
}

void TMV::SortLayoutsClick()
{
    if (!FSongWindow || FSongWindow->Playing || !ScoreDialogs().SortLayouts)
        return;
    TTapeSong *song = FSongWindow->Song();
    const TRegisterCollection *registers = song ? ArrangeListOf(*song) : nullptr;
    if (!registers || registers->Count() < 2)
        return;
    // On false the command ends here, with the undo lists and the shown layout untouched.
    if (!ScoreDialogs().SortLayouts(this, *song))
        return;
    // The undo records name layouts by their old places.
    song->Undo->Clear();
    FSongWindow->UpdateUndoMenus();
    // The rebuild still checks the item at the old index, which may now belong to another layout.
    // That is why all marks are cleared below before the first one is set.
    RebuildLayoutMenu();
    const QList<QAction *> items = LayoutItems();
    if (items.isEmpty())
        return;
    // The shown layout may have moved: the first one is shown anew.
    for (QAction *item : items)
        item->setChecked(false);
    items.first()->setChecked(true);
    // Calls the window directly. ScoreMenuClick would return early if the first layout's index
    // equals the one shown before, and the view would keep the layout that used to be there.
    FSongWindow->ShowLayout(RegisterOf(items.first()));
}

// Checks for a printer and for pages, asks for the range, then prints. Each early return comes
// before BeginPrinting, so no return leaves the window in its printing state.
void TMV::PrintClick()
{
    if (!FSongWindow || !ScoreDialogs().Printer)
        return;
    if (!HasPrinter()) {
        ShowMessageBoxIds(this, MessageCaptionInfo, NoPrinterText, 0);
        return;
    }
    const int pages = FSongWindow->GetPrintPageCount();
    if (pages == 0)
        return;
    // A reference to the program-wide range, so the choices made in the dialog are still there at
    // the next printing.
    TPrintRange &range = ProgramGlobals().PrintRange;
    PrepareRangeForDialog(range, pages);
    if (!ScoreDialogs().Printer(this, true, range, pages))
        return;
    int first = 0, last = 0;
    ZeroBasedPrintRange(range, pages, first, last);
    // Read after the dialog, in which the printer may have been changed, and before BeginPrinting,
    // which is given the result.
    ReadPrinterPageMetrics(PrintPageSetup);
    std::unique_ptr<TPrintJob> job = PrintJobSource();
    if (!job)
        return;
    FSongWindow->BeginPrinting(PrintPageSetup);
    // PrintPages runs the job and calls back for each page's drawing; the sequence already
    // contains the copies in their collated or uncollated order.
    const bool printed = PrintPages(*job, QLatin1String(PrintJobTitle), FSongWindow->LayoutIsPortrait(),
                                    PrintPageSequence(first, last, range.Copies, range.Collate),
                                    [this](TQOR_Canvas &canvas, int page) { FSongWindow->PrintPage(canvas, page); });
    // Ends the printing state on success and on failure alike, before an error message is shown.
    FSongWindow->EndPrinting();
    if (!printed)
        ShowMessageBox(this, LangText(MessageCaptionInfo), job->Error(), 0);
}

void TMV::PrinterSetupClick()
{
    if (!ScoreDialogs().Printer)
        return;
    // The dialog needs a range to work on, but the setup prints nothing, so a local one is passed
    // and then dropped.
    TPrintRange unused;
    ScoreDialogs().Printer(this, false, unused, 0);
}

// Proposes a PDF named after the song in the song's folder. It uses the song without a test, so
// callers must have checked the window and its song.
QString TMV::PdfProposal() const
{
    const TTapeSong &song = *FSongWindow->Song();
    // Stored folders may contain backslashes, which Qt treats as separators only on Windows. A
    // folder that is empty or doesn't exist here is replaced by the documents folder.
    QString folder = QString::fromStdString(song.SongFolder).replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QString::fromStdString(DocumentsFolder);
    // Only the last suffix is dropped: "a.b.mid" gives "a.b.pdf". A song without a name gives
    // "Score.pdf".
    const QString base = QFileInfo(QString::fromStdString(song.SongName)).completeBaseName();
    return QDir(folder).filePath((base.isEmpty() ? QStringLiteral("Score") : base) + QStringLiteral(".pdf"));
}

void TMV::PdfPatchClick()
{
    if (!FSongWindow || FSongWindow->Playing || !FSongWindow->Song() || !ScoreDialogs().PdfPatch)
        return;
    ScoreDialogs().PdfPatch(this, *FSongWindow->Song(), PdfProposal());
}

void TMV::ExportPdfClick()
{
    if (!FSongWindow || !FSongWindow->HasScoreView() || !FSongWindow->Song())
        return;
    QString name = ChoosePdfFile(PdfProposal());
    if (name.isEmpty())
        return;
    // The suffix is added unless it is there in any case: "x.PDF" stays as it is, while "x.mid"
    // becomes "x.mid.pdf".
    if (QFileInfo(name).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) != 0)
        name += QStringLiteral(".pdf");
    try {
        FSongWindow->ExportPdf(name);
    } catch (const EQorError &err) {
        ReportNotSaved(name.toStdString(), err);
    }
}
