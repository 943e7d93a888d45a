#include "options/TOptionenDialog.h"

#include "base/FileFailure.h"
#include "base/HotKeys.h"
#include "base/LanguageTexts.h"
#include "base/ProgramFolders.h"
#include "base/ProgramSettings.h"
#include "base/QorErrors.h"
#include "base/ui/HelpPages.h"
#include "controls/C2_CaptionFit.h"
#include "controls/FileFailureBox.h"
#include "options/OptionWidgets.h"
#include "options/TOptionPage.h"
#include "options/TOption_DrumMap_Frame.h"
#include "options/TOption_General_Frame.h"
#include "options/TOption_GlobalGrafik_Frame.h"
#include "options/TOption_Grid_Frame.h"
#include "options/TOption_Helpline_Frame.h"
#include "options/TOption_Karaoke_Frame.h"
#include "options/TOption_KeySettings_Frame.h"
#include "options/TOption_NotenSystem_Frame.h"
#include "scorelayout/LayoutIni.h"
#include "scorelayout/THelpLineLibrary.h"
#include "scorelayout/TPrintInfos.h"
#include "song/ProgramGlobals.h"
#include "song/TNotenMap.h"

#include <QApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QScrollArea>
#include <QStyleOptionViewItem>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

TOptionenDialog* OptionsDialogRef = nullptr;

namespace {

constexpr int CaptionText = 1450;
constexpr int LoadOptionsText = 1473;
constexpr int SaveOptionsText = 1472;
constexpr int OkText = 7100;
constexpr int CancelText = 7101;
constexpr int HelpText = 7106;
// The design: a tree of 200 pixels beside the page panel under a title of
// 26, the buttons in a row of 26 below.
constexpr int TreeWidth = 200;
constexpr int TreeTextRoom = 8;
constexpr int TitleHeight = 26;
constexpr int ButtonRowHeight = 26;
constexpr int DialogMargin = 8;

// Every layout inside w measured anew, innermost first: a layout keeps the
// sizes it measured while its widget was hidden, which after a switch of
// the language are those of the old captions.
void RelayoutInsideOut(QWidget* w)
{
    for (QWidget* child : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->isWindow())
            RelayoutInsideOut(child);
    if (QLayout* layout = w->layout()) {
        layout->invalidate();
        layout->activate();
    }
    w->updateGeometry();
}

struct TNodeDef {
    int Id;
    int TextId;
    bool Top;
    int TitleId; // 0: the node's own text
    const char* HelpTopic;
};

// The tree in order; children follow their top node.
constexpr TNodeDef Nodes[TOptionenDialog::NodeCount] = {
    {opGeneralTop, 1451, true, 1451, "?71,a7,a71"},   {opGeneral, 1452, false, 1451, "?71,a7,a71"},
    {opKaraokeTop, 1454, true, 1455, "?71,a7,a71"},   {opKaraoke, 1455, false, 1455, "?71,a7,a71"},
    {opGrid, 1456, false, 1456, "?71c,a7,a71"},       {opScoreTop, 1457, true, 1458, "?71d,a7,a71"},
    {opScoreFonts, 1458, false, 1458, "?71d,a7,a71"}, {opChordNames, 1459, false, 0, "?71e,a7,a71"},
    {opPageLayout, 1467, false, 0, "?71f,a7,a71"},    {opStaffSystem, 1468, false, 0, "?71g,a7,a71"},
    {opNoteDisplay, 1465, false, 0, "?71h,a7,a71"},   {opExtNotation, 1466, false, 0, "?332_5,a3,a33"},
    {opTitles, 1479, false, 0, "?71j,a7,a71"},        {opDrumMaps, 1469, false, 0, "?179,a1,a17"},
    {opNoteSpacing, 1460, false, 0, "?332_3,a3,a33"}, {opGlobalGraphics, 1461, false, 0, "?71m,a7,a71"},
    {opHelpLines, 1480, false, 0, "?37,a3,a37"},      {opKeys, 1470, true, 0, "?711,a7,a71"},
};

const TNodeDef* NodeDef(int id)
{
    for (const TNodeDef& def : Nodes)
        if (def.Id == id)
            return &def;
    return nullptr;
}

// The page a node shows: the top nodes of general, karaoke and the score
// show their first child's page.
int OwnIdOf(int id)
{
    switch (id) {
    case opGeneralTop: return opGeneral;
    case opKaraokeTop: return opKaraoke;
    case opScoreTop: return opScoreFonts;
    default: return id;
    }
}

// Pages supplied from outside: the score option frames.
constexpr int HostedIds[] = {opScoreFonts,  opChordNames, opPageLayout, opNoteDisplay,
                             opExtNotation, opTitles,     opNoteSpacing};

template <class L>
void SwapItems(L& a, L& b)
{
    auto fromA = a.ExtractAll();
    auto fromB = b.ExtractAll();
    for (auto& item : fromB)
        a.Add(std::move(item));
    for (auto& item : fromA)
        b.Add(std::move(item));
}

} // namespace

TOptionenDialog::TOptionenDialog(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("OptionenDialog"));
    PaintBackground(this, OptionsBackground());
    FSettings = ProgramSettings->CreateCopy();
    EnsureHotKeys();
    FHotKeys = HotKeys->CreateCopy();
    const TNotenMapList* maps = ProgramGlobals().NoteMapList.get();
    FNoteMaps = maps ? TNotenMapList::CreateCopy(*maps) : std::make_unique<TNotenMapList>();

    TreeView = new QTreeWidget(this);
    TreeView->setObjectName(QStringLiteral("TreeView"));
    TreeView->setHeaderHidden(true);
    TreeView->setRootIsDecorated(true);
    TreeView->setTextElideMode(Qt::ElideNone);
    OptionTitel = new QLabel(this);
    OptionTitel->setObjectName(QStringLiteral("OptionTitel"));
    OptionTitel->setFrameShape(QFrame::Panel);
    OptionTitel->setAutoFillBackground(true);
    PaintBackground(OptionTitel, OptionsFrameColour());
    QFont bold = OptionTitel->font();
    bold.setBold(true);
    OptionTitel->setFont(bold);
    OptionTitel->setIndent(8);
    OptionTitel->setMinimumHeight(TitleHeight);
    // The pages lie one over another in the scrolled panel; the shown one
    // fills it.  It scrolls only on a screen too small for the largest.
    auto* panel = new QScrollArea(this);
    panel->setObjectName(QStringLiteral("MainPanel"));
    panel->setFrameShape(QFrame::NoFrame);
    panel->setWidgetResizable(true);
    MainPanel = new QWidget;
    MainPanel->setObjectName(QStringLiteral("PageArea"));
    PaintBackground(MainPanel, OptionsBackground());
    FPageLayout = new QGridLayout(MainPanel);
    FPageLayout->setContentsMargins(0, 0, 0, 0);
    panel->setWidget(MainPanel);
    FPanel = panel;
    OkBtn = new QPushButton(this);
    CancelBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);
    LoadOptionsBtn = new QPushButton(this);
    SaveOptionsBtn = new QPushButton(this);
    for (auto [b, name] : {std::pair{OkBtn, "OkBtn"}, std::pair{CancelBtn, "CancelBtn"}, std::pair{HelpBtn, "HelpBtn"},
                           std::pair{LoadOptionsBtn, "LoadOptionsBtn"}, std::pair{SaveOptionsBtn, "SaveOptionsBtn"}})
        b->setObjectName(QLatin1String(name));
    OkBtn->setDefault(true);
    OkBtn->setProperty("modalResult", 1);
    CancelBtn->setProperty("modalResult", 2);
    LoadOptionsBtn->hide();
    SaveOptionsBtn->hide();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(LoadOptionsBtn);
    buttons->addWidget(SaveOptionsBtn);
    buttons->addStretch();
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(HelpBtn);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(DialogMargin, DialogMargin, DialogMargin, DialogMargin);
    grid->addWidget(TreeView, 0, 0, 2, 1);
    grid->addWidget(OptionTitel, 0, 1);
    grid->addWidget(panel, 1, 1);
    grid->addLayout(buttons, 2, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);
    connect(OkBtn, &QPushButton::clicked, this, &TOptionenDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &TOptionenDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, [this] { HelpBtnClick(); });

    CreatePages();
    BuildPageTree();
    connect(TreeView, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* node) { TreeViewChange(node); });
    qApp->installEventFilter(this);
}

// The dialog is at least its design size, and as large as its largest page
// and its longest node name need in the interface language; on a smaller
// screen the page panel scrolls.
void TOptionenDialog::FitToPages()
{
    QSize largest(TOptionPage::DesignWidth, TOptionPage::DesignHeight);
    for (auto& [id, page] : FPages)
        largest = largest.expandedTo(page->minimumSizeHint()).expandedTo(page->minimumSize());
    MainPanel->setMinimumSize(largest);
    const QScreen* screen = (parentWidget() ? parentWidget()->screen() : nullptr);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QSize room = screen ? screen->availableGeometry().size() : largest;
    const int chrome = TitleHeight + ButtonRowHeight + 4 * DialogMargin;
    const int treeWidth = TreeView->minimumWidth() + 3 * DialogMargin;
    FPanel->setMinimumSize(std::min(largest.width(), room.width() - treeWidth),
                           std::min(largest.height(), room.height() - chrome));
    resize(size().expandedTo(minimumSizeHint()).expandedTo(QSize(ClientWidth, ClientHeight)));
}

// Wide enough that every node shows its whole name, indent and all.
void TOptionenDialog::FitTreeToTexts()
{
    QStyleOptionViewItem option;
    option.initFrom(TreeView->viewport());
    option.font = TreeView->font();
    option.features |= QStyleOptionViewItem::HasDisplay;
    int widest = 0;
    for (QTreeWidgetItemIterator it(TreeView); *it; ++it) {
        int depth = 1; // the root's decoration
        for (QTreeWidgetItem* up = (*it)->parent(); up; up = up->parent())
            ++depth;
        const QModelIndex index = TreeView->indexFromItem(*it);
        widest = std::max(widest, depth * TreeView->indentation() +
                                      TreeView->itemDelegateForIndex(index)->sizeHint(option, index).width());
    }
    TreeView->setMinimumWidth(std::max(TreeWidth, widest + 2 * TreeView->frameWidth() + TreeTextRoom));
}

TOptionenDialog::~TOptionenDialog()
{
    if (OptionsDialogRef == this)
        OptionsDialogRef = nullptr;
}

void TOptionenDialog::CreatePages()
{
    auto add = [this](int id, TOptionPage* page) {
        FPageLayout->addWidget(page, 0, 0, Qt::AlignLeft | Qt::AlignTop);
        page->hide();
        FPages[id] = page;
    };
    for (int id : HostedIds)
        add(id, new THostedPage(id, MainPanel));
    add(opDrumMaps, new TOption_DrumMap_Frame(MainPanel));
    add(opGeneral, FGeneral = new TOption_General_Frame(MainPanel));
    add(opHelpLines, FHelpLines = new TOption_Helpline_Frame(MainPanel));
    add(opGrid, new TOption_Grid_Frame(MainPanel));
    add(opKaraoke, new TOption_Karaoke_Frame(MainPanel));
    add(opKeys, FKeys = new TOption_KeySettings_Frame(MainPanel));
    add(opStaffSystem, new TOption_NotenSystem_Frame(MainPanel));
    add(opGlobalGraphics, new TOption_GlobalGrafik_Frame(MainPanel));
}

void TOptionenDialog::BuildPageTree()
{
    QTreeWidgetItem* top = nullptr;
    for (const TNodeDef& def : Nodes) {
        auto* node = def.Top ? new QTreeWidgetItem(TreeView) : new QTreeWidgetItem(top);
        node->setData(0, Qt::UserRole, def.Id);
        if (def.Top)
            top = node;
    }
    for (int i = 0; i < TreeView->topLevelItemCount() - 1; ++i)
        TreeView->topLevelItem(i)->setExpanded(true);
    ApplyLanguageTexts(true);
}

void TOptionenDialog::ApplyLanguageTexts(bool withTree)
{
    setWindowTitle(Lang(CaptionText));
    LoadOptionsBtn->setText(Lang(LoadOptionsText));
    SaveOptionsBtn->setText(Lang(SaveOptionsText));
    OkBtn->setText(Lang(OkText));
    CancelBtn->setText(Lang(CancelText));
    HelpBtn->setText(Lang(HelpText));
    if (withTree) {
        int i = 0;
        for (QTreeWidgetItemIterator it(TreeView); *it; ++it, ++i)
            (*it)->setText(0, Lang(Nodes[i].TextId));
        if (QTreeWidgetItem* node = TreeView->currentItem())
            TreeViewChange(node);
    }
    for (auto& [id, page] : FPages)
        page->ApplyLanguageTexts();
    FGeneral->LayoutAutoSaveRow();
    // The pages place their controls by hand: each control grows to its
    // caption in this language, and the page with it.  A hosted frame is
    // fitted with the dialog when it is first shown; after a switch of the
    // language in the open dialog it is fitted again.
    // Qt lays out a hidden hosted frame's new captions only once it shows:
    // it is fitted then.
    for (auto& [id, page] : FPages) {
        auto* hosted = dynamic_cast<THostedPage*>(page);
        if (!hosted) {
            FitCaptions(page);
            page->setMinimumSize(page->size().expandedTo(page->minimumSize()));
        } else if (isVisible() && hosted->Frame()) {
            if (hosted->isHidden())
                FFitOnShow.insert(id);
            else
                FitHostedPage(*hosted);
        }
    }
    FitTreeToTexts();
    FitToPages();
}

TOptionPage* TOptionenDialog::Page(int ownId) const
{
    const auto it = FPages.find(ownId);
    return it == FPages.end() ? nullptr : it->second;
}

QTreeWidgetItem* TOptionenDialog::NodeOfId(int pageId) const
{
    for (QTreeWidgetItemIterator it(TreeView); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toInt() == pageId)
            return *it;
    return nullptr;
}

void TOptionenDialog::SelectPage(int pageId)
{
    QTreeWidgetItem* node = NodeOfId(pageId);
    if (!node)
        return;
    if (TreeView->currentItem() == node)
        TreeViewChange(node);
    else
        TreeView->setCurrentItem(node); // runs TreeViewChange
}

void TOptionenDialog::TreeViewChange(QTreeWidgetItem* node)
{
    if (!node)
        return;
    const int id = node->data(0, Qt::UserRole).toInt();
    const TNodeDef* def = NodeDef(id);
    OptionTitel->setText(def && def->TitleId ? Lang(def->TitleId) : node->text(0));
    if (id == FCurrentId)
        return;
    FCurrentId = id;
    SwitchPage();
}

void TOptionenDialog::SwitchPage()
{
    for (auto& [ownId, page] : FPages) {
        if (page->isHidden() || ownId == FCurrentId)
            continue;
        page->hide();
        page->StoreSettings(*FSettings);
    }
    const int ownId = OwnIdOf(FCurrentId);
    TOptionPage* page = Page(ownId);
    if (!page)
        return;
    if (page->FillsFromOwnData())
        page->ShowPage();
    else
        page->LoadSettings(*FSettings);
    page->show();
    FCurrentId = ownId;
    if (auto* hosted = dynamic_cast<THostedPage*>(page); hosted && FFitOnShow.erase(ownId) && hosted->Frame())
        FitHostedPage(*hosted);
}

void TOptionenDialog::FitHostedPage(THostedPage& page)
{
    // The frame's layouts size it: a minimum pinned here would be that of
    // sizes measured before they settled.
    RelayoutInsideOut(&page);
    FPageLayout->invalidate();
    FPageLayout->activate();
    FitToPages();
}

TOptionPage* TOptionenDialog::VisiblePage() const
{
    for (auto& [id, page] : FPages)
        if (!page->isHidden())
            return page;
    return nullptr;
}

bool TOptionenDialog::LanguageChanged() const { return FGeneral->LanguageChangedFlag(); }

bool TOptionenDialog::KeysPageCapturing() const { return FKeys->isVisible() && FKeys->CaptureMode(); }

void TOptionenDialog::CommitChanges()
{
    if (FCommitted)
        return;
    FCommitted = true;
    if (TOptionPage* page = VisiblePage())
        page->StoreSettings(*FSettings);
    // The keys live in the settings too, so the next start reads them.
    FHotKeys->StoreTo(*FSettings);
    // The program-wide objects take the working contents and stay where they
    // are: the song list, the songs and the windows keep pointers to them.
    SwapItems(ProgramSettings->Items, FSettings->Items);
    LoadPrintInfoDefaults();
    std::swap(HotKeys->Keys, FHotKeys->Keys);
    if (!ProgramGlobals().NoteMapList)
        ProgramGlobals().NoteMapList = std::make_unique<TNotenMapList>();
    SwapItems(*ProgramGlobals().NoteMapList, *FNoteMaps);
    ProgramGlobals().NoteMapList->RebuildKeyTables();
    const std::string layouts = DocumentsFolder + "Layout.ini";
    try {
        WriteStandardLayoutSet(layouts, *ProgramSettings);
    } catch (const EQorError& e) {
        ShowFileFailure(this, ffSaveFile, layouts, e);
    }
    if (const THelpLineLibrary* edited = FHelpLines->LibraryCopy(); edited && edited->Changed) {
        auto library = THelpLineLibrary::CreateCopy(*edited);
        library->Changed = true;
        try {
            edited->SaveToFile();
        } catch (const EQorError& e) {
            ShowFileFailure(this, ffSaveFile, edited->FileName, e);
        }
        SetProgramHelpLineLibrary(std::move(library));
    }
}

void TOptionenDialog::accept()
{
    CommitChanges();
    done(QDialog::Accepted);
}

void TOptionenDialog::reject()
{
    // Cancel while the keys page waits for a key keeps the dialog open.
    if (KeysPageCapturing())
        return;
    FGeneral->RestoreLanguage();
    done(QDialog::Rejected);
}

void TOptionenDialog::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        if (KeysPageCapturing())
            return;
        FGeneral->RestoreLanguage();
        done(OptionsAbortResult);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter: accept(); return;
    default: QDialog::keyPressEvent(event);
    }
}

// Every key goes to the keys page first while it is shown, whichever
// control has the focus.
bool TOptionenDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && FKeys->isVisible()) {
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && (w == this || isAncestorOf(w)) && FKeys->CaptureKey(static_cast<QKeyEvent*>(event)))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TOptionenDialog::HelpBtnClick()
{
    if (const TNodeDef* def = NodeDef(FCurrentId))
        ShowHelpTopic(def->HelpTopic);
}
