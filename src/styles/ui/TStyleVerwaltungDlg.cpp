/*
 * Shows style folders and their entries as a tree and turns clicks and drops into edits of a
 * model; the tree widget is just a view of that model. An edit reads the selected node, asks for a
 * name where one is needed, calls the model, rebuilds the tree and selects the node the model
 * returned. Nodes travel as index pairs (Top, Child), which are positions in the model's list, so
 * a pair read before an edit may name something else after it. LoadListCopy sets up the model, and
 * StoreListCopy hands out the result.
 */
#include "styles/ui/TStyleVerwaltungDlg.h"

#include "base/LanguageTexts.h"
#include "base/ui/HelpPages.h"
#include "controls/TQORMessageDlg.h"
#include "styles/ui/TStVerwChngNameDlg.h"

#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int OkText = 7100, CancelText = 7101, HelpText = 7106;
constexpr int InfoCaption = 12150, StandardFolderText = 7669;
constexpr int FolderLabelText = 7668, DefaultFolderText = 7666, PathLabelText = 7658;
// Each tree item carries its node under this role as a QPoint: x is the top index, y the child
// index, with -1 for a top-level item.
constexpr int NodeRole = Qt::UserRole + 1;
constexpr int SongModeTreeShift = 50, SongModeTreeShrink = 30;

// The texts of each mode: caption, make folder, insert, delete, edit, the
// name dialog's label and default name.
struct TModeTexts {
    int Caption, MakeFolder, Insert, Delete, Edit, NameLabel, DefaultName;
};
// Indexed by mode, so the rows must stay in the order 0, 1, 2. Modes 1 and 2 differ only in the
// caption.
constexpr TModeTexts ModeTexts[] = {{7664, 7660, 7661, 7662, 7663, 7667, 7665},
                                    {7654, 7650, 7651, 7652, 7653, 7656, 7657},
                                    {7655, 7650, 7651, 7652, 7653, 7656, 7657}};

QString StyleVerwaltungDlgLang(int id) { return QString::fromStdString(GetLangText(id, ".E.")); }
QString Q(const std::string &s) { return QString::fromStdString(s); }

// The parent widget owns the button and deletes it, so callers keep a plain pointer.
QPushButton *MakeButton(QWidget *parent, const char *name, QRect at)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(at);
    return b;
}

} // namespace

// ---- the tree

TStyleTree::TStyleTree(QWidget *parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::InternalMove);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

// Without an item (nothing selected, or a point below the last row) the result is a default node,
// which the click handlers filter out with Valid().
TStyleNode TStyleTree::NodeOf(const QTreeWidgetItem *item)
{
    if (!item)
        return {};
    const QPoint p = item->data(0, NodeRole).toPoint();
    return {p.x(), p.y()};
}

TStyleNode TStyleTree::TargetAt(const QPoint &pos) const { return NodeOf(itemAt(pos)); }

void TStyleTree::dragMoveEvent(QDragMoveEvent *event)
{
    // The base class must run first: it handles auto-scroll and the drop indicator and sets its
    // own acceptance, which the answer of CanDrop then overrides. With no CanDrop set, the move is
    // refused.
    QTreeWidget::dragMoveEvent(event);
    const bool ok = CanDrop && CanDrop(NodeOf(currentItem()), TargetAt(event->position().toPoint()));
    if (ok)
        event->acceptProposedAction();
    else
        event->ignore();
}

void TStyleTree::dropEvent(QDropEvent *event)
{
    // The model moves the entry and the tree is built again from it; Qt's
    // own move must not happen as well.
    const TStyleNode dragged = NodeOf(currentItem());
    // Both nodes are taken as indices before Dropped runs, because its handler rebuilds the tree
    // and deletes the items they came from.
    const TStyleNode target = TargetAt(event->position().toPoint());
    // With IgnoreAction the drag does not end as a move, so the view does not remove the dragged
    // row by itself afterwards.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    if (Dropped)
        Dropped(dragged, target);
}

// ---- the window

TStyleVerwaltungDlg::TStyleVerwaltungDlg(QWidget *parent, int mode) : QDialog(parent), FMode(mode)
{
    setObjectName(QStringLiteral("StyleVerwaltungDlg"));
    setFixedSize(520, 420);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xE0, 0xDE, 0xD8));
    setPalette(pal);
    setAutoFillBackground(true);
    // Starts with an empty list so that the handlers have a model to work on even before
    // LoadListCopy.
    FModel = std::make_unique<TStyleManagerModel>(mode, TStyleLinkList());
    FTree = new TStyleTree(this);
    FTree->setObjectName(QStringLiteral("StyleTree"));
    FTree->setGeometry(12, 12, 340, 396);
    FFavoritText = new QLineEdit(this);
    FFavoritText->setObjectName(QStringLiteral("Favorit_Text"));
    FMakeOrdner = MakeButton(this, "MakeOrdner", {364, 12, 144, 28});
    FInsertStyle = MakeButton(this, "InsertStyle", {364, 46, 144, 28});
    FDelSelected = MakeButton(this, "DelSelected", {364, 80, 144, 28});
    FChangeSel = MakeButton(this, "ChangeSel", {364, 114, 144, 28});
    auto *ok = MakeButton(this, "OkBtn", {364, 312, 144, 28});
    auto *cancel = MakeButton(this, "CancelBtn", {364, 346, 144, 28});
    auto *help = MakeButton(this, "HelpBtn", {364, 380, 144, 28});
    ok->setText(StyleVerwaltungDlgLang(OkText));
    ok->setDefault(true);
    cancel->setText(StyleVerwaltungDlgLang(CancelText));
    help->setText(StyleVerwaltungDlgLang(HelpText));
    connect(FMakeOrdner, &QPushButton::clicked, this, [this] { MakeOrdnerClick(); });
    connect(FInsertStyle, &QPushButton::clicked, this, [this] { InsertStyleClick(); });
    connect(FDelSelected, &QPushButton::clicked, this, [this] { DelSelectedClick(); });
    connect(FChangeSel, &QPushButton::clicked, this, [this] { ChangeSelClick(); });
    connect(ok, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    // Cancel does not take back edits already made in the model, so the caller should fetch
    // StoreListCopy only after the dialog was accepted.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [this] {
        ShowHelpTopic(FMode == smAddSong ? QStringLiteral("?172,a1,a17") : QStringLiteral("?179_1,a1,a17"));
    });
    connect(FTree, &QTreeWidget::currentItemChanged, this, [this] { SelectionChanged(); });
    // In mode 2 drops are refused whatever the model says.
    FTree->CanDrop = [this](TStyleNode d, TStyleNode t) { return FMode != smAddSong && FModel->CanDrop(d, t); };
    FTree->Dropped = [this](TStyleNode d, TStyleNode t) {
        // dropEvent itself does not ask CanDrop, so the test is repeated here before the model is
        // changed.
        if (FMode == smAddSong || !FModel->CanDrop(d, t))
            return;
        // The move can shift indices, so the node to select is the one Drop returns, not d or t.
        const TStyleNode landed = FModel->Drop(d, t);
        FillTree();
        Select(landed);
    };
    RunNameDialog = [](TStVerwChngNameDlg &dlg) { return dlg.exec(); };
    FormShow();
}

TStyleVerwaltungDlg::~TStyleVerwaltungDlg() = default;

// Runs once, at the end of the constructor, when the widgets exist. In mode 2 it shifts the tree
// from its current geometry, so a second call would move it down again.
void TStyleVerwaltungDlg::FormShow()
{
    // The clamp keeps the index inside the three rows: mode -1 reads row 0, mode 5 reads row 2.
    const TModeTexts &t = ModeTexts[std::clamp(FMode, 0, 2)];
    setWindowTitle(StyleVerwaltungDlgLang(t.Caption));
    FMakeOrdner->setText(StyleVerwaltungDlgLang(t.MakeFolder));
    FInsertStyle->setText(StyleVerwaltungDlgLang(t.Insert));
    FDelSelected->setText(StyleVerwaltungDlgLang(t.Delete));
    FChangeSel->setText(StyleVerwaltungDlgLang(t.Edit));
    // These three act on the selected node and stay disabled until SelectionChanged sees one;
    // making a folder needs no selection.
    for (QPushButton *b : {FInsertStyle, FDelSelected, FChangeSel})
        b->setEnabled(false);
    if (FMode != smAddSong) {
        FFavoritText->hide();
        return;
    }
    for (QPushButton *b : {FInsertStyle, FDelSelected, FChangeSel})
        b->hide();
    // Makes room for the name field above the tree: from y 12 and height 396 the tree goes to y 62
    // and height 396 - 50 - 30 = 316, while the field takes y 20 to 44.
    const QRect tree = FTree->geometry();
    FTree->setGeometry(tree.x(), tree.y() + SongModeTreeShift, tree.width(),
                       tree.height() - SongModeTreeShift - SongModeTreeShrink);
    FFavoritText->setGeometry(tree.x(), 20, tree.width(), 24);
    FMakeOrdner->move(FMakeOrdner->x(), 50);
}

// Replaces the whole model, so edits made before this call are dropped.
void TStyleVerwaltungDlg::LoadListCopy(const TStyleLinkList &list)
{
    FModel = std::make_unique<TStyleManagerModel>(FMode, list);
    FillTree();
}

void TStyleVerwaltungDlg::SetSongPath(const std::string &path)
{
    // The full path is kept for OKBtnClick; the field gets only the part after the last slash, cut
    // at its first dot. "/songs/Blues.mid" proposes "Blues", and a name without a dot stays whole.
    FSongPath = path;
    QString name = Q(path).section(QLatin1Char('/'), -1);
    const int dot = int(name.indexOf(QLatin1Char('.')));
    if (dot >= 0)
        name = name.left(dot);
    FFavoritText->setText(name);
}

std::unique_ptr<TStyleLinkList> TStyleVerwaltungDlg::StoreListCopy() const { return FModel->Result(); }

// Adds items in model order, so an item's position equals its node's indices; ItemOf relies on
// this. Clearing deletes the old items, so no item pointer may be kept across a call, and callers
// select a node again afterwards.
void TStyleVerwaltungDlg::FillTree()
{
    FTree->clear();
    const TStyleLinkList &tree = FModel->Tree();
    for (int t = 0; t < tree.Count(); ++t) {
        const TStyleDir *entry = tree.Items(t);
        auto *top = new QTreeWidgetItem(FTree, {Q(FModel->NodeText({t, -1}))});
        top->setData(0, NodeRole, QPoint(t, -1));
        top->setToolTip(0, top->text(0));
        for (int c = 0; c < entry->Count(); ++c) {
            auto *child = new QTreeWidgetItem(top, {Q(FModel->NodeText({t, c}))});
            child->setData(0, NodeRole, QPoint(t, c));
        }
    }
    FTree->expandAll();
}

// A negative Child means the top-level item itself. An index outside the tree, such as Top -1 or a
// Child past the end, gives null.
QTreeWidgetItem *TStyleVerwaltungDlg::ItemOf(TStyleNode node) const
{
    if (node.Top < 0 || node.Top >= FTree->topLevelItemCount())
        return nullptr;
    QTreeWidgetItem *top = FTree->topLevelItem(node.Top);
    if (node.Child < 0)
        return top;
    return node.Child < top->childCount() ? top->child(node.Child) : nullptr;
}

// A node without an item leaves the current selection as it is.
void TStyleVerwaltungDlg::Select(TStyleNode node)
{
    if (QTreeWidgetItem *item = ItemOf(node))
        FTree->setCurrentItem(item);
}

TStyleNode TStyleVerwaltungDlg::Selected() const { return TStyleTree::NodeOf(FTree->currentItem()); }

void TStyleVerwaltungDlg::SelectionChanged()
{
    const bool any = Selected().Valid();
    for (QPushButton *b : {FInsertStyle, FDelSelected, FChangeSel})
        b->setEnabled(any);
}

// Expects the caller to have put the start values into the dialog, and returns its result code.
// Without withPath it asks for a folder, so the folder label is used and the dialog is reduced to
// the name.
int TStyleVerwaltungDlg::AskName(TStVerwChngNameDlg &dlg, const QString &caption, bool withPath)
{
    const TModeTexts &t = ModeTexts[std::clamp(FMode, 0, 2)];
    dlg.setWindowTitle(caption);
    dlg.SetFavourites(FMode != smStyles);
    dlg.SetTexts(StyleVerwaltungDlgLang(withPath ? t.NameLabel : FolderLabelText),
                 StyleVerwaltungDlgLang(PathLabelText));
    if (!withPath)
        dlg.NameOnly();
    return RunNameDialog(dlg);
}

void TStyleVerwaltungDlg::MakeOrdnerClick()
{
    TStVerwChngNameDlg dlg(this);
    dlg.SetValues(StyleVerwaltungDlgLang(DefaultFolderText), {});
    if (AskName(dlg, FMakeOrdner->text(), false) != QDialog::Accepted)
        return;
    const TStyleNode node = FModel->MakeFolder(dlg.Name().toStdString());
    FillTree();
    Select(node);
}

void TStyleVerwaltungDlg::InsertStyleClick()
{
    const TStyleNode selected = Selected();
    // The handlers are public and can be called while their button is disabled, so each one that
    // needs a selection checks it again.
    if (!selected.Valid())
        return;
    TStVerwChngNameDlg dlg(this);
    dlg.SetValues(StyleVerwaltungDlgLang(ModeTexts[std::clamp(FMode, 0, 2)].DefaultName), {});
    if (AskName(dlg, FInsertStyle->text(), true) != QDialog::Accepted)
        return;
    const TStyleNode node = FModel->Insert(selected, dlg.Name().toStdString(), dlg.Path().toStdString());
    FillTree();
    Select(node);
}

void TStyleVerwaltungDlg::ChangeSelClick()
{
    const TStyleNode selected = Selected();
    if (!selected.Valid())
        return;
    // Read before the dialog opens, as it decides whether the path is asked for as well.
    const bool folder = FModel->IsFolder(selected);
    TStVerwChngNameDlg dlg(this);
    dlg.SetValues(Q(FModel->NodeName(selected)), Q(FModel->NodePath(selected)));
    if (!folder)
        dlg.EnableOk(true);
    if (AskName(dlg, FChangeSel->text(), !folder) != QDialog::Accepted)
        return;
    const TStyleNode node = FModel->Edit(selected, dlg.Name().toStdString(), dlg.Path().toStdString());
    FillTree();
    Select(node);
}

void TStyleVerwaltungDlg::DelSelectedClick()
{
    const TStyleNode selected = Selected();
    if (!selected.Valid())
        return;
    // A refusal shows a message and leaves model, tree and selection untouched.
    if (!FModel->CanDelete(selected)) {
        ShowMessageBoxIds(this, InfoCaption, StandardFolderText, 0);
        return;
    }
    // Delete names the node to select next; if that node has no item, Select does nothing.
    const TStyleNode next = FModel->Delete(selected);
    FillTree();
    Select(next);
}

void TStyleVerwaltungDlg::OKBtnClick()
{
    // In the other modes the model already holds the edits. In mode 2 the song is added only now,
    // at the node selected in the tree, under the name in the field.
    if (FMode == smAddSong)
        FModel->AddSong(Selected(), FFavoritText->text().toStdString(), FSongPath);
    accept();
}
